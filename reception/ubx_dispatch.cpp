#include "reception/ubx_dispatch.h"

#include "reception/fix_text.h"
#include "reception/message_log.h"
#include "reception/receiver_state.h"

namespace reception {
namespace {

CString AltitudeText(std::optional<double> metres) {
  return metres ? CString::Formatted(L"%.1f", *metres) : CString();
}

}  // namespace

void UbxDispatch::StartSession() {
  m_pvtSeen = false;
  m_satSeen = false;
  m_fixType = 1;
  m_countedEpoch.reset();
}

void UbxDispatch::DispatchFrame(const ubx::Frame& frame) {
  LogLine(CString::FromUtf8("UBX " + ubx::MessageName(frame.messageClass, frame.id) + " " +
                            std::to_string(frame.payload.size())));
  // Whatever comes between them, the GSAs of an epoch have ended.
  g_sky.EndGsaRun();
  if (frame.messageClass != ubx::kNav) return;
  const std::span<const BYTE> payload = frame.payload;
  switch (frame.id) {
    case ubx::kNavPvt:
      if (const auto pvt = ubx::DecodeNavPvt(payload)) TakePvt(*pvt);
      break;
    case ubx::kNavDop:
      if (const auto dop = ubx::DecodeNavDop(payload)) g_dops = dop->dops;
      break;
    case ubx::kNavSat:
      if (const auto sky = ubx::DecodeNavSat(payload)) TakeSky(gnss::SignalSource::kUbxNavSat, *sky);
      break;
    case ubx::kNavSig:
      if (const auto sky = ubx::DecodeNavSig(payload)) TakeSky(gnss::SignalSource::kUbxNavSig, *sky);
      break;
    case ubx::kNavSvInfo:
      if (const auto sky = ubx::DecodeNavSvInfo(payload)) TakeSky(gnss::SignalSource::kUbxNavSvInfo, *sky);
      break;
    default:
      if (m_pvtSeen) break;
      if (frame.id == ubx::kNavSol) {
        if (const auto sol = ubx::DecodeNavSol(payload)) TakeSol(*sol);
      } else if (frame.id == ubx::kNavPosLlh) {
        if (const auto position = ubx::DecodeNavPosLlh(payload)) TakePosLlh(*position);
      } else if (frame.id == ubx::kNavVelNed) {
        if (const auto velocity = ubx::DecodeNavVelNed(payload)) {
          g_navigation.motion = m_fixType > 1 ? velocity->motion : Motion{};
        }
      } else if (frame.id == ubx::kNavTimeUtc) {
        if (const auto time = ubx::DecodeNavTimeUtc(payload)) TakeTime(*time);
      } else if (frame.id == ubx::kNavTimeGps) {
        if (const auto time = ubx::DecodeNavTimeGps(payload)) TakeTime(*time);
      }
      break;
  }
}

// Like an RMC, a NAV-PVT replaces the whole navigation: what it leaves
// absent shows as 0.
void UbxDispatch::TakePvt(const ubx::NavPvt& pvt) {
  m_pvtSeen = true;
  g_navigation = pvt.navigation;
  g_altitudeText = AltitudeText(pvt.altitude);
  g_dops.pdop = pvt.pdop;
  g_errorEstimates.horizontal = pvt.horizontalAccuracy;
  g_errorEstimates.vertical = pvt.verticalAccuracy;
  TakeFix(pvt.fix, pvt.iTow);
  m_listener.ShowReport();
}

void UbxDispatch::TakeSol(const ubx::NavSol& sol) {
  g_navigation.latitude = sol.place ? sol.place->latitude : Axis{};
  g_navigation.longitude = sol.place ? sol.place->longitude : Axis{};
  g_navigation.motion = sol.motion;
  if (!sol.place) g_altitudeText.Empty();
  g_dops.pdop = sol.pdop;
  TakeFix(sol.fix, sol.iTow);
  m_listener.ShowReport();
}

void UbxDispatch::TakePosLlh(const ubx::NavPosLlh& position) {
  const bool fixed = m_fixType > 1;
  g_navigation.latitude = fixed ? position.place.latitude : Axis{};
  g_navigation.longitude = fixed ? position.place.longitude : Axis{};
  g_altitudeText = AltitudeText(fixed ? std::optional(position.altitude) : std::nullopt);
  if (!fixed) return;
  g_errorEstimates.horizontal = position.horizontalAccuracy;
  g_errorEstimates.vertical = position.verticalAccuracy;
}

// A time the receiver does not know yet leaves the one shown.
void UbxDispatch::TakeTime(const ubx::NavTime& time) {
  if (time.time) g_navigation.time = *time.time;
  if (time.date) g_navigation.date = *time.date;
}

void UbxDispatch::TakeSky(gnss::SignalSource source, const ubx::SkyReport& report) {
  g_sky.TakeSignals(source, report.listed);
  m_satSeen = m_satSeen || source == gnss::SignalSource::kUbxNavSat;
  if (source != gnss::SignalSource::kUbxNavSig || !m_satSeen) g_sky.TakeUsed(report.used);
  m_listener.ShowReport();
}

// The line that first reports a fix is not counted, as with GSA; an epoch
// counts once whichever of its messages tells the fix.
void UbxDispatch::TakeFix(const ubx::Fix& fix, ubx::TimeOfWeek epoch) {
  m_fixType = fix.type;
  g_dgpsSuffix = fix.differential ? L"+DGPS" : L"";
  TakeFixType(fix.type);
  if (g_fixSeen == 0 && m_countedEpoch != epoch) ++g_noFixGsaCount;
  m_countedEpoch = epoch;
}

}  // namespace reception
