#include "resources/dialogs.h"
#include "resources/resource.h"

namespace resources {
namespace {

DialogTemplate Build() {
  using namespace sbas_dialog;
  return {IDD_SBAS, L"SBAS", 135, 125, {
      Edit(IDC_STATUS, 6, 93, 121, 14, CS_READONLY),
      GroupBox(L"Command Status", 2, 85, 131, 26),
      Button(IDC_APPLY, L"Apply", 85, 25, 43, 25),
      Label(L"SBAS:", 7, 67, 22, 8),
      Edit(IDC_SBAS_STATE, 34, 64, 93, 14, CS_READONLY),
      GroupBox(L"SBAS_Setting", 2, 56, 131, 28),
      Edit(IDC_PRN, 29, 30, 52, 14, CS_READONLY),
      Label(L"PRN:", 9, 33, 17, 8),
      DropDown(IDC_SBAS_LIST, 4, 10, 124, 30,
               {L"OFF", L"AUTO", L"PRN120(EGNOS)", L"PRN131(EGNOS)", L"PRN122(WAAS)", L"PRN134(WAAS)",
                L"Manual Set"}),
      GroupBox(L"Manual Set", 2, 22, 82, 28),
      GroupBox(L"SBAS Channel", 2, 1, 131, 53),
  }};
}

}  // namespace

const DialogTemplate& SbasDialog() {
  static const DialogTemplate dialog = Build();
  return dialog;
}

}  // namespace resources
