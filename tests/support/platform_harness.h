// Test support on the platform alone: fresh platform state on the virtual
// clock, user input on page controls through the real Qt widgets (so it
// travels as messages through our queue), message-box answer scripts and a
// headless sheet.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/clock.h"
#include "platform/windows/message_box.h"
#include "platform/windows/property_sheet.h"

namespace testsupport {

// Each test starts at virtual time 0 with an empty queue, no timers, no
// scheduled input, an empty port map, and its own temporary folder as device
// root and registry location.
class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  const std::string& TempDir() const { return m_tempDir; }

 private:
  std::string m_tempDir;
};

// User input on control `id` of a page, as the user would give it
// (platform/windows/simulated_user.h); a missing control, or one of another
// kind, fails the test.
void Click(CWnd& page, int id);
void SelectItem(CWnd& page, int id, int index);   // user picks a list item: CBN_SELCHANGE
void TypeText(CWnd& page, int id, const wchar_t* text);  // user replaces the text: EN_CHANGE
void LeaveEdit(CWnd& page, int id);               // focus leaves the edit: EN_KILLFOCUS
CString Text(CWnd& page, int id);
bool IsEnabled(CWnd& page, int id);
bool IsVisible(CWnd& page, int id);   // shown flag of the control itself
bool IsReadOnly(CWnd& page, int id);
int Selection(CWnd& page, int id);

// Dispatches everything queued now (a pump).
void Pump();
// Pumps while the virtual clock moves on by `ms`, dispatching timers on the way.
void RunFor(platform::Millis ms);
// Runs `action` from the pump once the virtual clock reaches `when`.
void At(platform::Millis when, std::function<void()> action);

// Answers message boxes in order from the list and records every box shown.
// A box beyond the list, or with another text, fails the test (answered IDOK/IDNO).
class AnswerScript {
 public:
  explicit AnswerScript(std::vector<std::pair<std::wstring, int>> answers = {});
  ~AnswerScript();
  void Expect(std::wstring text, int answer);
  // Runs while each box is up, before it is answered (to look at what is under it).
  void WhileShown(std::function<void(const platform::MessageBoxCall&)> look) { m_look = std::move(look); }
  const std::vector<platform::MessageBoxCall>& Calls() const { return m_calls; }

 private:
  std::vector<std::pair<std::wstring, int>> m_answers;
  std::function<void(const platform::MessageBoxCall&)> m_look;
  std::vector<platform::MessageBoxCall> m_calls;
};

// A sheet holding the pages (in tab order), created headless with the first
// page current.
class SheetHarness {
 public:
  explicit SheetHarness(std::vector<CPropertyPage*> pages);
  ~SheetHarness();
  CPropertySheet& Sheet() { return m_sheet; }
  // Switches to tab `index` as a user's tab click, and pumps.
  void Show(int index);

 private:
  CPropertySheet m_sheet;
};

}  // namespace testsupport
