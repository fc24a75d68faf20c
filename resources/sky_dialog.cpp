#include "resources/dialogs.h"
#include "resources/resource.h"

namespace resources {
namespace {

DialogTemplate Build() {
  using namespace sky_dialog;
  return {IDD_SKY, L"Sky", 135, 144, {
      {IDC_PLOT, ControlKind::OwnerDrawButton, L"", 0, 0, 68, 72},
      Label(L"", 70, 1, 33, 70, CS_NONE, IDC_SYSTEMS),
      Label(L"", 103, 1, 16, 70, CS_CENTER, IDC_IN_VIEW),
      Label(L"", 119, 1, 16, 70, CS_CENTER, IDC_USED),
      Label(L"", 1, 74, 44, 8, CS_NONE, IDC_LATITUDE_ERROR),
      Label(L"", 46, 74, 44, 8, CS_NONE, IDC_LONGITUDE_ERROR),
      Label(L"", 91, 74, 44, 8, CS_NONE, IDC_ALTITUDE_ERROR),
      Label(L"", 1, 82, 66, 8, CS_NONE, IDC_HORIZONTAL_ERROR),
      Label(L"", 68, 82, 66, 8, CS_NONE, IDC_VERTICAL_ERROR),
      {IDC_SATELLITES, ControlKind::ListView, L"", 0, 91, 135, 53},
  }};
}

}  // namespace

const DialogTemplate& SkyDialog() {
  static const DialogTemplate dialog = Build();
  return dialog;
}

}  // namespace resources
