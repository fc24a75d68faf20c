// The UBX decoder on payloads: one row per message, short and invalid ones
// included, with the value it decodes to.
#include "reception/ubx_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/reception/ubx_payload.h"

namespace {

using gnss::Band;
using gnss::System;
using reception::Axis;

using Payload = UbxPayload;

double Degrees(const Axis& axis) {
  const double value = *axis.degrees + (*axis.minutes + double(axis.fraction) / std::pow(10.0, axis.digits)) / 60;
  return axis.hemisphere == L'S' || axis.hemisphere == L'W' ? -value : value;
}

TEST(UbxDecoderTest, NavPvt) {
  const std::vector<BYTE> fixed = NavPvtPayload(0x37, 3, 0x01, 1705001306, -458775286).Bytes();
  const auto pvt = ubx::DecodeNavPvt(fixed);
  ASSERT_TRUE(pvt);
  EXPECT_EQ(pvt->iTow, 163178000u);
  EXPECT_EQ(pvt->fix, (ubx::Fix{3, false}));
  EXPECT_EQ(pvt->navigation.time, (reception::UtcTime{21, 19, 20}));
  EXPECT_EQ(pvt->navigation.date, (reception::UtcDate{22, 4, 19}));
  EXPECT_NEAR(Degrees(pvt->navigation.latitude), -45.8775286, 1e-9);
  EXPECT_NEAR(Degrees(pvt->navigation.longitude), 170.5001306, 1e-9);
  EXPECT_NEAR(*pvt->altitude, 27.443, 1e-9);
  EXPECT_NEAR(*pvt->horizontalAccuracy, 14.481, 1e-9);
  EXPECT_NEAR(*pvt->verticalAccuracy, 21.0, 1e-9);
  EXPECT_NEAR(*pvt->navigation.motion.speedKnots, 2.572 * 3600 / 1852, 1e-5);
  EXPECT_NEAR(*pvt->navigation.motion.course, 217.87649, 1e-4);
  EXPECT_FLOAT_EQ(*pvt->pdop, 1.25f);

  // The fix as NMEA states it: no fix, dead reckoning alone, or outside the
  // receiver's masks is none; GNSS with dead reckoning and a timing
  // receiver's fix are 3D; corrections show as differential.
  const struct {
    int fixType, flags;
    ubx::Fix fix;
  } fixes[] = {
      {0, 0x01, {1, false}}, {1, 0x01, {1, false}}, {2, 0x01, {2, false}}, {3, 0x00, {1, false}},
      {3, 0x03, {3, true}},  {4, 0x01, {3, false}}, {5, 0x01, {3, false}}, {6, 0x01, {1, false}},
  };
  for (const auto& row : fixes) {
    EXPECT_EQ(ubx::DecodeNavPvt(NavPvtPayload(0x37, row.fixType, row.flags, 1, 1).Bytes())->fix, row.fix) << row.fixType;
  }

  // Without a fix only the time and date, and those only when valid.
  const auto lost = ubx::DecodeNavPvt(NavPvtPayload(0x02, 0, 0, 1705001306, -458775286).Bytes());
  ASSERT_TRUE(lost);
  EXPECT_EQ(lost->navigation, (reception::Navigation{.time = {21, 19, 20}}));
  EXPECT_FALSE(lost->altitude);
  EXPECT_FALSE(lost->horizontalAccuracy);

  // u-blox 7 sends 84 bytes: the same up to the PDOP. Shorter is none.
  EXPECT_TRUE(ubx::DecodeNavPvt(NavPvtPayload(0x37, 3, 1, 1, 1).Bytes(8)));
  EXPECT_FALSE(ubx::DecodeNavPvt(NavPvtPayload(0x37, 3, 1, 1, 1).Bytes(15)));
}

TEST(UbxDecoderTest, NavSolGivesThePlaceOfItsEarthCentredPosition) {
  // u-blox 4 (LEA-4T); gpsd read 53.563256267, -113.439544853 from it.
  const std::vector<BYTE> payload =
      Payload().Hex("b1a3de138cec0200ec05039d4077fff69e9a3cebcb00731e2802000000000000000000000000000012000000f2000008"
                    "00c29212").Bytes();
  const auto sol = ubx::DecodeNavSol(payload);
  ASSERT_TRUE(sol && sol->place);
  EXPECT_EQ(sol->fix, (ubx::Fix{3, false}));
  EXPECT_NEAR(Degrees(sol->place->latitude), 53.563256267, 2e-7);
  EXPECT_NEAR(Degrees(sol->place->longitude), -113.439544853, 2e-7);
  EXPECT_FLOAT_EQ(*sol->pdop, 2.42f);
  EXPECT_FLOAT_EQ(*sol->motion.speedKnots, 0.0f);

  // Moving east at 10 m/s on the equator at 90° E: the velocity is along -x.
  Payload east;
  east.U4(1000).U4(0).U2(1516).U1(3).U1(0x01).U4(0).U4(637813700).U4(0).U4(0).U4(-1000).U4(0).U4(0).U4(0);
  east.U2(150).U1(0).U1(7).U4(0);
  const auto moving = ubx::DecodeNavSol(east.Bytes());
  ASSERT_TRUE(moving && moving->place);
  EXPECT_NEAR(Degrees(moving->place->longitude), 90.0, 1e-7);
  EXPECT_NEAR(*moving->motion.speedKnots, 10 * 3600.0 / 1852, 1e-4);
  EXPECT_NEAR(*moving->motion.course, 90.0, 1e-4);

  // No fix: no place, no motion.
  Payload none = Payload().U4(0).U4(0).U2(0).U1(0).U1(0).Zeros(40);
  const auto lost = ubx::DecodeNavSol(none.Bytes());
  ASSERT_TRUE(lost);
  EXPECT_EQ(lost->fix.type, 1);
  EXPECT_FALSE(lost->place);
  EXPECT_EQ(lost->motion, reception::Motion{});
  EXPECT_FALSE(ubx::DecodeNavSol(none.Bytes(1)));
}

TEST(UbxDecoderTest, PositionVelocityTimeAndDopOfTheOlderMessages) {
  const auto position = ubx::DecodeNavPosLlh(Payload().U4(7).U4(-1130000000).U4(535000000).U4(0).U4(654413).U4(5520).U4(9000).Bytes());
  ASSERT_TRUE(position);
  EXPECT_NEAR(Degrees(position->place.latitude), 53.5, 1e-9);
  EXPECT_NEAR(Degrees(position->place.longitude), -113.0, 1e-9);
  EXPECT_NEAR(position->altitude, 654.413, 1e-9);
  EXPECT_NEAR(position->horizontalAccuracy, 5.52, 1e-9);

  const auto velocity = ubx::DecodeNavVelNed(Payload().U4(7).Zeros(16).U4(1000).U4(-9000000).Zeros(8).Bytes());
  ASSERT_TRUE(velocity);
  EXPECT_NEAR(*velocity->motion.speedKnots, 10 * 3600.0 / 1852, 1e-4);
  EXPECT_NEAR(*velocity->motion.course, 270.0, 1e-4);  // -90° is west

  const auto utc = ubx::DecodeNavTimeUtc(Payload().U4(7).U4(0).U4(0).U2(2009).U1(1).U1(28).U1(20).U1(35).U1(43).U1(0x07).Bytes());
  ASSERT_TRUE(utc);
  EXPECT_EQ(utc->time, (reception::UtcTime{20, 35, 43}));
  EXPECT_EQ(utc->date, (reception::UtcDate{28, 1, 9}));
  EXPECT_FALSE(ubx::DecodeNavTimeUtc(Payload().U4(7).Zeros(15).U1(0x01).Bytes())->time);  // the week not yet known

  // GPS time less the leap seconds, across midnight: week 1516, Thursday 00:00:05 GPS is Wednesday 23:59:50 UTC.
  const auto gps = ubx::DecodeNavTimeGps(Payload().U4(4 * 86400000LL + 5000).U4(0).U2(1516).U1(15).U1(0x07).U4(0).Bytes());
  ASSERT_TRUE(gps);
  EXPECT_EQ(gps->time, (reception::UtcTime{23, 59, 50}));
  EXPECT_EQ(gps->date, (reception::UtcDate{28, 1, 9}));
  EXPECT_FALSE(ubx::DecodeNavTimeGps(Payload().U4(0).U4(0).U2(1516).U1(15).U1(0x01).U4(0).Bytes())->time);

  const auto dop = ubx::DecodeNavDop(Payload().U4(7).U2(280).U2(242).U2(140).U2(213).U2(115).U2(98).U2(60).Bytes());
  ASSERT_TRUE(dop);
  EXPECT_EQ(dop->dops, (reception::Dops{2.42f, 1.15f, 2.13f}));

  for (const auto& decode : {+[](std::span<const BYTE> p) { return bool(ubx::DecodeNavPosLlh(p)); },
                             +[](std::span<const BYTE> p) { return bool(ubx::DecodeNavVelNed(p)); },
                             +[](std::span<const BYTE> p) { return bool(ubx::DecodeNavTimeUtc(p)); },
                             +[](std::span<const BYTE> p) { return bool(ubx::DecodeNavTimeGps(p)); },
                             +[](std::span<const BYTE> p) { return bool(ubx::DecodeNavDop(p)); }}) {
    EXPECT_FALSE(decode(Payload().Zeros(15).Bytes()));
  }
}

struct Heard {
  System system;
  int number;
  std::optional<int> elevation;
  int snr;
  Band band;
  friend bool operator==(const Heard&, const Heard&) = default;
};

std::vector<Heard> HeardIn(const ubx::SkyReport& report) {
  std::vector<Heard> heard;
  for (const auto& s : report.listed) heard.push_back({s.id.system, s.number, s.elevation, s.snr, s.band});
  return heard;
}

std::vector<std::pair<System, int>> UsedIn(const ubx::SkyReport& report) {
  std::vector<std::pair<System, int>> used;
  for (const auto& u : report.used) used.emplace_back(u.id.system, u.number);
  return used;
}

TEST(UbxDecoderTest, NavSatListsEverySatelliteOfAKnownSystem) {
  Payload p;
  p.U4(7).U1(1).U1(6).U2(0);
  p.U1(0).U1(8).U1(45).U1(37).U2(270).U2(0).U4(0x0F);       // GPS 8, used
  p.U1(1).U1(131).U1(44).U1(39).U2(174).U2(0).U4(0x07);     // SBAS 131
  p.U1(6).U1(255).U1(20).U1(10).U2(10).U2(0).U4(0x04);      // GLONASS slot unknown: left out
  p.U1(4).U1(1).U1(30).U1(10).U2(10).U2(0).U4(0x04);        // IMES: left out
  p.U1(5).U1(4).U1(0).U1(-91).U2(0).U2(0).U4(0x01);         // QZSS 4, elevation unknown
  p.U1(6).U1(2).U1(31).U1(33).U2(143).U2(0).U4(0x0F);       // GLONASS 2, used
  const auto report = ubx::DecodeNavSat(p.Bytes());
  ASSERT_TRUE(report);
  EXPECT_EQ(HeardIn(*report), (std::vector<Heard>{{System::kGps, 8, 37, 45, Band::kL1},
                                                  {System::kSbas, 131, 39, 44, Band::kL1},
                                                  {System::kQzss, 4, std::nullopt, 0, Band::kL1},
                                                  {System::kGlonass, 2, 33, 31, Band::kL1}}));
  EXPECT_EQ(report->listed[2].azimuth, std::nullopt);
  EXPECT_EQ(UsedIn(*report), (std::vector<std::pair<System, int>>{{System::kGps, 8}, {System::kGlonass, 2}}));
  // Listing more than it holds: nothing.
  EXPECT_FALSE(ubx::DecodeNavSat(p.Bytes(1)));
}

TEST(UbxDecoderTest, NavSvInfoNumbersEverySystemInOneRange) {
  const struct {
    int svid;
    System system;
    int number;
  } rows[] = {
      {1, System::kGps, 1},          {32, System::kGps, 32},      {33, System::kBeiDou, 1},
      {65, System::kGlonass, 1},     {96, System::kGlonass, 32},  {120, System::kSbas, 120},
      {158, System::kSbas, 158},     {159, System::kBeiDou, 1},   {193, System::kQzss, 1},
      {211, System::kGalileo, 1},    {246, System::kGalileo, 36}, {0, System::kNone, 0},
      {175, System::kNone, 0},       {255, System::kNone, 0},
  };
  for (const auto& row : rows) {
    const gnss::SatelliteId id = ubx::SatelliteOfSvInfo(row.svid);
    EXPECT_EQ(id.system, row.system) << row.svid;
    if (row.system != System::kNone) {
      EXPECT_EQ(id.number, row.number) << row.svid;
    }
  }

  Payload p;
  p.U4(7).U1(3).U1(0).U2(0);
  p.U1(0).U1(21).U1(0x01).U1(6).U1(33).U1(73).U2(276).U4(0);  // GPS 21, used
  p.U1(1).U1(6).U1(0x00).U1(1).U1(0).U1(21).U2(311).U4(0);    // GPS 6, not tracked
  p.U1(2).U1(0).U1(0x00).U1(0).U1(0).U1(0).U2(0).U4(0);       // an idle channel
  const auto report = ubx::DecodeNavSvInfo(p.Bytes());
  ASSERT_TRUE(report);
  EXPECT_EQ(HeardIn(*report), (std::vector<Heard>{{System::kGps, 21, 73, 33, Band::kL1},
                                                  {System::kGps, 6, 21, 0, Band::kL1}}));
  EXPECT_EQ(UsedIn(*report), (std::vector<std::pair<System, int>>{{System::kGps, 21}}));
  EXPECT_FALSE(ubx::DecodeNavSvInfo(p.Bytes(1)));
}

TEST(UbxDecoderTest, NavSigGivesEachSignalItsBand) {
  const struct {
    int gnssId, sigId;
    Band band;
  } rows[] = {
      {0, 0, Band::kL1}, {0, 3, Band::kL2},  {0, 7, Band::kL5},  {1, 0, Band::kL1},  {2, 1, Band::kL1},
      {2, 3, Band::kL5}, {2, 5, Band::kE5b}, {2, 8, Band::kE6},  {3, 0, Band::kL1},  {3, 2, Band::kE5b},
      {3, 7, Band::kL5}, {3, 4, Band::kE6},  {5, 1, Band::kL1},  {5, 9, Band::kL5},  {6, 2, Band::kL2},
      {7, 0, Band::kL5},
  };
  Payload p;
  p.U4(7).U1(0).U1(std::size(rows)).U2(0);
  for (const auto& row : rows) p.U1(row.gnssId).U1(3).U1(row.sigId).U1(0).U2(0).U1(30).U1(7).U1(0).U1(0).U2(0x08).U4(0);
  const auto report = ubx::DecodeNavSig(p.Bytes());
  ASSERT_TRUE(report);
  ASSERT_EQ(report->listed.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(report->listed[i].band, rows[i].band) << rows[i].gnssId << " " << rows[i].sigId;
    EXPECT_FALSE(report->listed[i].elevation);
  }
  EXPECT_EQ(report->used.size(), std::size(rows));
  EXPECT_FALSE(ubx::DecodeNavSig(p.Bytes(1)));
}

}  // namespace
