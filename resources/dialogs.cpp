#include "resources/dialogs.h"

#include "resources/resource.h"

const DialogTemplate* LoadDialogTemplate(UINT id) {
  using namespace resources;
  switch (id) {
    case IDD_GPS_STATUS: return &GpsStatusDialog();
    case IDD_MESSAGE: return &MessageDialog();
    case IDD_SBAS: return &SbasDialog();
    case IDD_POSITION: return &PositionDialog();
    case IDD_ABOUT: return &AboutDialog();
    case IDD_LOWPOWER: return &LowPowerDialog();
    case IDD_PROTOCOL: return &ProtocolDialog();
    case IDD_POSITION_VIEW: return &PositionViewDialog();
    case IDD_SKY: return &SkyDialog();
    default: return nullptr;
  }
}

void resources::RegisterWithPlatform() { platform::SetProgramResources({LoadDialogTemplate, LoadIconImage, IDI_GPSVIEW}); }
