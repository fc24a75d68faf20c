// Position logs as a GPX 1.1 track file, for a map: one track per log, one
// point per line, the packed position number (degrees + minutes / 100)
// turned into decimal degrees and the line's UTC date and time into a
// timestamp.
#pragma once
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct LogPoint {
  double latitude;   // decimal degrees, south negative
  double longitude;  // decimal degrees, west negative
  std::string time;  // "2007-04-08T09:53:04Z"
};

// The point of one log line, "20070408,095304,153.031201,-27.126404" (a
// trailing CR allowed); nothing when it is not one: not a log line
// (pages/position/log_line.h), a date or time that does not exist, minutes of
// 60 or more, a position beyond the poles or the date line.
std::optional<LogPoint> ReadLogPoint(std::string_view line);

// Writes the document for `logs` to `out`; each log with lines it cannot
// read gets one line on `err` counting them. The logs are read one after
// another. A log that cannot be opened stops it before anything is written
// (one that goes away meanwhile, where it is); `out` failing stops it too.
// Returns the process status: 0, or 1 when a log cannot be opened.
int WriteGpx(const std::vector<std::string>& logs, std::ostream& out, std::ostream& err);

}  // namespace app
