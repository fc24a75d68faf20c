#include "reception/sky_view.h"

#include <algorithm>
#include <tuple>

namespace gnss {
namespace {

using nmea::IsPlain;
using nmea::PlainValue;

template <class List, class Item>
bool Holds(const List& list, const Item& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

std::optional<int> Plain(const nmea::Number& field) {
  return IsPlain(field) ? std::optional<int>(field->value) : std::nullopt;
}

}  // namespace

void SkyView::TakeGsv(const Talker& sender, const nmea::Gsv& gsv) {
  // Quectel's $PQGSV names its system by id.
  Talker talker = sender;
  if (const System byId = SystemOfId(gsv.systemId.value_or(0)); byId != System::kNone) talker.system = byId;
  if (talker.system != System::kGps) m_beyondGps = true;
  if (gsv.fields < 3) return;

  const bool numbered = IsPlain(gsv.count) && IsPlain(gsv.number);
  const int count = PlainValue(gsv.count);
  const int number = PlainValue(gsv.number);
  const int signal = gsv.signalId.value_or(0);
  const Reporter group{0, talker.index * 1000 + signal};

  if (numbered && number == 1) {
    for (Signal& seen : m_signals) {
      if (seen.reporter == group) seen.fresh = false;
    }
  }
  for (const nmea::GsvSatellite& satellite : gsv.satellites) {
    if (!IsPlain(satellite.prn)) continue;  // an empty place in the last sentence
    const int prn = satellite.prn->value;
    const SatelliteId id = Identify(talker.system, prn);
    if (id.system == System::kNone) continue;
    Keep(group, {id, prn, Plain(satellite.elevation), Plain(satellite.azimuth), std::max(0, PlainValue(satellite.snr)),
                 BandOfNmeaSignal(id.system, signal)});
  }
  if (numbered && number == count) {
    std::erase_if(m_signals, [group](const Signal& seen) { return seen.reporter == group && !seen.fresh; });
  }
}

void SkyView::TakeSignals(SignalSource source, std::span<const SatelliteSignal> reports) {
  // Another protocol's sky is shown as the sky, whatever systems it holds.
  m_beyondGps = true;
  const Reporter reporter{int(source), 0};
  m_beyondGps = true;
  std::erase_if(m_signals, [reporter](const Signal& seen) { return seen.reporter == reporter; });
  for (const SatelliteSignal& signal : reports) {
    if (signal.id.system != System::kNone) Keep(reporter, signal);
  }
}

void SkyView::TakeUsed(std::span<const UsedSatellite> used) {
  m_used.clear();
  for (const UsedSatellite& satellite : used) {
    const bool known = std::any_of(m_used.begin(), m_used.end(), [&](const UsedSatellite& u) { return u.id == satellite.id; });
    if (satellite.id.system != System::kNone && !known && m_used.size() < kMaxUsed) m_used.push_back(satellite);
  }
}

// The same satellite on the same band twice in one report (two signals of
// one band, or a sentence repeating it) keeps the stronger.
void SkyView::Keep(const Reporter& reporter, const SatelliteSignal& reported) {
  const auto same = std::find_if(m_signals.begin(), m_signals.end(), [&](const Signal& seen) {
    return seen.reporter == reporter && seen.reported.id == reported.id && seen.reported.band == reported.band;
  });
  if (same == m_signals.end()) {
    if (m_signals.size() < kMaxSignals) m_signals.push_back({reporter, reported, true});
    return;
  }
  const bool twiceInOneReport = same->fresh && reporter.source != 0;
  const int snr = twiceInOneReport ? std::max(same->reported.snr, reported.snr) : reported.snr;
  *same = {reporter, reported, true};
  same->reported.snr = snr;
}

GsaReading SkyView::TakeGsa(const Talker& talker, const nmea::Gsa& gsa) {
  GsaReading reading;
  const System byId = SystemOfId(PlainValue(gsa.systemId));
  if (talker.system != System::kGps || (byId != System::kNone && byId != System::kGps)) m_beyondGps = true;
  const System speaksFor = byId != System::kNone ? byId : talker.system;

  std::vector<UsedSatellite> listed;
  for (const nmea::Number& satellite : gsa.satellites) {
    const int number = PlainValue(satellite);
    const SatelliteId id = Identify(speaksFor, number);
    if (id.system != System::kNone) listed.push_back({id, number});
  }
  // A GN sentence without system id speaks for the constellation of its satellites.
  const System constellation = speaksFor != System::kNone ? speaksFor
                               : listed.empty()           ? System::kNone
                                                          : listed.front().id.system;

  reading.startsEpoch = m_epochGsas.empty() || (!m_gsaRunOpen && Holds(m_epochGsas, constellation));
  if (reading.startsEpoch) {
    m_used.clear();
    m_epochGsas.clear();
    m_epochFix = 0;
  }
  if (!Holds(m_epochGsas, constellation)) m_epochGsas.push_back(constellation);
  m_gsaRunOpen = true;
  m_startedEpoch = reading.startsEpoch;
  for (const UsedSatellite& used : listed) {
    const bool known = std::any_of(m_used.begin(), m_used.end(), [&](const UsedSatellite& u) { return u.id == used.id; });
    if (!known && m_used.size() < kMaxUsed) m_used.push_back(used);
  }

  const int fix = PlainValue(gsa.fixType);
  if (fix >= 1 && fix <= 3 && fix > m_epochFix) {
    m_epochFix = fix;
    reading.fixToShow = fix;
  }
  return reading;
}

int SkySatellite::Strongest() const {
  int strongest = 0;
  for (const std::optional<int>& band : snr) strongest = std::max(strongest, band.value_or(0));
  return strongest;
}

int SkyView::InView() const {
  std::vector<SatelliteId> seen;
  for (const Signal& signal : m_signals) {
    if (!Holds(seen, signal.reported.id)) seen.push_back(signal.reported.id);
  }
  return int(seen.size());
}

std::vector<SkySatellite> SkyView::Satellites() const {
  // The signals by satellite, each satellite's in the order they came.
  std::vector<const Signal*> signals;
  signals.reserve(m_signals.size());
  for (const Signal& signal : m_signals) signals.push_back(&signal);
  std::sort(signals.begin(), signals.end(), [](const Signal* a, const Signal* b) {
    const SatelliteId& x = a->reported.id;
    const SatelliteId& y = b->reported.id;
    return std::tie(x.system, x.number) < std::tie(y.system, y.number) || (x == y && a < b);
  });
  std::vector<SkySatellite> satellites;
  satellites.reserve(signals.size());
  for (const Signal* signal : signals) {
    const SatelliteSignal& reported = signal->reported;
    if (satellites.empty() || !(satellites.back().id == reported.id)) {
      const bool used = std::any_of(m_used.begin(), m_used.end(), [&](const UsedSatellite& u) { return u.id == reported.id; });
      satellites.push_back({reported.id, reported.number, {}, {}, {}, used});
    }
    SkySatellite& satellite = satellites.back();
    if (!satellite.elevation) satellite.elevation = reported.elevation;
    if (!satellite.azimuth) satellite.azimuth = reported.azimuth;
    std::optional<int>& band = satellite.snr[std::size_t(reported.band)];
    band = std::max(band.value_or(0), reported.snr);
  }
  return satellites;
}

std::vector<ChannelRow> SkyView::Rows() const {
  std::vector<SkySatellite> satellites = Satellites();
  if (satellites.size() > std::size_t(kRows)) {
    std::vector<SkySatellite> chosen = satellites;
    std::stable_sort(chosen.begin(), chosen.end(), [](const SkySatellite& a, const SkySatellite& b) {
      return std::make_tuple(a.used, a.Strongest()) > std::make_tuple(b.used, b.Strongest());
    });
    chosen.resize(kRows);
    std::erase_if(satellites, [&](const SkySatellite& s) {
      return std::none_of(chosen.begin(), chosen.end(), [&](const SkySatellite& c) { return c.id == s.id; });
    });
  }
  std::vector<ChannelRow> rows;
  rows.reserve(satellites.size());
  for (const SkySatellite& satellite : satellites) {
    rows.push_back({satellite.id.system, satellite.number, satellite.elevation.value_or(0),
                    satellite.azimuth.value_or(0), satellite.Strongest()});
  }
  return rows;
}

bool SkyView::IsUsed(System system, int number) const {
  const SatelliteId id = Identify(system, number);
  return id.system != System::kNone &&
         std::any_of(m_used.begin(), m_used.end(), [&](const UsedSatellite& used) { return used.id == id; });
}

std::vector<int> SkyView::UsedNumbers() const {
  std::vector<int> numbers;
  for (const UsedSatellite& used : m_used) numbers.push_back(used.number);
  return numbers;
}

}  // namespace gnss
