// Where sentence fields are found, on plain strings: the GPS Status parsers'
// rules and the Position page's, side by side where they part.
#include "reception/sentence_fields.h"

#include <gtest/gtest.h>

namespace {

struct CommaCase {
  const wchar_t* line;
  int n;
  int from;
  int expected;
};

TEST(SentenceFieldsTest, CommaAfterCountsFromTheFirstCharacterAndStopsAtAMiss) {
  const CommaCase cases[] = {
      {L"$GPGGA,1,2", 1, -1, 6},
      {L"$GPGGA,1,2", 2, -1, 8},
      {L"$GPGGA,1,2", 3, -1, -1},  // fewer commas: no wrap
      {L",x,y", 1, -1, 0},         // a comma in the first place counts
      {L"$GPGSV,a,b,c,d,e", 4, 6, 14},
      {L"$GPGSV,a,b,c,d,e", 4, 12, -1},
      {L"", 1, -1, -1},
  };
  for (const CommaCase& c : cases) {
    EXPECT_EQ(fields::CommaAfter(c.line, c.n, c.from), c.expected)
        << CString(c.line).ToUtf8() << " n " << c.n << " from " << c.from;
  }
}

struct TextCase {
  const wchar_t* line;
  int n;
  const wchar_t* expected;
};

TEST(SentenceFieldsTest, TailRunsToTheLastStarAndIsEmptyWithoutOne) {
  const TextCase cases[] = {
      {L"$GPGSA,A,3,04,05*3C", 1, L"A,3,04,05"},
      {L"$GPGSA,A,3,04,05*3C", 3, L"04,05"},
      {L"$GPGSA,A,3*1,2*3C", 1, L"A,3*1,2"},  // the last "*" ends the list
      {L"$GPGSA,A,3,04,05", 1, L""},          // no "*"
      {L"$GPGSA*3C,A,3", 1, L""},             // "*" before the comma
      {L"$GPGSA,A*3C", 2, L""},               // no such comma
      {L"$GPGSA,*3C", 1, L""},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(fields::TailAfterComma(c.line, c.n), CString(c.expected)) << CString(c.line).ToUtf8() << " n " << c.n;
  }
  EXPECT_EQ(fields::TailAfter(L"$GPGSA,A*3C", -1), CString());
}

TEST(SentenceFieldsTest, FieldNeedsBothItsCommas) {
  const TextCase cases[] = {
      {L"$GPGGA,1,2,N,3,E,1,08,0.9,545.4,M,46.9,M,,*47", 9, L"545.4"},
      {L"$GPGGA,1,2,N,3,E,1,08,0.9,,M,46.9,M,,*47", 9, L""},
      {L"$GPGGA,1,2,N,3,E,1,08,0.9,545.4", 9, L""},  // no closing comma
      {L"$GPGGA,1,2", 9, L""},
      {L"$GPGGA,1,2*3F", 1, L"1"},                     // the "*" does not end a field
      {L"$GPGGA,1,2*3F,", 2, L"2*3F"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(fields::FieldAfterComma(c.line, c.n), CString(c.expected)) << CString(c.line).ToUtf8() << " n " << c.n;
  }
}

TEST(SentenceFieldsTest, CharAfterCommaIsTheNextCharacterWhateverItIs) {
  EXPECT_EQ(fields::CharAfterComma(L"$GPGGA,1,2,N,3,E,2,08", 6), L'2');
  EXPECT_EQ(fields::CharAfterComma(L"$GPGGA,1,2,N,3,E,,08", 6), L',');  // empty field: its closing comma
  EXPECT_EQ(fields::CharAfterComma(L"$GPGGA,1,2,N,3,E,", 6), L'\0');    // the line ends there
  EXPECT_EQ(fields::CharAfterComma(L"$GPGGA,1,2", 6), L'\0');
}

TEST(SentenceFieldsTest, SentenceTagIsTheTypeFromAKnownTalker) {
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
      {L"$GXRMC,1*00", L"RMC", -1},             // unknown talker
      {L"$GPGSAX", L"GSV", -1},
      {L"$GPRMC,1 $GAGGA,2", L"GGA", 9},        // anywhere on the line
      {L"$GP", L"GSA", -1},                      // cut short
      {L"$GLGS", L"GSA", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fields::SentenceTag(c.line, c.type), c.expected) << CString(c.line).ToUtf8();
  }
}

TEST(SentenceFieldsTest, FieldListRunsFromTheTagToTheLastStar) {
  using List = std::vector<CString>;
  EXPECT_EQ(fields::FieldList(L"$GPGSV,3,1,12,01,,083,*75"), (List{L"3", L"1", L"12", L"01", L"", L"083", L""}));
  EXPECT_EQ(fields::FieldList(L"$GPGSA,A*3,4*00"), (List{L"A*3", L"4"}));
  EXPECT_EQ(fields::FieldList(L"$GPGSA,*00"), (List{L""}));
  EXPECT_TRUE(fields::FieldList(L"$GPGSA,A,3").empty());  // no "*"
  EXPECT_TRUE(fields::FieldList(L"$GPGSA*00,A,3").empty());
  EXPECT_TRUE(fields::FieldList(L"").empty());
}

TEST(SentenceFieldsTest, ReadNumberTakesWholeIntegersOnly) {
  struct Case {
    const wchar_t* field;
    bool read;
    int value;
  };
  const Case cases[] = {
      {L"08", true, 8},          {L"-3", true, -3},         {L"+7", true, 7},
      {L"2147483647", true, 2147483647}, {L"-2147483648", true, -2147483647 - 1},
      {L"2147483648", false, 0}, {L"99999999999999999999", false, 0},
      {L"", false, 0},           {L"-", false, 0},          {L"1.5", false, 0},
      {L" 1", false, 0},         {L"12a", false, 0},
  };
  for (const Case& c : cases) {
    int value = 0;
    EXPECT_EQ(fields::ReadNumber(c.field, value), c.read) << CString(c.field).ToUtf8();
    EXPECT_EQ(value, c.value) << CString(c.field).ToUtf8();
  }
}

TEST(SentenceFieldsTest, WrappingCommaStartsOverAfterAMiss) {
  // Ten commas, at 6, 8, 10, ... 24.
  const CString tenCommas = L"$GPGSA,1,2,3,4,5,6,7,8,9,10*00";
  const CommaCase cases[] = {
      {L"$GPRMC,1,2", 1, 0, 6},
      {L"$GPRMC,1,2", 2, 0, 8},
      {L"$GPRMC,1,2", 3, 0, -1},
      {L"$GPRMC,1,2", 4, 0, 6},   // after the miss the search starts over
      {L",a,b", 1, 0, 2},          // the first search starts at the second character
      {L"", 1, 0, -1},
  };
  for (const CommaCase& c : cases) {
    EXPECT_EQ(fields::WrappingComma(c.line, c.n), c.expected) << CString(c.line).ToUtf8() << " k " << c.n;
  }
  EXPECT_EQ(fields::WrappingComma(tenCommas, 10), 24);
  EXPECT_EQ(fields::WrappingComma(tenCommas, 11), -1);
  EXPECT_EQ(fields::WrappingComma(tenCommas, 15), fields::WrappingComma(tenCommas, 4));  // the DOPs of a short GSA
  EXPECT_EQ(fields::CommaAfter(tenCommas, 15), -1);  // where the GPS Status rules give up
}

TEST(SentenceFieldsTest, SliceClampsToTheLine) {
  struct SliceCase {
    const wchar_t* line;
    int open, close;
    const wchar_t* expected;
  };
  const SliceCase cases[] = {
      {L"$GPRMC,123519,A*6A", 6, 13, L"123519"},
      {L"$GPRMC,,A*6A", 6, 7, L""},
      {L"$GPRMC,123519", -1, 6, L"$GPRMC"},       // an open before the line: from its start
      {L"$GPRMC,123519", 6, -1, L""},             // a close before the open: nothing
      {L"$GPRMC,123519", 6, 99, L"123519"},       // past the end: to the end
      {L"$GPRMC,123519", 20, 30, L""},
  };
  for (const SliceCase& c : cases) {
    EXPECT_EQ(fields::Slice(c.line, c.open, c.close), CString(c.expected))
        << CString(c.line).ToUtf8() << " " << c.open << ".." << c.close;
  }
}

}  // namespace
