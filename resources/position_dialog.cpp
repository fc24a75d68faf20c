#include "resources/dialogs.h"
#include "resources/resource.h"

namespace resources {
namespace {

DialogTemplate Build() {
  using namespace position_dialog;
  // Every edit only shows; the four long ones are left-aligned, the rest centred.
  constexpr DWORD kShown = CS_READONLY;
  constexpr DWORD kShownCentred = CS_READONLY | CS_CENTER;
  return {IDD_POSITION, L"Position", 135, 141, {
      Label(L"UTC Date:", 7, 50, 35, 8),
      Label(L"UTC Time:", 7, 67, 36, 8),
      Edit(IDC_UTC_DATE, 45, 48, 84, 14, kShown),
      Edit(IDC_UTC_TIME, 45, 65, 84, 14, kShown),
      Label(L"Speed", 10, 110, 21, 8),
      Label(L"Course", 46, 110, 24, 8),
      Edit(IDC_SPEED, 4, 118, 34, 12, kShownCentred),
      Edit(IDC_COURSE, 41, 118, 34, 12, kShownCentred),
      GroupBox(L"GPS Time", 2, 42, 131, 39),
      Edit(IDC_LATITUDE, 45, 9, 84, 14, kShown),
      Edit(IDC_LONGITUDE, 45, 26, 84, 14, kShown),
      Label(L"Latitude", 7, 12, 27, 8),
      Label(L"Longitude", 7, 28, 32, 8),
      GroupBox(L"Position", 2, 3, 131, 39),
      Label(L"deg", 51, 130, 13, 8),
      Label(L"Km/hr", 9, 130, 24, 8, CS_NONE, IDC_SPEED_UNIT),
      Label(L"Fix", 20, 88, 10, 8),
      Edit(IDC_FIX, 5, 98, 36, 12, kShownCentred),
      Label(L"PDOP", 49, 88, 19, 8),
      Label(L"HDOP", 79, 88, 19, 8),
      Label(L"VDOP", 109, 88, 19, 8),
      Edit(IDC_PDOP, 43, 98, 27, 12, kShownCentred),
      Edit(IDC_HDOP, 74, 98, 27, 12, kShownCentred),
      Edit(IDC_VDOP, 104, 98, 27, 12, kShownCentred),
      Label(L"Altitude", 92, 110, 26, 8),
      Edit(IDC_ALTITUDE, 77, 118, 54, 12, kShownCentred),
      Label(L"m", 101, 130, 10, 8),
      GroupBox(L"DOP && Speed", 2, 80, 131, 60),
  }};
}

}  // namespace

const DialogTemplate& PositionDialog() {
  static const DialogTemplate dialog = Build();
  return dialog;
}

}  // namespace resources
