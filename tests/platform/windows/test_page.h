// A small page of its own for the window layer's tests: a template with one
// control of each kind, and a page that writes down what reaches it.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/windows/data_exchange.h"
#include "platform/windows/dialog_template.h"
#include "platform/windows/property_sheet.h"
#include "tests/support/platform_harness.h"

namespace platformtest {

// A timer beating once a second, as the pages' refresh timer does.
constexpr UINT_PTR kSecondTimerId = 1000;
constexpr UINT kSecondMs = 1000;

enum : int {
  IDC_GO = 100,
  IDC_NAME = 101,
  IDC_PORTS = 102,
  IDC_BAR = 103,
  IDC_PLOT = 104,
  IDC_FIRST = 105,
  IDC_SECOND = 106,
  IDC_THIRD = 107,
  IDC_OTHER = 108,
  IDC_COUNT = 109,
  IDC_RATE = 110,
  IDC_ANGLE = 111,
  IDC_LOG = 112,
  IDC_TITLE = 113,
  IDC_HIDDEN = 114,
};

constexpr UINT kPageA = 9000;  // caption "Alpha", every kind of control
constexpr UINT kPageB = 9001;  // caption "Beta", one button
constexpr UINT kPageC = 9002;  // caption "Gamma", one button

// Registers the test templates (once per process).
void RegisterTestDialogs();

// Writes down every handler that runs: "init", "active", "kill", "reset",
// "click <id>", "change <id>", "leave <id>", "select <id>", "timer <id> at <ms>", "paint".
class RecordingPage : public CPropertyPage {
 public:
  explicit RecordingPage(UINT templateId = kPageA);

  std::vector<std::string> events;
  bool refuseToLeave = false;
  bool exchangeValues = false;  // DoDataExchange exchanges the members below
  std::function<void(int id)> onClick;  // runs inside the click handler

  CString name = L"start";
  int count = 12;
  UINT rate = 121;
  double angle = 0;
  int choice = 0;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void OnReset() override;
  void DoDataExchange(CDataExchange* dx) override;

  using CWnd::SetTimer;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnTimer(UINT_PTR id) override;
  void OnPaint() override;
};

// A RecordingPage shown alone in a headless sheet, its start-up events cleared.
class RecordingPageTest : public testsupport::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    m_sheet = std::make_unique<testsupport::SheetHarness>(std::vector<CPropertyPage*>{&m_page});
    m_page.events.clear();
  }
  void TearDown() override {
    m_sheet.reset();
    PlatformTest::TearDown();
  }

  RecordingPage m_page;
  std::unique_ptr<testsupport::SheetHarness> m_sheet;
};

}  // namespace platformtest
