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

}  // namespace

void SkyView::TakeGsv(const Talker& talker, const nmea::Gsv& gsv) {
  if (talker.system != System::kGps) m_beyondGps = true;
  if (gsv.fields < 3) return;

  const bool numbered = IsPlain(gsv.count) && IsPlain(gsv.number);
  const int count = PlainValue(gsv.count);
  const int number = PlainValue(gsv.number);
  // Since NMEA 4.10 the signal follows the satellites.
  const int signal = gsv.rest.size() == 1 ? PlainValue(gsv.rest[0]) : 0;
  const int group = talker.index * 1000 + std::clamp(signal, 0, 999);

  if (numbered && number == 1) {
    for (Signal& seen : m_signals) {
      if (seen.group == group) seen.fresh = false;
    }
  }
  for (const nmea::GsvSatellite& satellite : gsv.satellites) {
    if (!IsPlain(satellite.prn)) continue;  // an empty place in the last sentence
    const int prn = satellite.prn->value;
    const SatelliteId id = Identify(talker.system, prn);
    if (id.system == System::kNone) continue;
    const ChannelRow row{id.system, prn, PlainValue(satellite.elevation), PlainValue(satellite.azimuth),
                         std::max(0, PlainValue(satellite.snr))};
    const auto same = std::find_if(m_signals.begin(), m_signals.end(),
                                   [&](const Signal& seen) { return seen.group == group && seen.id == id; });
    if (same != m_signals.end()) {
      *same = {group, id, row, true};
    } else if (m_signals.size() < kMaxSignals) {
      m_signals.push_back({group, id, row, true});
    }
  }
  if (numbered && number == count) {
    std::erase_if(m_signals, [group](const Signal& seen) { return seen.group == group && !seen.fresh; });
  }
}

GsaReading SkyView::TakeGsa(const Talker& talker, const nmea::Gsa& gsa) {
  GsaReading reading;
  const System byId = SystemOfId(PlainValue(gsa.systemId));
  if (talker.system != System::kGps || (byId != System::kNone && byId != System::kGps)) m_beyondGps = true;
  const System speaksFor = byId != System::kNone ? byId : talker.system;

  std::vector<Used> listed;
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
  for (const Used& used : listed) {
    const bool known = std::any_of(m_used.begin(), m_used.end(), [&](const Used& u) { return u.id == used.id; });
    if (!known && m_used.size() < kMaxUsed) m_used.push_back(used);
  }

  const int fix = PlainValue(gsa.fixType);
  if (fix >= 1 && fix <= 3 && fix > m_epochFix) {
    m_epochFix = fix;
    reading.fixToShow = fix;
  }
  return reading;
}

int SkyView::InView() const {
  std::vector<SatelliteId> seen;
  for (const Signal& signal : m_signals) {
    if (!Holds(seen, signal.id)) seen.push_back(signal.id);
  }
  return int(seen.size());
}

std::vector<ChannelRow> SkyView::Rows() const {
  struct Satellite {
    SatelliteId id;
    ChannelRow row;
    bool used = false;
  };
  const auto listed = [](const SatelliteId& a, const SatelliteId& b) {
    return std::tie(a.system, a.number) < std::tie(b.system, b.number);
  };
  // The signals by satellite, each satellite's in the order they came: its
  // first signal gives the row, the strongest its SNR.
  std::vector<const Signal*> signals;
  signals.reserve(m_signals.size());
  for (const Signal& signal : m_signals) signals.push_back(&signal);
  std::sort(signals.begin(), signals.end(), [&listed](const Signal* a, const Signal* b) {
    return listed(a->id, b->id) || (a->id == b->id && a < b);
  });
  std::vector<Satellite> satellites;
  satellites.reserve(signals.size());
  for (const Signal* signal : signals) {
    if (satellites.empty() || !(satellites.back().id == signal->id)) {
      satellites.push_back({signal->id, signal->row, IsUsed(signal->id.system, signal->row.number)});
    } else {
      satellites.back().row.snr = std::max(satellites.back().row.snr, signal->row.snr);
    }
  }
  if (satellites.size() > std::size_t(kRows)) {
    std::stable_sort(satellites.begin(), satellites.end(), [](const Satellite& a, const Satellite& b) {
      return std::tie(a.used, a.row.snr) > std::tie(b.used, b.row.snr);
    });
    satellites.resize(kRows);
    std::sort(satellites.begin(), satellites.end(),
              [&listed](const Satellite& a, const Satellite& b) { return listed(a.id, b.id); });
  }
  std::vector<ChannelRow> rows;
  rows.reserve(satellites.size());
  for (const Satellite& satellite : satellites) rows.push_back(satellite.row);
  return rows;
}

bool SkyView::IsUsed(System system, int number) const {
  const SatelliteId id = Identify(system, number);
  return id.system != System::kNone &&
         std::any_of(m_used.begin(), m_used.end(), [&](const Used& used) { return used.id == id; });
}

std::vector<int> SkyView::UsedNumbers() const {
  std::vector<int> numbers;
  for (const Used& used : m_used) numbers.push_back(used.number);
  return numbers;
}

}  // namespace gnss
