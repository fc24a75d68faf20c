// gpsd's reports decoded: one row per report line (real lines of gpsd, and
// lines with members missing, of the wrong kind or out of range), with the
// value it decodes to.
#include "reception/gpsd_decoder.h"

#include <gtest/gtest.h>

#include "platform/base/cstring.h"

namespace {

using gnss::Band;
using gnss::SatelliteSignal;
using gnss::System;
using reception::Axis;

std::string Utf8(std::wstring_view text) { return CString(text).ToUtf8(); }

struct Row {
  const wchar_t* line;
  std::optional<gpsd::Report> expected;
};

void ExpectRows(std::initializer_list<Row> rows) {
  for (const Row& row : rows) EXPECT_EQ(gpsd::DecodeReport(row.line), row.expected) << Utf8(row.line);
}

gpsd::Tpv Fix(int mode, reception::Navigation navigation, std::optional<double> altitude = std::nullopt) {
  return {.mode = mode, .navigation = navigation, .altitude = altitude};
}

TEST(GpsdDecoderTest, Tpv) {
  const reception::UtcDate november26{26, 11, 6};
  const reception::UtcTime at12449{1, 24, 49};
  ExpectRows({
      // gpsd 3.22 on a Trimble Lassen iQ.
      {L"{\"class\":\"TPV\",\"device\":\"/dev/pts/1\",\"mode\":2,\"time\":\"2006-11-26T01:24:49.000Z\","
       L"\"leapseconds\":14,\"ept\":0.005,\"lat\":53.537761333,\"lon\":-113.493228840,\"altHAE\":941.3700,"
       L"\"altMSL\":960.2350,\"alt\":960.2350,\"epx\":14.354,\"epy\":28.690,\"track\":0.0000,"
       L"\"magtrack\":13.9326,\"magvar\":13.9,\"speed\":0.000,\"eps\":57.38,\"eph\":99.907,\"sep\":99.909}",
       Fix(2,
           {.time = at12449,
            .latitude = Axis{53, 32, 2656800, 7, L'N'},
            .longitude = Axis{113, 29, 5937304, 7, L'W'},
            .motion = {0.0f, 0.0f},
            .date = november26},
           960.235)},
      {L"{\"class\":\"TPV\",\"device\":\"/dev/pts/1\",\"mode\":1}", Fix(1, {})},
      {L"{\"class\":\"TPV\",\"mode\":1,\"time\":\"2006-11-26T01:24:49Z\"}", Fix(1, {.time = at12449, .date = november26})},
      // A differential fix; older gpsd's "alt" is the altitude above sea level.
      {L"{\"class\":\"TPV\",\"status\":2,\"mode\":3,\"alt\":-9.1}", {gpsd::Tpv{.mode = 3, .dgps = true, .altitude = -9.1}}},
      {L"{\"class\":\"TPV\",\"status\":3,\"mode\":3}", Fix(3, {})},
      // Speed in m/s becomes knots; a minute's fraction rounds up into the degree.
      {L"{\"class\":\"TPV\",\"mode\":3,\"lat\":-27.99999999999,\"lon\":0.000000001,\"speed\":1.852,\"track\":359.5}",
       Fix(3, {.latitude = Axis{28, 0, 0, 7, L'S'},
               .longitude = Axis{0, 0, 1, 7, L'E'},
               .motion = {float(1.852 * (3600.0 / 1852.0)), 359.5f}})},
      // Out of range, of the wrong kind, or not written as gpsd writes it: absent.
      {L"{\"class\":\"TPV\",\"mode\":7,\"lat\":90.5,\"lon\":-180.5,\"speed\":-1,\"track\":\"N\",\"altMSL\":\"1\"}", Fix(0, {})},
      {L"{\"class\":\"TPV\",\"mode\":2.5,\"time\":1164504289.0}", Fix(0, {})},
      {L"{\"class\":\"TPV\",\"mode\":3,\"time\":\"2006-11-26 01:24:49Z\"}", Fix(3, {})},
      {L"{\"class\":\"TPV\",\"mode\":3,\"time\":\"2006-13-26T01:24:49Z\"}", Fix(3, {})},
      {L"{\"class\":\"TPV\",\"mode\":3,\"time\":\"2006-11-26T01:24:49.5\"}", Fix(3, {})},
  });
}

TEST(GpsdDecoderTest, Sky) {
  ExpectRows({
      {L"{\"class\":\"SKY\",\"device\":\"/dev/pts/1\",\"xdop\":0.56,\"vdop\":1.48,\"hdop\":0.91,\"pdop\":1.73,"
       L"\"nSat\":20,\"uSat\":9,\"satellites\":["
       L"{\"PRN\":8,\"el\":37.0,\"az\":270.0,\"ss\":45.0,\"used\":true,\"gnssid\":0,\"svid\":8,\"health\":1},"
       L"{\"PRN\":46,\"el\":39.0,\"az\":191.0,\"ss\":47.0,\"used\":false,\"gnssid\":1,\"svid\":133},"
       L"{\"PRN\":307,\"gnssid\":2,\"svid\":7,\"sigid\":4,\"az\":126.0,\"el\":23.0,\"used\":false},"
       L"{\"PRN\":65,\"el\":31.0,\"az\":230.0,\"ss\":28.5,\"used\":true,\"gnssid\":6,\"svid\":1},"
       L"{\"PRN\":4,\"az\":0.0,\"ss\":40.0,\"used\":false,\"gnssid\":0,\"svid\":4,\"health\":2}]}",
       {gpsd::Sky{.dops = {1.73f, 0.91f, 1.48f},
                  .satellites = std::vector<SatelliteSignal>{
                      {{System::kGps, 8}, 8, 37, 270, 45, Band::kL1},
                      {{System::kSbas, 133}, 46, 39, 191, 47, Band::kL1},
                      {{System::kGalileo, 7}, 307, 23, 126, 0, Band::kL5},
                      {{System::kGlonass, 1}, 65, 31, 230, 28, Band::kL1},  // a half rounds to even
                      {{System::kGps, 4}, 4, std::nullopt, 0, 40, Band::kL1}},
                  .used = {{{System::kGps, 8}, 8}, {{System::kGlonass, 1}, 65}}}}},
      // Without "gnssid" (older gpsd) the number's range tells; the number
      // within the constellation where gpsd's does not name the satellite.
      {L"{\"class\":\"SKY\",\"satellites\":[{\"PRN\":70,\"ss\":30,\"used\":true},{\"PRN\":120},"
       L"{\"gnssid\":1,\"svid\":40,\"PRN\":40},{\"gnssid\":7,\"svid\":3,\"PRN\":3},{\"gnssid\":2,\"svid\":5,\"PRN\":55}]}",
       {gpsd::Sky{.satellites = std::vector<SatelliteSignal>{{{System::kGlonass, 6}, 70, {}, {}, 30},
                                                             {{System::kSbas, 120}, 120},
                                                             {{System::kSbas, 127}, 40},
                                                             {{System::kNavIc, 3}, 3, {}, {}, 0, Band::kL5},
                                                             {{System::kGalileo, 5}, 5}},
                  .used = {{{System::kGlonass, 6}, 70}}}}},
      // A satellite on two signals is listed twice and used once.
      {L"{\"class\":\"SKY\",\"satellites\":[{\"gnssid\":0,\"svid\":3,\"PRN\":3,\"ss\":40,\"used\":true},"
       L"{\"gnssid\":0,\"svid\":3,\"PRN\":3,\"sigid\":7,\"ss\":35,\"used\":true}]}",
       {gpsd::Sky{.satellites = std::vector<SatelliteSignal>{{{System::kGps, 3}, 3, {}, {}, 40, Band::kL1},
                                                             {{System::kGps, 3}, 3, {}, {}, 35, Band::kL5}},
                  .used = {{{System::kGps, 3}, 3}}}}},
      // No satellite of a system the model does not know (IMES), none
      // without a number, nor anything but an entry; places out of range
      // are absent.
      {L"{\"class\":\"SKY\",\"satellites\":[{\"gnssid\":4,\"svid\":1,\"used\":true},{\"PRN\":0},{\"ss\":40},7,"
       L"{\"PRN\":9,\"el\":-91,\"az\":361,\"ss\":-3,\"used\":1}]}",
       {gpsd::Sky{.satellites = std::vector<SatelliteSignal>{{{System::kGps, 9}, 9}}}}},
      // Dilutions alone leave the satellites as they are; an empty list is none in view.
      {L"{\"class\":\"SKY\",\"pdop\":1.73}", {gpsd::Sky{.dops = {1.73f}}}},
      {L"{\"class\":\"SKY\",\"hdop\":-1,\"satellites\":[]}", {gpsd::Sky{.satellites = std::vector<SatelliteSignal>{}}}},
      {L"{\"class\":\"SKY\",\"satellites\":{\"PRN\":3}}", {gpsd::Sky{}}},
  });
}

TEST(GpsdDecoderTest, SkyKeepsAtMostTheSignalsTheModelHolds) {
  std::wstring line = L"{\"class\":\"SKY\",\"satellites\":[";
  for (std::size_t i = 0; i < gnss::SkyView::kMaxSignals + 10; ++i) line += (i ? L"," : L"") + std::wstring(L"{\"PRN\":5}");
  line += L"]}";
  const auto report = gpsd::DecodeReport(line);
  ASSERT_TRUE(report && std::holds_alternative<gpsd::Sky>(*report));
  EXPECT_EQ(std::get<gpsd::Sky>(*report).satellites->size(), gnss::SkyView::kMaxSignals);
}

TEST(GpsdDecoderTest, GreetingErrorEstimatesOtherReportsAndLinesThatAreNone) {
  ExpectRows({
      {L"{\"class\":\"VERSION\",\"release\":\"3.22\",\"rev\":\"3.22\",\"proto_major\":3,\"proto_minor\":14}",
       {gpsd::Greeting{}}},
      {L"{\"class\":\"GST\",\"time\":\"2016-02-03T13:15:19.000Z\",\"rms\":11.000,\"lat\":0.700,\"lon\":0.490,\"alt\":1.100}",
       {reception::ErrorEstimates{.latitude = 0.7, .longitude = 0.49, .altitude = 1.1}}},
      {L"{\"class\":\"GST\",\"lat\":-0.7,\"alt\":\"1\"}", {reception::ErrorEstimates{}}},
      {L"{\"class\":\"DEVICES\",\"devices\":[]}", {gpsd::OtherReport{}}},
      {L"{\"class\":\"tpv\",\"mode\":3}", {gpsd::OtherReport{}}},
      {L"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47", std::nullopt},
      {L"{\"class\":\"TPV\",\"mode\":3", std::nullopt},  // cut short
      {L"{\"class\":3,\"mode\":3}", std::nullopt},
      {L"{\"mode\":3}", std::nullopt},
      {L"[{\"class\":\"TPV\"}]", std::nullopt},
      {L"", std::nullopt},
  });
}

}  // namespace
