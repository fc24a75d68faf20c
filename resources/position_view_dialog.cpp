#include "resources/dialogs.h"
#include "resources/resource.h"

namespace resources {
namespace {

DialogTemplate Build() {
  using namespace position_view_dialog;
  return {IDD_POSITION_VIEW, L"Position View", 135, 144, {
      {IDC_PLOT, ControlKind::OwnerDrawButton, L"Button1", 0, 1, 135, 97},
      Label(L"X:", 5, 102, 10, 8),
      Label(L"Y:", 61, 102, 10, 8),
      Edit(IDC_REF_X, 16, 100, 39, 12),
      Edit(IDC_REF_Y, 71, 100, 39, 12),
      Button(IDC_POS, L"POS", 115, 100, 18, 14),
      Button(IDC_ZOOM_IN, L"+", 117, 115, 14, 10),
      Button(IDC_ZOOM_OUT, L"-", 101, 115, 14, 10),
      Button(IDC_FIXED, L"Fixed", 111, 128, 21, 13),
      Label(L"Auto", 6, 116, 16, 8),
      Label(L"Final", 49, 115, 16, 8),
      Label(L"Timer", 4, 128, 20, 8),
      Edit(IDC_AUTO, 24, 114, 24, 12, CS_READONLY),
      Edit(IDC_FINAL, 66, 114, 33, 12, CS_READONLY),
      Edit(IDC_TIMER, 25, 129, 59, 12),
      Button(IDC_SAVE, L"Save", 87, 128, 21, 13),
  }};
}

}  // namespace

const DialogTemplate& PositionViewDialog() {
  static const DialogTemplate dialog = Build();
  return dialog;
}

}  // namespace resources
