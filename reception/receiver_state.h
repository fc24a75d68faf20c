// The receiver state store: process-wide values through which the pages share
// what the receiver last said, the message log and a few session settings.
#pragma once
#include "platform/base/cstring.h"
#include "reception/receiver_model.h"
#include "reception/sky_tracks.h"
#include "reception/sky_view.h"

// The latest of what the receiver reported, decoded (receiver_model.h): time,
// position, speed, course and date, as of the latest RMC; the dilutions of
// precision of the latest GSA; the satellites of every constellation and
// their tracks over the session's last minutes; the receiver's error
// estimates of this session.
extern reception::Navigation g_navigation;
extern reception::Dops g_dops;
extern gnss::SkyView g_sky;
extern gnss::SkyTracks g_skyTracks;
extern reception::ErrorEstimates g_errorEstimates;

// Reply lines, stored whole as cut by the reception loop.
extern CString g_versionReply;
extern CString g_dateReply;
extern CString g_sbasModeReply;
extern CString g_sbasPrnReply;
extern CString g_lowPowerReply;
extern CString g_onTimeReply;
extern CString g_lpIntervalReply;

// The fix of the latest GSA ("No", "2D", "3D") with g_dgpsSuffix ("+DGPS"
// after a GGA with quality 2, else empty), and the latest GGA's altitude.
extern CString g_fixText;
extern CString g_dgpsSuffix;
extern CString g_altitudeText;

// Every received line, each preceded by CR LF, and the count since the last reset.
extern CString g_messageLog;
extern unsigned int g_messageLines;

// Published by the Position page, in the packed position unit.
extern double g_latitude;
extern double g_longitude;
extern CString g_utcDate;
extern CString g_utcTime;

// Session-wide settings and counters.
extern int g_fixSeen;
extern int g_noFixGsaCount;
extern int g_plotScale;
extern int g_engineeringMode;

// The plot's zoom when the program starts, in pixels per packed unit.
inline constexpr int kStartPlotScale = 262144;

// Puts every value back as it stands when the application has just started
// (strings empty, numbers 0, nothing decoded, the plot scale
// kStartPlotScale), so that one process can run session after session
// (tests).
void ResetReceiverStore();
