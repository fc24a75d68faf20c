// A whole session as the user runs it: GPS Status, Position, Position View
// and Message pages in one headless sheet on the virtual clock, with helpers
// for the position log files as they lie on disk.
#pragma once
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "link/gps_port.h"
#include "pages/position/date_page.h"
#include "pages/position/position_page.h"
#include "pages/settings/mes_page.h"
#include "pages/status/cn_page.h"
#include "resources/resource.h"
#include "tests/support/harness.h"

namespace robustness {

class SessionTest : public testsupport::GpsViewTest {
 protected:
  enum Tab { kStatusTab, kPositionTab, kPositionViewTab, kMessageTab };

  void SetUp() override {
    GpsViewTest::SetUp();
    m_sheet = std::make_unique<testsupport::SheetHarness>(
        std::vector<CPropertyPage*>{&m_status, &m_position, &m_positionView, &m_message});
  }
  void TearDown() override {
    g_gpsPort.Close();
    m_sheet.reset();
    GpsViewTest::TearDown();
  }

  // Schedules what a user does to start a series: the Position page is shown
  // once (it publishes date and time), then "Save" on Position View, then the
  // Message page is left showing.
  void StartSeriesAt(platform::Millis when) {
    testsupport::At(when, [this] { m_sheet->Show(kPositionTab); });
    testsupport::At(when + 2000, [this] { m_sheet->Show(kPositionViewTab); });
    testsupport::At(when + 2500, [this] { testsupport::Click(m_positionView, position_view_dialog::IDC_SAVE); });
    testsupport::At(when + 3000, [this] { m_sheet->Show(kMessageTab); });
  }
  void CloseAt(platform::Millis when) {
    testsupport::At(when, [this] {
      if (m_status.IsRunning()) testsupport::Click(m_status, gps_status_dialog::IDC_CLOSE);
    });
  }
  // Runs the session from Open until it ends (Close, a failure, ...).
  void RunSession() {
    testsupport::Click(m_status, gps_status_dialog::IDC_OPEN);
    testsupport::Pump();
  }

  std::filesystem::path LogRoot() const { return std::filesystem::path(TempDir()) / "Tolm_POSITION_LOG"; }

  // Every log file below the log root, in name order (date folder, then time).
  std::vector<std::filesystem::path> LogFiles() const {
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::exists(LogRoot())) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(LogRoot())) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  CCnPage m_status;
  CDatePage m_position;
  CPositionPage m_positionView;
  CMesPage m_message;
  std::unique_ptr<testsupport::SheetHarness> m_sheet;
};

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A log file's lines if each is a well-formed sample ended by CR LF; a line
// that is not (a half-written one, a bad number) is returned as "BAD: ...".
inline std::vector<std::string> LogLines(const std::string& contents) {
  static const std::regex kSample(R"(20\d{6},\d{6},-?\d{1,3}\.\d{6},-?\d{1,2}\.\d{6})");
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < contents.size()) {
    const std::size_t end = contents.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back("BAD: unterminated " + contents.substr(start));
      break;
    }
    std::string line = contents.substr(start, end - start);
    lines.push_back(std::regex_match(line, kSample) ? line : "BAD: " + line);
    start = end + 2;
  }
  return lines;
}

}  // namespace robustness
