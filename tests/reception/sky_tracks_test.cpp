// The satellites' tracks over the session's last 15 minutes, fed sampled skies.
#include "reception/sky_tracks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gnss::SatelliteId;
using gnss::SkySatellite;
using gnss::SkyTracks;
using gnss::System;
using platform::Millis;

constexpr Millis kSecond = 1000;
constexpr Millis kMinute = 60 * kSecond;
const SatelliteId kG05{System::kGps, 5};
const SatelliteId kR18{System::kGlonass, 18};

SkySatellite At(SatelliteId id, int elevation, int azimuth) { return {id, id.number, elevation, azimuth, {}, false}; }

// A track as "el/az" points, a "|" where a piece starts after the first.
std::string Shown(const SkyTracks& tracks, SatelliteId id) {
  const SkyTracks::Track* track = tracks.TrackOf(id);
  if (!track) return "none";
  std::string shown;
  for (const SkyTracks::Point& point : track->points) {
    if (!shown.empty()) shown += point.startsPiece ? " | " : " ";
    shown += std::to_string(point.elevation) + "/" + std::to_string(point.azimuth);
  }
  return shown;
}

TEST(SkyPlaceTest, OnlyAPlaceOnTheSkyIsPlotted) {
  const struct {
    std::optional<int> elevation, azimuth;
    std::optional<gnss::SkyPlace> place;
  } cases[] = {
      {45, 123, gnss::SkyPlace{45, 123}}, {0, 0, gnss::SkyPlace{0, 0}},      {90, 359, gnss::SkyPlace{90, 359}},
      {30, 360, gnss::SkyPlace{30, 0}},   {std::nullopt, 10, std::nullopt}, {10, std::nullopt, std::nullopt},
      {91, 10, std::nullopt},             {-1, 10, std::nullopt},           {10, 361, std::nullopt},
      {10, -5, std::nullopt},
  };
  for (const auto& c : cases) {
    SkySatellite satellite{kG05, 5, c.elevation, c.azimuth, {}, false};
    EXPECT_EQ(gnss::PlaceOf(satellite), c.place) << c.elevation.value_or(-99) << "/" << c.azimuth.value_or(-99);
  }
}

TEST(SkyTracksTest, APointWhereThePlaceChangesOneSampleASecond) {
  SkyTracks tracks;
  gnss::SkyView sky;
  const auto take = [&](Millis now, std::vector<SkySatellite> satellites) { tracks.Sample(now, satellites); };
  take(1 * kSecond, {At(kG05, 10, 100), At(kR18, 50, 200)});
  take(2 * kSecond, {At(kG05, 10, 100), At(kR18, 50, 200)});
  take(3 * kSecond, {At(kG05, 11, 101), At(kR18, 50, 200)});
  // Unplaced satellites leave no track.
  take(4 * kSecond, {At(kG05, 12, 102), SkySatellite{{System::kGalileo, 3}, 3, std::nullopt, 7, {}, false}});
  EXPECT_EQ(Shown(tracks, kG05), "10/100 11/101 12/102");
  EXPECT_EQ(Shown(tracks, kR18), "50/200");
  EXPECT_EQ(Shown(tracks, {System::kGalileo, 3}), "none");

  // Follow samples the sky only a second after the last sample.
  sky.TakeSignals(gnss::SignalSource::kGpsdSky, std::vector<gnss::SatelliteSignal>{{kG05, 5, 13, 103, 40}});
  tracks.Follow(4 * kSecond + 999, sky);
  EXPECT_EQ(Shown(tracks, kG05), "10/100 11/101 12/102");
  tracks.Follow(5 * kSecond, sky);
  EXPECT_EQ(Shown(tracks, kG05), "10/100 11/101 12/102 13/103");
}

TEST(SkyTracksTest, ASatelliteMissingForSecondsStartsANewPiece) {
  SkyTracks tracks;
  tracks.Sample(0, {At(kG05, 10, 100)});
  tracks.Sample(3 * kSecond, {At(kG05, 11, 100)});  // two samples missed: still one piece
  tracks.Sample(10 * kSecond, {At(kG05, 12, 100)});
  tracks.Sample(14 * kSecond, {At(kG05, 12, 100)});  // the same place after a gap is a new start
  EXPECT_EQ(Shown(tracks, kG05), "10/100 11/100 | 12/100 | 12/100");
}

// Samples every second from `from` up to `to`.
void Hold(SkyTracks& tracks, Millis from, Millis to, const std::vector<SkySatellite>& satellites) {
  for (Millis now = from; now < to; now += kSecond) tracks.Sample(now, satellites);
}

// Fifteen minutes back: a place the satellite left before then goes; the
// place it stood at then stays; a satellite gone longer loses its track.
TEST(SkyTracksTest, KeepsTheLastFifteenMinutes) {
  SkyTracks tracks;
  Hold(tracks, 0, 1 * kMinute, {At(kG05, 10, 100), At(kR18, 40, 40)});
  Hold(tracks, 1 * kMinute, 2 * kMinute, {At(kG05, 11, 100), At(kR18, 40, 40)});
  Hold(tracks, 2 * kMinute, 16 * kMinute + kSecond, {At(kG05, 12, 100)});
  EXPECT_EQ(Shown(tracks, kG05), "11/100 12/100") << "it stood at 11/100 fifteen minutes ago";
  EXPECT_EQ(Shown(tracks, kR18), "40/40") << "seen within the fifteen minutes";
  Hold(tracks, 16 * kMinute + kSecond, 17 * kMinute + 2 * kSecond, {At(kG05, 12, 100)});
  EXPECT_EQ(Shown(tracks, kG05), "12/100");
  EXPECT_EQ(Shown(tracks, kR18), "none");
}

// Whatever the receiver sends: a place changing every second for an hour,
// more satellites than the bound.
TEST(SkyTracksTest, StaysBoundedWhateverTheReceiverSends) {
  SkyTracks tracks;
  for (Millis second = 0; second < 3600; ++second) {
    tracks.Sample(second * kSecond, {At(kG05, int(second % 2), int(second % 360))});
  }
  ASSERT_NE(tracks.TrackOf(kG05), nullptr);
  EXPECT_LE(tracks.TrackOf(kG05)->points.size(), SkyTracks::kMaxPoints);
  EXPECT_GE(tracks.TrackOf(kG05)->points.size(), SkyTracks::kMaxPoints - 1);

  std::vector<SkySatellite> crowd;
  for (int number = 1; number <= 300; ++number) crowd.push_back(At({System::kBeiDou, number}, 20, number % 360));
  tracks.Sample(3600 * kSecond, crowd);
  EXPECT_EQ(tracks.Tracks().size(), SkyTracks::kMaxTracks);
  EXPECT_EQ(tracks.TrackOf(kG05), nullptr) << "the satellite missing longest gave its track up";
  // The next sample's newcomers take the places of those missing from it.
  tracks.Sample(3601 * kSecond, {At({System::kQzss, 2}, 30, 30)});
  EXPECT_NE(tracks.TrackOf({System::kQzss, 2}), nullptr);
  EXPECT_EQ(tracks.Tracks().size(), SkyTracks::kMaxTracks);
}

}  // namespace
