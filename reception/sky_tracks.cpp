#include "reception/sky_tracks.h"

#include <algorithm>

namespace gnss {

std::optional<SkyPlace> PlaceOf(const SkySatellite& satellite) {
  if (!satellite.elevation || !satellite.azimuth) return std::nullopt;
  const int elevation = *satellite.elevation, azimuth = *satellite.azimuth;
  if (elevation < 0 || elevation > 90 || azimuth < 0 || azimuth > 360) return std::nullopt;
  return SkyPlace{elevation, azimuth % 360};
}

void SkyTracks::Follow(platform::Millis now, const SkyView& sky) {
  if (m_lastSample && now - *m_lastSample < kSampleMs) return;
  Sample(now, sky.Satellites());
}

void SkyTracks::Sample(platform::Millis now, const std::vector<SkySatellite>& satellites) {
  m_lastSample = now;
  for (const SkySatellite& satellite : satellites) {
    const std::optional<SkyPlace> place = PlaceOf(satellite);
    if (!place) continue;
    Track* track = TrackFor(satellite.id, now);
    if (!track) continue;
    const bool gap = track->points.empty() || now - track->lastSeen > kGapMs;
    if (gap || track->points.back().Place() != *place) {
      track->points.push_back({now, std::int16_t(place->elevation), std::int16_t(place->azimuth), gap});
      if (track->points.size() > kMaxPoints) {
        track->points.pop_front();
        track->points.front().startsPiece = true;
      }
    }
    track->lastSeen = now;
  }
  Forget(now);
}

// A new satellite beyond the bound takes the track of the one missing longest;
// none is taken from a satellite seen in this sample.
SkyTracks::Track* SkyTracks::TrackFor(const SatelliteId& id, platform::Millis now) {
  const auto same = std::find_if(m_tracks.begin(), m_tracks.end(), [&](const Track& t) { return t.id == id; });
  if (same != m_tracks.end()) return &*same;
  if (m_tracks.size() < kMaxTracks) return &m_tracks.emplace_back(Track{id, {}, now});
  const auto stalest = std::min_element(m_tracks.begin(), m_tracks.end(),
                                        [](const Track& a, const Track& b) { return a.lastSeen < b.lastSeen; });
  if (stalest->lastSeen >= now) return nullptr;
  *stalest = Track{id, {}, now};
  return &*stalest;
}

// A place stays while the satellite stood there within the span: it goes
// once the next place was reached before the span began.
void SkyTracks::Forget(platform::Millis now) {
  const platform::Millis since = now - kSpanMs;
  std::erase_if(m_tracks, [since](const Track& track) { return track.lastSeen < since; });
  for (Track& track : m_tracks) {
    bool dropped = false;
    while (track.points.size() >= 2 && track.points[1].at <= since) {
      track.points.pop_front();
      dropped = true;
    }
    if (dropped) track.points.front().startsPiece = true;
  }
}

const SkyTracks::Track* SkyTracks::TrackOf(const SatelliteId& id) const {
  const auto found = std::find_if(m_tracks.begin(), m_tracks.end(), [&](const Track& t) { return t.id == id; });
  return found != m_tracks.end() ? &*found : nullptr;
}

}  // namespace gnss
