#include "pages/position/date_page.h"

#include <cmath>

#include "app/page_conventions.h"
#include "platform/windows/data_exchange.h"
#include "reception/receiver_state.h"
#include "reception/sentence_fields.h"
#include "resources/resource.h"

using namespace position_dialog;

using fields::Slice;
using fields::WrappingComma;

namespace {

// One axis of an RMC position, "ddmm.f,h" or "dddmm.f,h". Values the scan
// does not reach keep their start (0, the hemisphere letter given).
struct Axis {
  int degrees = 0;
  int minutes = 0;
  long long fraction = 0;  // the minutes fraction's digits as one number
  int digits = 0;          // how many digits it was written with
  wchar_t hemisphere = L'N';
};

// More digits than this are below a millimetre; they are not read.
constexpr int kFractionDigitsRead = 9;

// Reads an axis from `text` at `from`: degrees and minutes with the scan
// format given, then "." and the fraction, then "," and the hemisphere
// letter. The position after the letter, or -1 where the scan stopped.
// Mended: the fraction is read with as many digits as it has, so a receiver
// writing five digits (u-blox, ST) is no longer cut off after the fourth
// (a longitude of 0), and a minutes field without fraction ("4807" or
// "4807.") is read too.
int ScanAxis(const CString& text, int from, const wchar_t* degreesAndMinutes, Axis& axis) {
  int read = 0;
  const CString format = CString(degreesAndMinutes) + L"%n";
  if (ScanW(text.c_str() + from, format, &axis.degrees, &axis.minutes, &read) < 2) return -1;
  int at = from + read;
  if (at < text.GetLength() && text[at] == L'.') {
    for (++at; at < text.GetLength() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
      if (axis.digits == kFractionDigitsRead) continue;
      axis.fraction = axis.fraction * 10 + (text[at] - L'0');
      ++axis.digits;
    }
  }
  read = 0;
  if (ScanW(text.c_str() + at, L",%c%n", &axis.hemisphere, &read) < 1) return -1;
  return at + read;
}

// Mended: a fraction of n digits stands for f / 10^n minutes; it was taken
// as four digits whatever its length, so "038" (three digits) counted 0.0038
// minutes instead of 0.038, up to 1.8 km wrong. Four digits are computed
// exactly as before (f x 0.000001 packed, f x 0.006 seconds).
double Packed(const Axis& axis) {
  const double fraction =
      axis.digits == 4 ? axis.fraction * 0.000001 : axis.fraction / std::pow(10.0, axis.digits) * 0.01;
  return axis.degrees + axis.minutes * 0.01 + fraction;
}

double Seconds(const Axis& axis) {
  return axis.digits == 4 ? axis.fraction * 0.006 : axis.fraction * 60.0 / std::pow(10.0, axis.digits);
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

  Axis latitude{.hemisphere = L'N'};
  Axis longitude{.hemisphere = L'E'};
  const CString position = Slice(rmc, WrappingComma(rmc, 3), WrappingComma(rmc, 7));
  const int afterLatitude = ScanAxis(position, 0, L"%02d%02d", latitude);
  if (afterLatitude >= 0 && afterLatitude < position.GetLength() && position[afterLatitude] == L',') {
    ScanAxis(position, afterLatitude + 1, L"%03d%02d", longitude);
  }
  g_latitude = Packed(latitude);
  if (latitude.hemisphere != L'N') g_latitude = -g_latitude;
  g_longitude = Packed(longitude);
  if (longitude.hemisphere != L'E') g_longitude = -g_longitude;

  // The device font drew "^" as the degree glyph; here the real sign stands in.
  m_latitudeEdit.SetWindowText(CString::Formatted(L"%02d\u00B0%02d'%02.02f'' %c", latitude.degrees,
                                                  latitude.minutes, Seconds(latitude), latitude.hemisphere));
  m_longitudeEdit.SetWindowText(CString::Formatted(L"%03d\u00B0%02d'%02.02f'' %c", longitude.degrees,
                                                   longitude.minutes, Seconds(longitude), longitude.hemisphere));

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
