#include "resources/dialogs.h"
#include "resources/resource.h"

namespace resources {
namespace {

DialogTemplate Build() {
  using namespace about_dialog;
  ControlTemplate icon{kNoId, ControlKind::Icon, L"", 12, 4, 20, 20};
  icon.iconId = IDI_GPSVIEW;
  return {IDD_ABOUT, L"About", 135, 125, {
      icon,
      Label(L"     TOLM II VUZ Odav\nVersion 1.7.5(2004/04/01)", 36, 7, 97, 30, CS_NONE, IDC_TITLE),
      Button(IDC_NOTICE, L"gpsview - GPS status viewer\nFree software, no warranty.\nTap to toggle engineering mode",
             16, 69, 102, 37, CS_MULTILINE),
      Label(L"", 18, 39, 108, 10, CS_NONE, IDC_FIRMWARE_VERSION),
      Label(L"", 18, 54, 108, 10, CS_NONE, IDC_FIRMWARE_DATE),
  }};
}

}  // namespace

const DialogTemplate& AboutDialog() {
  static const DialogTemplate dialog = Build();
  return dialog;
}

}  // namespace resources
