#include "pages/settings/about_page.h"

#include "link/gps_port.h"
#include "link/receiver_interface.h"
#include "link/sirf_sentences.h"
#include "reception/message_log.h"
#include "reception/receiver_state.h"
#include "resources/resource.h"

using namespace about_dialog;

CAboutPage::CAboutPage() : CRefreshingPage(IDD_ABOUT) {}
CAboutPage::~CAboutPage() = default;

void CAboutPage::QueryReceiver() {
  SendCommand(sirf::VersionQuery());
  SendCommand(sirf::DateQuery());
}

BOOL CAboutPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  static const CommandEntry<CAboutPage> kCommands[] = {
      {IDC_NOTICE, BN_CLICKED, &CAboutPage::OnNotice},
  };
  return DispatchCommand(this, kCommands, wParam) || CRefreshingPage::OnCommand(wParam, lParam);
}

void CAboutPage::BlankFirmwareLines() {
  SetDlgItemText(IDC_FIRMWARE_VERSION, L"");
  SetDlgItemText(IDC_FIRMWARE_DATE, L"");
}

void CAboutPage::OnNotice() {
  if (!g_engineeringMode) {
    g_engineeringMode = 1;
    return;
  }
  g_engineeringMode = 0;
  BlankFirmwareLines();
}

void CAboutPage::OnTimer(UINT_PTR id) {
  if (g_engineeringMode && !g_versionReply.IsEmpty() && !g_dateReply.IsEmpty()) {
    SetDlgItemText(IDC_FIRMWARE_VERSION, g_versionReply.Mid(1));
    const CString date = g_dateReply.Mid(CString(kReplyPrefix).GetLength());
    SetDlgItemText(IDC_FIRMWARE_DATE, CString::Formatted(L"%s %s", L"HALVO", date.c_str()));
    g_versionReply.Empty();
    g_dateReply.Empty();
    // The lines stay as shown until the notice is clicked or the page reopens.
    StopRefresh();
  } else {
    BlankFirmwareLines();
  }
  CRefreshingPage::OnTimer(id);
}
