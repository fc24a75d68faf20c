// One received line through the GGA, GSA and GSV parsers of a shown GPS
// Status page (each parser draws or pumps as it does in a session).
#include <cstddef>
#include <cstdint>

#include "fuzz/headless.h"
#include "pages/status/cn_page.h"
#include "reception/receiver_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CCnPage& page = fuzzing::ShownPage<CCnPage>();
  const CString line = fuzzing::BytesAsText(data, size);
  g_fixSeen = size % 2;  // both branches of the fix-type-1 pause
  page.ParseGga(line);
  page.ParseGsa(line);
  page.ParseGsv(line);
  return 0;
}
