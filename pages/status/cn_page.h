// The GPS Status page: port choice, the connection session buttons, the fix
// and "View SV" fields and twelve channel slots (PRN, signal bar, SNR). The
// reception loop runs inside its Open button handler.
//
// One class, several files, each with one job:
//   pages/status/cn_page.cpp          controls, message map, dialog start,
//                                     display reset, activation, repaint
//   pages/status/sentence_parsers.cpp ParseGga, ParseGsa, ParseGsv
//   pages/status/sky_rows.cpp         the rows of a multi-constellation receiver
//   pages/status/signal_bars.cpp      RedrawChannels and the bar drawing
//   pages/status/port_settings.cpp    saved COM and Baud, the Bluetooth port,
//                                     what stands behind each COM port
//   reception/connection_session.cpp  Open, Close, Exit, Reset, FAC
//   reception/receive_loop.cpp        ReceiveLoop: reads, NMEA checks, line cutting
//   reception/sentence_dispatch.cpp   DispatchLine: each line to a parser or the store
#pragma once
#include "pages/status/sky_view.h"
#include "platform/windows/gdi.h"
#include "platform/windows/property_sheet.h"

class CCnPage : public CPropertyPage {
 public:
  static constexpr int kSlots = 12;

  enum : int {
    IDC_COM_LIST = 1000,
    IDC_BAUD_LIST = 1001,
    IDC_OPEN = 1003,
    IDC_CLOSE = 1004,
    IDC_EXIT = 1005,
    IDC_VIEW_SV = 1014,
    IDC_FIX = 1015,
    IDC_RESET = 1016,
    IDC_FAC = 1017,
    IDC_BT = 1045,
    IDC_ENGINEERING = 1046,
  };

  // Control ids of one channel slot; slots are not in id order.
  struct SlotIds {
    int prn, bar, snr;
  };
  static constexpr SlotIds kSlotIds[kSlots] = {
      {1013, 1011, 1033}, {1022, 1052, 1034}, {1023, 1053, 1035}, {1024, 1054, 1036},
      {1025, 1055, 1037}, {1026, 1056, 1038}, {1027, 1057, 1039}, {1028, 1058, 1040},
      {1029, 1059, 1041}, {1030, 1060, 1042}, {1031, 1061, 1043}, {1032, 1062, 1044},
  };

  static constexpr COLORREF kBarBackground = 0x00FFFFFF;
  static constexpr COLORREF kBarUsed = 0x0000FF00;
  static constexpr COLORREF kBarNotUsed = 0x00FF0000;

  // Mended: pending received text without a line feed is dropped at this
  // length instead of growing without end; NMEA lines stay below 100 characters.
  static constexpr int kPendingTextLimit = 65536;
  static constexpr int kMessageLogLimit = 10000;

  CCnPage();
  ~CCnPage() override;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  // Mended: the sheet is closing: a running session ends as Close ends it,
  // so the loop does not go on reading without a window.
  void OnReset() override;

  void ResetDisplay();

  // Connection session.
  void OnOpenButton();
  void OnCloseButton();
  void OnExitButton();
  void OnResetButton();
  void OnFacButton();
  void ReceiveLoop();

  // Sentence parsers; each takes one line without its line ending.
  void ParseGga(CString line);
  void ParseGsa(CString line);
  void ParseGsv(CString line);

  // Channel display.
  void RedrawChannels();
  void DrawSignalBar(CProgressCtrl* bar, int slot);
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
  // 1 once the receiver has shown more than GPS (see sky_rows.cpp).
  int IsMultiGnss() const { return m_multiGnss; }
  const CString& DgpsSuffix() const { return m_dgpsSuffix; }
  int IsRunning() const { return m_running; }
  int IsResetPending() const { return m_resetPending; }
  int ChunksWithoutNmea() const { return m_chunksWithoutNmea; }
  CProgressCtrl* BarControl(int slot) const { return m_barCtrls[slot]; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;

 private:
  void SetSessionButtons(bool running);
  // Ends the session from inside the loop: port closed, buttons closed.
  void EndSession();
  void DispatchLine(const CString& line);
  // DispatchLine's table; true when the line went to ParseGsa.
  bool RouteLine(const CString& line);
  // The fix text for a GSA's fix type (1 to 3; others keep it).
  void ShowFixType(int fixType);
  // Field 1046: the used satellites, at least twelve places, and the seconds without a fix.
  void ShowEngineeringText(const int* used, int count);
  // Multi-constellation receivers: the GSA's fix and used list, the rows from m_sky.
  void ShowGnssGsa(const gnss::GsaReading& gsa);
  void ShowGnssGsv();
  void FillRowsFromSky();
  void CutLines(CString& pending, int searchFrom);
  // Reads up to three times while waiting for the first NMEA text; the
  // number of bytes of the first non-empty read, else 0.
  DWORD RetryEmptyRead(BYTE* buffer, DWORD size);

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

  CString m_dgpsSuffix;
  CProgressCtrl* m_barCtrls[kSlots] = {};
  CEdit* m_snrEdits[kSlots] = {};
  CEdit* m_prnEdits[kSlots] = {};
  int m_running = 0;
  int m_nmeaSeen = 0;
  int m_resetPending = 0;
  int m_usedPrn[kSlots] = {};
  int m_satPrn[kSlots] = {};
  int m_satElevation[kSlots] = {};
  int m_satAzimuth[kSlots] = {};
  unsigned m_satSnr[kSlots] = {};
  gnss::System m_satSystem[kSlots] = {};  // only while m_multiGnss
  gnss::SkyView m_sky;
  int m_multiGnss = 0;
  int m_chunksWithoutNmea = 0;
  int m_sheetClosed = 0;  // the sheet is closing: no session may start
  CRect m_barRect;
  CBrush m_barBrush;
  CDC* m_barDC = nullptr;
};
