// The position series of the Position View page: Save/Stop, the start of a
// series (or of its next file) and the tick that samples one position.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "pages/position/log_line.h"
#include "pages/position/position_page.h"
#include "reception/receiver_state.h"

namespace {

constexpr WORD kFirstSeriesPoint = 10;
constexpr WORD kSeriesPointEnd = 110;
constexpr WORD kLinesPerFile = 600;
constexpr const wchar_t* kLogStopped = L"Write Error!!";
constexpr const wchar_t* kLogRoot = L"\\Tolm_POSITION_LOG";

// Says on stderr what became of the series' file, with errno's reason.
void SayLogFailed(const CString& file, const char* failed, const char* consequence) {
  std::fprintf(stderr, "gpsview: position log %s: cannot be %s (%s); %s\n", platform::HostPath(file).c_str(), failed,
               std::strerror(errno), consequence);
}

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
  if (m_log.Open(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite)) {
    m_log.SeekToEnd();
  } else {
    // Mended: the series that writes nothing says so, on stderr alone; the
    // page shows "Init..." as it always has.
    SayLogFailed(path, "opened", "the series writes nothing");
  }
}

void CPositionPage::SeriesTick() {
  if (!m_log.IsOpen()) return;
  const CString line = FormatLogLine(g_utcDate, g_utcTime, g_longitude, g_latitude);
  // Mended: a sample that cannot be written (a full disk) stops the logging,
  // on the page and on stderr, instead of the count going on over lines that
  // are not there; no part of the line is left in the file.
  if (!m_log.Write(line.c_str(), UINT(line.GetLength()))) {
    SayLogFailed(m_log.GetFilePath(), "written", "logging stopped: Stop, then Save, starts a new file");
    m_log.Close();
    m_finalEdit.SetWindowText(kLogStopped);
    return;
  }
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
