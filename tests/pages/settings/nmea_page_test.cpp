#include "pages/settings/nmea_page.h"

#include <cstdio>
#include <cstdlib>

#include "platform/base/clock.h"
#include "resources/resource.h"
#include "tests/pages/settings/settings_fixture.h"

using namespace testsupport;
using settings_test::NmeaChecksum;

namespace {

class ProtocolPageTest : public settings_test::SettingsPageTest {
 protected:
  void SetRates(CNmeaPage& page, const int (&rates)[6]) {
    for (int message = 0; message < 6; ++message) SelectItem(page, protocol_dialog::IDC_GGA_RATE + message, rates[message]);
  }
  void RunRates(CNmeaPage& page) {
    Click(page, protocol_dialog::IDC_SET_RATE);
    Pump();
  }
};

constexpr wchar_t kSwitchQuestion[] = L"After switch to SiRF Binary Protocol,this program will be ended.";

TEST_F(ProtocolPageTest, InitialRatesGoOutInTableOrderWithStatusAfterEach) {
  CNmeaPage page;
  std::vector<std::wstring> statusAtWrite;
  std::vector<bool> buttonEnabledAtWrite;
  OpenPort([&](std::string_view) {
    statusAtWrite.push_back(Text(page, protocol_dialog::IDC_STATUS).str());
    buttonEnabledAtWrite.push_back(IsEnabled(page, protocol_dialog::IDC_SET_RATE));
  });
  SheetHarness sheet({&page});
  const platform::Millis start = platform::Clock::Now();

  RunRates(page);

  EXPECT_EQ(rx->CommandsReceived(),
            (std::vector<std::string>{"$PSRF103,00,00,01,01*25", "$PSRF103,01,00,00,01*25", "$PSRF103,02,00,01,01*27",
                                      "$PSRF103,03,00,05,01*22", "$PSRF103,04,00,01,01*21", "$PSRF103,05,00,00,01*21"}));
  EXPECT_EQ(statusAtWrite, (std::vector<std::wstring>{L"", L"Set GGA change to 1", L"Set GLL change to 0",
                                                      L"Set GSA change to 1", L"Set GSV change to 5",
                                                      L"Set RMC change to 1"}));
  EXPECT_EQ(buttonEnabledAtWrite, std::vector<bool>(6, false));
  EXPECT_EQ(Text(page, protocol_dialog::IDC_STATUS), L"Send OK!!");
  EXPECT_TRUE(IsEnabled(page, protocol_dialog::IDC_SET_RATE));
  // Six sends with their 1000 ms pause, and 500 ms after each.
  EXPECT_EQ(platform::Clock::Now() - start, 9000);
}

TEST_F(ProtocolPageTest, EveryMessageAndRatePairCarriesTheNmeaChecksum) {
  CNmeaPage page;
  OpenPort();
  SheetHarness sheet({&page});
  // Six runs of a Latin square: every message meets every rate once, and no
  // run is all zero.
  for (int shift = 0; shift < 6; ++shift) {
    int rates[6];
    for (int message = 0; message < 6; ++message) rates[message] = (message + shift) % 6;
    SetRates(page, rates);
    const std::size_t before = rx->CommandsReceived().size();
    RunRates(page);

    const std::vector<std::string> sent = CommandsAfter(before);
    ASSERT_EQ(sent.size(), 6u) << "shift " << shift;
    for (int message = 0; message < 6; ++message) {
      char body[32];
      std::snprintf(body, sizeof body, "$PSRF103,0%d,00,0%d,01", message, rates[message]);
      EXPECT_EQ(sent[std::size_t(message)], std::string(body) + "*" + NmeaChecksum(body));
    }
  }
}

TEST_F(ProtocolPageTest, OneNonzeroRateStillSendsAllSixButAllZeroSendsNothing) {
  CNmeaPage page;
  OpenPort();
  SheetHarness sheet({&page});

  SetRates(page, {0, 0, 0, 0, 0, 3});
  RunRates(page);
  EXPECT_EQ(rx->CommandsReceived().size(), 6u);
  EXPECT_EQ(rx->CommandsReceived().back(), "$PSRF103,05,00,03,01*" + NmeaChecksum("$PSRF103,05,00,03,01"));

  SetRates(page, {0, 0, 0, 0, 0, 0});
  RunRates(page);
  EXPECT_EQ(rx->CommandsReceived().size(), 6u);
  EXPECT_EQ(Text(page, protocol_dialog::IDC_STATUS), L"Send Error - Can't all Zero!!");
  EXPECT_TRUE(IsEnabled(page, protocol_dialog::IDC_SET_RATE));
}

TEST_F(ProtocolPageTest, ClosedPortStopsAtTheFirstSentence) {
  CNmeaPage page;
  SheetHarness sheet({&page});
  const platform::Millis start = platform::Clock::Now();
  RunRates(page);
  EXPECT_EQ(Text(page, protocol_dialog::IDC_STATUS), L"Send Error!!");
  EXPECT_TRUE(IsEnabled(page, protocol_dialog::IDC_SET_RATE));
  EXPECT_EQ(platform::Clock::Now(), start);  // no pause after a failed send
}

TEST_F(ProtocolPageTest, WriteFailureMidRunKeepsWhatWasSent) {
  CNmeaPage page;
  int writes = 0;
  OpenPort([&](std::string_view) {
    if (++writes == 3) rx->Unplug();
  });
  SheetHarness sheet({&page});
  RunRates(page);
  EXPECT_EQ(rx->CommandsReceived(),
            (std::vector<std::string>{"$PSRF103,00,00,01,01*25", "$PSRF103,01,00,00,01*25"}));
  EXPECT_EQ(Text(page, protocol_dialog::IDC_STATUS), L"Send Error!!");
  EXPECT_TRUE(IsEnabled(page, protocol_dialog::IDC_SET_RATE));
}

TEST_F(ProtocolPageTest, SwitchAnsweredNoSendsNothing) {
  CNmeaPage page;
  OpenPort();
  SheetHarness sheet({&page});
  AnswerScript answers({{kSwitchQuestion, IDNO}});
  Click(page, protocol_dialog::IDC_SWITCH_BINARY);
  Pump();
  EXPECT_EQ(answers.Calls().size(), 1u);
  EXPECT_TRUE(rx->CommandsReceived().empty());
  EXPECT_EQ(Text(page, protocol_dialog::IDC_STATUS), L"");
}

TEST_F(ProtocolPageTest, SwitchOnClosedPortReportsAndKeepsRunning) {
  CNmeaPage page;
  SheetHarness sheet({&page});
  AnswerScript answers({{kSwitchQuestion, IDYES}});
  Click(page, protocol_dialog::IDC_SWITCH_BINARY);
  Pump();
  EXPECT_EQ(Text(page, protocol_dialog::IDC_STATUS), L"Switch Error!!");
}

// What the receiver got last, and when, reported as the process ends.
std::string g_lastWrite;
platform::Millis g_lastWriteAt = 0;

TEST_F(ProtocolPageTest, SwitchToBinaryEndsTheProgramAfterTheSentence) {
  EXPECT_EXIT(
      {
        CNmeaPage page;
        OpenPort([](std::string_view bytes) {
          g_lastWrite = std::string(bytes.substr(0, bytes.find('\r')));
          g_lastWriteAt = platform::Clock::Now();
        });
        SheetHarness sheet({&page});
        AnswerScript answers({{kSwitchQuestion, IDYES}});
        std::atexit([] {
          std::fprintf(stderr, "last write %s, %lld ms before the end\n", g_lastWrite.c_str(),
                       static_cast<long long>(platform::Clock::Now() - g_lastWriteAt));
        });
        Click(page, protocol_dialog::IDC_SWITCH_BINARY);
        Pump();
      },
      ::testing::ExitedWithCode(1), "last write \\$PSRF100,0,38400,8,1,0\\*3C, 6000 ms before the end");
}

}  // namespace
