// The About page: title, version and the notice, which also switches the
// hidden engineering mode; in that mode it shows the receiver's firmware
// version and date.
#pragma once
#include "pages/settings/refreshing_page.h"

class CAboutPage : public CRefreshingPage {
 public:
  CAboutPage();
  ~CAboutPage() override;

 protected:
  void QueryReceiver() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id) override;

 private:
  void OnNotice();
  void BlankFirmwareLines();
};
