// The Protocol page: output rates of the six NMEA sentences, and the switch of
// the receiver to SiRF binary, which ends the program.
#pragma once
#include "platform/windows/property_sheet.h"

class CNmeaPage : public CPropertyPage {
 public:
  CNmeaPage();
  ~CNmeaPage() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void OnSetRate();
  void OnSwitchBinary();
  CComboBox& RateList(int messageNumber);

  CComboBox m_vtgCombo;
  CComboBox m_rmcCombo;
  CComboBox m_gsvCombo;
  CComboBox m_gsaCombo;
  CComboBox m_gllCombo;
  CComboBox m_ggaCombo;
  CButton m_setRateButton;
  CString m_status;
};
