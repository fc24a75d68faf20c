#include "resources/dialogs.h"
#include "resources/resource.h"

namespace resources {
namespace {

DialogTemplate Build() {
  using namespace low_power_dialog;
  return {IDD_LOWPOWER, L"LowPower", 135, 125, {
      {IDC_CONTINUOUS, ControlKind::RadioButton, L"Continuous", 11, 10, 52, 10, CS_GROUP},
      {IDC_TRICKLE_POWER, ControlKind::RadioButton, L"TricklePower", 67, 10, 58, 10},
      Label(L"Update rate (sec):", 14, 23, 61, 8),
      Label(L"On Time (ms):", 20, 37, 50, 8),
      DropDown(IDC_UPDATE_RATE, 79, 21, 41, 30, {L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"10"}),
      DropDown(IDC_ON_TIME, 79, 35, 41, 30, {L"200", L"300", L"400", L"500", L"600", L"700", L"800", L"900"}),
      Label(L"LowPower:", 25, 75, 38, 8),
      Label(L"Update rate (ms):", 12, 107, 60, 8),
      Label(L"On Time (ms):", 17, 91, 50, 8),
      Edit(IDC_LOW_POWER_STATE, 78, 72, 44, 14, CS_READONLY),
      Edit(IDC_INTERVAL_STATE, 78, 104, 44, 14, CS_READONLY),
      Edit(IDC_ON_TIME_STATE, 78, 88, 44, 14, CS_READONLY),
      Button(IDC_APPLY, L"Apply", 77, 50, 41, 12),
      GroupBox(L"TricklePower Status", 2, 65, 131, 55),
      GroupBox(L"Mode", 2, 2, 131, 62),
  }};
}

}  // namespace

const DialogTemplate& LowPowerDialog() {
  static const DialogTemplate dialog = Build();
  return dialog;
}

}  // namespace resources
