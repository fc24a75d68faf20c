// The JSON reader on plain strings: what it makes of documents, and the
// texts it refuses, its bounds among them.
#include "reception/json_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/cstring.h"

namespace {

using json::Value;

std::string Utf8(std::wstring_view text) { return CString(text).ToUtf8(); }

TEST(JsonReaderTest, ReadsEveryKindOfValue) {
  const auto document = json::Parse(
      L" {\"class\":\"SKY\", \"n\": -1.5e2, \"ok\":true, \"no\" : false, \"none\":null,"
      L" \"list\":[0, {\"a\":[]}, \"x\"], \"empty\":{}}\r\n");
  ASSERT_TRUE(document);
  ASSERT_EQ(document->kind, Value::Kind::kObject);
  EXPECT_EQ(*document->Find(L"class")->AsString(), L"SKY");
  EXPECT_EQ(document->Find(L"n")->AsNumber(), -150.0);
  EXPECT_EQ(document->Find(L"ok")->AsBoolean(), true);
  EXPECT_EQ(document->Find(L"no")->AsBoolean(), false);
  EXPECT_EQ(document->Find(L"none")->kind, Value::Kind::kNull);
  const auto* list = document->Find(L"list")->AsArray();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 3u);
  EXPECT_EQ((*list)[0].AsNumber(), 0.0);
  EXPECT_EQ((*list)[1].Find(L"a")->AsArray()->size(), 0u);
  EXPECT_EQ((*list)[2].AsNumber(), std::nullopt) << "a string is no number";
  EXPECT_EQ(document->Find(L"empty")->members.size(), 0u);
  EXPECT_EQ(document->Find(L"missing"), nullptr);
  EXPECT_EQ((*list)[0].Find(L"class"), nullptr) << "a number has no members";
}

TEST(JsonReaderTest, StringsResolveTheirEscapes) {
  const struct {
    const wchar_t* text;
    std::wstring expected;
  } rows[] = {
      {L"\"a\\\"b\\\\c\\/d\"", L"a\"b\\c/d"},
      {L"\"\\b\\f\\n\\r\\t\"", L"\b\f\n\r\t"},
      {L"\"\\u00e9\\u0041\"", L"\u00e9A"},
      {L"\"\\ud83d\\ude00\"", L"\U0001F600"},  // a surrogate pair is one character
      {L"\"\\ud83dx\"", L"\uFFFDx"},           // half a pair is none
      {L"\"\\ude00\"", L"\uFFFD"},
  };
  for (const auto& row : rows) {
    const auto value = json::Parse(row.text);
    ASSERT_TRUE(value && value->AsString()) << Utf8(row.text);
    EXPECT_EQ(*value->AsString(), row.expected) << Utf8(row.text);
  }
  // The first of a repeated member counts.
  EXPECT_EQ(json::Parse(L"{\"a\":1,\"a\":2}")->Find(L"a")->AsNumber(), 1.0);
}

TEST(JsonReaderTest, RefusesWhatIsNotOneWholeValue) {
  for (const wchar_t* text : {
           L"", L"  ", L"{", L"{\"a\":1", L"{\"a\":1}}", L"{\"a\":1} x", L"{\"a\" 1}", L"{\"a\":1,}", L"[1,]",
           L"[1 2]", L"{a:1}", L"{'a':1}", L"\"open", L"\"tab\tinside\"", L"\"\\x\"", L"\"\\u12\"", L"tru",
           L"nul", L"01", L"-", L"1.", L".5", L"1e", L"+1", L"1e400", L"NaN", L"Infinity", L"0x10",
           L"{\"class\":\"TPV\"}{\"class\":\"SKY\"}",
       }) {
    EXPECT_FALSE(json::Parse(text)) << Utf8(text);
  }
}

TEST(JsonReaderTest, RefusesDocumentsBeyondItsBounds) {
  const auto nested = [](int depth) { return std::wstring(std::size_t(depth), L'[') + std::wstring(std::size_t(depth), L']'); };
  EXPECT_TRUE(json::Parse(nested(json::kMaxDepth)));
  EXPECT_FALSE(json::Parse(nested(json::kMaxDepth + 1)));
  EXPECT_FALSE(json::Parse(std::wstring(100000, L'[')));

  const auto many = [](std::size_t values) {
    std::wstring text = L"[";
    for (std::size_t i = 1; i < values; ++i) text += i > 1 ? L",0" : L"0";
    return text + L"]";
  };
  EXPECT_TRUE(json::Parse(many(json::kMaxValues)));
  EXPECT_FALSE(json::Parse(many(json::kMaxValues + 1)));
}

}  // namespace
