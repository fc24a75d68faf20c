#include "app/gpx_export.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/command_line.h"
#include "pages/position/log_line.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Longer than any line the position series writes; longer lines are not log lines.
constexpr std::size_t kMaxLineLength = 256;
// Whole degrees have at most three digits (180).
constexpr std::size_t kLimitDigits = 3;

int Number(std::string_view digits) {
  int value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// "20070408" and "095304" (digits, as a log line holds them) -> "2007-04-08T09:53:04Z"
std::optional<std::string> Timestamp(std::string_view date, std::string_view time) {
  if (!date.starts_with("20")) return std::nullopt;
  const int year = Number(date.substr(0, 4)), month = Number(date.substr(4, 2)), day = Number(date.substr(6, 2));
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  if (Number(time.substr(0, 2)) > 23 || Number(time.substr(2, 2)) > 59 || Number(time.substr(4, 2)) > 59) {
    return std::nullopt;
  }
  std::string out;
  out.append(date.substr(0, 4)).append("-").append(date.substr(4, 2)).append("-").append(date.substr(6, 2));
  out.append("T").append(time.substr(0, 2)).append(":").append(time.substr(2, 2)).append(":");
  out.append(time.substr(4, 2)).append("Z");
  return out;
}

// The packed number ("-27.126404") in decimal degrees.
// Mended: minutes of 60 or more and a number past `limit` are refused by one
// exact rule on the digits as written; on a binary fraction "153.600000" was
// refused but "179.600000" let through as 180.
std::optional<double> Degrees(const PackedDigits& packed, int limit) {
  const std::string_view whole = std::string_view(packed.whole).substr(
      std::min(packed.whole.find_first_not_of('0'), packed.whole.size()));
  if (whole.size() > kLimitDigits) return std::nullopt;
  const int degrees = Number(whole);
  // The first two digits of the fraction are the whole minutes ("153.6" is 60).
  std::string minutes = (packed.fraction + "00").substr(0, 2);
  if (Number(minutes) >= 60) return std::nullopt;
  if (degrees > limit || (degrees == limit && packed.fraction.find_first_not_of('0') != std::string::npos)) {
    return std::nullopt;
  }
  if (packed.fraction.size() > 2) minutes.append(".").append(packed.fraction, 2);
  double minutesValue = 0;
  std::from_chars(minutes.data(), minutes.data() + minutes.size(), minutesValue);
  const double value = degrees + minutesValue / 60.0;
  return packed.negative ? -value : value;
}

std::string Decimal(double value) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 7);
  return std::string(text, result.ptr);
}

// Text for an XML attribute or element: markup escaped, anything that is not
// printable ASCII replaced, so a file name never breaks the document.
std::string XmlText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
  }
  return out;
}

// Writes one track; returns the count of lines it could not read.
long WriteTrack(const std::string& log, std::istream& in, std::ostream& out) {
  out << "  <trk>\n    <name>" << XmlText(fs::path(log).filename().string()) << "</name>\n    <trkseg>\n";
  long unreadable = 0;
  const auto take = [&](std::string_view line, bool overlong) {
    const auto point = overlong ? std::nullopt : ReadLogPoint(line);
    if (!point) {
      ++unreadable;
      return;
    }
    out << "      <trkpt lat=\"" << Decimal(point->latitude) << "\" lon=\"" << Decimal(point->longitude)
        << "\"><time>" << point->time << "</time></trkpt>\n";
  };
  std::string line;
  bool overlong = false;
  std::streambuf& bytes = *in.rdbuf();
  for (int c; (c = bytes.sbumpc()) != std::char_traits<char>::eof();) {
    if (c == '\n') {
      take(line, overlong);
      line.clear();
      overlong = false;
    } else if (line.size() < kMaxLineLength) {
      line += char(c);
    } else {
      overlong = true;
    }
  }
  if (!line.empty()) take(line, overlong);  // the last line, without its line end
  out << "    </trkseg>\n  </trk>\n";
  return unreadable;
}

}  // namespace

std::optional<LogPoint> ReadLogPoint(std::string_view line) {
  const auto fields = ParseLogLine(line);
  if (!fields) return std::nullopt;
  auto time = Timestamp(fields->utcDate, fields->utcTime);
  const auto longitude = Degrees(fields->longitudeDigits, 180);
  const auto latitude = Degrees(fields->latitudeDigits, 90);
  if (!time || !longitude || !latitude) return std::nullopt;
  return LogPoint{*latitude, *longitude, std::move(*time)};
}

int WriteGpx(const std::vector<std::string>& logs, std::ostream& out, std::ostream& err) {
  // Mended: each log is opened when its turn comes, so any number of them
  // can be written; all are tried first, so one that cannot be read stops
  // the run before anything is written.
  const auto open = [&err](const std::string& log, std::ifstream& file) {
    std::error_code ignored;
    file.open(log, std::ios::binary);
    const char* why = fs::is_directory(log, ignored) ? "Is a directory" : !file ? std::strerror(errno) : nullptr;
    if (why) err << "gpsview: cannot read " << log << ": " << why << "\n";
    return !why;
  };
  for (const std::string& log : logs) {
    std::ifstream file;
    if (!open(log, file)) return 1;
  }
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<gpx version=\"1.1\" creator=\"" << kVersionText << "\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
  for (const std::string& log : logs) {
    if (!out) break;
    std::ifstream file;
    if (!open(log, file)) return 1;  // gone meanwhile
    const long unreadable = WriteTrack(log, file, out);
    if (unreadable) {
      err << "gpsview: " << log << ": " << unreadable << (unreadable == 1 ? " line" : " lines")
          << " skipped, not a position log line\n";
    }
  }
  out << "</gpx>\n";
  out.flush();
  return 0;
}

}  // namespace app
