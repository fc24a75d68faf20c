#include "resources/dialogs.h"
#include "resources/resource.h"

namespace resources {
namespace {

DialogTemplate Build() {
  using namespace protocol_dialog;
  // The six rate lists share their items: index = seconds between outputs, 0 = off.
  const std::vector<const wchar_t*> rates = {L"0", L"1", L"2", L"3", L"4", L"5"};
  return {IDD_PROTOCOL, L"Protocol", 135, 129, {
      Button(IDC_SET_RATE, L" Set NMEA\nUpdate Rate", 79, 10, 49, 45, CS_MULTILINE),
      Label(L"GGA", 13, 14, 15, 8),
      Label(L"GLL", 13, 29, 12, 8),
      Label(L"GSA", 13, 45, 15, 8),
      Label(L"GSV", 13, 61, 15, 8),
      Label(L"RMC", 13, 77, 16, 8),
      Label(L"VTG", 13, 94, 15, 8),
      DropDown(IDC_GGA_RATE, 39, 11, 36, 30, rates),
      DropDown(IDC_GLL_RATE, 39, 27, 36, 30, rates),
      DropDown(IDC_GSA_RATE, 39, 43, 36, 30, rates),
      DropDown(IDC_GSV_RATE, 39, 59, 36, 30, rates),
      DropDown(IDC_RMC_RATE, 39, 75, 36, 30, rates),
      DropDown(IDC_VTG_RATE, 39, 91, 36, 30, rates),
      Edit(IDC_STATUS, 39, 107, 93, 14, CS_READONLY),
      Label(L"Command Status", 4, 104, 34, 16),
      Button(IDC_SWITCH_BINARY, L"Switch to \nSiRF Binary\nProtocol\n38400 bps", 79, 58, 49, 45, CS_MULTILINE),
      GroupBox(L"Protocol", 1, 1, 133, 124),
  }};
}

}  // namespace

const DialogTemplate& ProtocolDialog() {
  static const DialogTemplate dialog = Build();
  return dialog;
}

}  // namespace resources
