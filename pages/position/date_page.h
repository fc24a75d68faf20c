// The Position page: position, UTC date and time, speed, course, fix,
// altitude and DOPs, as the store holds them decoded. It also publishes
// g_latitude, g_longitude, g_utcDate and g_utcTime for the other pages, so its
// refresh timer keeps running once the page has been shown.
#pragma once
#include "platform/windows/property_sheet.h"

class CDatePage : public CPropertyPage {
 public:
  CDatePage();

  // Starts (or re-arms) the refresh timer. Deliberate: leaving the page does
  // not stop it (no OnKillActive), because the page publishes for the others.
  BOOL OnSetActive() override;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  void OnTimer(UINT_PTR id) override;

 private:
  void ShowFixAndDop();
  void ShowPositionAndTime();

  CEdit m_fixEdit;
  CEdit m_pdopEdit;
  CEdit m_hdopEdit;
  CEdit m_vdopEdit;
  CEdit m_utcDateEdit;
  CEdit m_utcTimeEdit;
  CEdit m_latitudeEdit;
  CEdit m_longitudeEdit;
  CEdit m_speedEdit;
  CEdit m_courseEdit;
  CEdit m_altitudeEdit;
};
