// The SBAS page: off, automatic, one of four preset satellites or a typed PRN;
// sends the choice, asks for the receiver's SBAS state and shows it.
#pragma once
#include "pages/settings/refreshing_page.h"

class CCmdPage : public CRefreshingPage {
 public:
  // List index of "Manual Set".
  static constexpr int kManualSetIndex = 6;

  CCmdPage();
  ~CCmdPage() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void QueryReceiver() override;
  void ResetView() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id) override;

 private:
  void OnApplyButton();
  void OnSelchangeSbas();
  void OnChangePrn();
  // The command for the list choice; false (with the status set) when nothing may be sent.
  bool ComposeCommand(int choice, CString& command);
  void ShowReceiverState();

  CComboBox m_sbasCombo;
  CButton m_applyButton;
  CEdit m_prnEdit;
  CString m_status;
  CString m_sbasState;
  UINT m_prn = 121;
};
