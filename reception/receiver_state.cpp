#include "reception/receiver_state.h"

#include "platform/base/init_order.h"

// Constructed in this order (and destroyed in reverse, also through exit):
// the port (g_gpsPort, 1013, link/gps_port.cpp) sits between the replies and
// the published date and time.
GPSVIEW_INIT_ORDER(1001) CString g_messageLog;
GPSVIEW_INIT_ORDER(1003) CString g_sbasModeReply;
GPSVIEW_INIT_ORDER(1004) CString g_lowPowerReply;
GPSVIEW_INIT_ORDER(1005) CString g_onTimeReply;
GPSVIEW_INIT_ORDER(1006) CString g_lpIntervalReply;
GPSVIEW_INIT_ORDER(1008) CString g_sbasPrnReply;
GPSVIEW_INIT_ORDER(1009) CString g_fixText;
GPSVIEW_INIT_ORDER(1010) CString g_versionReply;
GPSVIEW_INIT_ORDER(1011) CString g_dateReply;
GPSVIEW_INIT_ORDER(1012) CString g_altitudeText;
GPSVIEW_INIT_ORDER(1014) CString g_utcDate;
GPSVIEW_INIT_ORDER(1015) CString g_utcTime;
GPSVIEW_INIT_ORDER(1016) CString g_dgpsSuffix;
GPSVIEW_INIT_ORDER(1017) gnss::SkyView g_sky;
GPSVIEW_INIT_ORDER(1018) gnss::SkyTracks g_skyTracks;

reception::Navigation g_navigation;
reception::Dops g_dops;
reception::ErrorEstimates g_errorEstimates;

unsigned int g_messageLines;
double g_latitude;
double g_longitude;
int g_fixSeen;
int g_noFixGsaCount;
int g_plotScale;
int g_engineeringMode;

void ResetReceiverStore() {
  for (CString* text : {&g_versionReply, &g_dateReply, &g_sbasModeReply, &g_sbasPrnReply, &g_lowPowerReply,
                        &g_onTimeReply, &g_lpIntervalReply, &g_fixText, &g_dgpsSuffix, &g_altitudeText, &g_messageLog,
                        &g_utcDate, &g_utcTime}) {
    text->Empty();
  }
  g_navigation = {};
  g_dops = {};
  g_sky = {};
  g_skyTracks = {};
  g_errorEstimates = {};
  g_messageLines = 0;
  g_latitude = 0;
  g_longitude = 0;
  g_fixSeen = 0;
  g_noFixGsaCount = 0;
  g_plotScale = kStartPlotScale;
  g_engineeringMode = 0;
}
