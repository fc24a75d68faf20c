// The NMEA decoder on plain strings: one row per sentence, malformed ones
// included, with the value it decodes to.
#include "reception/nmea_decoder.h"

#include <gtest/gtest.h>

#include "platform/base/cstring.h"

namespace {

using nmea::Int;
using nmea::Number;
using reception::Axis;

std::string Utf8(std::wstring_view text) { return CString(text).ToUtf8(); }

template <class Report>
struct Row {
  const wchar_t* sentence;
  Report expected;
};

TEST(NmeaDecoderTest, Gga) {
  using reception::UtcTime;
  const Axis north{48, 7, 38, 3, L'N'}, east{11, 31, 0, 3, L'E'};
  const Row<nmea::Gga> rows[] = {
      {L"$GPGGA,123519,4807.038,N,01131.000,E,2,08,0.9,545.4,M,46.9,M,,*47",
       {L'2', L"545.4", UtcTime{12, 35, 19}, north, east}},
      {L"$GPGGA,123519.60,4807.038,N,01131.000,E,1,08,0.9,-12.0,M,46.9,M,,*47",
       {L'1', L"-12.0", UtcTime{12, 35, 19}, north, east}},
      {L"$GPGGA,123519,4807.038,N,01131.000,E,,08,0.9,,M,46.9,M,,*47",
       {{}, {}, UtcTime{12, 35, 19}, north, east}},  // empty fields
      {L"$GPGGA,,,,,,0,,,,M,,M,,*66", {L'0'}},         // no fix yet
      {L"$GPGGA,123519,4807.038,,01131.000,E,2", {L'2', std::nullopt, UtcTime{12, 35, 19}, {}, east}},  // cut short
      {L"$GPGGA,1,2,N,3,E,2,08,0.9,545.4*47", {L'2', std::nullopt, UtcTime{1}}},  // no comma after the altitude
      {L"$GPGGA,1,2,N,3,E,*2,08,0.9,1.5,M*47", {L'*', L"1.5", UtcTime{1}}},       // a "*" does not end a field
      {L"$GPGGA,123519", {.time = UtcTime{12, 35, 19}}},
      {L"", {}},
  };
  for (const auto& row : rows) EXPECT_EQ(nmea::DecodeGga(row.sentence), row.expected) << Utf8(row.sentence);
}

TEST(NmeaDecoderTest, GnsGllAndZda) {
  using reception::UtcDate;
  using reception::UtcTime;
  const Row<nmea::Gns> gns[] = {
      {L"$GNGNS,014035.00,4332.69262,S,17235.48549,E,RR,13,0.9,25.63,11.24,,*70",
       {UtcTime{1, 40, 35}, Axis{43, 32, 69262, 5, L'S'}, Axis{172, 35, 48549, 5, L'E'}, L"RR", L"25.63"}},
      {L"$GPGNS,,,,,,NNN,00,,,,,*3C", {.modes = L"NNN"}},
      {L"$GNGNS,1*00", {.time = UtcTime{1}}},
  };
  for (const auto& row : gns) EXPECT_EQ(nmea::DecodeGns(row.sentence), row.expected) << Utf8(row.sentence);
  const Row<nmea::Gll> gll[] = {
      {L"$INGLL,4426.1130,N,07140.5579,W,194102,A*2C",
       {Axis{44, 26, 1130, 4, L'N'}, Axis{71, 40, 5579, 4, L'W'}, UtcTime{19, 41, 2}, L'A'}},
      {L"$GPGLL,5012.790800,N,00806.879600,W,130711,A,D*5B",
       {Axis{50, 12, 790800, 6, L'N'}, Axis{8, 6, 879600, 6, L'W'}, UtcTime{13, 7, 11}, L'A', L'D'}},
      {L"$GPGLL,,,,,,V,N*64", {.status = L'V', .mode = L'N'}},
  };
  for (const auto& row : gll) EXPECT_EQ(nmea::DecodeGll(row.sentence), row.expected) << Utf8(row.sentence);
  const Row<nmea::Zda> zda[] = {
      {L"$GPZDA,193913.00,07,09,2018,00,00*63", {UtcTime{19, 39, 13}, UtcDate{7, 9, 18}}},
      {L"$GPZDA,193913.00,07,,2018,00,00*63", {UtcTime{19, 39, 13}}},  // a date is whole or none
      {L"$GPZDA,,,,,,*48", {}},
  };
  for (const auto& row : zda) EXPECT_EQ(nmea::DecodeZda(row.sentence), row.expected) << Utf8(row.sentence);
}

TEST(NmeaDecoderTest, Gsa) {
  const Row<nmea::Gsa> rows[] = {
      {L"$GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1*39",
       {.mode = L'A', .fixType = 3, .satellites = {4, 5}, .dops = {2.5f, 1.3f, 2.1f}}},
      {L"$GPGSA,M,1,,,,,,,,,,,,,,,*1E", {.mode = L'M', .fixType = 1}},
      // NMEA 4.10: the system id in field 18.
      {L"$GNGSA,A,3,05,,,,,,,,,,,,1.1,0.6,0.9,3*02",
       {.mode = L'A', .fixType = 3, .satellites = {5}, .systemId = 3, .dops = {1.1f, 0.6f, 0.9f}}},
      {L"$GPGSA,A,3,01,02,03,04,05,06,07,08,09,10,11,12,1.0,1.0,1.0*00",
       {.mode = L'A', .fixType = 3, .satellites = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, .dops = {1.0f, 1.0f, 1.0f}}},
      // Garmin and others leave empty slots between the satellites.
      {L"$GPGSA,A,3,03,,11,14,,,25,31,,,,,2.0,1.1,1.7*3A",
       {.mode = L'A', .fixType = 3, .satellites = {3, {}, 11, 14, {}, {}, 25, 31}, .dops = {2.0f, 1.1f, 1.7f}}},
      // A mode that is not one character is none. (Three commas: the DOPs'
      // search wraps to comma 3.)
      {L"$GPGSA,,3,04*00", {.fixType = 3, .satellites = {4}, .dops = {4.0f}}},
      {L"$GPGSA,AB,3,04*00", {.fixType = 3, .satellites = {4}, .dops = {4.0f}}},
      // Without "*" there are no fields.
      {L"$GPGSA,A,3,04,05,,,,,,,,,,,2.5,1.3,2.1", {}},
      // Ten commas: the DOPs are found where the comma search wraps, at comma 4.
      {L"$GPGSA,A,3,04,1.5,2.5,3.5,,,,*00",
       {.mode = L'A',
        .fixType = 3,
        .satellites = {4, Int(1, true, false), Int(2, true, false), Int(3, true, false)},
        .dops = {1.5f, 2.5f, 3.5f}}},
      // Broken by another sentence: the number before it, and text after it.
      {L"$GPGSA,A,3,0$PSRF,12*00", {.mode = L'A', .fixType = 3, .satellites = {Int(0, true, false), 12}}},
      {L"$GPGSA*00", {}},
  };
  for (const auto& row : rows) EXPECT_EQ(nmea::DecodeGsa(row.sentence), row.expected) << Utf8(row.sentence);
}

TEST(NmeaDecoderTest, Gsv) {
  using Satellite = nmea::GsvSatellite;
  const Row<nmea::Gsv> rows[] = {
      {L"$GPGSV,3,1,12,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45*75",
       {19, 3, 1, 12, {Satellite{1, 40, 83, 46}, {2, 17, 308, 41}, {12, 7, 344, 39}, {14, 22, 228, 45}}, {}}},
      // NMEA 4.10: the signal id after the satellites, a hexadecimal digit.
      {L"$GPGSV,1,1,02,02,24,310,29,08,37,282,42,1*65",
       {12, 1, 1, 2, {Satellite{2, 24, 310, 29}, {8, 37, 282, 42}}, {1}, 1}},
      {L"$GBGSV,1,1,01,11,68,271,45,B*7B", {8, 1, 1, 1, {Satellite{11, 68, 271, 45}}, {{}}, 11}},
      {L"$GBGSV,1,1,01,11,68,271,45,b*7B", {8, 1, 1, 1, {Satellite{11, 68, 271, 45}}, {{}}, {}}},
      // In view but not tracked; without elevation.
      {L"$GPGSV,3,1,12,01,41,084,,02,,309,42*75",
       {11, 3, 1, 12, {Satellite{1, 41, 84, {}}, {2, {}, 309, 42}}, {}}},
      // A satellite cut short by the end of the fields.
      {L"$GPGSV,3,3,09,23,50,100*70", {6, 3, 3, 9, {}, {23, 50, 100}}},
      {L"$GPGSV,1,1,00*79", {3, 1, 1, 0, {}, {}}},
      // Another sentence in the middle of it.
      {L"$GPGSV,4,1,15,02,11,115,36,0$PTNTA,B*11",
       {9, 4, 1, 15, {Satellite{2, 11, 115, 36}}, {Int(0, true, false), {}}, {}}},
      {L"$GPGSV,1,1,-3,07,40,083,46*70", {7, 1, 1, -3, {Satellite{7, 40, 83, 46}}, {}}},
      // Quectel's: the signal id, then the system id (4, BeiDou).
      {L"$PQGSV,4,4,14,23,09,350,,0,4*6C", {9, 4, 4, 14, {Satellite{23, 9, 350, {}}}, {0, 4}, 0, 4}},
      // No "*": no fields.
      {L"$GPGSV,3,1,12,05,40,083,46", {}},
      {L"$GPGSV*75", {}},
  };
  for (const auto& row : rows) EXPECT_EQ(nmea::DecodeGsv(row.sentence), row.expected) << Utf8(row.sentence);
}

TEST(NmeaDecoderTest, Gst) {
  using reception::ErrorEstimates;
  const Row<ErrorEstimates> rows[] = {
      {L"$GNGST,193335.00,141,3.2,2.1,68,0.93,1.2,2.3*47", {0.93, 1.2, 2.3}},
      {L"$GPGST,024603.00,3.2,6.6,4.7,47.3,5.8,5.6,22.0*58", {5.8, 5.6, 22.0}},
      // Fields the receiver leaves empty, or fills with something else, are not estimates.
      {L"$GPGST,024603.00,,,,,,,*58", {}},
      {L"$GPGST,024603.00,3.2,6.6,4.7,47.3,5.8x,-1,1.2.3*58", {{}, -1.0}},
      {L"$GPGST,024603.00,3.2,6.6,4.7,47.3,5.8*58", {5.8}},  // cut short
      {L"$GPGST,024603.00,3.2,6.6,4.7,47.3,5.8,5.6,22.0", {}},  // no "*": no fields
  };
  for (const auto& row : rows) EXPECT_EQ(nmea::DecodeGst(row.sentence), row.expected) << Utf8(row.sentence);
}

TEST(NmeaDecoderTest, Rmc) {
  using reception::Motion;
  using reception::UtcDate;
  using reception::UtcTime;
  const Row<reception::Navigation> rows[] = {
      {L"$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A",
       {UtcTime{12, 35, 19}, Axis{48, 7, 38, 3, L'N'}, Axis{11, 31, 0, 3, L'E'}, Motion{22.4f, 84.4f},
        UtcDate{23, 3, 94}}},
      {L"$GNRMC,095304.802,A,4404.14063,N,12118.85478,W,0.00,,080407,,,A*78",
       {UtcTime{9, 53, 4}, Axis{44, 4, 14063, 5, L'N'}, Axis{121, 18, 85478, 5, L'W'}, Motion{0.0f, {}},
        UtcDate{8, 4, 7}}},
      // No fix yet: no position, and both motion fields empty.
      {L"$GPRMC,123519,V,,,,,,,230394,,,N*53", {UtcTime{12, 35, 19}, {}, {}, {}, UtcDate{23, 3, 94}}},
      // An empty speed stops the reading before the course.
      {L"$GPRMC,000000,A,1000.0000,N,02000.0000,E,,123.4,010100,,*00",
       {UtcTime{0, 0, 0}, Axis{10, 0, 0, 4, L'N'}, Axis{20, 0, 0, 4, L'E'}, {}, UtcDate{1, 1, 0}}},
      // An empty hemisphere: the next comma is read as it, and the longitude is not reached.
      {L"$GPRMC,1,A,4807.038,,01131.000,E,,,,*00", {UtcTime{1}, Axis{48, 7, 38, 3, L','}, {}, {}, {}}},
      // Minutes without a fraction; digits past the ninth are not kept.
      {L"$GPRMC,1,A,4807,N,01131.1234567891234,E,,,,*00",
       {UtcTime{1}, Axis{48, 7, 0, 0, L'N'}, Axis{11, 31, 123456789, 9, L'E'}, {}, {}}},
      // Five commas: the search wraps, and fields 1 and 2 are read as speed and course.
      {L"$GPRMC,1,2,3,4,5*00", {UtcTime{1}, {}, {}, Motion{1.0f, 2.0f}, UtcDate{3}}},
      {L"$GPRMC,12", {{}, {}, {}, {}, {}}},  // no "*": no time
      {L"", {}},
  };
  for (const auto& row : rows) EXPECT_EQ(nmea::DecodeRmc(row.sentence).navigation, row.expected) << Utf8(row.sentence);

  // The status and the mode letter (NMEA 2.3) by their own fields.
  struct StatusRow {
    const wchar_t* sentence;
    std::optional<wchar_t> status, mode;
  };
  const StatusRow statuses[] = {
      {L"$GNRMC,132819.60,A,4134.49795459,N,09345.03431408,W,0.148,124.888,180320,11.5985,E,D*3F", L'A', L'D'},
      {L"$GPRMC,123519,V,,,,,,,230394,,,N*53", L'V', L'N'},
      {L"$GPRMC,005947.00,A,3715.6616,N,12157.6709,W,0.0,0.0,080710,,*2F", L'A', {}},
      {L"$GPRMC,1", {}, {}},
  };
  for (const StatusRow& row : statuses) {
    const nmea::Rmc rmc = nmea::DecodeRmc(row.sentence);
    EXPECT_EQ(rmc.status, row.status) << Utf8(row.sentence);
    EXPECT_EQ(rmc.mode, row.mode) << Utf8(row.sentence);
  }
}

TEST(NmeaDecoderTest, InOrderStopsAtTheFirstFieldWithoutANumberAndAfterTrailingText) {
  struct Case {
    std::array<Number, 4> fields;
    std::array<int, 4> read;  // from targets that held -1
  };
  const Case cases[] = {
      {{1, 2, 3, 4}, {1, 2, 3, 4}},
      {{1, {}, 3, 4}, {1, -1, -1, -1}},
      {{1, Int(2, true, false), 3, 4}, {1, 2, -1, -1}},
      {{Int(1, false, true), 2, {}, 4}, {1, 2, -1, -1}},  // blanks before a number do not stop it
      {{Number(), 2, 3, 4}, {-1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    std::array<int, 4> targets = {-1, -1, -1, -1};
    nmea::InOrder in;
    for (std::size_t i = 0; i < 4; ++i) in.Read(c.fields[i], targets[i]);
    EXPECT_EQ(targets, c.read);
  }
}

}  // namespace
