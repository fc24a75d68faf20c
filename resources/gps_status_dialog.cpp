#include <iterator>

#include "resources/dialogs.h"
#include "resources/resource.h"

namespace resources {
namespace {

struct SlotColumn {
  int barX, prnX, snrX;
};
constexpr SlotColumn kLeft{15, 4, 54};
constexpr SlotColumn kRight{82, 71, 121};

const SlotColumn& ColumnOf(int slot) { return slot < 6 ? kLeft : kRight; }
int RowOf(int slot) { return slot % 6 + 1; }

DialogTemplate Build() {
  using namespace gps_status_dialog;
  DialogTemplate d{IDD_GPS_STATUS, L"GPS Status", 135, 141, {}};
  auto& c = d.controls;
  constexpr int kSlots = int(std::size(kSlotIds));
  for (int s = 0; s < kSlots; ++s) {
    c.push_back({kSlotIds[s].bar, ControlKind::ProgressBar, L"", ColumnOf(s).barX, 16 + 12 * RowOf(s), 38, 6,
                 CS_BORDER});
  }
  for (int s = 0; s < kSlots; ++s) {
    c.push_back(Edit(kSlotIds[s].prn, ColumnOf(s).prnX, 15 + 12 * RowOf(s), 10, 12, CS_READONLY | CS_NOBORDER));
  }
  for (int s = 0; s < kSlots; ++s) {
    c.push_back(Edit(kSlotIds[s].snr, ColumnOf(s).snrX, 15 + 12 * RowOf(s), 10, 12, CS_READONLY | CS_NOBORDER));
  }
  c.push_back(GroupBox(L"12-Channel Signal", 1, 18, 67, 83));
  c.push_back(GroupBox(L"Level View", 68, 18, 67, 83));
  c.push_back(Label(L"Fix:", 1, 6, 13, 8, CS_CENTER));
  c.push_back(Edit(IDC_FIX, 14, 5, 47, 12, CS_READONLY | CS_CENTER));
  c.push_back(Button(IDC_RESET, L"Reset", 65, 5, 22, 12, CS_DISABLED));
  c.push_back(Button(IDC_OPEN, L"Open", 88, 5, 22, 12));
  c.push_back(Button(IDC_CLOSE, L"Close", 111, 5, 22, 12, CS_DISABLED));
  c.push_back(Label(L"COM", 3, 102, 36, 8, CS_CENTER));
  c.push_back(DropDown(IDC_COM_LIST, 3, 110, 36, 30,
                       {L"COM1", L"COM2", L"COM3", L"COM4", L"COM5", L"COM6", L"COM7", L"COM8", L"COM9"},
                       CS_SORTED));
  c.push_back(Button(IDC_BT, L"BT", 39, 110, 15, 11));
  c.push_back(Label(L"Baud", 56, 102, 36, 8, CS_CENTER));
  c.push_back(DropDown(IDC_BAUD_LIST, 55, 110, 36, 30, {L"4800", L"9600", L"19200", L"38400", L"57600"}, CS_NONE));
  c.push_back(Button(IDC_EXIT, L"Exit", 92, 110, 22, 12));
  c.push_back(Label(L"View SV", 105, 101, 28, 8));
  c.push_back(Edit(IDC_VIEW_SV, 115, 109, 17, 13, CS_READONLY));
  c.push_back(Edit(IDC_ENGINEERING, 1, 124, 116, 14, CS_HIDDEN));
  c.push_back(Button(IDC_FAC, L"FAC", 118, 126, 16, 12, CS_HIDDEN | CS_DISABLED));
  return d;
}

}  // namespace

const DialogTemplate& GpsStatusDialog() {
  static const DialogTemplate dialog = Build();
  return dialog;
}

}  // namespace resources
