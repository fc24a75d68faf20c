// Where each satellite stood over the last 15 minutes of the session: its
// track across the sky plot, so a user sees which way satellites move and
// where signals are cut. Fed the sky once a second; a track keeps a point
// where its satellite's place changed, so a satellite standing still costs
// one point. Bounded whatever the receiver sends: kMaxTracks satellites of
// at most kMaxPoints points each.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "platform/base/clock.h"
#include "reception/sky_view.h"

namespace gnss {

// Where a satellite stands: degrees above the horizon and from north.
struct SkyPlace {
  int elevation = 0;
  int azimuth = 0;
  friend bool operator==(const SkyPlace&, const SkyPlace&) = default;
};

// The satellite's place when it has one on the sky plot: an elevation of 0
// to 90 and an azimuth of 0 to 360 (360 is north, as some receivers write it).
std::optional<SkyPlace> PlaceOf(const SkySatellite& satellite);

class SkyTracks {
 public:
  static constexpr platform::Millis kSpanMs = 15 * 60 * 1000;
  static constexpr platform::Millis kSampleMs = 1000;
  // A satellite unseen longer than this starts a new piece of track when it
  // comes back: no line is drawn across the time it was missing.
  static constexpr platform::Millis kGapMs = 3 * kSampleMs;
  static constexpr std::size_t kMaxTracks = 128;
  static constexpr std::size_t kMaxPoints = std::size_t(kSpanMs / kSampleMs);

  struct Point {
    platform::Millis at = 0;  // when the satellite came to this place
    std::int16_t elevation = 0, azimuth = 0;
    bool startsPiece = false;
    SkyPlace Place() const { return {elevation, azimuth}; }
  };
  struct Track {
    SatelliteId id;
    std::deque<Point> points;  // oldest first
    platform::Millis lastSeen = 0;
  };

  // Takes where the satellites stand at `now`, when a sample is due (a second
  // after the last one).
  void Follow(platform::Millis now, const SkyView& sky);
  // Takes a sample at `now` of `satellites`, due or not.
  void Sample(platform::Millis now, const std::vector<SkySatellite>& satellites);

  const std::vector<Track>& Tracks() const { return m_tracks; }
  const Track* TrackOf(const SatelliteId& id) const;

 private:
  Track* TrackFor(const SatelliteId& id, platform::Millis now);
  void Forget(platform::Millis now);

  std::vector<Track> m_tracks;
  std::optional<platform::Millis> m_lastSample;
};

}  // namespace gnss
