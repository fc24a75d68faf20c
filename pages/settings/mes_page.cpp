#include "pages/settings/mes_page.h"

#include "pages/page_conventions.h"
#include "platform/windows/data_exchange.h"
#include "platform/windows/pump.h"
#include "reception/receiver_state.h"
#include "resources/resource.h"

using namespace message_dialog;

namespace {
constexpr int kMinLineLimit = 10;
constexpr int kMaxLineLimit = 1000;
}  // namespace

CMesPage::CMesPage() : CRefreshingPage(IDD_MESSAGE) {}
CMesPage::~CMesPage() = default;

void CMesPage::DoDataExchange(CDataExchange* dx) {
  CRefreshingPage::DoDataExchange(dx);
  DDX_Control(dx, IDC_MESSAGES, m_messageEdit);
  DDX_Control(dx, IDC_LINE_LIMIT, m_lineLimitEdit);
  DDX_Control(dx, IDC_STOP, m_stopButton);
  DDX_Control(dx, IDC_RUN, m_runButton);
  if (!dx->m_bSaveAndValidate) {
    DDX_Text(dx, IDC_LINE_LIMIT, m_lineLimit);
    return;
  }
  // Mended: a refused limit is dropped at once, so the refresh never works with a
  // value outside the range.
  int typed = m_lineLimit;
  DDX_Text(dx, IDC_LINE_LIMIT, typed);
  DDV_MinMaxInt(dx, typed, kMinLineLimit, kMaxLineLimit);
  if (!dx->Failed()) m_lineLimit = typed;
}

// Activation runs the view again, also when it was stopped before the page was left.
void CMesPage::ResetView() {
  m_runButton.EnableWindow(FALSE);
  m_stopButton.EnableWindow(TRUE);
  if (g_engineeringMode) m_lineLimitEdit.SetReadOnly(FALSE);
}

BOOL CMesPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  static const CommandEntry<CMesPage> kCommands[] = {
      {IDC_RUN, BN_CLICKED, &CMesPage::OnRun},
      {IDC_STOP, BN_CLICKED, &CMesPage::OnStop},
      {IDC_LINE_LIMIT, EN_CHANGE, &CMesPage::OnChangeLineLimit},
  };
  return DispatchCommand(this, kCommands, wParam) || CRefreshingPage::OnCommand(wParam, lParam);
}

void CMesPage::OnTimer(UINT_PTR id) {
  // Deliberate: past the line limit the whole log goes, not the oldest lines.
  if (g_messageLines > static_cast<unsigned int>(m_lineLimit)) {
    g_messageLog.Empty();
    g_messageLines = 0;
    m_messageEdit.SetWindowText(L"");
  }
  m_messageEdit.SetWindowText(g_messageLog);
  PumpMessages(*this);
  CRefreshingPage::OnTimer(id);
}

void CMesPage::OnRun() {
  m_stopButton.EnableWindow(TRUE);
  m_runButton.EnableWindow(FALSE);
  StartRefresh();
}

void CMesPage::OnStop() {
  m_runButton.EnableWindow(TRUE);
  m_stopButton.EnableWindow(FALSE);
  StopRefresh();
}

void CMesPage::OnChangeLineLimit() { UpdateData(TRUE); }
