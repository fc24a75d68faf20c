// The registry hive's text form both ways. The bytes as a file: whatever the
// reader makes of them, written and read back, is the same hive. The bytes as
// the registry calls' arguments (any key and value names, types and data): the
// hive they build is written and read back as it was.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/system/registry_file.h"

namespace {

// Mostly small code points (ASCII, Latin-1, the odd backslash or quote), now
// and then any 32-bit value: surrogates, past U+10FFFF, negative.
std::wstring Text(FuzzedDataProvider& in) {
  std::wstring text(in.ConsumeIntegralInRange<std::size_t>(0, 6), L'\0');
  for (wchar_t& c : text) {
    const auto pick = in.ConsumeIntegral<std::uint8_t>();
    c = wchar_t(pick < 0xF0 ? pick : in.ConsumeIntegral<std::uint32_t>());
  }
  return text;
}

platform::RegistryHive BuildHive(FuzzedDataProvider& in) {
  using namespace platform;
  RegistryHive hive;
  while (in.remaining_bytes() > 0) {
    const std::wstring path = NormalizeKeyPath(L"HKEY_USERS\\" + Text(in));
    platform::RegistryValue value{Text(in), in.ConsumeIntegral<DWORD>(), {}};
    value.data = in.ConsumeBytes<BYTE>(in.ConsumeIntegralInRange<std::size_t>(0, 12));
    if (path.empty()) continue;  // refused by RegCreateKeyExW too
    RegistryKey& key = hive.keys.try_emplace(FoldCase(path), RegistryKey{path, {}, {}}).first->second;
    const auto same = [&](const RegistryValue& v) { return FoldCase(v.name) == FoldCase(value.name); };
    if (std::none_of(key.values.begin(), key.values.end(), same)) key.values.push_back(std::move(value));
  }
  return hive;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto read = platform::ParseHive(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!(platform::ParseHive(platform::FormatHive(read)) == read)) std::abort();

  FuzzedDataProvider in(data, size);
  const auto built = BuildHive(in);
  if (!(platform::ParseHive(platform::FormatHive(built)) == built)) std::abort();
  return 0;
}
