#include "pages/status/cn_page.h"

#include <iterator>

#include "link/gps_port.h"
#include "platform/windows/data_exchange.h"
#include "platform/windows/pump.h"
#include "reception/receiver_state.h"
#include "resources/resource.h"

using namespace gps_status_dialog;

static_assert(std::size(kSlotIds) == CCnPage::kSlots);

namespace {

const CommandEntry<CCnPage> kCommands[] = {
    {IDC_OPEN, BN_CLICKED, &CCnPage::OnOpenButton},
    {IDC_CLOSE, BN_CLICKED, &CCnPage::OnCloseButton},
    {IDC_EXIT, BN_CLICKED, &CCnPage::OnExitButton},
    {IDC_RESET, BN_CLICKED, &CCnPage::OnResetButton},
    {IDC_FAC, BN_CLICKED, &CCnPage::OnFacButton},
    {IDC_BT, BN_CLICKED, &CCnPage::OnBtButton},
};

}  // namespace

CCnPage::CCnPage() : CPropertyPage(IDD_GPS_STATUS) {}

CCnPage::~CCnPage() = default;

BOOL CCnPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  return DispatchCommand(this, kCommands, wParam) || CPropertyPage::OnCommand(wParam, lParam);
}

void CCnPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  DDX_Control(dx, IDC_COM_LIST, m_comList);
  DDX_Control(dx, IDC_BAUD_LIST, m_baudList);
  DDX_Control(dx, IDC_OPEN, m_openButton);
  DDX_Control(dx, IDC_CLOSE, m_closeButton);
  DDX_Control(dx, IDC_RESET, m_resetButton);
  DDX_Control(dx, IDC_FAC, m_facButton);
  DDX_Control(dx, IDC_BT, m_btButton);
  DDX_Control(dx, IDC_FIX, m_fixEdit);
  DDX_Control(dx, IDC_VIEW_SV, m_viewSvEdit);
  DDX_Control(dx, IDC_ENGINEERING, m_engineeringEdit);
  for (int slot = 0; slot < kSlots; ++slot) {
    DDX_Control(dx, kSlotIds[slot].prn, m_prnFields[slot]);
    DDX_Control(dx, kSlotIds[slot].bar, m_bars[slot]);
    DDX_Control(dx, kSlotIds[slot].snr, m_snrFields[slot]);
  }
}

BOOL CCnPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_comList.SetCurSel(0);
  m_baudList.SetCurSel(0);
  g_engineeringMode = 0;
  LoadBaudSetting();
  LoadComSetting();
  ShowPortSources();
  m_reception.Dispatch().SetResetPending(0);
  ResetDisplay();
  return TRUE;
}

void CCnPage::ResetDisplay() {
  m_reception.ClearChunksWithoutNmea();
  g_fixSeen = 0;
  g_noFixGsaCount = 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    m_barCtrls[slot] = &m_bars[slot];
    m_snrEdits[slot] = &m_snrFields[slot];
    m_prnEdits[slot] = &m_prnFields[slot];
  }
  for (int slot = 0; slot < kSlots; ++slot) {
    m_prnEdits[slot]->SetWindowText(L"");
    m_snrEdits[slot]->SetWindowText(L"");
    ClearSignalBar(m_barCtrls[slot]);
  }
  m_viewSvEdit.SetWindowText(L"");
  m_fixEdit.SetWindowText(L"");
  g_gpsPort.SetBaudIndex(m_baudList.GetCurSel());
  for (int slot = 0; slot < kSlots; ++slot) {
    m_satPrn[slot] = 0;
    m_satElevation[slot] = 0;
    m_satAzimuth[slot] = 0;
    m_satSnr[slot] = 0;
    m_satSystem[slot] = gnss::System::kNone;
  }
  // A new session starts from a GPS-only receiver until it shows otherwise,
  // with none of the last receiver's estimates or tracks.
  g_sky.StartSession();
  g_skyTracks = {};
  g_errorEstimates = {};
  PumpMessages(*this);
}

BOOL CCnPage::OnSetActive() {
  const int shown = g_engineeringMode != 0 ? SW_SHOW : SW_HIDE;
  m_facButton.ShowWindow(shown);
  m_engineeringEdit.ShowWindow(shown);
  return CPropertyPage::OnSetActive();
}

void CCnPage::OnReset() {
  m_sheetClosed = 1;
  if (m_reception.IsRunning()) OnCloseButton();
  CPropertyPage::OnReset();
}

void CCnPage::OnPaint() {
  CPaintDC dc(this);
  RedrawChannels();
}
