// A Position page tick on whatever the store holds decoded from the latest
// RMC and GSA sentences: the input is split at its first line feed into the
// two.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/headless.h"
#include "pages/page_conventions.h"
#include "pages/position/date_page.h"
#include "reception/nmea_decoder.h"
#include "reception/receiver_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CDatePage& page = fuzzing::ShownPage<CDatePage>();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = std::min(input.find('\n'), size);
  g_navigation = nmea::DecodeRmc(fuzzing::BytesAsText(data, split).str()).navigation;
  g_dops = nmea::DecodeGsa(split < size ? fuzzing::BytesAsText(data + split + 1, size - split - 1).str() : L"").dops;
  page.SendMessage(WM_TIMER, kRefreshTimerId);
  return 0;
}
