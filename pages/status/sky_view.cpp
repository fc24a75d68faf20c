/*
 * Merges GSV and GSA sentences into one picture of the sky, from which rows, counts and used marks
 * are worked out on demand. TakeGsv keeps one m_signals entry per satellite and group, while
 * TakeGsa separately gathers the epoch's used satellites in m_used. The two meet in Rows, which
 * asks IsUsed about each satellite. Satellites are compared by the id that Identify makes of
 * system and number; the number as sent is kept beside it. The caller must report other lines
 * through EndGsaRun, or no epoch after the first would begin.
 */
#include "pages/status/sky_view.h"

#include <algorithm>
#include <string_view>
#include <tuple>

#include "link/receiver_interface.h"
#include "reception/sentence_fields.h"

namespace gnss {
namespace {

using fields::ReadNumber;

// Field i as a number, or `otherwise` when it is missing, empty or not a number.
int NumberAt(const std::vector<CString>& list, std::size_t i, int otherwise) {
  int value = otherwise;
  if (i < list.size()) ReadNumber(list[i], value);
  return value;
}

// Expects a sentence already cut at its tag: the talker is the two characters after the first, and
// substr throws on an empty string.
int TalkerIndex(const CString& sentence) {
  const std::wstring_view talker = std::wstring_view(sentence.str()).substr(1, 2);
  for (std::size_t i = 0; i < std::size(kTalkers); ++i) {
    if (talker == kTalkers[i]) return int(i);
  }
  return -1;
}

template <class List, class Item>
bool Holds(const List& list, const Item& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

bool SkyView::TakeGsv(const CString& line) {
  const int tag = fields::SentenceTag(line, kGsvType);
  if (tag < 0) return false;
  const CString sentence = line.Mid(tag);
  const System talker = TalkerSystem(sentence);
  const std::vector<CString> list = fields::FieldList(sentence);
  // So short a list would also make the unsigned size() - 3 below wrap around.
  if (list.size() < 3) return talker != System::kGps;

  int count = 0;
  int number = 0;
  const bool numbered = ReadNumber(list[0], count) && ReadNumber(list[1], number);
  // Sentences count, number, satellites in view, four fields per satellite,
  // and since NMEA 4.10 the signal.
  const std::size_t satelliteFields = list.size() - 3;
  // Twenty fields leave 17 after the first three, so four satellites and a signal; nineteen leave
  // 16, and the signal counts as 0.
  const int signal = satelliteFields % 4 == 1 ? NumberAt(list, list.size() - 1, 0) : 0;
  // The clamp keeps a signal within its talker's thousand: index 2 with signal 5 gives 2005.
  // Unknown talkers share -1000 to -1.
  const int group = TalkerIndex(sentence) * 1000 + std::clamp(signal, 0, 999);

  // Marking instead of erasing keeps the old satellites in view until the group's last sentence
  // has come.
  if (numbered && number == 1) {
    for (Signal& seen : m_signals) {
      if (seen.group == group) seen.fresh = false;
    }
  }
  for (std::size_t at = 3; at + 4 <= list.size(); at += 4) {
    int prn = 0;
    if (!ReadNumber(list[at], prn)) continue;  // an empty place in the last sentence
    const SatelliteId id = Identify(talker, prn);
    if (id.system == System::kNone) continue;
    const ChannelRow row{id.system, prn, NumberAt(list, at + 1, 0), NumberAt(list, at + 2, 0),
                         std::max(0, NumberAt(list, at + 3, 0))};
    const auto same = std::find_if(m_signals.begin(), m_signals.end(),
                                   [&](const Signal& seen) { return seen.group == group && seen.id == id; });
    // A known satellite is updated even when the list is full; only new ones are turned away.
    if (same != m_signals.end()) {
      *same = {group, id, row, true};
    } else if (m_signals.size() < kMaxSignals) {
      m_signals.push_back({group, id, row, true});
    }
  }
  // A group of one sentence is marked and swept in the same call, so without satellites it empties
  // its group.
  if (numbered && number == count) {
    std::erase_if(m_signals, [group](const Signal& seen) { return seen.group == group && !seen.fresh; });
  }
  return talker != System::kGps;
}

GsaReading SkyView::TakeGsa(const CString& line) {
  GsaReading reading;
  // Cleared before the tag check, so that a line without a GSA does not repeat the previous
  // answer.
  m_startedEpoch = false;
  const int tag = fields::SentenceTag(line, kGsaType);
  if (tag < 0) return reading;
  const CString sentence = line.Mid(tag);
  const System talker = TalkerSystem(sentence);
  const std::vector<CString> list = fields::FieldList(sentence);

  // Mode, fix type, twelve satellites, PDOP, HDOP, VDOP, then the system id.
  constexpr std::size_t kFirstSatellite = 2;
  constexpr std::size_t kSystemId = 17;
  // The id counts only with exactly 18 fields; 17 fields end at VDOP.
  const System byId = list.size() == kSystemId + 1 ? SystemOfId(NumberAt(list, kSystemId, 0)) : System::kNone;
  reading.beyondGps = talker != System::kGps || (byId != System::kNone && byId != System::kGps);
  const System speaksFor = byId != System::kNone ? byId : talker;

  std::vector<Used> listed;
  for (std::size_t i = kFirstSatellite; i < std::min(list.size(), kFirstSatellite + kRows); ++i) {
    const int number = NumberAt(list, i, 0);
    const SatelliteId id = Identify(speaksFor, number);
    if (id.system != System::kNone) listed.push_back({id, number});
  }
  // A GN sentence without system id speaks for the constellation of its satellites.
  const System constellation = speaksFor != System::kNone ? speaksFor
                               : listed.empty()           ? System::kNone
                                                          : listed.front().id.system;

  // GPS, Galileo, another line, GPS: the last begins an epoch. A second GPS GSA directly after the
  // first joins it, so a constellation can list more than twelve satellites.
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

  const int fix = NumberAt(list, 1, 0);
  // Fix types 1, 3, 2 within one epoch give fixToShow 1, 3, 0.
  if (fix >= 1 && fix <= 3 && fix > m_epochFix) {
    m_epochFix = fix;
    reading.fixToShow = fix;
  }
  return reading;
}

// Not limited to kRows, so the count can exceed the rows shown.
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
  std::vector<Satellite> satellites;
  for (const Signal& signal : m_signals) {
    const auto same = std::find_if(satellites.begin(), satellites.end(),
                                   [&](const Satellite& s) { return s.id == signal.id; });
    if (same == satellites.end()) {
      satellites.push_back({signal.id, signal.row, IsUsed(signal.id.system, signal.row.number)});
    } else {
      // Elevation and azimuth stay those of the first entry found.
      same->row.snr = std::max(same->row.snr, signal.row.snr);
    }
  }
  const auto listed = [](const Satellite& a, const Satellite& b) {
    return std::tie(a.id.system, a.id.number) < std::tie(b.id.system, b.id.number);
  };
  std::sort(satellites.begin(), satellites.end(), listed);
  // With 14 satellites, 5 of them used, the 5 and the 7 strongest others remain. The stable sort
  // settles equal SNRs by the earlier order, and the last sort restores that order after the cut.
  if (satellites.size() > std::size_t(kRows)) {
    std::stable_sort(satellites.begin(), satellites.end(), [](const Satellite& a, const Satellite& b) {
      return std::tie(a.used, a.row.snr) > std::tie(b.used, b.row.snr);
    });
    satellites.resize(kRows);
    std::sort(satellites.begin(), satellites.end(), listed);
  }
  std::vector<ChannelRow> rows;
  for (const Satellite& satellite : satellites) rows.push_back(satellite.row);
  return rows;
}

// Takes the number as sent and identifies it again, so it matches ids stored from a GSA.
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
