#include "pages/settings/low_page.h"

#include "reception/receiver_state.h"
#include "resources/resource.h"
#include "tests/pages/settings/settings_fixture.h"

using namespace testsupport;

namespace {

constexpr char kLowPowerQuery[] = "$PSRF201,5*3d";

class LowPowerPageTest : public settings_test::SettingsPageTest {
 protected:
  void ChooseTricklePower(CLowPage& page, int rateIndex, int onTimeIndex) {
    Click(page, low_power_dialog::IDC_TRICKLE_POWER);
    Pump();
    SelectItem(page, low_power_dialog::IDC_UPDATE_RATE, rateIndex);
    SelectItem(page, low_power_dialog::IDC_ON_TIME, onTimeIndex);
    Pump();
  }
  void Apply(CLowPage& page) {
    Click(page, low_power_dialog::IDC_APPLY);
    Pump();
  }
};

TEST_F(LowPowerPageTest, StartsContinuousWithTheListsLockedAndAsksOnActivation) {
  OpenPort();
  CLowPage page;
  SheetHarness sheet({&page});
  EXPECT_EQ(rx->CommandsReceived(), std::vector<std::string>{kLowPowerQuery});
  EXPECT_EQ(Selection(page, low_power_dialog::IDC_UPDATE_RATE), 0);
  EXPECT_EQ(Selection(page, low_power_dialog::IDC_ON_TIME), 0);
  EXPECT_FALSE(IsEnabled(page, low_power_dialog::IDC_UPDATE_RATE));
  EXPECT_FALSE(IsEnabled(page, low_power_dialog::IDC_ON_TIME));
}

TEST_F(LowPowerPageTest, TricklePowerChoicesSendTheirSentenceThenTheQuery) {
  struct Case {
    int rateIndex, onTimeIndex;
    const char* sentence;
  };
  const Case cases[] = {
      {0, 0, "$PSRF107,0,200,1000*0E"},
      {0, 4, "$PSRF107,0,600,1000*0A"},  // the longest on time at 1 s
      {9, 7, "$PSRF107,0,900,10000*35"},
      {1, 1, "$PSRF107,0,300,2000*0C"},
  };
  OpenPort();
  CLowPage page;
  SheetHarness sheet({&page});
  for (const Case& c : cases) {
    ChooseTricklePower(page, c.rateIndex, c.onTimeIndex);
    const std::size_t before = rx->CommandsReceived().size();
    Apply(page);
    EXPECT_EQ(CommandsAfter(before), (std::vector<std::string>{c.sentence, kLowPowerQuery}));
    EXPECT_TRUE(IsEnabled(page, low_power_dialog::IDC_APPLY));
  }
}

TEST_F(LowPowerPageTest, ContinuousIgnoresTheListsWhichKeepTheirChoice) {
  OpenPort();
  CLowPage page;
  SheetHarness sheet({&page});
  ChooseTricklePower(page, 9, 7);
  Click(page, low_power_dialog::IDC_CONTINUOUS);
  Pump();
  EXPECT_FALSE(IsEnabled(page, low_power_dialog::IDC_ON_TIME));

  const std::size_t before = rx->CommandsReceived().size();
  Apply(page);
  EXPECT_EQ(CommandsAfter(before), (std::vector<std::string>{"$PSRF107,0,1000,1000*3D", kLowPowerQuery}));

  Click(page, low_power_dialog::IDC_TRICKLE_POWER);
  Pump();
  EXPECT_TRUE(IsEnabled(page, low_power_dialog::IDC_ON_TIME));
  EXPECT_EQ(Selection(page, low_power_dialog::IDC_UPDATE_RATE), 9);
  EXPECT_EQ(Selection(page, low_power_dialog::IDC_ON_TIME), 7);
}

TEST_F(LowPowerPageTest, OneSecondWithSevenHundredMillisecondsIsRefused) {
  OpenPort();
  CLowPage page;
  SheetHarness sheet({&page});
  ChooseTricklePower(page, 0, 5);
  const std::size_t before = rx->CommandsReceived().size();
  {
    AnswerScript answers({{L"Invalid TricklePower Settings", IDOK}});
    Apply(page);
    EXPECT_EQ(answers.Calls().size(), 1u);
  }
  EXPECT_TRUE(CommandsAfter(before).empty());
  EXPECT_TRUE(IsEnabled(page, low_power_dialog::IDC_APPLY));
}

TEST_F(LowPowerPageTest, ClosedPortFailsSilently) {
  CLowPage page;
  SheetHarness sheet({&page});
  const platform::Millis start = platform::Clock::Now();
  Apply(page);
  EXPECT_EQ(platform::Clock::Now(), start);
  EXPECT_TRUE(IsEnabled(page, low_power_dialog::IDC_APPLY));
}

TEST_F(LowPowerPageTest, ShowsTheLastWordOfEachReply) {
  CLowPage page;
  SheetHarness sheet({&page});
  g_lowPowerReply = L"$PSRF201:LowPower:ON";
  g_onTimeReply = L"$PSRF201:OnTimeMs:300";
  g_lpIntervalReply = L"$PSRF201:LPIntervalMs:2000";
  RunFor(1000);
  EXPECT_EQ(Text(page, low_power_dialog::IDC_LOW_POWER_STATE), L"ON");
  EXPECT_EQ(Text(page, low_power_dialog::IDC_ON_TIME_STATE), L"300");
  EXPECT_EQ(Text(page, low_power_dialog::IDC_INTERVAL_STATE), L"2000");

  g_lowPowerReply = L"OFF";  // no ':' at all: shown whole
  g_onTimeReply = L"";
  RunFor(1000);
  EXPECT_EQ(Text(page, low_power_dialog::IDC_LOW_POWER_STATE), L"OFF");
  EXPECT_EQ(Text(page, low_power_dialog::IDC_ON_TIME_STATE), L"");
}

}  // namespace
