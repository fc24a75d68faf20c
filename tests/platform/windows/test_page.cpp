#include "tests/platform/windows/test_page.h"

#include "platform/base/clock.h"
#include "platform/windows/gdi.h"

namespace platformtest {

void RegisterTestDialogs() {
  static const DialogTemplate alpha{
      kPageA,
      L"Alpha",
      135,
      141,
      {
          {IDC_GO, ControlKind::PushButton, L"Go", 2, 2, 30, 12},
          {IDC_NAME, ControlKind::Edit, L"", 40, 2, 60, 12},
          {IDC_PORTS, ControlKind::DropDownList, L"", 2, 16, 40, 30, CS_SORTED,
           {L"COM1", L"COM2", L"COM3", L"COM4", L"COM5", L"COM6", L"COM7", L"COM8", L"COM9"}},
          {IDC_BAR, ControlKind::ProgressBar, L"", 15, 32, 38, 6, CS_BORDER},
          {IDC_PLOT, ControlKind::OwnerDrawButton, L"Button1", 0, 40, 135, 40},
          {IDC_FIRST, ControlKind::RadioButton, L"First", 2, 82, 40, 10, CS_GROUP},
          {IDC_SECOND, ControlKind::RadioButton, L"Second", 44, 82, 40, 10},
          {IDC_THIRD, ControlKind::RadioButton, L"Third", 86, 82, 40, 10},
          {IDC_OTHER, ControlKind::RadioButton, L"Other", 2, 94, 40, 10, CS_GROUP},
          {IDC_COUNT, ControlKind::Edit, L"", 2, 106, 30, 12},
          {IDC_RATE, ControlKind::Edit, L"", 34, 106, 30, 12},
          {IDC_ANGLE, ControlKind::Edit, L"", 66, 106, 30, 12},
          {IDC_LOG, ControlKind::Edit, L"", 2, 120, 60, 20, CS_MULTILINE | CS_READONLY | CS_VSCROLL | CS_HSCROLL},
          {IDC_TITLE, ControlKind::PushButton, L"Set NMEA\nUpdate Rate", 66, 120, 50, 20},
          {IDC_HIDDEN, ControlKind::PushButton, L"FAC", 118, 120, 16, 12, CS_HIDDEN},
          {-1, ControlKind::GroupBox, L"DOP && Speed", 0, 80, 135, 26},
      }};
  static const DialogTemplate beta{kPageB, L"Beta", 135, 100, {{IDC_GO, ControlKind::PushButton, L"B", 2, 2, 30, 12}}};
  static const DialogTemplate gamma{kPageC, L"Gamma", 135, 100, {{IDC_GO, ControlKind::PushButton, L"C", 2, 2, 30, 12}}};
  for (const DialogTemplate* t : {&alpha, &beta, &gamma}) platform::RegisterDialogTemplate(t);
}

RecordingPage::RecordingPage(UINT templateId) : CPropertyPage(templateId) { RegisterTestDialogs(); }

BOOL RecordingPage::OnInitDialog() {
  events.push_back("init");
  return CPropertyPage::OnInitDialog();
}

BOOL RecordingPage::OnSetActive() {
  events.push_back("active");
  return CPropertyPage::OnSetActive();
}

BOOL RecordingPage::OnKillActive() {
  events.push_back("kill");
  return refuseToLeave ? FALSE : CPropertyPage::OnKillActive();
}

void RecordingPage::OnReset() {
  events.push_back("reset");
  CPropertyPage::OnReset();
}

void RecordingPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  if (!exchangeValues) return;
  DDX_Text(dx, IDC_NAME, name);
  DDX_Text(dx, IDC_COUNT, count);
  DDV_MinMaxInt(dx, count, 10, 1000);
  DDX_Text(dx, IDC_RATE, rate);
  DDX_Text(dx, IDC_ANGLE, angle);
  DDV_MinMaxDouble(dx, angle, -180.0, 180.0);
  DDX_Radio(dx, IDC_FIRST, choice);
}

BOOL RecordingPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = int(LOWORD(wParam));
  switch (HIWORD(wParam)) {
    case BN_CLICKED:
      events.push_back("click " + std::to_string(id));
      if (onClick) onClick(id);
      return TRUE;
    case EN_CHANGE: events.push_back("change " + std::to_string(id)); return TRUE;
    case EN_KILLFOCUS: events.push_back("leave " + std::to_string(id)); return TRUE;
    case CBN_SELCHANGE: events.push_back("select " + std::to_string(id)); return TRUE;
    default: return CPropertyPage::OnCommand(wParam, lParam);
  }
}

void RecordingPage::OnTimer(UINT_PTR id) {
  events.push_back("timer " + std::to_string(id) + " at " + std::to_string(platform::Clock::Now()));
  CPropertyPage::OnTimer(id);
}

void RecordingPage::OnPaint() {
  CPaintDC dc(this);
  events.push_back("paint");
}

}  // namespace platformtest
