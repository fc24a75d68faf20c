// A settings page that shows what the receiver says: activation asks the
// receiver (when the port is open) and starts the one-second refresh timer,
// leaving the page kills it. The Position page keeps its timer after it is
// left and is not one of these.
#pragma once
#include "platform/windows/property_sheet.h"

class CRefreshingPage : public CPropertyPage {
 public:
  using CPropertyPage::CPropertyPage;

 protected:
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;

  // The page's queries; sent on activation while the port is open.
  virtual void QueryReceiver() {}
  // The page's own start on activation, after the queries and before the refresh.
  virtual void ResetView() {}

  void StartRefresh();
  void StopRefresh();

 private:
  UINT_PTR m_timerId = 0;
  bool m_refreshing = false;
};
