#include "reception/sentence_dispatch.h"

#include "link/receiver_interface.h"
#include "platform/events/waits.h"
#include "reception/fix_text.h"
#include "reception/nmea_decoder.h"
#include "reception/receiver_state.h"

namespace reception {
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

// The text handed to the decoder. Deliberate: a GP sentence goes on as the
// whole line, as it always has; another talker's from its "$" on, so that
// bytes of another protocol before it on the same line (u-blox receivers mix
// in UBX frames) do not shift its fields.
std::wstring_view SentenceOf(std::wstring_view line, int tag) {
  return line.substr(std::size_t(tag) + 1, 2) == kGpsTalker ? line : line.substr(std::size_t(tag));
}

// The fix type a GPS-only receiver's GSA has always shown: scanf's "%c,%d"
// reads it after a mode of one character only; 0 (the fix text stays) when
// it is not read.
int GpsOnlyFixType(const nmea::Gsa& gsa) { return gsa.mode && gsa.fixType ? gsa.fixType->value : 0; }

}  // namespace

void SentenceDispatch::DispatchLine(const CString& line) {
  // The GSAs of one epoch come in a row; any other line ends it.
  if (!RouteLine(line)) g_sky.EndGsaRun();
}

bool SentenceDispatch::RouteLine(const CString& line) {
  const std::wstring_view text = line.str();
  if (Holds(line, kRestartTag)) {
    TakeRestart();
    return false;
  }
  if (const int tag = nmea::SentenceTag(text, kGgaType); tag >= 0) {
    TakeGga(text, tag);
    return false;
  }
  if (const int tag = nmea::SentenceTag(text, kGsaType); tag >= 0) {
    TakeGsa(text, tag);
    return true;
  }
  if (const int tag = nmea::SentenceTag(text, kGsvType); tag >= 0) {
    TakeGsv(text, tag);
    return false;
  }
  if (const int tag = nmea::SentenceTag(text, kRmcType); tag >= 0) {
    g_navigation = nmea::DecodeRmc(SentenceOf(text, tag));
    return false;
  }
  if (const int tag = nmea::SentenceTag(text, kGstType); tag >= 0) {
    TakeGst(text.substr(std::size_t(tag)));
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

void SentenceDispatch::TakeRestart() {
  if (m_resetPending != 1) return;
  m_listener.ResetDisplay();
  Sleep(1000);
  m_resetPending = 0;
}

void SentenceDispatch::TakeGga(std::wstring_view line, int tag) {
  const nmea::Gga gga = nmea::DecodeGga(SentenceOf(line, tag));
  // An empty quality field: no suffix.
  g_dgpsSuffix = gga.quality == L'2' ? L"+DGPS" : L"";
  g_altitudeText = gga.altitude ? CString(*gga.altitude) : CString();
}

// The sky reads a sentence from its "$" (where a GP line with bytes before
// its "$" is decoded a second time).
void SentenceDispatch::TakeGsa(std::wstring_view line, int tag) {
  const std::wstring_view sentence = SentenceOf(line, tag);
  const std::wstring_view fromDollar = line.substr(std::size_t(tag));
  const nmea::Gsa gsa = nmea::DecodeGsa(sentence);
  g_dops = gsa.dops;
  const gnss::Talker talker = gnss::TalkerOf(fromDollar);
  const gnss::GsaReading reading =
      sentence.size() == fromDollar.size() ? g_sky.TakeGsa(talker, gsa) : g_sky.TakeGsa(talker, nmea::DecodeGsa(fromDollar));
  TakeFixType(g_sky.SpeaksBeyondGps() ? reading.fixToShow : GpsOnlyFixType(gsa));
  m_listener.ShowGsa(gsa);
  // The line that first reports a fix is not counted. Deliberate: a GP-only
  // receiver sends one GSA a second and each counts; one of several
  // constellations sends a GSA per constellation, and its epochs count.
  if (g_fixSeen == 0 && (!g_sky.SpeaksBeyondGps() || g_sky.StartedEpoch())) ++g_noFixGsaCount;
}

// GST speaks for latitude, longitude and altitude; what other protocols
// estimate (horizontal, vertical) stays.
void SentenceDispatch::TakeGst(std::wstring_view sentence) {
  const reception::ErrorEstimates gst = nmea::DecodeGst(sentence);
  g_errorEstimates.latitude = gst.latitude;
  g_errorEstimates.longitude = gst.longitude;
  g_errorEstimates.altitude = gst.altitude;
}

void SentenceDispatch::TakeGsv(std::wstring_view line, int tag) {
  const std::wstring_view sentence = SentenceOf(line, tag);
  const std::wstring_view fromDollar = line.substr(std::size_t(tag));
  const nmea::Gsv gsv = nmea::DecodeGsv(sentence);
  const gnss::Talker talker = gnss::TalkerOf(fromDollar);
  if (sentence.size() == fromDollar.size()) {
    g_sky.TakeGsv(talker, gsv);
  } else {
    g_sky.TakeGsv(talker, nmea::DecodeGsv(fromDollar));
  }
  m_listener.ShowGsv(gsv);
}

}  // namespace reception
