// Which system a satellite is in, from the talker, the GSA system id or the
// number's range, on plain values.
#include "reception/constellations.h"

#include <gtest/gtest.h>

#include "platform/base/cstring.h"

namespace {

using gnss::Identify;
using gnss::SatelliteId;
using gnss::System;

TEST(ConstellationsTest, TalkersAndSystemIds) {
  const std::pair<const wchar_t*, System> talkers[] = {
      {L"$GPGSV", System::kGps},     {L"$GNGSA", System::kNone},   {L"$GLGSV", System::kGlonass},
      {L"$GAGSV", System::kGalileo}, {L"$GBGSV", System::kBeiDou}, {L"$BDGSV", System::kBeiDou},
      {L"$GQGSV", System::kQzss},    {L"$PQGSV", System::kQzss},   {L"$GIGSV", System::kNavIc},
      {L"$QZGSV", System::kQzss},
      {L"$GXGSV", System::kNone},    {L"$G", System::kNone},       {L"", System::kNone},
  };
  for (const auto& [sentence, system] : talkers) {
    EXPECT_EQ(gnss::TalkerOf(sentence).system, system) << CString(sentence).ToUtf8();
  }
  // The talker's place among the known ones keeps its groups of satellites apart.
  EXPECT_EQ(gnss::TalkerOf(L"$GPGSV").index, 0);
  EXPECT_EQ(gnss::TalkerOf(L"$PQGSV").index, 8);
  EXPECT_EQ(gnss::TalkerOf(L"$GXGSV").index, -1);

  const System byId[] = {System::kNone,   System::kGps,  System::kGlonass, System::kGalileo,
                         System::kBeiDou, System::kQzss, System::kNavIc,   System::kNone};
  for (int id = 0; id < 8; ++id) EXPECT_EQ(gnss::SystemOfId(id), byId[id]) << id;
  EXPECT_EQ(gnss::SystemOfId(-1), System::kNone);
  EXPECT_STREQ(gnss::SystemName(System::kNavIc), "NavIC");
  EXPECT_STREQ(gnss::SystemName(System::kNone), "");
}

TEST(ConstellationsTest, OneSatelliteWhateverNumberingTheReceiverUses) {
  struct Case {
    System speaksFor;
    int number;
    SatelliteId expected;
  };
  const Case cases[] = {
      // GP and GN: the number's range decides.
      {System::kGps, 5, {System::kGps, 5}},
      {System::kNone, 32, {System::kGps, 32}},
      {System::kGps, 46, {System::kSbas, 133}},  // SBAS as NMEA numbers it
      {System::kNone, 133, {System::kSbas, 133}},
      {System::kNone, 67, {System::kGlonass, 3}},
      {System::kGps, 194, {System::kQzss, 2}},
      {System::kNone, 304, {System::kGalileo, 4}},
      {System::kNone, 411, {System::kBeiDou, 11}},
      {System::kNone, 97, {}},
      {System::kGps, 170, {}},
      {System::kNone, 0, {}},
      {System::kGps, -5, {}},
      // Another talker or system id: that system, however it numbers.
      {System::kGalileo, 5, {System::kGalileo, 5}},
      {System::kGalileo, 305, {System::kGalileo, 5}},
      {System::kGalileo, 102, {System::kGalileo, 2}},
      {System::kGlonass, 67, {System::kGlonass, 3}},
      {System::kGlonass, 3, {System::kGlonass, 3}},
      {System::kBeiDou, 211, {System::kBeiDou, 11}},
      {System::kQzss, 2, {System::kQzss, 2}},
      {System::kSbas, 46, {System::kSbas, 133}},
      {System::kNavIc, 0, {}},
  };
  for (const Case& c : cases) {
    const SatelliteId id = Identify(c.speaksFor, c.number);
    EXPECT_EQ(id, c.expected) << gnss::SystemName(c.speaksFor) << " " << c.number << " gave "
                              << gnss::SystemName(id.system) << " " << id.number;
  }
}

TEST(ConstellationsTest, LabelsAsGnssUsersWriteThem) {
  const std::pair<SatelliteId, const char*> cases[] = {
      {{System::kGps, 3}, "G03"},    {{System::kGlonass, 18}, "R18"}, {{System::kGalileo, 3}, "E03"},
      {{System::kBeiDou, 19}, "C19"}, {{System::kQzss, 2}, "J02"},     {{System::kSbas, 131}, "S131"},
      {{System::kNavIc, 5}, "I05"},  {{System::kBeiDou, 63}, "C63"},  {{}, ""},
  };
  for (const auto& [id, label] : cases) EXPECT_EQ(gnss::Label(id), label);
}

}  // namespace
