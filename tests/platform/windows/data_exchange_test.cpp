// Data exchange: members to controls and back as text, with the framework's
// refusals for text that is not a number or a value out of range.
#include "tests/platform/windows/test_page.h"
#include "tests/support/platform_harness.h"

namespace {

using namespace platformtest;
using testsupport::AnswerScript;
using testsupport::Click;
using testsupport::Text;

class DataExchangeTest : public testsupport::PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    m_page.exchangeValues = true;
    m_sheet = std::make_unique<testsupport::SheetHarness>(std::vector<CPropertyPage*>{&m_page, &m_other});
  }
  void TearDown() override {
    m_sheet.reset();
    PlatformTest::TearDown();
  }
  void Type(int id, const wchar_t* text) { m_page.GetDlgItem(id)->SetWindowText(text); }

  RecordingPage m_page, m_other{kPageB};
  std::unique_ptr<testsupport::SheetHarness> m_sheet;
};

TEST_F(DataExchangeTest, ValuesTravelToTheControlsAsTextAndBack) {
  m_page.angle = -27.4698;
  m_page.choice = 1;
  ASSERT_TRUE(m_page.UpdateData(FALSE));
  EXPECT_EQ(Text(m_page, IDC_NAME), L"start");
  EXPECT_EQ(Text(m_page, IDC_COUNT), L"12");
  EXPECT_EQ(Text(m_page, IDC_RATE), L"121");
  EXPECT_EQ(Text(m_page, IDC_ANGLE), L"-27.4698");

  Type(IDC_NAME, L"COM3");
  Type(IDC_COUNT, L" 1000 ");
  Type(IDC_RATE, L"4294967295");
  Type(IDC_ANGLE, L"1.5e2");
  Click(m_page, IDC_THIRD);
  Click(m_page, IDC_OTHER);  // another group: the first keeps its choice
  ASSERT_TRUE(m_page.UpdateData(TRUE));
  EXPECT_EQ(m_page.name, L"COM3");
  EXPECT_EQ(m_page.count, 1000);
  EXPECT_EQ(m_page.rate, 4294967295u);
  EXPECT_EQ(m_page.angle, 150.0);
  EXPECT_EQ(m_page.choice, 2);
}

TEST_F(DataExchangeTest, ARefusedValueShowsWhyAndSkipsTheRestOfThePass) {
  struct Case {
    int id;
    const wchar_t* text;
    const wchar_t* message;
  };
  const Case cases[] = {
      {IDC_COUNT, L"abc", L"Please enter an integer."},
      {IDC_COUNT, L"", L"Please enter an integer."},
      {IDC_COUNT, L"12x", L"Please enter an integer."},
      {IDC_COUNT, L"99999999999", L"Please enter an integer."},
      {IDC_COUNT, L"9", L"Please enter an integer between 10 and 1000."},
      {IDC_COUNT, L"1001", L"Please enter an integer between 10 and 1000."},
      {IDC_RATE, L"-5", L"Please enter a positive integer."},
      {IDC_RATE, L"4294967296", L"Please enter a positive integer."},
      {IDC_ANGLE, L"200", L"Please enter a number between -180 and 180."},
      {IDC_ANGLE, L"-180.5", L"Please enter a number between -180 and 180."},
      {IDC_ANGLE, L"inf", L"Please enter a number."},
      {IDC_ANGLE, L"1e", L"Please enter a number."},
      {IDC_ANGLE, L"0x10", L"Please enter a number."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    m_page.count = 12;
    m_page.rate = 121;
    m_page.angle = 0;
    m_page.choice = 0;
    ASSERT_TRUE(m_page.UpdateData(FALSE));
    Type(c.id, c.text);
    Click(m_page, IDC_SECOND);  // exchanged last: untouched by a refused pass
    AnswerScript answers({{c.message, IDOK}});
    EXPECT_FALSE(m_page.UpdateData(TRUE));
    EXPECT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(m_page.choice, 0);
    if (c.id == IDC_RATE) {
      EXPECT_EQ(m_page.rate, 121u) << "text that is no number leaves the member";
    }
  }
}

TEST_F(DataExchangeTest, AValueOutOfRangeIsKeptInTheMemberAsTheFrameworkDoes) {
  Type(IDC_COUNT, L"9");
  AnswerScript answers({{L"Please enter an integer between 10 and 1000.", IDOK}});
  EXPECT_FALSE(m_page.UpdateData(TRUE));
  EXPECT_EQ(m_page.count, 9);
}

TEST_F(DataExchangeTest, ARefusedValueKeepsThePageAndComingBackShowsTheMembers) {
  Type(IDC_ANGLE, L"200");
  {
    AnswerScript answers({{L"Please enter a number between -180 and 180.", IDOK}});
    m_sheet->Show(1);
    EXPECT_EQ(m_sheet->Sheet().GetActiveIndex(), 0);
  }
  Type(IDC_ANGLE, L"90");
  m_sheet->Show(1);
  ASSERT_EQ(m_sheet->Sheet().GetActiveIndex(), 1);
  m_page.count = 500;
  m_sheet->Show(0);
  EXPECT_EQ(Text(m_page, IDC_COUNT), L"500");
  EXPECT_EQ(Text(m_page, IDC_ANGLE), L"90");
}

}  // namespace
