// The About page: title, version and the notice, which also switches the
// hidden engineering mode; in that mode it shows the receiver's firmware
// version and date.
#pragma once
#include "platform/windows/property_sheet.h"

class CAboutPage : public CPropertyPage {
 public:
  enum : int {
    IDC_NOTICE = 1026,
    IDC_TITLE = 1072,
    IDC_FIRMWARE_VERSION = 1077,
    IDC_FIRMWARE_DATE = 1078,
  };

  CAboutPage();
  ~CAboutPage() override;

 protected:
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id) override;

 private:
  void OnNotice();
  void BlankFirmwareLines();

  UINT_PTR m_timerId = 0;
};
