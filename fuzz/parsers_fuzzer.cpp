// Received lines (the input cut at line feeds) through the NMEA decoder, as
// every sentence type it reads, and through the dispatch of a shown GPS
// Status page, which applies them and draws or pumps as in a session. A run
// of lines reaches the multi-constellation table as well as the GPS-only
// rows: each input starts from the GPS-only path, and a line of another
// talker switches it over. Each line is also one of gpsd's reports, decoded
// and applied to the same page as in a stream through gpsd.
#include <cstddef>
#include <cstdint>

#include "fuzz/headless.h"
#include "pages/status/cn_page.h"
#include "reception/gpsd_reports.h"
#include "reception/nmea_decoder.h"
#include "reception/receiver_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CCnPage& page = fuzzing::ShownPage<CCnPage>();
  page.ResetDisplay();
  page.Reception().Dispatch().StartSession();
  g_fixSeen = size % 2;  // both branches of the fix-type-1 pause
  const CString text = fuzzing::BytesAsText(data, size);
  reception::GpsdReports reports(page);
  reports.StartSession();
  reports.Take(L"{\"class\":\"VERSION\"}");
  for (int start = 0; start <= text.GetLength();) {
    const int lineFeed = text.Find(L'\n', start);
    const int end = lineFeed < 0 ? text.GetLength() : lineFeed;
    const CString line = text.Mid(start, end - start);
    nmea::DecodeGga(line.str());
    nmea::DecodeGsa(line.str());
    nmea::DecodeGsv(line.str());
    nmea::DecodeRmc(line.str());
    nmea::DecodeGns(line.str());
    nmea::DecodeGll(line.str());
    nmea::DecodeZda(line.str());
    nmea::DecodeGst(line.str());
    page.Reception().Dispatch().DispatchLine(line);
    reports.Take(line);
    start = end + 1;
  }
  return 0;
}
