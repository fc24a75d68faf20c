#include "app/simulated_user.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>

namespace app {
namespace {

QWidget* ReachableWidget(CWnd& page, int id) {
  CWnd* control = page.GetDlgItem(id);
  QWidget* widget = control ? control->GetWidget() : nullptr;
  return widget && !widget->isHidden() && widget->isEnabled() ? widget : nullptr;
}

}  // namespace

bool ClickControl(CWnd& page, int id) {
  auto* button = qobject_cast<QAbstractButton*>(ReachableWidget(page, id));
  if (!button) return false;
  button->click();
  return true;
}

bool PickItem(CWnd& page, int id, int index) {
  auto* list = qobject_cast<QComboBox*>(ReachableWidget(page, id));
  if (!list || index < 0 || index >= list->count()) return false;
  list->setCurrentIndex(index);
  emit list->activated(index);
  return true;
}

bool TypeInto(CWnd& page, int id, const wchar_t* text) {
  auto* edit = qobject_cast<QLineEdit*>(ReachableWidget(page, id));
  if (!edit || edit->isReadOnly()) return false;
  edit->setFocus();
  edit->selectAll();
  edit->insert(QString::fromWCharArray(text));
  QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(edit, &focusOut);
  return true;
}

}  // namespace app
