// The Protocol page: output rates of the six NMEA sentences, and the switch of
// the receiver to SiRF binary, which ends the program.
#pragma once
#include "platform/windows/property_sheet.h"

class CNmeaPage : public CPropertyPage {
 public:
  enum : int {
    IDC_STATUS = 1006,
    IDC_SWITCH_BINARY = 1026,
    IDC_SET_RATE = 1027,
    IDC_GGA_RATE = 1063,
    IDC_GLL_RATE = 1064,
    IDC_GSA_RATE = 1065,
    IDC_GSV_RATE = 1066,
    IDC_RMC_RATE = 1067,
    IDC_VTG_RATE = 1068,
  };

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
