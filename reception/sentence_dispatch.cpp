// Routes one received line by what it contains; the first match decides.
// GGA, GSA, GSV and RMC are known by their type from any of the talkers in
// link/receiver_interface.h, so a GP-only stream takes the rows it always took.
#include "link/receiver_interface.h"
#include "pages/status/cn_page.h"
#include "platform/events/waits.h"
#include "reception/receiver_state.h"
#include "reception/sentence_fields.h"

namespace {

struct StoredLine {
  const wchar_t* tag;
  CString* target;
};

// Replies kept whole for the pages that read them, after the sentences.
const StoredLine kStoredLines[] = {
    {kFirmwareVersionTag, &g_versionReply},
    {kFirmwareDateTag, &g_dateReply},
    {kSbasModeTag, &g_sbasModeReply},
    {kSbasPrnTag, &g_sbasPrnReply},
    {kLowPowerTag, &g_lowPowerReply},
    {kOnTimeTag, &g_onTimeReply},
    {kLpIntervalTag, &g_lpIntervalReply},
};

bool Holds(const CString& line, const wchar_t* tag) { return line.Find(tag) >= 0; }

// Deliberate: a GP sentence goes on as the whole line, as it always has;
// another talker's from its "$" on, so that bytes of another protocol before
// it on the same line (u-blox receivers mix in UBX frames) do not shift its
// fields.
CString SentenceOf(const CString& line, int tag) {
  return line.Mid(tag + 1, 2) == CString(kGpsTalker) ? line : line.Mid(tag);
}

}  // namespace

void CCnPage::DispatchLine(const CString& line) {
  // The GSAs of one epoch come in a row; any other line ends it.
  if (!RouteLine(line)) m_sky.EndGsaRun();
}

bool CCnPage::RouteLine(const CString& line) {
  if (Holds(line, kRestartTag)) {
    if (m_resetPending == 1) {
      ResetDisplay();
      Sleep(1000);
      m_resetPending = 0;
    }
    return false;
  }
  if (const int tag = fields::SentenceTag(line, kGgaType); tag >= 0) {
    ParseGga(SentenceOf(line, tag));
    return false;
  }
  if (const int tag = fields::SentenceTag(line, kGsaType); tag >= 0) {
    const CString sentence = SentenceOf(line, tag);
    g_lastGsa = sentence;
    ParseGsa(sentence);
    // The line that first reports a fix is not counted. Deliberate: a GP-only
    // receiver sends one GSA a second and each counts; one of several
    // constellations sends a GSA per constellation, and its epochs count.
    if (g_fixSeen == 0 && (m_multiGnss == 0 || m_sky.StartedEpoch())) ++g_noFixGsaCount;
    return true;
  }
  if (const int tag = fields::SentenceTag(line, kGsvType); tag >= 0) {
    ParseGsv(SentenceOf(line, tag));
    return false;
  }
  if (const int tag = fields::SentenceTag(line, kRmcType); tag >= 0) {
    g_lastRmc = SentenceOf(line, tag);
    return false;
  }
  for (const StoredLine& stored : kStoredLines) {
    if (Holds(line, stored.tag)) {
      *stored.target = line;
      return false;
    }
  }
  return false;
}
