// The position series of the Position View page: Save/Stop, the start of a
// series (or of its next file) and the tick that samples one position.
#include <algorithm>

#include "pages/position/position_page.h"
#include "reception/receiver_state.h"

namespace {

constexpr WORD kFirstSeriesPoint = 10;
constexpr WORD kSeriesPointEnd = 110;
constexpr WORD kLinesPerFile = 600;
constexpr const wchar_t* kLogRoot = L"\\Tolm_POSITION_LOG";

}  // namespace

void CPositionPage::OnSave() {
  UpdateData(TRUE);
  ClearPoints();
  if (m_saveButton.GetWindowText() == L"Save") {
    m_saveButton.SetWindowText(L"Stop");
    StartSeries();
  } else {
    m_saveButton.SetWindowText(L"Save");
    m_finalEdit.SetWindowText(L"");
    m_log.Close();
    KillTimer(m_seriesTimerId);
  }
}

void CPositionPage::StartSeries() {
  if (g_utcDate.IsEmpty()) {
    MessageBox(L"Please Change to Position Page after try again!!", nullptr, MB_OK);
    return;
  }
  m_finalEdit.SetWindowText(L"Init...");
  m_seriesCount = kFirstSeriesPoint;
  // Mended: a refused Timer entry may have left its value in the member; the
  // timer only ever runs at an interval the entry accepts.
  const int seconds = std::clamp(m_sampleSeconds, 1, 300);
  m_seriesTimerId = SetTimer(kSeriesTimerId, UINT(seconds) * 1000u);

  const CString dateFolder = CString(kLogRoot) + L"\\" + g_utcDate;
  CreateDirectoryW(kLogRoot, nullptr);
  CreateDirectoryW(dateFolder, nullptr);
  const CString path = dateFolder + L"\\" + g_utcTime + L".log";

  // Mended: a file of the same name (two starts in one second, or a switch
  // while the time stands still) is continued, never emptied.
  m_log.Close();
  if (m_log.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite)) m_log.SeekToEnd();
}

void CPositionPage::SeriesTick() {
  if (!m_log.IsOpen()) return;
  const CString line =
      CString::Formatted(L"%s,%s,%f,%f", g_utcDate.c_str(), g_utcTime.c_str(), g_longitude, g_latitude);
  // Mended: a failed write (full disk) loses this sample only; the series goes on.
  m_log.Write(line.c_str(), UINT(line.GetLength()));
  if (m_log.GetLineCount() >= kLinesPerFile) {
    m_log.Close();
    StartSeries();
  }
  m_finalEdit.SetWindowText(CString::Formatted(L"POS %d", m_seriesCount - kFirstSeriesPoint));
  const int index = m_seriesCount++;
  AddPoint(index, 1);
  if (m_seriesCount >= kSeriesPointEnd) {
    m_seriesCount = kFirstSeriesPoint;
    m_finalEdit.SetWindowText(L"Finish!!");
    ClearPoints();
  }
}
