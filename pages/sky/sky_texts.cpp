#include "pages/sky/sky_texts.h"

#include <cmath>

#include "reception/signal_bands.h"

namespace sky {
namespace {

CString Degrees(const std::optional<int>& degrees) { return degrees ? CString::Formatted(L"%d", *degrees) : CString(L"-"); }

CString Snr(int snr) { return snr > 0 ? CString::Formatted(L"%d", snr) : CString(L"-"); }

CString Wide(const char* text) { return CString::FromUtf8(text); }

CString SnrText(const gnss::SkySatellite& satellite) {
  int bands = 0;
  for (const std::optional<int>& band : satellite.snr) bands += band.has_value();
  const std::optional<int>& first = satellite.snr[std::size_t(gnss::Band::kL1)];
  if (bands == 1 && first) return Snr(*first);
  CString text;
  for (int b = 0; b < gnss::kBandCount; ++b) {
    const std::optional<int>& band = satellite.snr[std::size_t(b)];
    if (!band) continue;
    if (!text.IsEmpty()) text += L' ';
    text += Wide(gnss::BandName(satellite.id.system, gnss::Band(b))) + L" " + Snr(*band);
  }
  return text;
}

}  // namespace

SatelliteRow RowOf(const gnss::SkySatellite& satellite) {
  return {Wide(gnss::Label(satellite.id).c_str()), Degrees(satellite.elevation), Degrees(satellite.azimuth),
          SnrText(satellite), satellite.used ? L"Yes" : L"No"};
}

CountColumns CountLines(const gnss::SkyCounts& counts) {
  CountColumns lines{L"", L"View", L"Used"};
  const auto line = [&](const CString& name, int inView, int used) {
    lines.systems += L"\n" + name;
    lines.inView += CString::Formatted(L"\n%d", inView);
    lines.used += CString::Formatted(L"\n%d", used);
  };
  for (const gnss::SystemCount& count : counts.systems) line(Wide(gnss::SystemName(count.system)), count.inView, count.used);
  line(L"Total", counts.inView, counts.used);
  return lines;
}

CString EstimateText(const wchar_t* name, const std::optional<double>& metres) {
  if (!metres || !std::isfinite(*metres)) return CString(name) + L" -";
  const double size = std::fabs(*metres);
  return CString(name) + CString::Formatted(size < 10 ? L" \u00b1%.2f m" : size < 100 ? L" \u00b1%.1f m" : L" \u00b1%.0f m", *metres);
}

}  // namespace sky
