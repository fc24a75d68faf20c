// The five session buttons of the GPS Status page and their states. Open
// runs the reception loop inside its own handler; the others run nested in
// the loop's pump.
#include <cstdlib>

#include "link/gps_port.h"
#include "link/sirf_sentences.h"
#include "pages/status/cn_page.h"
#include "platform/events/waits.h"
#include "reception/message_log.h"

void CCnPage::SetSessionButtons(bool running) {
  m_openButton.EnableWindow(!running);
  m_closeButton.EnableWindow(running);
  m_resetButton.EnableWindow(running);
  m_facButton.EnableWindow(running);
}

void CCnPage::OnOpenButton() {
  ResetDisplay();
  // Mended: the display reset pumps, and the sheet may close meanwhile; a
  // session opened now would run on without a window, holding the port.
  if (m_sheetClosed) return;
  CString portName;
  const int com = m_comList.GetCurSel();
  if (com >= 0) m_comList.GetLBText(com, portName);
  if (g_gpsPort.Open(portName, g_gpsPort.GetBaudRate())) {
    SetSessionButtons(true);
    m_reception.Run();
    return;
  }
  MessageBox(L"COM Port can't open!!", L"Error", MB_OK);
  SetSessionButtons(false);
  m_reception.Stop();
}

void CCnPage::OnCloseButton() {
  m_reception.Stop();
  SetSessionButtons(false);
  g_gpsPort.Close();
}

void CCnPage::OnExitButton() {
  m_reception.Stop();
  SavePortSettings();
  std::exit(1);  // Deliberate: status 1, as every early end
}

void CCnPage::OnResetButton() {
  SendCommand(sirf::Reset());
  m_reception.Dispatch().SetResetPending(1);
}

void CCnPage::OnFacButton() {
  SendCommand(sirf::FactoryReset());
  Sleep(500);
  SendCommand(sirf::Reset());
  m_reception.Dispatch().SetResetPending(1);
}

void CCnPage::ShowBaudIndex(int index) { m_baudList.SetCurSel(index); }

void CCnPage::ShowSessionEnded() { SetSessionButtons(false); }
