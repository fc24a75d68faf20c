// The GPS Status page: port choice, the connection session buttons, the fix
// and "View SV" fields and twelve channel slots (PRN, signal bar, SNR). The
// reception loop (reception/receive_loop.h) runs inside its Open button
// handler and tells the page what it received.
//
// One class, several files, each with one job:
//   cn_page.cpp          controls, message map, dialog start, display reset,
//                        activation, repaint
//   session_buttons.cpp  Open, Close, Exit, Reset, FAC
//   channel_rows.cpp     what a GSA and a GSV show: fix, used satellites,
//                        the rows of a GPS-only receiver
//   sky_rows.cpp         the rows of a multi-constellation receiver, and
//                        of one that speaks another protocol (UBX, gpsd)
//   signal_bars.cpp      RedrawChannels and the bar drawing
//   port_settings.cpp    saved COM and Baud, the Bluetooth port, what stands
//                        behind each COM port
#pragma once
#include "platform/windows/gdi.h"
#include "platform/windows/property_sheet.h"
#include "reception/constellations.h"
#include "reception/receive_loop.h"

class CCnPage : public CPropertyPage, public reception::ReceptionListener {
 public:
  static constexpr int kSlots = 12;

  static constexpr COLORREF kBarBackground = 0x00FFFFFF;
  static constexpr COLORREF kBarUsed = 0x0000FF00;
  static constexpr COLORREF kBarNotUsed = 0x00FF0000;

  CCnPage();
  ~CCnPage() override;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  // Mended: the sheet is closing: a running session ends as Close ends it,
  // so the loop does not go on reading without a window.
  void OnReset() override;

  // Also what the reception loop asks when the receiver has restarted.
  void ResetDisplay() override;

  // Connection session.
  void OnOpenButton();
  void OnCloseButton();
  void OnExitButton();
  void OnResetButton();
  void OnFacButton();

  // What the reception loop tells the page.
  void ShowGsa(const nmea::Gsa& gsa) override;
  void ShowGsv(const nmea::Gsv& gsv) override;
  void ShowReport() override;
  void ShowBaudIndex(int index) override;
  void ShowSessionEnded() override;

  // Channel display.
  void RedrawChannels();
  void DrawSignalBar(CProgressCtrl* bar, int slot);
  // Green when the slot's satellite is used in the fix, else blue.
  COLORREF BarColour(int slot) const;
  void ClearSignalBar(CProgressCtrl* bar);

  // Port settings and the Bluetooth port lookup.
  void SavePortSettings();
  void LoadComSetting();
  void LoadBaudSetting();
  // TRUE with the port number the Bluetooth stack assigned, FALSE if none.
  BOOL FindBluetoothPort(int& portNumber);
  void OnBtButton();
  // Each COM list item's tip names what stands behind that port.
  void ShowPortSources();

  // Read access for tests and the status display.
  const int* UsedPrns() const { return m_usedPrn; }
  const int* SatPrns() const { return m_satPrn; }
  const int* SatElevations() const { return m_satElevation; }
  const int* SatAzimuths() const { return m_satAzimuth; }
  const unsigned* SatSnrs() const { return m_satSnr; }
  // The constellation of a slot's satellite; kNone for an empty slot.
  gnss::System SlotSystem(int slot) const;
  // The slot's satellite as its PRN field shows it: two digits ("05"), or
  // once the receiver has shown more than GPS its system's letter too ("E05").
  CString SlotLabel(int slot) const;
  // 1 once the receiver has shown more than GPS (see sky_rows.cpp).
  int IsMultiGnss() const;
  int IsRunning() const { return m_reception.IsRunning(); }
  int IsResetPending() const { return m_reception.Dispatch().IsResetPending(); }
  int ChunksWithoutNmea() const { return m_reception.ChunksWithoutNmea(); }
  CProgressCtrl* BarControl(int slot) const { return m_barCtrls[slot]; }
  // The reception loop of the page's sessions.
  reception::ReceiveLoop& Reception() { return m_reception; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;

 private:
  void SetSessionButtons(bool running);
  // The engineering field: the used satellites, at least twelve places, and the seconds without a fix.
  void ShowEngineeringText(const int* used, int count);
  // Multi-constellation receivers: the used list and the rows from g_sky.
  void ShowGnssGsa();
  void FillRowsFromSky();
  // The GSV rows of a GPS-only receiver; the satellites in view it gives.
  int FillGpsOnlyRows(const nmea::Gsv& gsv);

  CComboBox m_comList;
  CComboBox m_baudList;
  CButton m_openButton;
  CButton m_closeButton;
  CButton m_resetButton;
  CButton m_facButton;
  CButton m_btButton;
  CEdit m_fixEdit;
  CEdit m_viewSvEdit;
  CEdit m_engineeringEdit;
  CProgressCtrl m_bars[kSlots];
  CEdit m_prnFields[kSlots];
  CEdit m_snrFields[kSlots];

  CProgressCtrl* m_barCtrls[kSlots] = {};
  CEdit* m_snrEdits[kSlots] = {};
  CEdit* m_prnEdits[kSlots] = {};
  reception::ReceiveLoop m_reception{*this, *this};
  int m_usedPrn[kSlots] = {};
  int m_satPrn[kSlots] = {};
  int m_satElevation[kSlots] = {};
  int m_satAzimuth[kSlots] = {};
  unsigned m_satSnr[kSlots] = {};
  gnss::System m_satSystem[kSlots] = {};  // only for a multi-constellation receiver
  int m_sheetClosed = 0;  // the sheet is closing: no session may start
  CRect m_barRect;
  CBrush m_barBrush;
  CDC* m_barDC = nullptr;
};
