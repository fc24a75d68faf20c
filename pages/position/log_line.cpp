#include "pages/position/log_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

constexpr int kFields = 4;
constexpr std::size_t kDateDigits = 8;
constexpr std::size_t kTimeDigits = 6;

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::optional<PackedDigits> Digits(std::string_view text) {
  const bool negative = text.starts_with('-');
  const std::string_view digits = text.substr(negative ? 1 : 0);
  const auto point = digits.find('.');
  const std::string_view whole = digits.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
  if (!AllDigits(whole) || (point != std::string_view::npos && !AllDigits(fraction))) return std::nullopt;
  return PackedDigits{negative, std::string(whole), std::string(fraction)};
}

double Number(std::string_view text) {
  const bool negative = text.starts_with('-');
  const std::string_view digits = text.substr(negative ? 1 : 0);
  double value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return negative ? -value : value;
}

}  // namespace

CString FormatLogLine(const CString& utcDate, const CString& utcTime, double longitude, double latitude) {
  return CString::Formatted(L"%s,%s,%f,%f", utcDate.c_str(), utcTime.c_str(), longitude, latitude);
}

std::optional<LogLine> ParseLogLine(std::string_view line) {
  if (line.ends_with('\r')) line.remove_suffix(1);
  std::string_view fields[kFields];
  for (int i = 0; i < kFields; ++i) {
    const auto comma = line.find(',');
    if ((comma == std::string_view::npos) != (i == kFields - 1)) return std::nullopt;
    fields[i] = line.substr(0, comma);
    line = comma == std::string_view::npos ? std::string_view() : line.substr(comma + 1);
  }
  if (fields[0].size() != kDateDigits || !AllDigits(fields[0])) return std::nullopt;
  if (fields[1].size() != kTimeDigits || !AllDigits(fields[1])) return std::nullopt;
  auto longitude = Digits(fields[2]);
  auto latitude = Digits(fields[3]);
  if (!longitude || !latitude) return std::nullopt;
  return LogLine{std::string(fields[0]), std::string(fields[1]), Number(fields[2]), Number(fields[3]),
                 std::move(*longitude), std::move(*latitude)};
}
