#include "resources/dialogs.h"
#include "resources/resource.h"

namespace resources {
namespace {

DialogTemplate Build() {
  return {IDD_POSITION_VIEW, L"Position View", 135, 144, {
      {1026, ControlKind::OwnerDrawButton, L"Button1", 0, 1, 135, 97},
      Label(L"X:", 5, 102, 10, 8),
      Label(L"Y:", 61, 102, 10, 8),
      Edit(1082, 16, 100, 39, 12),
      Edit(1047, 71, 100, 39, 12),
      Button(1045, L"POS", 115, 100, 18, 14),
      Button(1079, L"+", 117, 115, 14, 10),
      Button(1080, L"-", 101, 115, 14, 10),
      Button(1081, L"Fixed", 111, 128, 21, 13),
      Label(L"Auto", 6, 116, 16, 8),
      Label(L"Final", 49, 115, 16, 8),
      Label(L"Timer", 4, 128, 20, 8),
      Edit(1083, 24, 114, 24, 12, CS_READONLY),
      Edit(1084, 66, 114, 33, 12, CS_READONLY),
      Edit(1085, 25, 129, 59, 12),
      Button(1086, L"Save", 87, 128, 21, 13),
  }};
}

}  // namespace

const DialogTemplate& PositionViewDialog() {
  static const DialogTemplate dialog = Build();
  return dialog;
}

}  // namespace resources
