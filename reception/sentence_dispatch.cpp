// Routes one received line by what it contains; the first match decides.
#include "link/receiver_interface.h"
#include "pages/status/cn_page.h"
#include "platform/system/clock.h"
#include "reception/receiver_state.h"

namespace {

struct StoredLine {
  const wchar_t* tag;
  CString* target;
};

// Lines kept whole for the pages that read them, after the parsed sentences.
const StoredLine kStoredLines[] = {
    {kRmcTag, &g_lastRmc},
    {kFirmwareVersionTag, &g_versionReply},
    {kFirmwareDateTag, &g_dateReply},
    {kSbasModeTag, &g_sbasModeReply},
    {kSbasPrnTag, &g_sbasPrnReply},
    {kLowPowerTag, &g_lowPowerReply},
    {kOnTimeTag, &g_onTimeReply},
    {kLpIntervalTag, &g_lpIntervalReply},
};

bool Holds(const CString& line, const wchar_t* tag) { return line.Find(tag) >= 0; }

}  // namespace

void CCnPage::DispatchLine(const CString& line) {
  if (Holds(line, kRestartTag)) {
    if (m_resetPending == 1) {
      ResetDisplay();
      Sleep(1000);
      m_resetPending = 0;
    }
    return;
  }
  if (Holds(line, kGgaTag)) {
    ParseGga(line);
    return;
  }
  if (Holds(line, kGsaTag)) {
    g_lastGsa = line;
    ParseGsa(line);
    // The line that first reports a fix is not counted.
    if (g_fixSeen == 0) ++g_noFixGsaCount;
    return;
  }
  if (Holds(line, kGsvTag)) {
    ParseGsv(line);
    return;
  }
  for (const StoredLine& stored : kStoredLines) {
    if (Holds(line, stored.tag)) {
      *stored.target = line;
      return;
    }
  }
}
