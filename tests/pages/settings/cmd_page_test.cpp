#include "pages/settings/cmd_page.h"

#include "pages/settings/mes_page.h"
#include "platform/windows/message_box.h"
#include "reception/receiver_state.h"
#include "resources/resource.h"
#include "tests/pages/settings/settings_fixture.h"

using namespace testsupport;

namespace {

constexpr char kStateQuery[] = "$PSRF201,4*3c";

class SbasPageTest : public settings_test::SettingsPageTest {
 protected:
  void Apply(CCmdPage& page) {
    Click(page, sbas_dialog::IDC_APPLY);
    Pump();
  }
  void ApplyManual(CCmdPage& page, const wchar_t* prn) {
    SelectItem(page, sbas_dialog::IDC_SBAS_LIST, CCmdPage::kManualSetIndex);
    Pump();
    TypeText(page, sbas_dialog::IDC_PRN, prn);
    Pump();
    Apply(page);
  }
};

TEST_F(SbasPageTest, ActivationAsksForTheStateOnlyWithAnOpenPort) {
  {
    CCmdPage page;
    SheetHarness sheet({&page});
    EXPECT_EQ(Selection(page, sbas_dialog::IDC_SBAS_LIST), 0);
    EXPECT_TRUE(IsReadOnly(page, sbas_dialog::IDC_PRN));
    EXPECT_EQ(Text(page, sbas_dialog::IDC_PRN), L"121");
  }
  OpenPort();
  CCmdPage page;
  SheetHarness sheet({&page});
  EXPECT_EQ(rx->CommandsReceived(), std::vector<std::string>{kStateQuery});
}

struct ListCase {
  int index;
  const char* sentence;
  const wchar_t* status;
};

TEST_F(SbasPageTest, EveryListChoiceSendsItsSentenceThenTheQuery) {
  const ListCase cases[] = {
      {0, "$PSRF108,00*02", L"Set SBAS OFF!!"},
      {1, "$PSRF108,01*03", L"Set SBAS AUTO!!"},
      {2, "$PSRF109,120*30", L"Set SBAS PRN120(EGNOS)!!"},
      {3, "$PSRF109,131*30", L"Set SBAS PRN131(EGNOS)!!"},
      {4, "$PSRF109,122*32", L"Set SBAS PRN122(WAAS)!!"},
      {5, "$PSRF109,134*35", L"Set SBAS PRN134(WAAS)!!"},
      {6, "$PSRF109,121*31", L"Manual Set!!"},  // the PRN edit's first value
  };
  OpenPort();
  CCmdPage page;
  SheetHarness sheet({&page});
  for (const ListCase& c : cases) {
    SelectItem(page, sbas_dialog::IDC_SBAS_LIST, c.index);
    Pump();
    const std::size_t before = rx->CommandsReceived().size();
    Apply(page);
    EXPECT_EQ(CommandsAfter(before), (std::vector<std::string>{c.sentence, kStateQuery})) << c.index;
    EXPECT_EQ(Text(page, sbas_dialog::IDC_STATUS), c.status);
    EXPECT_TRUE(IsEnabled(page, sbas_dialog::IDC_APPLY));
  }
}

TEST_F(SbasPageTest, ManualPrnOutsideTheRangeIsRefused) {
  struct Case {
    const wchar_t* prn;
    const char* sentence;  // nullptr: refused
  };
  const Case cases[] = {
      {L"119", nullptr},
      {L"120", "$PSRF109,120*30"},
      {L"121", "$PSRF109,121*31"},
      {L"138", "$PSRF109,138*39"},
      {L"139", nullptr},
  };
  OpenPort();
  CCmdPage page;
  SheetHarness sheet({&page});
  for (const Case& c : cases) {
    const std::size_t before = rx->CommandsReceived().size();
    ApplyManual(page, c.prn);
    if (c.sentence) {
      EXPECT_EQ(CommandsAfter(before), (std::vector<std::string>{c.sentence, kStateQuery}));
      EXPECT_EQ(Text(page, sbas_dialog::IDC_STATUS), L"Manual Set!!");
    } else {
      EXPECT_TRUE(CommandsAfter(before).empty()) << CString(c.prn).ToUtf8();
      EXPECT_EQ(Text(page, sbas_dialog::IDC_STATUS), L"Please input range 120 to 138");
    }
    EXPECT_TRUE(IsEnabled(page, sbas_dialog::IDC_APPLY));
  }
}

TEST_F(SbasPageTest, ManualSetMakesThePrnEditWritableAndOtherChoicesLockIt) {
  CCmdPage page;
  SheetHarness sheet({&page});
  SelectItem(page, sbas_dialog::IDC_SBAS_LIST, CCmdPage::kManualSetIndex);
  Pump();
  EXPECT_FALSE(IsReadOnly(page, sbas_dialog::IDC_PRN));
  TypeText(page, sbas_dialog::IDC_PRN, L"125");
  Pump();
  SelectItem(page, sbas_dialog::IDC_SBAS_LIST, 1);
  Pump();
  RunFor(1000);  // a refresh writes the PRN back: it must be the typed one
  EXPECT_TRUE(IsReadOnly(page, sbas_dialog::IDC_PRN));
  EXPECT_EQ(Text(page, sbas_dialog::IDC_PRN), L"125");
}

TEST_F(SbasPageTest, ClosedPortGivesCommandErrorAndReactivationClearsIt) {
  CCmdPage page;
  CMesPage other;
  SheetHarness sheet({&page, &other});
  SelectItem(page, sbas_dialog::IDC_SBAS_LIST, 2);
  Pump();
  Apply(page);
  EXPECT_EQ(Text(page, sbas_dialog::IDC_STATUS), L"Command Error!!");
  EXPECT_TRUE(IsEnabled(page, sbas_dialog::IDC_APPLY));

  sheet.Show(1);
  sheet.Show(0);
  EXPECT_EQ(Text(page, sbas_dialog::IDC_STATUS), L"");
}

// Leaving with a PRN that is not a number is refused; the state goes on refreshing.
TEST_F(SbasPageTest, RefusedLeaveKeepsTheStateRefreshing) {
  int boxes = 0;
  platform::SetMessageBoxResponder([&](const platform::MessageBoxCall&) { return ++boxes, IDOK; });
  CCmdPage page;
  CMesPage other;
  SheetHarness sheet({&page, &other});
  SelectItem(page, sbas_dialog::IDC_SBAS_LIST, CCmdPage::kManualSetIndex);
  Pump();
  TypeText(page, sbas_dialog::IDC_PRN, L"x");
  sheet.Show(1);
  EXPECT_GE(boxes, 1);
  EXPECT_EQ(sheet.Sheet().GetActiveIndex(), 0);
  g_sbasModeReply = L"$PSRF201:Set_WAAS:OFF";
  RunFor(1000);
  EXPECT_EQ(Text(page, sbas_dialog::IDC_SBAS_STATE), L"OFF!!");
  platform::SetMessageBoxResponder(nullptr);
}

TEST_F(SbasPageTest, ReceiverStateFollowsTheRulesInOrder) {
  struct Case {
    const wchar_t* modeReply;
    const wchar_t* prnReply;
    const wchar_t* shown;
  };
  // Applied one after another: a row with an unknown mode word keeps the
  // state of the row before it.
  const Case cases[] = {
      {L"", L"", L""},
      {L"$PSRF201:Set_WAAS:OFF", L"", L"OFF!!"},
      {L"$PSRF201:Set_WAAS:ON", L"$PSRF201:setWAASPrn:120", L"AUTO!!"},
      {L"$PSRF201:Set_WAAS:EGNOS", L"$PSRF201:setWAASPrn:125", L"PRN125!!"},
      {L"$PSRF201:Set_WAAS:EGNOS", L"$PSRF201:setWAASPrn:120", L"PRN120(EGNOS)!!"},
      {L"$PSRF201:Set_WAAS:EGNOS", L"$PSRF201:setWAASPrn:131", L"PRN131(EGNOS)!!"},
      {L"$PSRF201:Set_WAAS:EGNOS", L"$PSRF201:setWAASPrn:122", L"PRN122(WAAS)!!"},
      {L"$PSRF201:Set_WAAS:EGNOS", L"$PSRF201:setWAASPrn:134", L"PRN134(WAAS)!!"},
      {L"$PSRF201:Set_WAAS:WAAS", L"$PSRF201:setWAASPrn:120", L"PRN134(WAAS)!!"},
      {L"$PSRF201:Set_WAAS:on", L"", L"PRN134(WAAS)!!"},
      {L"ON", L"", L"AUTO!!"},  // no ':' at all: the whole line is the word
      {L"$PSRF201:Set_WAAS:EGNOS", L"", L"PRN!!"},
  };
  CCmdPage page;
  SheetHarness sheet({&page});
  for (const Case& c : cases) {
    g_sbasModeReply = c.modeReply;
    g_sbasPrnReply = c.prnReply;
    RunFor(1000);
    EXPECT_EQ(Text(page, sbas_dialog::IDC_SBAS_STATE), c.shown) << CString(c.modeReply).ToUtf8() << " / "
                                                            << CString(c.prnReply).ToUtf8();
  }
  EXPECT_EQ(g_sbasModeReply, L"$PSRF201:Set_WAAS:EGNOS");  // never cleared by the page
}

}  // namespace
