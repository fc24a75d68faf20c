// The LowPower page: continuous operation or TricklePower with a chosen update
// rate and on time; sends the setting, asks for the receiver's low-power state
// and shows its three values.
#pragma once
#include "pages/settings/refreshing_page.h"

class CLowPage : public CRefreshingPage {
 public:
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
