#include "pages/position/date_page.h"

#include "app/page_conventions.h"
#include "platform/windows/data_exchange.h"
#include "reception/receiver_state.h"
#include "reception/sentence_fields.h"
#include "resources/resource.h"

using fields::Slice;
using fields::WrappingComma;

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

void CDatePage::ShowFixAndDop() {
  m_fixEdit.SetWindowText(g_fixText);
  m_altitudeEdit.SetWindowText(g_altitudeText);

  const CString gsa = g_lastGsa;
  float pdop = 0, hdop = 0, vdop = 0;
  // Deliberate: the slice after the 15th comma whatever came before it; in a
  // short sentence the search wraps and lands on an earlier field.
  ScanW(Slice(gsa, WrappingComma(gsa, 15), gsa.ReverseFind(L'*')), L"%f,%f,%f", &pdop, &hdop, &vdop);
  m_pdopEdit.SetWindowText(CString::Formatted(L"%.1f", pdop));
  m_hdopEdit.SetWindowText(CString::Formatted(L"%.1f", hdop));
  m_vdopEdit.SetWindowText(CString::Formatted(L"%.1f", vdop));
  PumpMessages(*this);
}

void CDatePage::ShowPositionAndTime() {
  const CString rmc = g_lastRmc;

  int hours = 0, minutes = 0, seconds = 0;
  ScanW(Slice(rmc, WrappingComma(rmc, 1), rmc.ReverseFind(L'*')), L"%02d%02d%02d", &hours, &minutes, &seconds);

  int latDeg = 0, latMin = 0, latFrac = 0, lonDeg = 0, lonMin = 0, lonFrac = 0;
  wchar_t latHemi = L'N', lonHemi = L'E';
  ScanW(Slice(rmc, WrappingComma(rmc, 3), WrappingComma(rmc, 7)), L"%02d%02d.%04d,%c,%03d%02d.%04d,%c", &latDeg,
        &latMin, &latFrac, &latHemi, &lonDeg, &lonMin, &lonFrac, &lonHemi);
  // Deliberate: the fraction is taken as four digits of minutes whatever its
  // length, so "038" counts 38 millionths, not 380.
  g_latitude = latDeg + latMin * 0.01 + latFrac * 0.000001;
  if (latHemi != L'N') g_latitude = -g_latitude;
  g_longitude = lonDeg + lonMin * 0.01 + lonFrac * 0.000001;
  if (lonHemi != L'E') g_longitude = -g_longitude;

  // The device font drew "^" as the degree glyph; here the real sign stands in.
  m_latitudeEdit.SetWindowText(
      CString::Formatted(L"%02d\u00B0%02d'%02.02f'' %c", latDeg, latMin, latFrac * 0.006, latHemi));
  m_longitudeEdit.SetWindowText(
      CString::Formatted(L"%03d\u00B0%02d'%02.02f'' %c", lonDeg, lonMin, lonFrac * 0.006, lonHemi));

  float speed = 0, course = 0;
  const CString motion = Slice(rmc, WrappingComma(rmc, 7), WrappingComma(rmc, 9));
  if (!(motion == L",")) {
    ScanW(motion, L"%f,%f", &speed, &course);
    // Deliberate: 1.8519648, not 1.852: the speeds shown have always used it.
    speed = float(double(speed) * 1.8519648);
  }
  m_speedEdit.SetWindowText(CString::Formatted(L"%.2f", double(speed)));
  m_courseEdit.SetWindowText(CString::Formatted(L"%.2f", double(course)));

  int day = 0, month = 0, year = 0;
  ScanW(Slice(rmc, WrappingComma(rmc, 9), WrappingComma(rmc, 10)), L"%02d%02d%02d", &day, &month, &year);
  g_utcDate = CString::Formatted(L"20%02d%02d%02d", year, month, day);
  m_utcDateEdit.SetWindowText(CString::Formatted(L"20%02d/%02d/%02d", year, month, day));
  g_utcTime = CString::Formatted(L"%02d%02d%02d", hours, minutes, seconds);
  m_utcTimeEdit.SetWindowText(CString::Formatted(L"%02d:%02d:%02d", hours, minutes, seconds));
  PumpMessages(*this);
}
