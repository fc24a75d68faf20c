// The registry hive reader on any file contents; what it accepts must come
// back unchanged after one more write and read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/registry_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto hive = platform::ParseHive(text);
  if (!hive) return 0;
  const std::string written = platform::FormatHive(*hive);
  const auto again = platform::ParseHive(written);
  if (!again || platform::FormatHive(*again) != written) std::abort();
  return 0;
}
