#include "tests/support/harness.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <cstdlib>
#include <filesystem>

#include "link/gps_port.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/serial_device.h"
#include "reception/receiver_state.h"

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

// A death test runs its statement in a fresh copy of the test program, which
// works in the folder of the test that started it (found in the environment).
constexpr const char* kTempDirVariable = "GPSVIEW_TEST_DIR";
bool IsDeathTestChild() { return !GTEST_FLAG_GET(internal_run_death_test).empty(); }

// The user reaches only controls that are shown and enabled.
bool UserCanReach(QWidget* widget) { return widget && !widget->isHidden() && widget->isEnabled(); }

}  // namespace

void GpsViewTest::SetUp() {
  platform::Clock::UseVirtual(true);
  platform::ResetMessageQueue();
  platform::ClearScheduledInput();
  platform::ClearPortMap();
  if (g_gpsPort.GetHandle() != INVALID_HANDLE_VALUE) g_gpsPort.Close();
  ResetReceiverStore();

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

void GpsViewTest::TearDown() {
  if (g_gpsPort.GetHandle() != INVALID_HANDLE_VALUE) g_gpsPort.Close();
  platform::ResetMessageQueue();
  platform::SetMessageBoxResponder(UnexpectedBox);
  std::error_code ignored;
  if (!m_tempDir.empty() && !IsDeathTestChild()) std::filesystem::remove_all(m_tempDir, ignored);
}

void Click(CWnd& page, int id) {
  auto* button = qobject_cast<QAbstractButton*>(ControlWidget(page, id));
  if (!button) {
    ADD_FAILURE() << "control " << id << " is not a button";
    return;
  }
  if (!button->isHidden()) button->click();  // a disabled button ignores it
}

void SelectItem(CWnd& page, int id, int index) {
  auto* combo = qobject_cast<QComboBox*>(ControlWidget(page, id));
  if (!combo) {
    ADD_FAILURE() << "control " << id << " is not a list";
    return;
  }
  if (!UserCanReach(combo) || index < 0 || index >= combo->count()) return;
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

void TypeText(CWnd& page, int id, const wchar_t* text) {
  QWidget* widget = ControlWidget(page, id);
  if (!UserCanReach(widget)) return;
  const QString typed = QString::fromWCharArray(text);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    if (edit->isReadOnly()) return;
    edit->selectAll();
    edit->insert(typed);  // an edit as the user makes it: textEdited
  } else if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
    if (!multi->isReadOnly()) multi->setPlainText(typed);
  } else {
    ADD_FAILURE() << "control " << id << " is not an edit";
  }
}

void LeaveEdit(CWnd& page, int id) {
  QWidget* widget = ControlWidget(page, id);
  if (!widget) return;
  QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(widget, &focusOut);
}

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
  if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) return multi->isReadOnly();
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
  platform::ScheduleInput(end, [&reached] { reached = true; });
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
