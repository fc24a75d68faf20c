// A reader of one JSON text (RFC 8259) into a tree of values, for reports
// that come as JSON lines (gpsd's). Strict: anything but one whole value
// with blanks around it is no document. Bounded whatever it is given:
// nesting deeper than kMaxDepth, or more than kMaxValues values, is no
// document either, so a line costs memory in proportion to its length and
// the reading's depth stays small.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace json {

inline constexpr int kMaxDepth = 16;
inline constexpr std::size_t kMaxValues = 8192;

struct Member;

struct Value {
  enum class Kind { kNull, kBoolean, kNumber, kString, kArray, kObject };

  Kind kind = Kind::kNull;
  bool boolean = false;
  double number = 0;
  std::wstring text;            // a string's characters, its escapes resolved
  std::vector<Value> items;     // an array's
  std::vector<Member> members;  // an object's, in their order (Member is complete below)

  // The member `name` of an object (the first, when it is there twice);
  // nullptr when there is none or this is no object.
  const Value* Find(std::wstring_view name) const;
  // The value when it is of that kind, else nothing.
  std::optional<double> AsNumber() const;
  std::optional<bool> AsBoolean() const;
  const std::wstring* AsString() const;
  const std::vector<Value>* AsArray() const;
};

struct Member {
  std::wstring name;
  Value value;
};

// The value `text` holds; nothing when it is not one whole JSON value within
// the bounds. Numbers out of a double's range are no JSON here either.
std::optional<Value> Parse(std::wstring_view text);

}  // namespace json
