// The sending buttons: a second click while a send runs starts nothing.
#include <memory>

#include "pages/settings/cmd_page.h"
#include "pages/settings/low_page.h"
#include "pages/settings/nmea_page.h"
#include "platform/base/clock.h"
#include "resources/resource.h"
#include "tests/pages/settings/settings_fixture.h"

using namespace testsupport;

namespace {

struct SendingButton {
  const char* name;
  CPropertyPage* (*make)();
  int id;
  std::size_t commandsPerRun;
};

const SendingButton kSendingButtons[] = {
    {"SetNmeaUpdateRate", []() -> CPropertyPage* { return new CNmeaPage; }, protocol_dialog::IDC_SET_RATE, 6},
    {"SbasApply", []() -> CPropertyPage* { return new CCmdPage; }, sbas_dialog::IDC_APPLY, 2},  // OFF, then the query
    {"LowPowerApply", []() -> CPropertyPage* { return new CLowPage; }, low_power_dialog::IDC_APPLY, 2},  // Continuous, query
};

class SendingButtonTest : public settings_test::SettingsPageTest,
                          public ::testing::WithParamInterface<SendingButton> {};

TEST_P(SendingButtonTest, ASecondClickWhileTheSendRunsStartsNothing) {
  const SendingButton& button = GetParam();
  std::unique_ptr<CPropertyPage> page(button.make());
  OpenPort();
  SheetHarness sheet({page.get()});
  const std::size_t before = rx->CommandsReceived().size();  // activation may ask the receiver first
  const platform::Millis start = platform::Clock::Now();

  Click(*page, button.id);
  // The user clicks the greyed button again a second and a half into the send.
  At(start + 1500, [&] { Click(*page, button.id); });
  Pump();
  EXPECT_GE(platform::Clock::Now(), start + 2000) << "the second click came while the send ran";
  EXPECT_EQ(CommandsAfter(before).size(), button.commandsPerRun);
  EXPECT_TRUE(IsEnabled(*page, button.id));

  // A click after the send starts the next one.
  Click(*page, button.id);
  Pump();
  EXPECT_EQ(CommandsAfter(before).size(), 2 * button.commandsPerRun);
}

INSTANTIATE_TEST_SUITE_P(Pages, SendingButtonTest, ::testing::ValuesIn(kSendingButtons),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
