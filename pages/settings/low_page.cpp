#include "pages/settings/low_page.h"

#include "link/gps_port.h"
#include "link/sirf_sentences.h"
#include "pages/page_conventions.h"
#include "pages/settings/reply_words.h"
#include "pages/settings/sending_button.h"
#include "platform/windows/data_exchange.h"
#include "platform/windows/pump.h"
#include "reception/message_log.h"
#include "reception/receiver_state.h"
#include "resources/resource.h"

using namespace low_power_dialog;

namespace {

constexpr int kContinuousMode = 0;
constexpr int kTricklePowerMode = 1;

// At a 1-second update rate the receiver cannot stay on longer than 600 ms.
constexpr int kOneSecondRateIndex = 0;
constexpr int kLongestOnTimeIndexAtOneSecond = 4;

int OnTimeMs(int listIndex) { return (listIndex + 2) * 100; }
int IntervalMs(int listIndex) { return (listIndex + 1) * 1000; }

}  // namespace

CLowPage::CLowPage() : CRefreshingPage(IDD_LOWPOWER) {}
CLowPage::~CLowPage() = default;

void CLowPage::DoDataExchange(CDataExchange* dx) {
  CRefreshingPage::DoDataExchange(dx);
  DDX_Control(dx, IDC_APPLY, m_applyButton);
  DDX_Control(dx, IDC_UPDATE_RATE, m_updateRateCombo);
  DDX_Control(dx, IDC_ON_TIME, m_onTimeCombo);
  DDX_Radio(dx, IDC_CONTINUOUS, m_mode);
  DDX_Text(dx, IDC_LOW_POWER_STATE, m_lowPowerState);
  DDX_Text(dx, IDC_ON_TIME_STATE, m_onTimeState);
  DDX_Text(dx, IDC_INTERVAL_STATE, m_intervalState);
}

BOOL CLowPage::OnInitDialog() {
  CRefreshingPage::OnInitDialog();
  m_mode = kContinuousMode;
  m_updateRateCombo.SetCurSel(0);
  m_onTimeCombo.SetCurSel(0);
  EnableLists(FALSE);
  UpdateData(FALSE);
  return TRUE;
}

void CLowPage::QueryReceiver() { SendCommand(sirf::LowPowerQuery()); }

BOOL CLowPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  static const CommandEntry<CLowPage> kCommands[] = {
      {IDC_APPLY, BN_CLICKED, &CLowPage::OnApplyButton},
      {IDC_CONTINUOUS, BN_CLICKED, &CLowPage::OnContinuous},
      {IDC_TRICKLE_POWER, BN_CLICKED, &CLowPage::OnTricklePower},
  };
  return DispatchCommand(this, kCommands, wParam) || CRefreshingPage::OnCommand(wParam, lParam);
}

void CLowPage::EnableLists(BOOL enable) {
  m_updateRateCombo.EnableWindow(enable);
  m_onTimeCombo.EnableWindow(enable);
}

void CLowPage::OnContinuous() {
  EnableLists(FALSE);
  UpdateData(TRUE);
}

void CLowPage::OnTricklePower() {
  EnableLists(TRUE);
  UpdateData(TRUE);
}

bool CLowPage::TricklePowerChoiceValid() const {
  return !(m_updateRateCombo.GetCurSel() == kOneSecondRateIndex &&
           m_onTimeCombo.GetCurSel() > kLongestOnTimeIndexAtOneSecond);
}

CString CLowPage::TricklePowerSentence() const {
  return sirf::TricklePower(OnTimeMs(m_onTimeCombo.GetCurSel()), IntervalMs(m_updateRateCombo.GetCurSel()));
}

void CLowPage::OnApplyButton() {
  {
    DisabledWhileSending busy(m_applyButton);
    if (m_mode == kTricklePowerMode && !TricklePowerChoiceValid()) {
      MessageBox(L"Invalid TricklePower Settings", nullptr, MB_OK);
      return;
    }
    // Neither result is shown: the query's answer tells what the receiver took.
    if (m_mode == kContinuousMode) SendCommand(sirf::Continuous());
    if (m_mode == kTricklePowerMode) SendCommand(TricklePowerSentence());
    SendCommand(sirf::LowPowerQuery());
  }
  UpdateData(FALSE);
  PumpMessages(*this);
}

void CLowPage::OnTimer(UINT_PTR id) {
  m_lowPowerState = ReplyWord(g_lowPowerReply);
  m_intervalState = ReplyWord(g_lpIntervalReply);
  m_onTimeState = ReplyWord(g_onTimeReply);
  UpdateData(FALSE);
  PumpMessages(*this);
  CRefreshingPage::OnTimer(id);
}
