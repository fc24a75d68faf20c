// The LowPower page: continuous operation or TricklePower with a chosen update
// rate and on time; sends the setting, asks for the receiver's low-power state
// and shows its three values.
#pragma once
#include "pages/settings/refreshing_page.h"

class CLowPage : public CRefreshingPage {
 public:
  enum : int {
    IDC_ON_TIME = 1001,
    IDC_APPLY = 1020,
    IDC_LOW_POWER_STATE = 1046,
    IDC_INTERVAL_STATE = 1047,
    IDC_ON_TIME_STATE = 1048,
    IDC_CONTINUOUS = 1053,
    IDC_TRICKLE_POWER = 1054,
    IDC_UPDATE_RATE = 1055,
  };

  CLowPage();
  ~CLowPage() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void QueryReceiver() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id) override;

 private:
  void OnApplyButton();
  void OnContinuous();
  void OnTricklePower();
  void EnableLists(BOOL enable);
  bool TricklePowerChoiceValid() const;
  CString TricklePowerSentence() const;

  CButton m_applyButton;
  CComboBox m_updateRateCombo;
  CComboBox m_onTimeCombo;
  int m_mode = -1;
  CString m_lowPowerState;
  CString m_onTimeState;
  CString m_intervalState;
};
