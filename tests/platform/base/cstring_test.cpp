// Text conversions at the edges: what comes from files may be any bytes.
#include <gtest/gtest.h>

#include "platform/base/cstring.h"
#include "platform/system/registry_file.h"

namespace {

// Formats of one integer are written without the C library, exactly as it writes them.
TEST(CStringTest, OneIntegerIsFormattedAsTheCLibraryDoes) {
  for (const wchar_t* format : {L"%d", L"%2d", L"%02d", L"%5d", L"%05d", L"%1d", L"%01d", L"%0d"}) {
    for (int value : {0, 5, -5, 12, -12, 123, -123, 99999, -2147483647 - 1, 2147483647}) {
      wchar_t expected[64];
      std::swprintf(expected, 64, format, value);
      EXPECT_EQ(CString::Formatted(format, value), CString(expected)) << CString(format).ToUtf8() << " " << value;
    }
  }
}

TEST(CStringTest, MalformedUtf8KeepsTheCharactersAfterIt) {
  struct Case {
    const char* bytes;
    const wchar_t* text;
  } cases[] = {
      {"a\xC3\xA4z", L"a\u00E4z"},         // well formed
      {"\xCA\"x", L"\u00CA\"x"},           // lead byte without its continuation
      {"\xE2\x82", L"\u00E2\u0082"},       // cut short at the end
      {"\x80q", L"\u0080q"},               // stray continuation byte
      {"\xF8\x88\x80\x80\x80", L"\u00F8\u0088\u0080\u0080\u0080"},
  };
  for (const Case& c : cases) EXPECT_EQ(CString::FromUtf8(c.bytes).str(), std::wstring(c.text)) << c.bytes;
}

// Found by the hive fuzzer: an odd run of lead bytes in a value name swallowed
// the closing quote, and the hive changed on its next write.
TEST(CStringTest, HiveWithANonUtf8NameIsStableThroughWriteAndRead) {
  const std::string text =
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_USERS\\Tolm_test]\r\n\"a\xCA\xCA\xCA\"=\"text\"\r\n";
  const auto hive = platform::ParseHive(text);
  EXPECT_EQ(platform::ParseHive(platform::FormatHive(hive)), hive);
}

}  // namespace
