// A stream through gpsd in the real reception loop: gpsd's lines as its
// source passes them on (gpsd 3.22 serving a u-blox NEO-M8T), and the same
// kind of lines in a receiver's own stream.
#include <string>

#include "reception/receiver_state.h"
#include "tests/reception/receive_loop_fixture.h"

namespace {

using reception::Axis;

constexpr const char* kGreeting =
    "{\"class\":\"VERSION\",\"release\":\"3.22\",\"rev\":\"3.22\",\"proto_major\":3,\"proto_minor\":14}\r\n";
constexpr const char* kGga = "$GPGGA,205547.00,4404.1286,N,12118.8586,W,1,09,0.91,1132.83,M,-22.155,M,,*69\r\n";
constexpr const char* kRmc = "$GPRMC,205547.00,A,4404.1286,N,12118.8586,W,0.0080,54.668,251018,14.4,E*75\r\n";
constexpr const char* kTpv =
    "{\"class\":\"TPV\",\"device\":\"/dev/pts/1\",\"mode\":3,\"time\":\"2018-10-25T20:55:47.000Z\",\"leapseconds\":18,"
    "\"ept\":0.005,\"lat\":44.068809596,\"lon\":-121.314309171,\"altHAE\":1110.6751,\"altMSL\":1132.8300,"
    "\"alt\":1132.8300,\"epx\":8.416,\"epy\":10.773,\"epv\":34.040,\"track\":54.6684,\"magtrack\":69.0869,"
    "\"magvar\":14.4,\"speed\":0.004,\"climb\":-0.017,\"eps\":0.02,\"epc\":68.08,\"geoidSep\":-22.155,"
    "\"eph\":17.290,\"sep\":32.870}\r\n";
// Twenty satellites, GPS, SBAS and QZSS: far more than ten reads without "$G".
constexpr const char* kSky =
    "{\"class\":\"SKY\",\"device\":\"/dev/pts/1\",\"time\":\"2018-10-25T20:55:47.000Z\",\"xdop\":0.56,\"ydop\":0.72,"
    "\"vdop\":1.48,\"tdop\":0.94,\"hdop\":0.91,\"gdop\":1.97,\"pdop\":1.73,\"nSat\":20,\"uSat\":9,\"satellites\":["
    "{\"PRN\":1,\"el\":7.0,\"az\":312.0,\"ss\":25.0,\"used\":false,\"gnssid\":0,\"svid\":1,\"health\":1},"
    "{\"PRN\":4,\"az\":0.0,\"ss\":40.0,\"used\":false,\"gnssid\":0,\"svid\":4,\"health\":2},"
    "{\"PRN\":8,\"el\":37.0,\"az\":270.0,\"ss\":45.0,\"used\":true,\"gnssid\":0,\"svid\":8,\"health\":1},"
    "{\"PRN\":10,\"el\":65.0,\"az\":52.0,\"ss\":51.0,\"used\":true,\"gnssid\":0,\"svid\":10,\"health\":1},"
    "{\"PRN\":11,\"el\":19.0,\"az\":312.0,\"ss\":34.0,\"used\":true,\"gnssid\":0,\"svid\":11,\"health\":1},"
    "{\"PRN\":14,\"el\":50.0,\"az\":202.0,\"ss\":49.0,\"used\":true,\"gnssid\":0,\"svid\":14,\"health\":1},"
    "{\"PRN\":18,\"el\":32.0,\"az\":309.0,\"ss\":0.0,\"used\":false,\"gnssid\":0,\"svid\":18,\"health\":1},"
    "{\"PRN\":20,\"el\":39.0,\"az\":81.0,\"ss\":47.0,\"used\":true,\"gnssid\":0,\"svid\":20,\"health\":1},"
    "{\"PRN\":21,\"el\":18.0,\"az\":138.0,\"ss\":43.0,\"used\":true,\"gnssid\":0,\"svid\":21,\"health\":1},"
    "{\"PRN\":22,\"el\":2.0,\"az\":272.0,\"ss\":0.0,\"used\":false,\"gnssid\":0,\"svid\":22,\"health\":1},"
    "{\"PRN\":24,\"el\":19.0,\"az\":50.0,\"ss\":44.0,\"used\":true,\"gnssid\":0,\"svid\":24,\"health\":1},"
    "{\"PRN\":27,\"el\":34.0,\"az\":229.0,\"ss\":48.0,\"used\":true,\"gnssid\":0,\"svid\":27,\"health\":1},"
    "{\"PRN\":31,\"el\":0.0,\"az\":171.0,\"ss\":0.0,\"used\":false,\"gnssid\":0,\"svid\":31,\"health\":1},"
    "{\"PRN\":32,\"el\":72.0,\"az\":187.0,\"ss\":53.0,\"used\":true,\"gnssid\":0,\"svid\":32,\"health\":1},"
    "{\"PRN\":44,\"el\":39.0,\"az\":174.0,\"ss\":44.0,\"used\":false,\"gnssid\":1,\"svid\":131},"
    "{\"PRN\":46,\"el\":39.0,\"az\":191.0,\"ss\":47.0,\"used\":false,\"gnssid\":1,\"svid\":133},"
    "{\"PRN\":48,\"el\":38.0,\"az\":197.0,\"ss\":48.0,\"used\":false,\"gnssid\":1,\"svid\":135},"
    "{\"PRN\":51,\"el\":37.0,\"az\":160.0,\"ss\":0.0,\"used\":false,\"gnssid\":1,\"svid\":138},"
    "{\"PRN\":195,\"el\":13.0,\"az\":305.0,\"ss\":0.0,\"used\":false,\"gnssid\":5,\"svid\":3,\"health\":1},"
    "{\"PRN\":196,\"az\":0.0,\"ss\":0.0,\"used\":false,\"gnssid\":5,\"svid\":4}]}\r\n";
constexpr const char* kGst =
    "{\"class\":\"GST\",\"device\":\"/dev/pts/1\",\"time\":\"2018-10-25T20:55:47.000Z\",\"rms\":11.000,"
    "\"lat\":0.700,\"lon\":0.490,\"alt\":1.100}\r\n";

using GpsdStreamTest = ReceiveLoopTest;

// A line as the message log keeps it: without its CR LF, after one.
CString Logged(std::string_view line) { return L"\r\n" + CString::FromUtf8(line.substr(0, line.size() - 2)); }

TEST_F(GpsdStreamTest, IsReadFromGpsdsReportsAndShowsGpsdsNmeaOnTheMessagePage) {
  m_line.Read(kGreeting);
  // The receiver has not spoken yet: gpsd's greeting has found the stream.
  for (int i = 0; i < 4; ++i) m_line.Then([] {});
  m_line.Read(kSky).Read(kGga).Read(kRmc).Read(kTpv).Read(kGst);
  testsupport::AnswerScript noBoxes;
  RunSession();
  EXPECT_TRUE(noBoxes.Calls().empty());

  // The fix to gpsd's precision, not to its NMEA's four decimals of minutes.
  EXPECT_EQ(g_navigation.latitude, (Axis{44, 4, 1285758, 7, L'N'}));
  EXPECT_EQ(g_navigation.longitude, (Axis{121, 18, 8585503, 7, L'W'}));
  EXPECT_EQ(g_navigation.date, (reception::UtcDate{25, 10, 18}));
  EXPECT_EQ(g_fixText, CString(L"3D"));
  EXPECT_EQ(g_altitudeText, CString(L"1132.83"));
  EXPECT_EQ(g_dops, (reception::Dops{1.73f, 0.91f, 1.48f}));
  EXPECT_EQ(g_errorEstimates.latitude, 0.7);

  // Every used satellite, then the strongest others; an SBAS satellite is
  // SBAS 131, whatever gpsd's NMEA numbers it.
  EXPECT_EQ(Field(gps_status_dialog::IDC_VIEW_SV), CString(L"20"));
  EXPECT_EQ(m_page.IsMultiGnss(), 1);
  const int expected[] = {8, 10, 11, 14, 20, 21, 24, 27, 32, 44, 46, 48};
  for (int slot = 0; slot < CCnPage::kSlots; ++slot) {
    EXPECT_EQ(m_page.SatPrns()[slot], expected[slot]) << slot;
    EXPECT_EQ(m_page.SlotSystem(slot), slot < 9 ? gnss::System::kGps : gnss::System::kSbas) << slot;
    EXPECT_EQ(m_page.BarColour(slot), slot < 9 ? CCnPage::kBarUsed : CCnPage::kBarNotUsed) << slot;
  }
  EXPECT_TRUE(g_sky.IsUsed(gnss::System::kGps, 8));
  EXPECT_FALSE(g_sky.IsUsed(gnss::System::kSbas, 131));

  EXPECT_EQ(g_messageLog, Logged(kGga) + Logged(kRmc));
}

TEST_F(GpsdStreamTest, InAReceiversOwnStreamReportsAreOrdinaryLines) {
  m_line.Read("$GPTXT,sync\r\n").Read(kGreeting).Read(kTpv).Read("$GPRMC,235959*66\r\n");
  RunSession();
  EXPECT_EQ(g_navigation.time.hours, 23);
  EXPECT_TRUE(g_fixText.IsEmpty());
  EXPECT_EQ(m_page.IsMultiGnss(), 0);
  EXPECT_EQ(g_messageLines, 4u);
  EXPECT_GE(g_messageLog.Find(L"{\"class\":\"TPV\""), 0);
}

}  // namespace
