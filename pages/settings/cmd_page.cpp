#include "pages/settings/cmd_page.h"

#include <iterator>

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

using namespace sbas_dialog;

namespace {

struct PresetSatellite {
  unsigned prn;
  const wchar_t* label;  // as the list and the state field name it
};

// List indices 2 to 5, in list order.
constexpr PresetSatellite kPresets[] = {
    {120, L"PRN120(EGNOS)"},
    {131, L"PRN131(EGNOS)"},
    {122, L"PRN122(WAAS)"},
    {134, L"PRN134(WAAS)"},
};
constexpr int kFirstPresetIndex = 2;

constexpr UINT kLowestPrn = 120;
constexpr UINT kHighestPrn = 138;

}  // namespace

CCmdPage::CCmdPage() : CRefreshingPage(IDD_SBAS) {}
CCmdPage::~CCmdPage() = default;

void CCmdPage::DoDataExchange(CDataExchange* dx) {
  CRefreshingPage::DoDataExchange(dx);
  DDX_Control(dx, IDC_SBAS_LIST, m_sbasCombo);
  DDX_Control(dx, IDC_APPLY, m_applyButton);
  DDX_Control(dx, IDC_PRN, m_prnEdit);
  DDX_Text(dx, IDC_STATUS, m_status);
  DDX_Text(dx, IDC_SBAS_STATE, m_sbasState);
  DDX_Text(dx, IDC_PRN, m_prn);
}

BOOL CCmdPage::OnInitDialog() {
  CRefreshingPage::OnInitDialog();
  m_sbasCombo.SetCurSel(0);
  UpdateData(FALSE);
  return TRUE;
}

void CCmdPage::QueryReceiver() { SendCommand(sirf::SbasQuery()); }

// The status of a command sent before shows no longer.
void CCmdPage::ResetView() {
  m_status.Empty();
  UpdateData(FALSE);
}

BOOL CCmdPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  static const CommandEntry<CCmdPage> kCommands[] = {
      {IDC_APPLY, BN_CLICKED, &CCmdPage::OnApplyButton},
      {IDC_SBAS_LIST, CBN_SELCHANGE, &CCmdPage::OnSelchangeSbas},
      {IDC_PRN, EN_CHANGE, &CCmdPage::OnChangePrn},
  };
  return DispatchCommand(this, kCommands, wParam) || CRefreshingPage::OnCommand(wParam, lParam);
}

void CCmdPage::OnSelchangeSbas() {
  if (m_sbasCombo.GetCurSel() == kManualSetIndex) {
    m_prnEdit.SetReadOnly(FALSE);
    m_prnEdit.SetFocus();
  } else {
    m_prnEdit.SetReadOnly(TRUE);
  }
}

void CCmdPage::OnChangePrn() { UpdateData(TRUE); }

bool CCmdPage::ComposeCommand(int choice, CString& command) {
  if (choice == 0) {
    command = sirf::SbasOff();
    m_status = L"Set SBAS OFF!!";
  } else if (choice == 1) {
    command = sirf::SbasAuto();
    m_status = L"Set SBAS AUTO!!";
  } else if (choice >= kFirstPresetIndex && choice < kFirstPresetIndex + int(std::size(kPresets))) {
    const PresetSatellite& preset = kPresets[choice - kFirstPresetIndex];
    command = sirf::SbasSatellite(preset.prn);
    m_status = CString(L"Set SBAS ") + preset.label + L"!!";
  } else if (choice == kManualSetIndex) {
    if (m_prn < kLowestPrn || m_prn > kHighestPrn) {
      m_status = L"Please input range 120 to 138";
      return false;
    }
    command = sirf::SbasSatellite(m_prn);
    m_status = L"Manual Set!!";
  } else {
    return false;  // no choice made: nothing to send
  }
  return true;
}

void CCmdPage::OnApplyButton() {
  DisabledWhileSending busy(m_applyButton);
  CString command;
  if (ComposeCommand(m_sbasCombo.GetCurSel(), command)) {
    if (SendCommand(command)) {
      SendCommand(sirf::SbasQuery());
    } else {
      m_status = L"Command Error!!";
    }
  }
  UpdateData(FALSE);
}

void CCmdPage::ShowReceiverState() {
  const CString mode = ReplyWord(g_sbasModeReply);
  const CString prn = ReplyWord(g_sbasPrnReply);
  if (mode == L"OFF") {
    m_sbasState = L"OFF!!";
  } else if (mode == L"ON") {
    m_sbasState = L"AUTO!!";
  } else if (mode == L"EGNOS") {
    // The receiver reports every SBAS satellite, WAAS ones too, as EGNOS.
    m_sbasState = L"PRN" + prn + L"!!";
    for (const PresetSatellite& preset : kPresets) {
      if (prn == CString::Formatted(L"%u", preset.prn)) m_sbasState = CString(preset.label) + L"!!";
    }
  }
  // Any other word leaves the state as it was.
}

void CCmdPage::OnTimer(UINT_PTR id) {
  ShowReceiverState();
  UpdateData(FALSE);
  PumpMessages(*this);
  CRefreshingPage::OnTimer(id);
}
