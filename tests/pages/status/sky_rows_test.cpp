// A GPS Status page fed a receiver of several constellations: the switch
// from the GPS-only rows, the rows, their colours and numbers on screen.
#include <string>

#include "app/transcript_record.h"
#include "reception/receiver_state.h"
#include "resources/resource.h"
#include "tests/pages/status/cn_page_fixture.h"

namespace {

class SkyRowsTest : public CnPageTest {
 protected:
  // Slot as "GPS 05 green" from the controls, the bar's pixels and the slot's system.
  std::string Slot(int slot) {
    const app::BarReading bar = app::ReadSignalBar(m_page.BarControl(slot)->GetSurface());
    return std::string(gnss::SystemName(m_page.SlotSystem(slot))) + " " +
           Field(gps_status_dialog::kSlotIds[slot].prn).ToUtf8() + " " + bar.colour;
  }
};

TEST_F(SkyRowsTest, GpsOnlyRowsUntilAnotherConstellationSpeaksThenEveryConstellation) {
  // A GP group: the rows the GPS-only path has always given (sentence 2 fills rows 4 to 7).
  Receive(L"$GPGSV,2,2,06,05,40,083,46,46,17,308,41*7D");
  EXPECT_EQ(m_page.IsMultiGnss(), 0);
  EXPECT_EQ(m_page.SatPrns()[4], 5);
  EXPECT_EQ(Slot(4), "GPS 05 blue");
  EXPECT_EQ(Slot(5), "SBAS 46 blue");
  EXPECT_EQ(Slot(0), " 00 none");

  // Galileo speaks: from now on every constellation, each in its place, the GP group's satellites included.
  Receive(L"$GAGSV,1,1,02,05,19,203,35,30,05,304,,7*7A");
  EXPECT_EQ(m_page.IsMultiGnss(), 1);
  EXPECT_EQ(Slot(0), "GPS G05 blue");
  EXPECT_EQ(Slot(2), "Galileo E05 blue");
  Receive(L"$GLGSV,1,1,01,67,62,349,33*5F");
  Receive(L"$GPGSV,1,1,03,05,40,083,46,46,17,308,41,120,30,200,38*71");
  // Galileo E05 used, GPS 5 not: only E05 is green. Each labelled by its system's letter and its number
  // within the system, whatever numbering the receiver used.
  Receive(L"$GNGSA,A,3,05,,,,,,,,,,,,1.1,0.6,0.9,3*39");
  Receive(L"$GLGSV,1,1,01,67,62,349,33*5F");
  // SBAS by PRN: 120, and 133 that NMEA numbers 46; GLONASS by slot: 67 is R03.
  const std::string expected[] = {"GPS G05 blue", "SBAS S120 blue", "SBAS S133 blue", "GLONASS R03 blue",
                                  "Galileo E05 green", "Galileo E30 none", " 00 none"};
  for (int slot = 0; slot < 7; ++slot) EXPECT_EQ(Slot(slot), expected[slot]) << slot;
  EXPECT_EQ(Field(gps_status_dialog::IDC_VIEW_SV), CString(L" 6"));
  EXPECT_EQ(Field(gps_status_dialog::IDC_FIX), CString(L"3D"));
  EXPECT_EQ(Field(gps_status_dialog::IDC_ENGINEERING), CString(L"5,0,0,0,0,0,0,0,0,0,0,0 0 sec"));

  // A new session starts from the GPS-only path again.
  m_page.ResetDisplay();
  EXPECT_EQ(m_page.IsMultiGnss(), 0);
  Receive(L"$GPGSV,1,1,01,07,40,083,46*42");
  EXPECT_EQ(Slot(0), "GPS 07 blue");
  EXPECT_EQ(Slot(1), " 00 none");
}

TEST_F(SkyRowsTest, MoreThanTwelveUsedFillTheEngineeringFieldAndTheRows) {
  Receive(L"$GPGSV,2,1,08,01,1,1,41,02,1,1,42,03,1,1,43,04,1,1,44*72");
  Receive(L"$GPGSV,2,2,08,05,1,1,45,06,1,1,46,07,1,1,47,08,1,1,48*71");
  Receive(L"$GLGSV,2,1,06,65,1,1,31,66,1,1,32,67,1,1,33,68,1,1,34*68");
  Receive(L"$GLGSV,2,2,06,69,1,1,35,70,1,1,36*68");
  Receive(L"$GNGSA,A,3,01,02,03,04,05,06,07,08,,,,,1.1,0.6,0.9,1*36");
  Receive(L"$GNGSA,A,3,65,66,67,68,69,,,,,,,,1.1,0.6,0.9,2*3E");
  EXPECT_EQ(Field(gps_status_dialog::IDC_ENGINEERING), CString(L"1,2,3,4,5,6,7,8,65,66,67,68,69 0 sec"));
  Receive(L"$GLGSV,2,2,06,69,1,1,35,70,1,1,36*68");
  // Thirteen used: the twelve strongest of them, every row green; the weakest used (65) and unused 70 are left out.
  for (int slot = 0; slot < 12; ++slot) EXPECT_NE(Slot(slot).find("green"), std::string::npos) << Slot(slot);
  EXPECT_EQ(Slot(0), "GPS G01 green");
  EXPECT_EQ(Slot(8), "GLONASS R02 green");
  EXPECT_EQ(Slot(11), "GLONASS R05 green");
  EXPECT_EQ(Field(gps_status_dialog::IDC_VIEW_SV), CString(L"14"));
}

TEST_F(SkyRowsTest, ARowChangesOnlyWithItsRepaint) {
  Receive(L"$GPGSV,2,1,08,01,1,1,41,02,1,1,42,03,1,1,43,04,1,1,44*72");
  Receive(L"$GPGSV,2,2,08,05,1,1,45,06,1,1,46,07,1,1,47,08,1,1,48*71");
  Receive(L"$GLGSV,2,1,06,65,1,1,21,66,1,1,22,67,1,1,23,68,1,1,24*68");
  Receive(L"$GLGSV,2,2,06,69,1,1,25,70,1,1,26*68");
  Receive(L"$GAGSV,1,1,01,01,1,1,10*69");
  EXPECT_EQ(Slot(11), "GLONASS R06 blue");
  // Galileo E01, too weak for a row, is used: it takes the row of R03, but only with the next repaint, so
  // the row never shows one satellite's label with another's constellation.
  Receive(L"$GNGSA,A,3,01,,,,,,,,,,,,1.1,0.6,0.9,3*3D");
  EXPECT_EQ(Slot(11), "GLONASS R06 blue");
  Receive(L"$GAGSV,1,1,01,01,1,1,10*69");
  EXPECT_EQ(Slot(8), "GLONASS R04 blue");
  EXPECT_EQ(Slot(11), "Galileo E01 none");
}

}  // namespace
