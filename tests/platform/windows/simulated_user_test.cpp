// The simulated user: input reaches the page as a user's would, and input a
// user cannot give is not given (and says why).
#include "platform/windows/simulated_user.h"
#include "tests/platform/windows/test_page.h"

namespace {

using platform::UserInput;
using Events = std::vector<std::string>;
using testsupport::Pump;

using SimulatedUserTest = platformtest::RecordingPageTest;

TEST_F(SimulatedUserTest, ReachableControlsTakeTheInputAsMessages) {
  EXPECT_EQ(platform::ClickAsUser(m_page, platformtest::IDC_GO), UserInput::kGiven);
  EXPECT_EQ(platform::PickAsUser(m_page, platformtest::IDC_PORTS, 2), UserInput::kGiven);
  EXPECT_EQ(platform::TypeAsUser(m_page, platformtest::IDC_NAME, L"typed"), UserInput::kGiven);
  EXPECT_EQ(platform::LeaveAsUser(m_page, platformtest::IDC_NAME), UserInput::kGiven);
  EXPECT_EQ(m_page.events, Events{}) << "nothing runs before the pump";
  Pump();
  EXPECT_EQ(m_page.events, (Events{"click 100", "select 102", "change 101", "leave 101"}));
}

TEST_F(SimulatedUserTest, InputTheUserCannotGiveIsNotGiven) {
  const UserInput pastTheList = platform::PickAsUser(m_page, platformtest::IDC_PORTS, 9);
  m_page.GetDlgItem(platformtest::IDC_GO)->EnableWindow(FALSE);
  m_page.GetDlgItem(platformtest::IDC_PORTS)->EnableWindow(FALSE);
  const std::pair<const char*, UserInput> cases[] = {
      {"item past the list", pastTheList},
      {"disabled button", platform::ClickAsUser(m_page, platformtest::IDC_GO)},
      {"hidden button", platform::ClickAsUser(m_page, platformtest::IDC_HIDDEN)},
      {"disabled list", platform::PickAsUser(m_page, platformtest::IDC_PORTS, 1)},
      {"read-only edit", platform::TypeAsUser(m_page, platformtest::IDC_LOG, L"x")},
  };
  for (const auto& [what, result] : cases) EXPECT_EQ(result, UserInput::kUnreachable) << what;
  Pump();
  EXPECT_EQ(m_page.events, Events{});
}

TEST_F(SimulatedUserTest, AMissingControlOrOneOfAnotherKindIsToldApart) {
  EXPECT_EQ(platform::ClickAsUser(m_page, 999), UserInput::kNoSuchControl);
  EXPECT_EQ(platform::ClickAsUser(m_page, platformtest::IDC_NAME), UserInput::kWrongKind);
  EXPECT_EQ(platform::PickAsUser(m_page, platformtest::IDC_GO, 0), UserInput::kWrongKind);
  EXPECT_EQ(platform::TypeAsUser(m_page, platformtest::IDC_GO, L"x"), UserInput::kWrongKind);
}

}  // namespace
