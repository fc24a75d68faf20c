// GGA, GSA and GSV lines, one at a time as the reception loop hands them on,
// and what a live GPS Status page makes of them: fix, used list, GPS-only rows.
#include <array>
#include <vector>

#include "platform/base/clock.h"
#include "reception/receiver_state.h"
#include "resources/resource.h"
#include "tests/pages/status/cn_page_fixture.h"

namespace {

using Row = std::array<int, 4>;  // PRN, elevation, azimuth, SNR

class ChannelRowsTest : public CnPageTest {
 protected:
  Row RowOf(int slot) const {
    return {m_page.SatPrns()[slot], m_page.SatElevations()[slot], m_page.SatAzimuths()[slot],
            static_cast<int>(m_page.SatSnrs()[slot])};
  }
  std::vector<int> Used() const { return {m_page.UsedPrns(), m_page.UsedPrns() + CCnPage::kSlots}; }

  static constexpr Row kEmpty{0, 0, 0, 0};
  // A full first sentence of a three-sentence group.
  static constexpr const wchar_t* kFirstOfThree =
      L"$GPGSV,3,1,12,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45*7F";
};

// ---- GSA ----

TEST_F(ChannelRowsTest, GsaFixTypeGivesFixTextWithTheSuffixOfTheLatestGga) {
  struct Case {
    const wchar_t* gga;  // nullptr: none before
    const wchar_t* gsa;
    const wchar_t* fix;
  };
  const Case cases[] = {
      {nullptr, L"$GPGSA,A,1,,,,,,,,,,,,,,,*1E", L"No"},
      {nullptr, L"$GPGSA,A,2,04,05,,,,,,,,,,,2.5,1.3,2.1*34", L"2D"},
      {L"$GPGGA,1,2,N,3,E,2,08,0.9,545.4,M,46.9,M,,*4B", L"$GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1*35", L"3D+DGPS"},
      {L"$GPGGA,1,2,N,3,E,1,08,0.9,545.4,M,46.9,M,,*48", L"$GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1*35", L"3D"},
      {L"$GPGGA,1,2,N,3,E,2,08,0.9,545.4,M,46.9,M,,*4B", L"$GPGSA,A,1,,,,,,,,,,,,,,,*1E", L"No+DGPS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << CString(c.gsa).ToUtf8());
    if (c.gga) Receive(c.gga);
    Receive(c.gsa);
    EXPECT_EQ(g_fixText, CString(c.fix));
    EXPECT_EQ(Field(gps_status_dialog::IDC_FIX), CString(c.fix));
  }
}

TEST_F(ChannelRowsTest, UnreadableFixTypeKeepsFixTextAndRewritesTheField) {
  for (const wchar_t* line : {L"$GPGSA,,3,04,05,,,,,,,,,,,2.5,1.3,2.1*74",  // empty mode: the comma is read as it
                              L"$GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1",     // no "*": every tail is empty
                              L"$GPGSA,A,9,04*12"}) {
    g_fixText = L"2D";
    m_page.SetDlgItemText(gps_status_dialog::IDC_FIX, L"stale");
    Receive(line);
    EXPECT_EQ(g_fixText, CString(L"2D"));
    EXPECT_EQ(Field(gps_status_dialog::IDC_FIX), CString(L"2D"));
  }
  EXPECT_EQ(g_fixSeen, 0);
}

TEST_F(ChannelRowsTest, NoFixAfterAFixPausesAndKeepsTheFixSeen) {
  Receive(L"$GPGSA,A,1,,,,,,,,,,,,,,,*1E");
  EXPECT_EQ(platform::Clock::Now(), 0);
  Receive(L"$GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1*35");
  EXPECT_EQ(g_fixSeen, 1);
  const auto before = platform::Clock::Now();
  Receive(L"$GPGSA,A,1,,,,,,,,,,,,,,,*1E");
  EXPECT_EQ(platform::Clock::Now() - before, 100);
  EXPECT_EQ(g_fixText, CString(L"No"));
  EXPECT_EQ(g_fixSeen, 1);
}

TEST_F(ChannelRowsTest, UsedListAndEngineeringText) {
  g_noFixGsaCount = 37;
  Receive(L"$GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1*35");
  EXPECT_EQ(Used(), (std::vector<int>{4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Field(gps_status_dialog::IDC_ENGINEERING), CString(L"4,5,0,0,0,0,0,0,0,0,0,0 37 sec"));

  Receive(L"$GPGSA,A,3,01,02,03,04,05,06,07,08,09,10,11,12,1.0,1.0,1.0*30");
  EXPECT_EQ(Used(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

  // Every satellite listed is used, also after empty slots; and the bar of each is green.
  Receive(L"$GPGSA,A,3,03,,11,14,,,25,31,,,,,2.0,1.1,1.7*35");
  EXPECT_EQ(Used(), (std::vector<int>{3, 11, 14, 25, 31, 0, 0, 0, 0, 0, 0, 0}));
  Receive(L"$GPGSV,2,1,05,03,1,1,41,11,1,1,42,14,1,1,43,25,1,1,44*7A");
  for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(m_page.BarColour(slot), CCnPage::kBarUsed) << slot;

  // Each GSA starts the list afresh.
  Receive(L"$GPGSA,A,1,,,,,,,,,,,,,,,*1E");
  EXPECT_EQ(Used(), std::vector<int>(12, 0));
  EXPECT_EQ(Field(gps_status_dialog::IDC_ENGINEERING), CString(L"0,0,0,0,0,0,0,0,0,0,0,0 37 sec"));
}

// ---- GGA ----

TEST_F(ChannelRowsTest, GgaSetsSuffixAndAltitudeText) {
  struct Case {
    const wchar_t* line;
    const wchar_t* suffix;
    const wchar_t* altitude;
  };
  const Case cases[] = {
      {L"$GPGGA,123519,4807.038,N,01131.000,E,2,08,0.9,545.4,M,46.9,M,,*44", L"+DGPS", L"545.4"},
      {L"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,-12.0,M,46.9,M,,*59", L"", L"-12.0"},
      {L"$GPGGA,123519,4807.038,N,01131.000,E,,08,0.9,,M,46.9,M,,*58", L"", L""},  // empty fields
      {L"$GPGGA,123519,4807.038,N,01131.000,E,2", L"+DGPS", L""},                  // truncated
      {L"$GPGGA,123519", L"", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << CString(c.line).ToUtf8());
    g_altitudeText = L"old";
    Receive(c.line);
    EXPECT_EQ(g_dgpsSuffix, CString(c.suffix));
    EXPECT_EQ(g_altitudeText, CString(c.altitude));
  }
}

// ---- GSV ----

TEST_F(ChannelRowsTest, GsvFillsItsSlotsAndShowsSatellitesInView) {
  Receive(kFirstOfThree);
  EXPECT_EQ(RowOf(0), (Row{1, 40, 83, 46}));
  EXPECT_EQ(RowOf(3), (Row{14, 22, 228, 45}));
  Receive(L"$GPGSV,3,2,12,15,10,010,30,16,11,011,31,17,12,012,32,18,13,013,33*77");
  Receive(L"$GPGSV,3,3,12,19,14,014,34,20,15,015,35,21,16,016,36,22,17,017,37*73");
  EXPECT_EQ(RowOf(4), (Row{15, 10, 10, 30}));
  EXPECT_EQ(RowOf(11), (Row{22, 17, 17, 37}));
  EXPECT_EQ(Field(gps_status_dialog::IDC_VIEW_SV), CString(L"12"));
  // The synchronous repaint wrote the slot fields.
  EXPECT_EQ(Field(gps_status_dialog::kSlotIds[11].prn), CString(L"22"));
  EXPECT_EQ(Field(gps_status_dialog::kSlotIds[11].snr), CString(L"37"));
}

TEST_F(ChannelRowsTest, GsvClearsRowsFromSatellitesInViewOnEverySentence) {
  Receive(kFirstOfThree);
  Receive(L"$GPGSV,3,3,12,19,14,014,34,20,15,015,35,21,16,016,36,22,17,017,37*73");
  // A last sentence with one satellite of nine: writes row 8, clears 9 to 11.
  Receive(L"$GPGSV,3,3,09,23,50,100,40*41");
  EXPECT_EQ(RowOf(0), (Row{1, 40, 83, 46}));
  EXPECT_EQ(RowOf(8), (Row{23, 50, 100, 40}));
  for (int slot = 9; slot < 12; ++slot) EXPECT_EQ(RowOf(slot), kEmpty) << slot;

  // n = 0 clears every row and shows 0 right-aligned.
  Receive(L"$GPGSV,1,1,00*79");
  for (int slot = 0; slot < 12; ++slot) EXPECT_EQ(RowOf(slot), kEmpty) << slot;
  EXPECT_EQ(Field(gps_status_dialog::IDC_VIEW_SV), CString(L" 0"));
  EXPECT_EQ(Field(gps_status_dialog::kSlotIds[0].prn), CString(L"00"));
}

TEST_F(ChannelRowsTest, GsvLineWithoutStarStoresNothingAndClearsAllRows) {
  Receive(kFirstOfThree);
  Receive(L"$GPGSV,3,1,12,05,40,083,46");
  for (int slot = 0; slot < 12; ++slot) EXPECT_EQ(RowOf(slot), kEmpty) << slot;
}

TEST_F(ChannelRowsTest, EmptyGsvFieldsAreTheSatellitesOwn) {
  Receive(kFirstOfThree);
  // Satellite 1 in view but not tracked; satellite 7 in the row of satellite 2, without elevation; nothing of
  // the row's earlier satellite stays.
  Receive(L"$GPGSV,3,1,12,01,41,084,,07,,309,42,12,07,344,39,14,22,228,45*7A");
  EXPECT_EQ(RowOf(0), (Row{1, 41, 84, 0}));
  EXPECT_EQ(RowOf(1), (Row{7, 0, 309, 42}));
  // NMEA 4.11's signal id after the satellites is no satellite.
  Receive(L"$GPGSV,3,3,09,23,50,100,40,1*5C");
  EXPECT_EQ(RowOf(8), (Row{23, 50, 100, 40}));
  EXPECT_EQ(RowOf(9), (Row{}));
}

TEST_F(ChannelRowsTest, GroupsOutsideTheTwelveRowsAreIgnored) {
  Receive(kFirstOfThree);
  Receive(L"$GPGSV,3,3,14,19,14,014,34,20,15,015,35,21,16,016,36,22,17,017,37,23,18,018,38*4F");
  EXPECT_EQ(RowOf(11), (Row{22, 17, 17, 37}));  // the fifth group would be row 12

  struct Case {
    const wchar_t* line;
    const char* why;
  };
  const Case cases[] = {
      {L"$GPGSV,4,4,14,30,10,010,30,31,11,011,31*7C", "fourth sentence of more than twelve satellites"},
      {L"$GPGSV,4,9,14,30,10,010,30*41", "sentence number past the table"},
      {L"$GPGSV,4,2147483647,14,30,10,010,30*72", "largest sentence number"},
      {L"$GPGSV,4,-2147483647,14,30,10,010,30*5F", "most negative sentence number"},
  };
  std::array<Row, 12> before;
  for (int slot = 0; slot < 12; ++slot) before[std::size_t(slot)] = RowOf(slot);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Receive(c.line);
    for (int slot = 0; slot < 12; ++slot) EXPECT_EQ(RowOf(slot), before[std::size_t(slot)]) << slot;
  }

  // Sentence 0 puts its fifth group on row 0; the four before it fall outside.
  Receive(L"$GPGSV,3,0,14,30,1,1,1,31,2,2,2,32,3,3,3,33,4,4,4,34,5,5,5*49");
  EXPECT_EQ(RowOf(0), (Row{34, 5, 5, 5}));
  EXPECT_EQ(RowOf(1), before[1]);
}

TEST_F(ChannelRowsTest, NegativeSatelliteCountClearsNothing) {
  Receive(kFirstOfThree);
  Receive(L"$GPGSV,1,1,-3,07,40,083,46*5D");
  EXPECT_EQ(RowOf(0), (Row{7, 40, 83, 46}));
  EXPECT_EQ(RowOf(3), (Row{14, 22, 228, 45}));
  EXPECT_EQ(Field(gps_status_dialog::IDC_VIEW_SV), CString(L"-3"));
}

}  // namespace
