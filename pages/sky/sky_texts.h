// What the Sky page writes: a satellite's row of the list, the counts'
// lines and an error estimate, from the receiver model.
#pragma once
#include <optional>

#include "platform/base/cstring.h"
#include "reception/sky_counts.h"
#include "reception/sky_view.h"

namespace sky {

// The list's columns: "G03", elevation and azimuth in degrees ("-": not
// reported), SNR in dB-Hz, used ("Yes"/"No").
struct SatelliteRow {
  CString label, elevation, azimuth, snr, used;
};
// The SNR alone ("41") for a satellite heard on its first band (L1, E1,
// B1, ...) only; else each band with its name ("L1 41 L5 35"). "-" for a
// band where it is in view but not tracked.
SatelliteRow RowOf(const gnss::SkySatellite& satellite);

// The counts as three columns of lines: a heading, a line per constellation
// in view, the totals.
struct CountColumns {
  CString systems, inView, used;
};
CountColumns CountLines(const gnss::SkyCounts& counts);

// An error estimate after its name: "Lat", a plus-minus sign and "1.23 m"
// (three digits or more); "Lat -" when the receiver reports none.
CString EstimateText(const wchar_t* name, const std::optional<double>& metres);

}  // namespace sky
