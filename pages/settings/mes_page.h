// The Message page: the raw lines from the receiver, refreshed once a second,
// emptied when more than the line limit has collected; Stop freezes the view.
#pragma once
#include "pages/settings/refreshing_page.h"

class CMesPage : public CRefreshingPage {
 public:
  CMesPage();
  ~CMesPage() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void ResetView() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id) override;

 private:
  void OnRun();
  void OnStop();
  void OnChangeLineLimit();

  CEdit m_messageEdit;
  CEdit m_lineLimitEdit;
  CButton m_stopButton;
  CButton m_runButton;
  int m_lineLimit = 12;
};
