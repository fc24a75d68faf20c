// The satellites of every constellation that a receiver reports (NMEA's GSV
// and GSA sentences, or another protocol's messages), and the twelve channel
// rows made of them: the part of the receiver model that holds the sky.
// Plain data, fed decoded sentences and messages; the GPS Status page shows
// its rows, the Sky page every satellite.
//
// A GSV group is the run of sentences 1..n of one talker and one signal
// (NMEA 4.11 receivers send one group per signal, e.g. L1 and L5, for the
// same satellites). A group replaces only what it reported itself: when its
// last sentence has come, the satellites it no longer lists are dropped.
// A satellite seen on several signals is one row, with the strongest SNR,
// and one satellite with an SNR per band (signal_bands.h).
//
// The GSAs of one epoch (one per constellation) come in a row; their used
// lists together are the epoch's. A GSA for a constellation the epoch has
// already had, after some other line, begins the next epoch.
#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "reception/constellations.h"
#include "reception/nmea_decoder.h"
#include "reception/signal_bands.h"

namespace gnss {

struct ChannelRow {
  System system = System::kNone;
  int number = 0;  // as the receiver sent it
  int elevation = 0;
  int azimuth = 0;
  int snr = 0;  // 0: not tracked
};

// One satellite on one signal, as a protocol other than NMEA reports it.
struct SatelliteSignal {
  SatelliteId id;
  int number = 0;  // as the receiver numbers it; the channel rows show it
  std::optional<int> elevation{}, azimuth{};  // degrees
  int snr = 0;  // dB-Hz; 0: in view, not tracked
  Band band = Band::kL1;
  friend bool operator==(const SatelliteSignal&, const SatelliteSignal&) = default;
};

// Who reports satellites besides NMEA's GSV groups: one kind of message each.
enum class SignalSource { kUbxNavSat = 1, kUbxNavSvInfo, kUbxNavSig, kGpsdSky };

// A satellite used in the fix, with its number as the receiver sent it.
struct UsedSatellite {
  SatelliteId id;
  int number = 0;
  friend bool operator==(const UsedSatellite&, const UsedSatellite&) = default;
};

// A satellite in view with everything reported of it on all its signals.
struct SkySatellite {
  SatelliteId id;
  int number = 0;  // as the receiver sent it
  std::optional<int> elevation{}, azimuth{};  // degrees; absent: not reported
  // dB-Hz on each band (0: in view there, not tracked); absent: not reported there.
  std::array<std::optional<int>, kBandCount> snr{};
  bool used = false;

  // The strongest of its signals; 0 when none is tracked.
  int Strongest() const;
};

struct GsaReading {
  bool startsEpoch = false;
  // The fix type to show: 1 to 3, or 0 to keep the fix text. Within an
  // epoch the best fix of its GSAs stands, so a constellation without a
  // fix of its own does not take the epoch's fix away.
  int fixToShow = 0;
};

class SkyView {
 public:
  static constexpr int kRows = 12;
  // Bounds for whatever a receiver sends: a satellite on one signal as one
  // reporter has it, used satellites.
  static constexpr std::size_t kMaxSignals = 256;
  static constexpr std::size_t kMaxUsed = 64;

  // A GSV or GSA as `talker` sent it, decoded from its "$".
  void TakeGsv(const Talker& talker, const nmea::Gsv& gsv);
  GsaReading TakeGsa(const Talker& talker, const nmea::Gsa& gsa);
  // Every satellite `source` reports in one message (a u-blox NAV-SAT,
  // gpsd's SKY, ...): it replaces all that source reported before. Such a
  // message names each satellite's constellation, so the session's rows
  // are told apart by constellation from then on (SpeaksBeyondGps).
  void TakeSignals(SignalSource source, std::span<const SatelliteSignal> reports);
  // The satellites used in the fix, as a protocol other than NMEA lists
  // them: the used list becomes this one.
  void TakeUsed(std::span<const UsedSatellite> used);
  // A line other than a GSA has come: the run of GSAs is over.
  void EndGsaRun() { m_gsaRunOpen = false; }
  // Whether the latest GSA began an epoch.
  bool StartedEpoch() const { return m_startedEpoch; }
  // A new session: forgets the satellites in view and that the receiver
  // spoke for more than GPS; the used list stays until the next GSA.
  void StartSession() {
    m_signals.clear();
    m_beyondGps = false;
  }
  // Whether a GSV or GSA of this session spoke for more than GPS (a talker
  // other than GP, or a GSA system id other than GPS's), or another
  // protocol reported the sky (TakeSignals).
  bool SpeaksBeyondGps() const { return m_beyondGps; }

  // Satellites in view over all constellations, each counted once.
  int InView() const;
  // Every satellite in view, by constellation, then number within it.
  std::vector<SkySatellite> Satellites() const;
  // Up to twelve rows: every used satellite before any unused one, then the
  // strongest; listed by constellation, then number, so that rows keep
  // their places from one second to the next.
  std::vector<ChannelRow> Rows() const;
  bool IsUsed(System system, int number) const;
  // The used satellites' numbers as the GSAs sent them, in their order.
  std::vector<int> UsedNumbers() const;

 private:
  // Who reported a signal: an NMEA GSV group (source 0, group by talker and
  // signal), or another protocol's message kind.
  struct Reporter {
    int source = 0;
    int group = 0;
    friend bool operator==(const Reporter&, const Reporter&) = default;
  };
  struct Signal {
    Reporter reporter;
    SatelliteSignal reported;
    bool fresh = false;  // listed since the group's sentence 1
  };

  // Keeps `reported` as the latest of `reporter` for that satellite and band.
  void Keep(const Reporter& reporter, const SatelliteSignal& reported);

  std::vector<Signal> m_signals;
  std::vector<UsedSatellite> m_used;
  std::vector<System> m_epochGsas;  // what the epoch's GSAs spoke for so far
  bool m_gsaRunOpen = false;
  bool m_startedEpoch = false;
  bool m_beyondGps = false;
  int m_epochFix = 0;
};

}  // namespace gnss
