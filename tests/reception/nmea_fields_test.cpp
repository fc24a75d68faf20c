// Where a sentence's fields are and how one reads, on plain strings.
#include "reception/nmea_fields.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "platform/base/cstring.h"

namespace {

using nmea::Int;
using nmea::Number;

std::string Utf8(std::wstring_view text) { return CString(text).ToUtf8(); }

// Numbers are read as the C library's scanf reads them: the same value, the
// same characters taken, the same failures.
TEST(NmeaFieldsTest, ScanDecimalReadsAsScanfDoes) {
  const wchar_t* texts[] = {
      L"12",   L"-3",         L"+7",          L"  42,x",      L"\t\v\f\r\n9", L"0x1f",        L"007",
      L"1.5",  L"12abc",      L"-",           L"+",           L"",            L" ",           L",5",
      L"-+5",  L"2147483647", L"2147483648",  L"-2147483648", L"-2147483649", L"4294967301",  L"99999999999",
      L"9223372036854775807", L"9223372036854775808", L"-9223372036854775809", L"123456789012345678901234567890",
      L"\xA0" L"5",            L"\x85" L"5",  L"\x1C" L"5",
  };
  for (const wchar_t* text : texts) {
    for (int width : {0, 2, 3}) {
      SCOPED_TRACE(Utf8(text) + " width " + std::to_string(width));
      const std::wstring format = width ? L"%" + std::to_wstring(width) + L"d%n" : L"%d%n";
      int expected = 0;
      int consumed = 0;
      const int conversions = std::swscanf(text, format.c_str(), &expected, &consumed);
      std::size_t at = 0;
      const std::optional<int> read = nmea::ScanDecimal(text, at, width);
      ASSERT_EQ(read.has_value(), conversions == 1);
      if (read) {
        EXPECT_EQ(*read, expected);
        EXPECT_EQ(at, std::size_t(consumed));
      }
    }
  }
  // Whichever character a line holds, blanks are the C library's blanks.
  for (wchar_t c = 1; c < 256; ++c) {
    const std::wstring text = std::wstring(1, c) + L"5";
    int expected = -1;
    std::size_t at = 0;
    EXPECT_EQ(nmea::ScanDecimal(text, at).has_value(), std::swscanf(text.c_str(), L"%d", &expected) == 1) << int(c);
  }
}

TEST(NmeaFieldsTest, ReadIntTellsWhatFollowsTheNumber) {
  struct Case {
    const wchar_t* field;
    Number expected;
  };
  const Case cases[] = {
      {L"08", 8},
      {L"-3", -3},
      {L"+7", 7},
      {L"2147483647", 2147483647},
      {L"-2147483648", Int(-2147483647 - 1)},
      {L"36.5", Int(36, true, false)},
      {L"0$PTNTA", Int(0, true, false)},
      {L" 7", Int(7, false, true)},
      {L"7 ", Int(7, true, false)},
      {L"2147483648", Int(-2147483647 - 1, false, true)},
      {L"99999999999", Int(1215752191, false, true)},
      {L"00000000000012", 12},
      {L"", std::nullopt},
      {L"-", std::nullopt},
      {L"x1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(nmea::ReadInt(c.field), c.expected) << Utf8(c.field);

  EXPECT_TRUE(nmea::IsPlain(Int(5)));
  for (const Number& field : {Number(Int(5, true, false)), Number(Int(5, false, true)), Number()}) {
    EXPECT_FALSE(nmea::IsPlain(field));
    EXPECT_EQ(nmea::PlainValue(field, -1), -1);
  }
}

std::vector<std::wstring> FieldsOf(const wchar_t* sentence, nmea::Fields::Extent extent) {
  std::vector<std::wstring> list;
  nmea::Fields fields(sentence, extent);
  std::wstring_view field;
  while (fields.Next(field)) list.emplace_back(field);
  return list;
}

TEST(NmeaFieldsTest, FieldsRunFromTheTagToTheLastStarOrToTheEnd) {
  using List = std::vector<std::wstring>;
  using nmea::Fields;
  EXPECT_EQ(FieldsOf(L"$GPGSV,3,1,12,01,,083,*75", Fields::kToLastStar),
            (List{L"3", L"1", L"12", L"01", L"", L"083", L""}));
  EXPECT_EQ(FieldsOf(L"$GPGSA,A*3,4*00", Fields::kToLastStar), (List{L"A*3", L"4"}));
  EXPECT_EQ(FieldsOf(L"$GPGSA,*00", Fields::kToLastStar), (List{L""}));
  EXPECT_TRUE(FieldsOf(L"$GPGSA,A,3", Fields::kToLastStar).empty());  // no "*"
  EXPECT_TRUE(FieldsOf(L"$GPGSA*00,A,3", Fields::kToLastStar).empty());
  EXPECT_TRUE(FieldsOf(L"", Fields::kToLastStar).empty());
  EXPECT_EQ(FieldsOf(L",x,y", Fields::kToEnd), (List{L"x", L"y"}));  // a comma in the first place is comma 1
  EXPECT_EQ(FieldsOf(L"$GPGGA,1,2*3F,", Fields::kToEnd), (List{L"1", L"2*3F", L""}));
  EXPECT_TRUE(FieldsOf(L"$GPGGA", Fields::kToEnd).empty());
}

TEST(NmeaFieldsTest, SentenceTagIsTheTypeFromAnyTalker) {
  struct Case {
    const wchar_t* line;
    const wchar_t* type;
    int expected;
  };
  const Case cases[] = {
      {L"$GPGSA,A,3*00", L"GSA", 0},
      {L"$GNGSA,A,3*00", L"GSA", 0},
      {L"$PQGSV,1,1,00*00", L"GSV", 0},
      {L"\xB5\x62,$GNRMC,1*00", L"RMC", 3},  // after bytes of another protocol
      {L"$INRMC,1*00", L"RMC", 0},            // any talker
      {L"$G1RMC,1*00", L"RMC", -1},           // a talker is two capitals
      {L"$$GNRMC,1*00", L"RMC", 1},
      {L"$GPGSAX", L"GSV", -1},
      {L"$GPRMC,1 $GAGGA,2", L"GGA", 9},      // anywhere on the line
      {L"$GP", L"GSA", -1},                    // cut short
      {L"$GLGS", L"GSA", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(nmea::SentenceTag(c.line, c.type), c.expected) << Utf8(c.line);
}

TEST(NmeaFieldsTest, WrappingCommaStartsOverAfterAMiss) {
  struct Case {
    const wchar_t* sentence;
    int k;
    int expected;
  };
  const Case cases[] = {
      {L"$GPRMC,1,2", 1, 6},
      {L"$GPRMC,1,2", 2, 8},
      {L"$GPRMC,1,2", 3, -1},
      {L"$GPRMC,1,2", 4, 6},  // after the miss the search starts over
      {L",a,b", 1, 2},         // the first search starts at the second character
      {L",a,b", 3, 0},         // and after a miss at the first
      {L"", 1, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(nmea::WrappingComma(c.sentence, c.k), c.expected) << Utf8(c.sentence) << " k " << c.k;
  // Ten commas: the 15th search lands where the 4th does (the DOPs of a short GSA).
  const wchar_t* tenCommas = L"$GPGSA,1,2,3,4,5,6,7,8,9,10*00";
  EXPECT_EQ(nmea::WrappingComma(tenCommas, 10), 24);
  EXPECT_EQ(nmea::WrappingComma(tenCommas, 11), -1);
  EXPECT_EQ(nmea::WrappingComma(tenCommas, 15), nmea::WrappingComma(tenCommas, 4));
}

TEST(NmeaFieldsTest, SliceClampsToTheText) {
  struct Case {
    const wchar_t* sentence;
    int open, close;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {L"$GPRMC,123519,A*6A", 6, 13, L"123519"},
      {L"$GPRMC,,A*6A", 6, 7, L""},
      {L"$GPRMC,123519", -1, 6, L"$GPRMC"},  // an open before the text: from its start
      {L"$GPRMC,123519", 6, -1, L""},        // a close before the open: nothing
      {L"$GPRMC,123519", 6, 99, L"123519"},  // past the end: to the end
      {L"$GPRMC,123519", 20, 30, L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nmea::Slice(c.sentence, c.open, c.close), c.expected) << Utf8(c.sentence) << " " << c.open << ".." << c.close;
  }
}

}  // namespace
