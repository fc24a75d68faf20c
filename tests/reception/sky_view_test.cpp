// The satellite table of a multi-constellation receiver, fed plain sentences.
#include "reception/sky_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/cstring.h"

namespace {

using gnss::ChannelRow;
using gnss::SkyView;
using gnss::System;

// Rows as "GPS 5/40" for short comparisons.
std::vector<std::string> Shown(const SkyView& sky) {
  std::vector<std::string> shown;
  for (const ChannelRow& row : sky.Rows()) {
    shown.push_back(std::string(gnss::SystemName(row.system)) + " " + std::to_string(row.number) + "/" +
                    std::to_string(row.snr));
  }
  return shown;
}

using Rows = std::vector<std::string>;

// A sentence decoded, as the reception loop hands it on.
gnss::GsaReading TakeGsa(SkyView& sky, std::wstring_view sentence) {
  return sky.TakeGsa(gnss::TalkerOf(sentence), nmea::DecodeGsa(sentence));
}
void TakeGsv(SkyView& sky, std::wstring_view sentence) { sky.TakeGsv(gnss::TalkerOf(sentence), nmea::DecodeGsv(sentence)); }

// Feeds lines as the reception loop does: GSAs and GSVs of known talkers,
// and any line that is not a GSA ends a run of GSAs.
void Feed(SkyView& sky, std::initializer_list<const wchar_t*> lines) {
  for (const wchar_t* line : lines) {
    if (nmea::SentenceTag(line, L"GSA") == 0) {
      TakeGsa(sky, line);
      continue;
    }
    if (nmea::SentenceTag(line, L"GSV") == 0) TakeGsv(sky, line);
    sky.EndGsaRun();
  }
}

TEST(SkyViewTest, OneRowPerSatelliteWithItsStrongestSignal) {
  SkyView sky;
  // NMEA 4.11: an L1 group (signal 1) and an L5 group (signal 8) for the same GPS satellites.
  Feed(sky, {L"$GPGSV,1,1,03,02,24,310,29,08,37,282,42,46,39,191,38,1*65",
             L"$GPGSV,1,1,02,08,37,282,20,02,24,310,37,8*61"});
  EXPECT_EQ(Shown(sky), (Rows{"GPS 2/37", "GPS 8/42", "SBAS 46/38"}));
  EXPECT_EQ(sky.InView(), 3);
  // A satellite in view but not tracked on any signal: SNR 0.
  Feed(sky, {L"$GAGSV,1,1,02,30,05,304,,34,20,307,,0*76"});
  EXPECT_EQ(Shown(sky), (Rows{"GPS 2/37", "GPS 8/42", "SBAS 46/38", "Galileo 30/0", "Galileo 34/0"}));
}

// "G2 24/310 L1:29 L5:37 used" for short comparisons.
std::vector<std::string> Listed(const SkyView& sky) {
  std::vector<std::string> listed;
  for (const gnss::SkySatellite& satellite : sky.Satellites()) {
    std::string line = std::string(gnss::SystemName(satellite.id.system)) + " " + std::to_string(satellite.id.number) +
                       " " + (satellite.elevation ? std::to_string(*satellite.elevation) : "-") + "/" +
                       (satellite.azimuth ? std::to_string(*satellite.azimuth) : "-");
    for (int band = 0; band < gnss::kBandCount; ++band) {
      if (const auto snr = satellite.snr[std::size_t(band)]) {
        line += std::string(" ") + gnss::BandName(satellite.id.system, gnss::Band(band)) + ":" + std::to_string(*snr);
      }
    }
    listed.push_back(line + (satellite.used ? " used" : ""));
  }
  return listed;
}

TEST(SkyViewTest, EverySatelliteWithItsPlaceAndEachBandsSnr) {
  SkyView sky;
  // NMEA 4.11 groups per signal: GPS L1 C/A (1) and L5-Q (8), Galileo E5a (1) and E1 (7), BeiDou B1I (1), B1C (3)
  // and B2I (B); a GN group without signal; SBAS in the GP group.
  Feed(sky, {L"$GPGSV,1,1,02,02,24,310,29,46,39,191,38,1*65", L"$GPGSV,1,1,01,02,24,310,37,8*61",
             L"$GAGSV,1,1,01,04,46,057,31,1*7A", L"$GAGSV,1,1,01,04,46,057,18,7*7F",
             L"$GBGSV,1,1,01,11,68,271,45,1*7B", L"$GBGSV,1,1,01,11,68,271,47,3*7E", L"$GBGSV,1,1,01,11,68,271,40,B*7E",
             L"$GNGSV,1,1,02,67,,,33,193,10,20,*75",
             L"$GNGSA,A,3,02,,,,,,,,,,,,1.1,0.6,0.9,1*0B", L"$GNGSA,A,3,11,,,,,,,,,,,,1.1,0.6,0.9,4*0B"});
  EXPECT_EQ(Listed(sky), (Rows{"GPS 2 24/310 L1:29 L5:37 used", "SBAS 133 39/191 L1:38", "GLONASS 3 -/- G1:33",
                               "Galileo 4 46/57 E1:18 E5a:31", "BeiDou 11 68/271 B1:47 B2b:40 used",
                               "QZSS 1 10/20 L1:0"}));
  EXPECT_EQ(sky.Satellites()[0].Strongest(), 37);
  EXPECT_EQ(sky.Satellites()[5].Strongest(), 0);
  // The channel rows are made of the same satellites.
  EXPECT_EQ(Shown(sky), (Rows{"GPS 2/37", "SBAS 46/38", "GLONASS 67/33", "Galileo 4/31", "BeiDou 11/47", "QZSS 193/0"}));

  // A group that reports a satellite without its place leaves the place another group reported.
  Feed(sky, {L"$GPGSV,1,1,01,02,,,30,1*65"});
  EXPECT_EQ(Listed(sky)[0], "GPS 2 24/310 L1:30 L5:37 used");
}

TEST(SkyViewTest, OtherProtocolsReportWholeSkiesAndTheUsedList) {
  using gnss::Band;
  using gnss::SatelliteSignal;
  using gnss::SignalSource;
  SkyView sky;
  const gnss::SatelliteId g5{System::kGps, 5}, e11{System::kGalileo, 11};
  const SatelliteSignal perSatellite[] = {{g5, 5, 40, 83, 41}, {e11, 311, 52, 116, 27}, {{}, 0, 1, 1, 50}};
  sky.TakeSignals(SignalSource::kUbxNavSat, perSatellite);
  // Such a report names each satellite's constellation: the rows go by it.
  EXPECT_TRUE(sky.SpeaksBeyondGps());
  // Signals without a place: two of one band keep the stronger.
  const SatelliteSignal perSignal[] = {{g5, 5, {}, {}, 39, Band::kL1},
                                       {g5, 5, {}, {}, 30, Band::kL5},
                                       {g5, 5, {}, {}, 33, Band::kL5},
                                       {e11, 311, {}, {}, 22, Band::kL5}};
  sky.TakeSignals(SignalSource::kUbxNavSig, perSignal);
  const gnss::UsedSatellite used[] = {{e11, 311}, {e11, 311}, {{}, 9}};
  sky.TakeUsed(used);
  EXPECT_EQ(Listed(sky), (Rows{"GPS 5 40/83 L1:41 L5:33", "Galileo 11 52/116 E1:27 E5a:22 used"}));
  EXPECT_EQ(sky.UsedNumbers(), (std::vector<int>{311}));
  EXPECT_EQ(Shown(sky), (Rows{"GPS 5/41", "Galileo 311/27"}));

  // The next message of a kind replaces what that kind reported; the others stay.
  sky.TakeSignals(SignalSource::kUbxNavSat, std::span<const SatelliteSignal>(perSatellite, 1));
  EXPECT_EQ(Listed(sky), (Rows{"GPS 5 40/83 L1:41 L5:33", "Galileo 11 -/- E5a:22 used"}));
  sky.TakeSignals(SignalSource::kUbxNavSig, {});
  sky.TakeUsed({});
  EXPECT_EQ(Listed(sky), (Rows{"GPS 5 40/83 L1:41"}));
  sky.StartSession();
  EXPECT_TRUE(sky.Satellites().empty());
  EXPECT_FALSE(sky.SpeaksBeyondGps());
}

TEST(SkyViewTest, EachGroupReplacesOnlyWhatItReportedItself) {
  SkyView sky;
  Feed(sky, {L"$GPGSV,2,1,05,01,40,083,41,03,17,308,42,04,07,344,43,05,22,228,44*75",
             L"$GPGSV,2,2,05,07,10,010,45*70", L"$GLGSV,1,1,02,66,37,078,27,67,62,349,26*6E"});
  ASSERT_EQ(sky.InView(), 7);
  // GPS starts its next group: GLONASS keeps its rows, and GPS keeps its old ones until the group is complete.
  Feed(sky, {L"$GPGSV,2,1,05,01,40,083,31,03,17,308,32,04,07,344,33,09,22,228,34*75"});
  EXPECT_EQ(Shown(sky), (Rows{"GPS 1/31", "GPS 3/32", "GPS 4/33", "GPS 5/44", "GPS 7/45", "GPS 9/34", "GLONASS 66/27",
                              "GLONASS 67/26"}));
  // Its last sentence drops what it no longer lists (5 has set).
  Feed(sky, {L"$GPGSV,2,2,05,07,10,010,35*70"});
  EXPECT_EQ(Shown(sky), (Rows{"GPS 1/31", "GPS 3/32", "GPS 4/33", "GPS 7/35", "GPS 9/34", "GLONASS 66/27",
                              "GLONASS 67/26"}));
  // A receiver numbering GLONASS by slot in its GL group: the same satellites.
  Feed(sky, {L"$GLGSV,1,1,02,02,37,078,29,03,62,349,28*6E"});
  EXPECT_EQ(sky.InView(), 7);

  sky.StartSession();
  EXPECT_TRUE(sky.Rows().empty());
  EXPECT_EQ(sky.InView(), 0);
}

TEST(SkyViewTest, UsedListIsTheUnionOfTheEpochsGsasByConstellationAndNumber) {
  SkyView sky;
  Feed(sky, {L"$GPGSV,1,1,02,05,40,083,41,07,17,308,42,1*75", L"$GAGSV,1,1,02,05,40,083,41,09,17,308,42,7*75"});
  struct Epoch {
    std::initializer_list<const wchar_t*> gsas;
    bool gps5, galileo5, gps7;
  };
  const Epoch epochs[] = {
      // NMEA 4.10 system ids: Galileo E05 used, GPS 5 not.
      {{L"$GNGSA,A,3,07,,,,,,,,,,,,1.1,0.6,0.9,1*0B", L"$GNGSA,A,3,05,,,,,,,,,,,,1.1,0.6,0.9,3*02"}, false, true, true},
      // The next epoch replaces the list; without ids the talker says which constellation.
      {{L"$GPGSA,A,3,05,,,,,,,,,,,,1.1,0.6,0.9*0B", L"$GAGSA,A,3,09,,,,,,,,,,,,1.1,0.6,0.9*02"}, true, false, false},
      // GN without ids: the numbers' ranges (GLONASS 65-96).
      {{L"$GNGSA,A,3,07,05,,,,,,,,,,,1.1,0.6,0.9*0B", L"$GNGSA,A,3,67,,,,,,,,,,,,1.1,0.6,0.9*02"}, true, false, true},
      // More than twelve of one constellation: two GSAs for it in a row.
      {{L"$GNGSA,A,3,07,,,,,,,,,,,,1.1,0.6,0.9,1*0B", L"$GNGSA,A,3,05,,,,,,,,,,,,1.1,0.6,0.9,1*0B"}, true, false, true},
  };
  for (const Epoch& epoch : epochs) {
    SCOPED_TRACE(CString(*epoch.gsas.begin()).ToUtf8());
    Feed(sky, {L"$GNRMC,1*00"});
    Feed(sky, epoch.gsas);
    EXPECT_EQ(sky.IsUsed(System::kGps, 5), epoch.gps5);
    EXPECT_EQ(sky.IsUsed(System::kGalileo, 5), epoch.galileo5);
    EXPECT_EQ(sky.IsUsed(System::kGps, 7), epoch.gps7);
  }
  EXPECT_EQ(sky.UsedNumbers(), (std::vector<int>{7, 5}));

  // A receiver sending GSA and GSV per constellation, in turn: still one epoch.
  Feed(sky, {L"$GNRMC,2*00", L"$GPGSA,A,3,07,,,,,,,,,,,,1.1,0.6,0.9*0B", L"$GPGSV,1,1,01,07,17,308,42*75",
             L"$GAGSA,A,3,05,,,,,,,,,,,,1.1,0.6,0.9*02", L"$GAGSV,1,1,01,05,40,083,41*75"});
  EXPECT_TRUE(sky.IsUsed(System::kGps, 7));
  EXPECT_TRUE(sky.IsUsed(System::kGalileo, 5));
}

TEST(SkyViewTest, AnEpochsBestFixStandsAndBeginsOnce) {
  SkyView sky;
  struct Step {
    const wchar_t* line;
    bool startsEpoch;
    int fixToShow;
  };
  const Step steps[] = {
      {L"$GNGSA,A,3,07,,,,,,,,,,,,1.1,0.6,0.9,1*0B", true, 3},
      {L"$GNGSA,A,1,,,,,,,,,,,,,1.1,0.6,0.9,2*0B", false, 0},  // GLONASS without a fix of its own
      {nullptr, false, 0},
      {L"$GNGSA,A,1,,,,,,,,,,,,,99.9,99.9,99.9,1*0B", true, 1},
      {L"$GNGSA,A,1,,,,,,,,,,,,,99.9,99.9,99.9,2*0B", false, 0},  // "No" once per epoch
      {L"$GNGSA,A,2,07,,,,,,,,,,,,1.1,0.6,0.9,3*0B", false, 2},
  };
  for (const Step& step : steps) {
    if (!step.line) {
      sky.EndGsaRun();
      continue;
    }
    SCOPED_TRACE(CString(step.line).ToUtf8());
    const gnss::GsaReading gsa = TakeGsa(sky, step.line);
    EXPECT_EQ(gsa.startsEpoch, step.startsEpoch);
    EXPECT_EQ(sky.StartedEpoch(), step.startsEpoch);
    EXPECT_EQ(gsa.fixToShow, step.fixToShow);
  }
}

TEST(SkyViewTest, ASessionSpeaksBeyondGpsFromItsFirstSentenceOfAnotherSystem) {
  struct Case {
    const wchar_t* sentence;
    bool beyondGps;
  };
  const Case cases[] = {
      {L"$GPGSA,A,3,07,,,,,,,,,,,,1.1,0.6,0.9*0B", false},
      {L"$GPGSA,A,3,07,,,,,,,,,,,,1.1,0.6,0.9,1*0B", false},  // system id 1: GPS
      {L"$GPGSV,1,1,01,07,40,083,46*75", false},
      {L"$GPGSA,A,3,67,,,,,,,,,,,,1.1,0.6,0.9,2*0B", true},    // system id 2: GLONASS
      {L"$GNGSA,A,3,07,,,,,,,,,,,,1.1,0.6,0.9*0B", true},
      {L"$GLGSV,1,1,01,67,62,349,33*6E", true},
      {L"$GAGSV*00", true},                                      // whatever it carries
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.sentence).ToUtf8());
    SkyView sky;
    Feed(sky, {c.sentence});
    EXPECT_EQ(sky.SpeaksBeyondGps(), c.beyondGps);
    sky.StartSession();
    EXPECT_FALSE(sky.SpeaksBeyondGps());
  }
}

TEST(SkyViewTest, EachReceiversNumberingGivesTheSatellitesOwnConstellationAndNumber) {
  SkyView sky;
  // Quectel: $PQGSV and $PQGSA name BeiDou by system id 4; QZ is QZSS's talker; Galileo 101-136; BeiDou
  // 201-263 from BD; GLONASS 65-96 from GL; SBAS 33-64 and 120-158 from GP.
  Feed(sky, {L"$PQGSV,1,1,02,04,,,32,12,46,282,30,0,4*54", L"$PQGSA,A,3,12,,,,,,,,,,,,1.2,0.9,0.9,4*3C",
             L"$QZGSV,1,1,01,02,05,042,29*5E", L"$GAGSV,1,1,01,102,28,167,40*61", L"$BDGSV,1,1,01,219,,,47*50",
             L"$GLGSV,1,1,01,82,20,345,17*7D", L"$GPGSV,1,1,02,44,10,100,30,120,11,101,31*00"});
  EXPECT_EQ(Listed(sky), (Rows{"SBAS 120 11/101 L1:31", "SBAS 131 10/100 L1:30", "GLONASS 18 20/345 G1:17",
                               "Galileo 2 28/167 E1:40", "BeiDou 4 -/- B1:32", "BeiDou 12 46/282 B1:30 used",
                               "BeiDou 19 -/- B1:47", "QZSS 2 5/42 L1:29"}));
}

TEST(SkyViewTest, MoreThanTwelveInViewShowsTheUsedThenTheStrongestInAFixedOrder) {
  SkyView sky;
  Feed(sky, {L"$GPGSV,3,1,10,01,1,1,20,02,1,1,45,03,1,1,30,04,1,1,44*75",
             L"$GPGSV,3,2,10,05,1,1,43,06,1,1,42,07,1,1,41,08,1,1,40*75", L"$GPGSV,3,3,10,09,1,1,39,10,1,1,,*75",
             L"$GLGSV,2,1,05,65,1,1,10,66,1,1,50,67,1,1,49,68,1,1,25*75", L"$GLGSV,2,2,05,69,1,1,48*75",
             L"$GNGSA,A,3,01,03,,,,,,,,,,,1.1,0.6,0.9,1*0B", L"$GNGSA,A,3,65,68,,,,,,,,,,,1.1,0.6,0.9,2*0B"});
  ASSERT_EQ(sky.InView(), 15);
  // The four used (however weak), then the eight strongest; by constellation, then number.
  EXPECT_EQ(Shown(sky), (Rows{"GPS 1/20", "GPS 2/45", "GPS 3/30", "GPS 4/44", "GPS 5/43", "GPS 6/42", "GPS 7/41",
                              "GLONASS 65/10", "GLONASS 66/50", "GLONASS 67/49", "GLONASS 68/25", "GLONASS 69/48"}));
}

TEST(SkyViewTest, BadInputStaysWithinItsBounds) {
  SkyView sky;
  Feed(sky, {L"$GXGSV,1,1,01,05,40,083,41*75",                     // an unknown talker speaks as GN
             L"$GPGSV,1,1,01,00,40,083,41,-4,1,1,1,999,1,1,1*75",  // not satellites
             L"$GPGSV,1,1,01,05,x,083,2147483648*75",               // unreadable fields count as empty
             L"$GNGSA,A,3,05,,,,,,,,,,,,1.1,0.6,0.9,9*0B",          // system id out of range: the numbers decide
             L"$GPGSV,3,9,01,06,1,1,30*75", L"$GPGSV,1,3,01,07,1,1,30*75",  // groups that contradict each other
             L"$GPGSV,-1,-1,-1*75", L"$GPGSV*75", L"$GPGSV,1,1,01,05"});
  EXPECT_EQ(Shown(sky), (Rows{"GPS 5/41", "GPS 6/30", "GPS 7/30"}));
  EXPECT_TRUE(sky.IsUsed(System::kGps, 5));

  // More satellites and used ones than any receiver has.
  for (int sentence = 1; sentence <= 60; ++sentence) {
    std::wstring line = L"$GNGSV,60,1,240";
    for (int k = 0; k < 4; ++k) line += L"," + std::to_wstring(401 + (4 * sentence + k) % 63) + L",1,1,40";
    TakeGsv(sky, line + L",9*75");
    line = L"$GNGSV,60," + std::to_wstring(sentence) + L",240";
    for (int k = 0; k < 4; ++k) line += L"," + std::to_wstring(4 * sentence + k) + L",1,1,40";
    TakeGsv(sky, line + L"*75");
  }
  EXPECT_GT(sky.InView(), 100);  // GPS 5 to 7 were in two groups already
  EXPECT_LE(std::size_t(sky.InView()), SkyView::kMaxSignals);
  EXPECT_EQ(sky.Rows().size(), 12u);
  for (int gsa = 0; gsa < 20; ++gsa) {
    std::wstring line = L"$GBGSA,A,3";
    for (int k = 1; k <= 12; ++k) line += L"," + std::to_wstring(12 * gsa + k);
    TakeGsa(sky, line + L",1.1,0.6,0.9*0B");
  }
  EXPECT_EQ(sky.UsedNumbers().size(), SkyView::kMaxUsed);
}

}  // namespace
