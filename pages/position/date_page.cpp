#include "pages/position/date_page.h"

#include <cmath>

#include "pages/page_conventions.h"
#include "platform/windows/data_exchange.h"
#include "platform/windows/pump.h"
#include "reception/receiver_state.h"
#include "resources/resource.h"

using namespace position_dialog;

namespace {

using reception::Axis;

// Mended: a fraction of n digits stands for f / 10^n minutes; it was taken
// as four digits whatever its length, so "038" (three digits) counted 0.0038
// minutes instead of 0.038, up to 1.8 km wrong. Four digits are computed
// exactly as before (f x 0.000001 packed, f x 0.006 seconds).
double Packed(const Axis& axis) {
  const double fraction =
      axis.digits == 4 ? axis.fraction * 0.000001 : axis.fraction / std::pow(10.0, axis.digits) * 0.01;
  return axis.degrees.value_or(0) + axis.minutes.value_or(0) * 0.01 + fraction;
}

double Seconds(const Axis& axis) {
  return axis.digits == 4 ? axis.fraction * 0.006 : axis.fraction * 60.0 / std::pow(10.0, axis.digits);
}

// The packed number of an axis, negative unless its hemisphere is `positive`.
double Signed(const Axis& axis, wchar_t hemisphere, wchar_t positive) {
  return hemisphere == positive ? Packed(axis) : -Packed(axis);
}

}  // namespace

CDatePage::CDatePage() : CPropertyPage(IDD_POSITION) {}

void CDatePage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Control(dx, IDC_FIX, m_fixEdit);
  DDX_Control(dx, IDC_PDOP, m_pdopEdit);
  DDX_Control(dx, IDC_HDOP, m_hdopEdit);
  DDX_Control(dx, IDC_VDOP, m_vdopEdit);
  DDX_Control(dx, IDC_UTC_DATE, m_utcDateEdit);
  DDX_Control(dx, IDC_UTC_TIME, m_utcTimeEdit);
  DDX_Control(dx, IDC_LATITUDE, m_latitudeEdit);
  DDX_Control(dx, IDC_LONGITUDE, m_longitudeEdit);
  DDX_Control(dx, IDC_SPEED, m_speedEdit);
  DDX_Control(dx, IDC_COURSE, m_courseEdit);
  DDX_Control(dx, IDC_ALTITUDE, m_altitudeEdit);
}

BOOL CDatePage::OnSetActive() {
  SetTimer(kRefreshTimerId, kRefreshPeriodMs);
  return CPropertyPage::OnSetActive();
}

void CDatePage::OnTimer(UINT_PTR id) {
  ShowFixAndDop();
  ShowPositionAndTime();
  CPropertyPage::OnTimer(id);
}

// What the receiver did not report shows as 0 (the hemispheres as N and E).
void CDatePage::ShowFixAndDop() {
  m_fixEdit.SetWindowText(g_fixText);
  m_altitudeEdit.SetWindowText(g_altitudeText);
  m_pdopEdit.SetWindowText(CString::Formatted(L"%.1f", double(g_dops.pdop.value_or(0))));
  m_hdopEdit.SetWindowText(CString::Formatted(L"%.1f", double(g_dops.hdop.value_or(0))));
  m_vdopEdit.SetWindowText(CString::Formatted(L"%.1f", double(g_dops.vdop.value_or(0))));
  PumpMessages(*this);
}

void CDatePage::ShowPositionAndTime() {
  const reception::Navigation& now = g_navigation;
  const Axis& latitude = now.latitude;
  const Axis& longitude = now.longitude;
  const wchar_t north = latitude.hemisphere.value_or(L'N');
  const wchar_t east = longitude.hemisphere.value_or(L'E');
  g_latitude = Signed(latitude, north, L'N');
  g_longitude = Signed(longitude, east, L'E');

  // The device font drew "^" as the degree glyph; here the real sign stands in.
  m_latitudeEdit.SetWindowText(CString::Formatted(L"%02d\u00B0%02d'%02.02f'' %c", latitude.degrees.value_or(0),
                                                  latitude.minutes.value_or(0), Seconds(latitude), north));
  m_longitudeEdit.SetWindowText(CString::Formatted(L"%03d\u00B0%02d'%02.02f'' %c", longitude.degrees.value_or(0),
                                                   longitude.minutes.value_or(0), Seconds(longitude), east));

  // Deliberate: 1.8519648, not 1.852: the speeds shown have always used it.
  const float speed = float(double(now.motion.speedKnots.value_or(0)) * 1.8519648);
  m_speedEdit.SetWindowText(CString::Formatted(L"%.2f", double(speed)));
  m_courseEdit.SetWindowText(CString::Formatted(L"%.2f", double(now.motion.course.value_or(0))));

  const int day = now.date.day.value_or(0), month = now.date.month.value_or(0), year = now.date.year.value_or(0);
  g_utcDate = CString::Formatted(L"20%02d%02d%02d", year, month, day);
  m_utcDateEdit.SetWindowText(CString::Formatted(L"20%02d/%02d/%02d", year, month, day));
  const int hours = now.time.hours.value_or(0), minutes = now.time.minutes.value_or(0),
            seconds = now.time.seconds.value_or(0);
  g_utcTime = CString::Formatted(L"%02d%02d%02d", hours, minutes, seconds);
  m_utcTimeEdit.SetWindowText(CString::Formatted(L"%02d:%02d:%02d", hours, minutes, seconds));
  PumpMessages(*this);
}
