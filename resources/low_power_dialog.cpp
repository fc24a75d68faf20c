#include "resources/dialogs.h"
#include "resources/resource.h"

namespace resources {
namespace {

DialogTemplate Build() {
  return {IDD_LOWPOWER, L"LowPower", 135, 125, {
      {1053, ControlKind::RadioButton, L"Continuous", 11, 10, 52, 10, CS_GROUP},
      {1054, ControlKind::RadioButton, L"TricklePower", 67, 10, 58, 10},
      Label(L"Update rate (sec):", 14, 23, 61, 8),
      Label(L"On Time (ms):", 20, 37, 50, 8),
      DropDown(1055, 79, 21, 41, 30, {L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"10"}),
      DropDown(1001, 79, 35, 41, 30, {L"200", L"300", L"400", L"500", L"600", L"700", L"800", L"900"}),
      Label(L"LowPower:", 25, 75, 38, 8),
      Label(L"Update rate (ms):", 12, 107, 60, 8),
      Label(L"On Time (ms):", 17, 91, 50, 8),
      Edit(1046, 78, 72, 44, 14, CS_READONLY),
      Edit(1047, 78, 104, 44, 14, CS_READONLY),
      Edit(1048, 78, 88, 44, 14, CS_READONLY),
      Button(1020, L"Apply", 77, 50, 41, 12),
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
