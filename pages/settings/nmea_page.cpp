#include "pages/settings/nmea_page.h"

#include <cstdlib>
#include <iterator>

#include "link/gps_port.h"
#include "link/sirf_sentences.h"
#include "pages/settings/sending_button.h"
#include "platform/events/waits.h"
#include "platform/windows/data_exchange.h"
#include "reception/message_log.h"
#include "resources/resource.h"

using namespace protocol_dialog;

namespace {

struct RateMessage {
  const wchar_t* name;
  int initialRate;
};

// Indexed by the message number the rate sentence carries.
constexpr RateMessage kRateMessages[] = {
    {L"GGA", 1}, {L"GLL", 0}, {L"GSA", 1}, {L"GSV", 5}, {L"RMC", 1}, {L"VTG", 0},
};
constexpr int kMessageCount = int(std::size(kRateMessages));
constexpr int kHighestRate = 5;

constexpr DWORD kPauseBetweenRatesMs = 500;

constexpr wchar_t kSwitchQuestion[] = L"After switch to SiRF Binary Protocol,this program will be ended.";
// The receiver needs the time to change over before the program goes.
constexpr DWORD kPauseBeforeEndMs = 5000;

}  // namespace

CNmeaPage::CNmeaPage() : CPropertyPage(IDD_PROTOCOL) {}
CNmeaPage::~CNmeaPage() = default;

void CNmeaPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Control(dx, IDC_VTG_RATE, m_vtgCombo);
  DDX_Control(dx, IDC_RMC_RATE, m_rmcCombo);
  DDX_Control(dx, IDC_GSV_RATE, m_gsvCombo);
  DDX_Control(dx, IDC_GSA_RATE, m_gsaCombo);
  DDX_Control(dx, IDC_GLL_RATE, m_gllCombo);
  DDX_Control(dx, IDC_GGA_RATE, m_ggaCombo);
  DDX_Control(dx, IDC_SET_RATE, m_setRateButton);
  DDX_Text(dx, IDC_STATUS, m_status);
}

BOOL CNmeaPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_status.Empty();
  for (int message = 0; message < kMessageCount; ++message) {
    RateList(message).SetCurSel(kRateMessages[message].initialRate);
  }
  return TRUE;
}

BOOL CNmeaPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  static const CommandEntry<CNmeaPage> kCommands[] = {
      {IDC_SET_RATE, BN_CLICKED, &CNmeaPage::OnSetRate},
      {IDC_SWITCH_BINARY, BN_CLICKED, &CNmeaPage::OnSwitchBinary},
  };
  return DispatchCommand(this, kCommands, wParam) || CPropertyPage::OnCommand(wParam, lParam);
}

CComboBox& CNmeaPage::RateList(int messageNumber) {
  static constexpr CComboBox CNmeaPage::*kLists[kMessageCount] = {
      &CNmeaPage::m_ggaCombo, &CNmeaPage::m_gllCombo, &CNmeaPage::m_gsaCombo,
      &CNmeaPage::m_gsvCombo, &CNmeaPage::m_rmcCombo, &CNmeaPage::m_vtgCombo,
  };
  return this->*kLists[messageNumber];
}

void CNmeaPage::OnSetRate() {
  DisabledWhileSending busy(m_setRateButton);

  int rates[kMessageCount];
  bool anyOn = false;
  for (int message = 0; message < kMessageCount; ++message) {
    int rate = RateList(message).GetCurSel();
    // Mended: a list without a selection must not put a stray character into the sentence.
    if (rate < 0 || rate > kHighestRate) rate = 0;
    rates[message] = rate;
    anyOn = anyOn || rate != 0;
  }
  if (!anyOn) {
    m_status = L"Send Error - Can't all Zero!!";
    UpdateData(FALSE);
    return;
  }

  for (int message = 0; message < kMessageCount; ++message) {
    if (!SendCommand(sirf::OutputRate(message, rates[message]))) {
      m_status = L"Send Error!!";
      UpdateData(FALSE);
      return;
    }
    m_status.Format(L"Set %s change to %c", kRateMessages[message].name, wchar_t(L'0' + rates[message]));
    UpdateData(FALSE);
    Sleep(kPauseBetweenRatesMs);
  }
  m_status = L"Send OK!!";
  UpdateData(FALSE);
}

void CNmeaPage::OnSwitchBinary() {
  if (MessageBox(kSwitchQuestion, nullptr, MB_YESNO) != IDYES) return;
  if (SendCommand(sirf::SwitchToBinary())) {
    Sleep(kPauseBeforeEndMs);
    std::exit(1);
  }
  m_status = L"Switch Error!!";
  UpdateData(FALSE);
}
