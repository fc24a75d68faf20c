#include "app/simulated_user.h"

#include <QAbstractButton>
#include <QComboBox>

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

}  // namespace app
