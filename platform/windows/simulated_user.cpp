#include "platform/windows/simulated_user.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>

#include "platform/windows/log_view.h"

namespace platform {
namespace {

QWidget* ControlWidget(CWnd& page, int id) {
  CWnd* control = page.GetDlgItem(id);
  return control ? control->GetWidget() : nullptr;
}

bool UserCanReach(const QWidget& widget) { return !widget.isHidden() && widget.isEnabled(); }

// The control as a widget of kind W, or why the user cannot act on it.
template <typename W>
UserInput Reach(CWnd& page, int id, W** widget) {
  QWidget* found = ControlWidget(page, id);
  if (!found) return UserInput::kNoSuchControl;
  *widget = qobject_cast<W*>(found);
  if (!*widget) return UserInput::kWrongKind;
  return UserCanReach(**widget) ? UserInput::kGiven : UserInput::kUnreachable;
}

}  // namespace

UserInput ClickAsUser(CWnd& page, int id) {
  QAbstractButton* button = nullptr;
  const UserInput reached = Reach(page, id, &button);
  if (reached == UserInput::kGiven) button->click();
  return reached;
}

UserInput PickAsUser(CWnd& page, int id, int index) {
  QComboBox* list = nullptr;
  const UserInput reached = Reach(page, id, &list);
  if (reached != UserInput::kGiven) return reached;
  if (index < 0 || index >= list->count()) return UserInput::kUnreachable;
  list->setCurrentIndex(index);
  emit list->activated(index);
  return UserInput::kGiven;
}

UserInput TypeAsUser(CWnd& page, int id, const wchar_t* text) {
  QWidget* widget = nullptr;
  const UserInput reached = Reach(page, id, &widget);
  if (reached != UserInput::kGiven) return reached;
  const QString typed = QString::fromWCharArray(text);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    if (edit->isReadOnly()) return UserInput::kUnreachable;
    edit->selectAll();
    edit->insert(typed);  // an edit as the user makes it: textEdited
  } else if (dynamic_cast<LogView*>(widget)) {
    return UserInput::kUnreachable;  // a multi-line edit is read-only
  } else {
    return UserInput::kWrongKind;
  }
  return UserInput::kGiven;
}

UserInput LeaveAsUser(CWnd& page, int id) {
  QWidget* widget = ControlWidget(page, id);
  if (!widget) return UserInput::kNoSuchControl;
  QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(widget, &focusOut);
  return UserInput::kGiven;
}

}  // namespace platform
