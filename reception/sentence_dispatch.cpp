#include "reception/sentence_dispatch.h"

#include "link/checksums.h"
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

// The fix type a GPS-only receiver's GSA has always shown: scanf's "%c,%d"
// reads it after a mode of one character only; 0 (the fix text stays) when
// it is not read.
int GpsOnlyFixType(const nmea::Gsa& gsa) { return gsa.mode && gsa.fixType ? gsa.fixType->value : 0; }

}  // namespace

void SentenceDispatch::DispatchLine(const CString& line) {
  // The GSAs of one epoch come in a row; any other line ends it.
  if (!RouteLine(line)) g_sky.EndGsaRun();
}

// The sentences decoded, in the order they are looked for.
const SentenceDispatch::Decoded SentenceDispatch::kDecoded[] = {
    {kGgaType, &SentenceDispatch::TakeGga}, {kGsaType, &SentenceDispatch::TakeGsa},
    {kGsvType, &SentenceDispatch::TakeGsv}, {kRmcType, &SentenceDispatch::TakeRmc},
    {kGstType, &SentenceDispatch::TakeGst}, {kGnsType, &SentenceDispatch::TakeGns},
    {kGllType, &SentenceDispatch::TakeGll}, {kZdaType, &SentenceDispatch::TakeZda},
};

bool SentenceDispatch::RouteLine(const CString& line) {
  const std::wstring_view text = line.str();
  if (Holds(line, kRestartTag)) {
    TakeRestart();
    return false;
  }
  for (const Decoded& decoded : kDecoded) {
    const int tag = nmea::SentenceTag(text, decoded.type);
    if (tag < 0) continue;
    // Mended: a sentence is read from its own "$", wherever in the line it
    // starts, and not at all when the checksum it carries does not match
    // (a line broken by noise, or cut short with another sentence glued
    // on, showed satellites no sentence listed). It stays in the message log.
    const std::wstring_view sentence = text.substr(std::size_t(tag));
    if (CheckCarriedChecksum(sentence) == CarriedChecksum::kWrong) return false;
    (this->*decoded.take)(sentence);
    return decoded.type == kGsaType;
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

void SentenceDispatch::TakeGga(std::wstring_view sentence) {
  const nmea::Gga gga = nmea::DecodeGga(sentence);
  // An empty quality field: no suffix.
  g_dgpsSuffix = gga.quality == L'2' ? L"+DGPS" : L"";
  g_altitudeText = gga.altitude ? CString(*gga.altitude) : CString();
  m_sources.TakeGga(gga);
}

void SentenceDispatch::TakeGsa(std::wstring_view sentence) {
  const nmea::Gsa gsa = nmea::DecodeGsa(sentence);
  g_dops = gsa.dops;
  const gnss::GsaReading reading = g_sky.TakeGsa(gnss::TalkerOf(sentence), gsa);
  TakeFixType(g_sky.SpeaksBeyondGps() ? reading.fixToShow : GpsOnlyFixType(gsa));
  m_sources.TakeGsa();
  m_listener.ShowGsa(gsa);
  // The line that first reports a fix is not counted. Deliberate: a GP-only
  // receiver sends one GSA a second and each counts; one of several
  // constellations sends a GSA per constellation, and its epochs count.
  if (g_fixSeen == 0 && (!g_sky.SpeaksBeyondGps() || g_sky.StartedEpoch())) ++g_noFixGsaCount;
}

void SentenceDispatch::TakeGsv(std::wstring_view sentence) {
  const nmea::Gsv gsv = nmea::DecodeGsv(sentence);
  g_sky.TakeGsv(gnss::TalkerOf(sentence), gsv);
  m_listener.ShowGsv(gsv);
}

void SentenceDispatch::TakeRmc(std::wstring_view sentence) { m_sources.TakeRmc(nmea::DecodeRmc(sentence)); }

void SentenceDispatch::TakeGst(std::wstring_view sentence) { g_errorEstimates.TakeGst(nmea::DecodeGst(sentence)); }

void SentenceDispatch::TakeGns(std::wstring_view sentence) { m_sources.TakeGns(nmea::DecodeGns(sentence)); }

void SentenceDispatch::TakeGll(std::wstring_view sentence) { m_sources.TakeGll(nmea::DecodeGll(sentence)); }

void SentenceDispatch::TakeZda(std::wstring_view sentence) { m_sources.TakeZda(nmea::DecodeZda(sentence)); }

}  // namespace reception
