// One line of a position log, written by the series and read again by the
// GPX export: "%s,%s,%f,%f" of the UTC date, the UTC time, the longitude and
// the latitude, the two numbers in the packed unit (degrees + minutes / 100,
// south and west negative) with six decimals. The log file ends it with CR LF.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/cstring.h"

// A packed number as written, split at its point, for rules that must hold
// on its digits rather than on a binary fraction's rounding.
struct PackedDigits {
  bool negative = false;
  std::string whole;     // the digits before the point
  std::string fraction;  // the digits after it; empty without a point
};

struct LogLine {
  std::string utcDate;  // "20070408": digits
  std::string utcTime;  // "095304": digits
  double longitude = 0;
  double latitude = 0;
  PackedDigits longitudeDigits;
  PackedDigits latitudeDigits;
};

// "20070408,095304,153.031201,-27.126404"
CString FormatLogLine(const CString& utcDate, const CString& utcTime, double longitude, double latitude);

// The fields of one line, a trailing CR allowed; nothing when the line is not
// four fields as the series writes them: a date of eight digits, a time of
// six, and numbers of a "-", digits, a "." and digits, sign and fraction
// optional. Whether the date and time exist is not checked here.
std::optional<LogLine> ParseLogLine(std::string_view line);
