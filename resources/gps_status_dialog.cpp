#include "resources/dialogs.h"
#include "resources/resource.h"

namespace resources {
namespace {

// Control ids of the twelve channel slots, in slot order; slots 0-5 fill the
// left group, 6-11 the right one, one row each.
constexpr int kBarIds[12] = {1011, 1052, 1053, 1054, 1055, 1056, 1057, 1058, 1059, 1060, 1061, 1062};
constexpr int kPrnIds[12] = {1013, 1022, 1023, 1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031, 1032};
constexpr int kSnrIds[12] = {1033, 1034, 1035, 1036, 1037, 1038, 1039, 1040, 1041, 1042, 1043, 1044};

struct SlotColumn {
  int barX, prnX, snrX;
};
constexpr SlotColumn kLeft{15, 4, 54};
constexpr SlotColumn kRight{82, 71, 121};

const SlotColumn& ColumnOf(int slot) { return slot < 6 ? kLeft : kRight; }
int RowOf(int slot) { return slot % 6 + 1; }

DialogTemplate Build() {
  DialogTemplate d{IDD_GPS_STATUS, L"GPS Status", 135, 141, {}};
  auto& c = d.controls;
  for (int s = 0; s < 12; ++s) {
    c.push_back({kBarIds[s], ControlKind::ProgressBar, L"", ColumnOf(s).barX, 16 + 12 * RowOf(s), 38, 6,
                 CS_BORDER});
  }
  for (int s = 0; s < 12; ++s) {
    c.push_back(Edit(kPrnIds[s], ColumnOf(s).prnX, 15 + 12 * RowOf(s), 10, 12, CS_READONLY | CS_NOBORDER));
  }
  for (int s = 0; s < 12; ++s) {
    c.push_back(Edit(kSnrIds[s], ColumnOf(s).snrX, 15 + 12 * RowOf(s), 10, 12, CS_READONLY | CS_NOBORDER));
  }
  c.push_back(GroupBox(L"12-Channel Signal", 1, 18, 67, 83));
  c.push_back(GroupBox(L"Level View", 68, 18, 67, 83));
  c.push_back(Label(L"Fix:", 1, 6, 13, 8, CS_CENTER));
  c.push_back(Edit(1015, 14, 5, 47, 12, CS_READONLY | CS_CENTER));
  c.push_back(Button(1016, L"Reset", 65, 5, 22, 12, CS_DISABLED));
  c.push_back(Button(1003, L"Open", 88, 5, 22, 12));
  c.push_back(Button(1004, L"Close", 111, 5, 22, 12, CS_DISABLED));
  c.push_back(Label(L"COM", 3, 102, 36, 8, CS_CENTER));
  c.push_back(DropDown(1000, 3, 110, 36, 30,
                       {L"COM1", L"COM2", L"COM3", L"COM4", L"COM5", L"COM6", L"COM7", L"COM8", L"COM9"},
                       CS_SORTED));
  c.push_back(Button(1045, L"BT", 39, 110, 15, 11));
  c.push_back(Label(L"Baud", 56, 102, 36, 8, CS_CENTER));
  c.push_back(DropDown(1001, 55, 110, 36, 30, {L"4800", L"9600", L"19200", L"38400", L"57600"}, CS_NONE));
  c.push_back(Button(1005, L"Exit", 92, 110, 22, 12));
  c.push_back(Label(L"View SV", 105, 101, 28, 8));
  c.push_back(Edit(1014, 115, 109, 17, 13, CS_READONLY));
  c.push_back(Edit(1046, 1, 124, 116, 14, CS_HIDDEN));
  c.push_back(Button(1017, L"FAC", 118, 126, 16, 12, CS_HIDDEN | CS_DISABLED));
  return d;
}

}  // namespace

const DialogTemplate& GpsStatusDialog() {
  static const DialogTemplate dialog = Build();
  return dialog;
}

}  // namespace resources
