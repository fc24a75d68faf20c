// The GPX export both ways. Any bytes as log lines: each is read or refused,
// and what is read lies on the globe at a moment that exists. A line as the
// series writes it, of any place and time: it is read back to that place,
// and the document the writer makes of it holds that place to its seven
// decimals.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>

#include "app/gpx_export.h"
#include "fuzz/headless.h"
#include "pages/position/log_line.h"

namespace {

// Packed numbers in millionths, as the series writes them: whole degrees and
// minutes below 60, within the limit.
struct Packed {
  bool negative;
  int degrees;
  int minuteMillionths;  // minutes x 10^4: 0 to 599999
  double Value() const { return (negative ? -1 : 1) * (degrees + minuteMillionths / 1e6); }
  double Degrees() const { return (negative ? -1 : 1) * (degrees + minuteMillionths / 1e4 / 60.0); }
};

Packed Take(FuzzedDataProvider& in, int limit) {
  const bool negative = in.ConsumeBool();
  const int degrees = in.ConsumeIntegralInRange(0, limit);
  return {negative, degrees, degrees == limit ? 0 : in.ConsumeIntegralInRange(0, 599999)};
}

bool OnTheGlobeAtAMoment(const app::LogPoint& point) {
  static const std::regex kTime(R"(20\d\d-(0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01])T([01]\d|2[0-3]):[0-5]\d:[0-5]\dZ)");
  return std::isfinite(point.latitude) && std::isfinite(point.longitude) && std::fabs(point.latitude) <= 90 &&
         std::fabs(point.longitude) <= 180 && std::regex_match(point.time, kTime);
}

// A log file in a folder of the run's own, removed when the run ends.
const std::string& LogPath() {
  static std::string folder;
  static const std::string path = [] {
    folder = (std::filesystem::temp_directory_path() / "gpx-fuzz-XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
    return folder + "/fuzz.log";
  }();
  return path;
}

double Attribute(const std::string& document, const char* name) {
  const std::string key = std::string(" ") + name + "=\"";
  const auto at = document.find(key);
  if (at == std::string::npos) std::abort();
  return std::stod(document.substr(at + key.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::StartHeadless();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::size_t end; !text.empty(); text.remove_prefix(std::min(end + 1, text.size()))) {
    end = std::min(text.find('\n'), text.size());
    const auto point = app::ReadLogPoint(text.substr(0, end));
    if (point && !OnTheGlobeAtAMoment(*point)) std::abort();
  }

  FuzzedDataProvider in(data, size);
  const Packed longitude = Take(in, 180), latitude = Take(in, 90);
  const CString date = CString::Formatted(L"%04d%02d%02d", in.ConsumeIntegralInRange(2000, 2099),
                                          in.ConsumeIntegralInRange(1, 12), in.ConsumeIntegralInRange(1, 28));
  const CString time = CString::Formatted(L"%02d%02d%02d", in.ConsumeIntegralInRange(0, 23),
                                          in.ConsumeIntegralInRange(0, 59), in.ConsumeIntegralInRange(0, 59));
  const std::string line = FormatLogLine(date, time, longitude.Value(), latitude.Value()).ToBytes();
  const auto point = app::ReadLogPoint(line);
  if (!point || std::fabs(point->longitude - longitude.Degrees()) > 1e-9 ||
      std::fabs(point->latitude - latitude.Degrees()) > 1e-9) {
    std::abort();
  }
  std::ofstream(LogPath(), std::ios::binary | std::ios::trunc) << line << "\r\n";
  std::ostringstream document, errors;
  if (app::WriteGpx({LogPath()}, document, errors) != 0 || !errors.str().empty()) std::abort();
  if (std::fabs(Attribute(document.str(), "lat") - latitude.Degrees()) > 6e-8 ||
      std::fabs(Attribute(document.str(), "lon") - longitude.Degrees()) > 6e-8) {
    std::abort();
  }
  return 0;
}
