#include "tests/support/platform_harness.h"

#include <QLineEdit>
#include <QTabWidget>
#include <cstdlib>
#include <filesystem>

#include "platform/events/scheduled_input.h"
#include "platform/serial/serial_device.h"
#include "platform/windows/log_view.h"
#include "platform/system/files.h"
#include "platform/system/registry.h"
#include "platform/windows/simulated_user.h"

namespace testsupport {
namespace {

int UnexpectedBox(const platform::MessageBoxCall& call) {
  ADD_FAILURE() << "unexpected message box \"" << call.caption.ToUtf8() << "\": " << call.text.ToUtf8();
  return (call.type & MB_YESNO) == MB_YESNO ? IDNO : IDOK;
}

QWidget* ControlWidget(CWnd& page, int id) {
  CWnd* control = page.GetDlgItem(id);
  QWidget* widget = control ? control->GetWidget() : nullptr;
  if (!widget) ADD_FAILURE() << "no control " << id << " on the page";
  return widget;
}

// Input the user could not give is not given; a control that is missing or
// of another kind is a fault of the test.
void ExpectControl(platform::UserInput result, int id, const char* kind) {
  if (result == platform::UserInput::kNoSuchControl) ADD_FAILURE() << "no control " << id << " on the page";
  if (result == platform::UserInput::kWrongKind) ADD_FAILURE() << "control " << id << " is not " << kind;
}

// A death test runs its statement in a fresh copy of the test program, which
// works in the folder of the test that started it (found in the environment).
constexpr const char* kTempDirVariable = "GPSVIEW_TEST_DIR";
bool IsDeathTestChild() { return !GTEST_FLAG_GET(internal_run_death_test).empty(); }

}  // namespace

void PlatformTest::SetUp() {
  platform::Clock::UseVirtual(true);
  platform::ResetMessageQueue();
  platform::ClearScheduledInput();
  platform::ClearPortMap();

  if (IsDeathTestChild() && std::getenv(kTempDirVariable)) {
    m_tempDir = std::getenv(kTempDirVariable);
  } else {
    std::string pattern = (std::filesystem::temp_directory_path() / "gpsview-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_tempDir = pattern;
    setenv(kTempDirVariable, m_tempDir.c_str(), 1);
  }
  platform::SetDeviceRoot(m_tempDir);
  platform::SetRegistryFile((std::filesystem::path(m_tempDir) / "registry.reg").string());
  platform::SetMessageBoxResponder(UnexpectedBox);
}

void PlatformTest::TearDown() {
  platform::ResetMessageQueue();
  platform::SetMessageBoxResponder(UnexpectedBox);
  std::error_code ignored;
  if (!m_tempDir.empty() && !IsDeathTestChild()) std::filesystem::remove_all(m_tempDir, ignored);
}

void Click(CWnd& page, int id) { ExpectControl(platform::ClickAsUser(page, id), id, "a button"); }

void SelectItem(CWnd& page, int id, int index) {
  ExpectControl(platform::PickAsUser(page, id, index), id, "a list");
}

void TypeText(CWnd& page, int id, const wchar_t* text) {
  ExpectControl(platform::TypeAsUser(page, id, text), id, "an edit");
}

void LeaveEdit(CWnd& page, int id) { ExpectControl(platform::LeaveAsUser(page, id), id, "an edit"); }

CString Text(CWnd& page, int id) {
  CWnd* control = page.GetDlgItem(id);
  if (!control) ADD_FAILURE() << "no control " << id << " on the page";
  return control ? control->GetWindowText() : CString();
}

bool IsEnabled(CWnd& page, int id) {
  CWnd* control = page.GetDlgItem(id);
  return control && control->IsWindowEnabled();
}

bool IsVisible(CWnd& page, int id) {
  QWidget* widget = ControlWidget(page, id);
  return widget && !widget->isHidden();
}

bool IsReadOnly(CWnd& page, int id) {
  QWidget* widget = ControlWidget(page, id);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->isReadOnly();
  if (dynamic_cast<platform::LogView*>(widget)) return true;  // multi-line edits are read-only views
  ADD_FAILURE() << "control " << id << " is not an edit";
  return false;
}

int Selection(CWnd& page, int id) {
  CWnd* control = page.GetDlgItem(id);
  if (!control) ADD_FAILURE() << "no control " << id << " on the page";
  return control ? int(control->SendMessage(CB_GETCURSEL)) : int(CB_ERR);
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void RunFor(platform::Millis ms) {
  const platform::Millis end = platform::Clock::Now() + ms;
  bool reached = false;
  // Marks the end, so an idle loop jumps no further than it.
  platform::ScheduleCheck(end, [&reached] { reached = true; });
  platform::RunMessageLoopUntil([&reached] { return reached; });
  Pump();
}

void At(platform::Millis when, std::function<void()> action) { platform::ScheduleInput(when, std::move(action)); }

AnswerScript::AnswerScript(std::vector<std::pair<std::wstring, int>> answers) : m_answers(std::move(answers)) {
  platform::SetMessageBoxResponder([this](const platform::MessageBoxCall& call) {
    m_calls.push_back(call);
    if (m_look) m_look(call);
    if (m_answers.empty()) return UnexpectedBox(call);
    const auto [text, answer] = m_answers.front();
    m_answers.erase(m_answers.begin());
    if (text != call.text.str()) {
      ADD_FAILURE() << "message box \"" << call.text.ToUtf8() << "\" where \"" << CString(text).ToUtf8()
                    << "\" was expected";
      return (call.type & MB_YESNO) == MB_YESNO ? IDNO : IDOK;
    }
    return answer;
  });
}

AnswerScript::~AnswerScript() { platform::SetMessageBoxResponder(UnexpectedBox); }

void AnswerScript::Expect(std::wstring text, int answer) { m_answers.emplace_back(std::move(text), answer); }

SheetHarness::SheetHarness(std::vector<CPropertyPage*> pages) {
  for (CPropertyPage* page : pages) m_sheet.AddPage(page);
  m_sheet.Create();
  Pump();  // the first page is painted before the user can act on it
}

SheetHarness::~SheetHarness() = default;

void SheetHarness::Show(int index) {
  auto* tabs = m_sheet.GetWidget() ? m_sheet.GetWidget()->findChild<QTabWidget*>() : nullptr;
  if (!tabs) {
    ADD_FAILURE() << "the sheet has no tabs";
    return;
  }
  tabs->setCurrentIndex(index);
  Pump();
}

}  // namespace testsupport
