#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pages/position/position_page.h"
#include "platform/windows/message_box.h"
#include "reception/receiver_state.h"
#include "resources/resource.h"
#include "tests/pages/position/position_fixture.h"
#include "tests/support/file_size_limit.h"

using positiontest::CountPixels;
using positiontest::PlotImage;
using positiontest::ReadDeviceFile;
using testsupport::AnswerScript;
using testsupport::Click;
using testsupport::Pump;
using testsupport::RunFor;
using testsupport::SheetHarness;
using testsupport::Text;

namespace {

constexpr COLORREF kYellow = RGB(255, 255, 51);
// Built from the globals set in SetUp: the date names the folder and the time names the file.
constexpr const wchar_t* kFirstFile = L"\\Tolm_POSITION_LOG\\20141231\\030719.log";
// Longitude comes before latitude, both with six decimals.
const std::string kLine = "20141231,030719,175.188938,-37.470873\r\n";

std::string Lines(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += kLine;
  return text;
}

// A series on the Position View page with the position, date and time the
// Position page would have published.
class SeriesTest : public positiontest::PositionTest {
 protected:
  void SetUp() override {
    PositionTest::SetUp();
    g_utcDate = L"20141231";
    g_utcTime = L"030719";
    g_latitude = -37.470873;
    g_longitude = 175.188938;
    sheet = std::make_unique<SheetHarness>(std::vector<CPropertyPage*>{&page});
  }
  void TearDown() override {
    sheet.reset();
    PositionTest::TearDown();
  }
  void PressSave() {
    Click(page, position_view_dialog::IDC_SAVE);
    Pump();
  }
  CString Final() { return Text(page, position_view_dialog::IDC_FINAL); }

  CPositionPage page;
  std::unique_ptr<SheetHarness> sheet;
};

TEST_F(SeriesTest, CycleOfHundredPointsWithFinishThenGoesOnInTheSameFile) {
  Click(page, position_view_dialog::IDC_FIXED);
  Click(page, position_view_dialog::IDC_POS);
  PressSave();
  EXPECT_EQ(Text(page, position_view_dialog::IDC_SAVE), L"Stop");
  EXPECT_EQ(Final(), L"Init...");
  EXPECT_EQ(ReadDeviceFile(kFirstFile), "");

  RunFor(1000);
  EXPECT_EQ(Final(), L"POS 0");
  EXPECT_GT(CountPixels(PlotImage(page), kYellow), 0) << "series point on the reference";
  for (int tick = 2; tick <= 99; ++tick) {
    RunFor(1000);
    ASSERT_EQ(Final(), CString::Formatted(L"POS %d", tick - 1));
  }
  RunFor(1000);
  EXPECT_EQ(Final(), L"Finish!!");
  EXPECT_EQ(CountPixels(PlotImage(page), kYellow), 0) << "plot cleared";
  RunFor(1000);
  EXPECT_EQ(Final(), L"POS 0");
  EXPECT_GT(CountPixels(PlotImage(page), kYellow), 0);
  EXPECT_EQ(ReadDeviceFile(kFirstFile), Lines(101));

  PressSave();
  EXPECT_EQ(Text(page, position_view_dialog::IDC_SAVE), L"Save");
  EXPECT_EQ(Final(), L"");
  RunFor(3000);
  EXPECT_EQ(ReadDeviceFile(kFirstFile), Lines(101)) << "stopped";
}

TEST_F(SeriesTest, AfterSixHundredLinesTheSeriesMovesToANewFile) {
  PressSave();
  RunFor(599000);
  // Midnight passes before the 600th sample.
  g_utcDate = L"20150101";
  g_utcTime = L"000000";
  RunFor(1000);
  EXPECT_EQ(Final(), L"POS 0") << "the switch restarts the count before the status is set";
  // The 600th line carries the new date but still goes to the old file, as the switch comes after
  // the write. The new file takes its name from the date and time at that moment.
  EXPECT_EQ(ReadDeviceFile(kFirstFile), Lines(599) + "20150101,000000,175.188938,-37.470873\r\n");
  EXPECT_EQ(ReadDeviceFile(L"\\Tolm_POSITION_LOG\\20150101\\000000.log"), "");
  RunFor(1000);
  EXPECT_EQ(Final(), L"POS 1");
  EXPECT_EQ(ReadDeviceFile(L"\\Tolm_POSITION_LOG\\20150101\\000000.log"),
            "20150101,000000,175.188938,-37.470873\r\n");
}

TEST_F(SeriesTest, StartWithoutDateIsRefused) {
  g_utcDate.Empty();
  AnswerScript answers({{L"Please Change to Position Page after try again!!", IDOK}});
  PressSave();
  EXPECT_EQ(answers.Calls().size(), 1u);
  EXPECT_EQ(Text(page, position_view_dialog::IDC_SAVE), L"Stop");
  RunFor(3000);
  EXPECT_EQ(Final(), L"");
  EXPECT_FALSE(std::filesystem::exists(platform::HostPath(L"\\Tolm_POSITION_LOG")));
  PressSave();
  EXPECT_EQ(Text(page, position_view_dialog::IDC_SAVE), L"Save");
  EXPECT_EQ(answers.Calls().size(), 1u);
}

TEST_F(SeriesTest, FailedOpenLeavesTheTicksIdle) {
  // A file where the log folder should be: nothing can be created below it.
  { std::ofstream(platform::HostPath(L"\\Tolm_POSITION_LOG")) << "x"; }
  testing::internal::CaptureStderr();
  PressSave();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "gpsview: position log " + platform::HostPath(kFirstFile) +
                ": cannot be opened (Not a directory); the series writes nothing\n");
  RunFor(3000);
  EXPECT_EQ(Final(), L"Init...");
  EXPECT_EQ(CountPixels(PlotImage(page), kYellow), 0);
  EXPECT_EQ(Text(page, position_view_dialog::IDC_SAVE), L"Stop");
}

TEST_F(SeriesTest, TwoStartsInOneSecondContinueTheSameFile) {
  PressSave();
  RunFor(3000);
  PressSave();  // Stop
  PressSave();  // and start again within the same UTC second
  // Opening the same name again must keep the three lines already there.
  EXPECT_EQ(ReadDeviceFile(kFirstFile), Lines(3));
  RunFor(2000);
  EXPECT_EQ(ReadDeviceFile(kFirstFile), Lines(5));
}

TEST_F(SeriesTest, SwitchWhileTheTimeStandsStillContinuesTheFile) {
  PressSave();
  RunFor(601000);
  EXPECT_EQ(ReadDeviceFile(kFirstFile), Lines(601));
  EXPECT_EQ(Final(), L"POS 1");
}

// A refused Timer entry stays in the member; the series still runs at an
// interval the entry accepts (1 to 300 s), never at zero or a wrapped one.
TEST_F(SeriesTest, RefusedIntervalIsHeldToTheAcceptedRange) {
  int boxes = 0;
  platform::SetMessageBoxResponder([&](const platform::MessageBoxCall&) { return ++boxes, IDOK; });
  struct {
    const wchar_t* typed;
    int secondsPerLine;
  } cases[] = {{L"0", 1}, {L"5000000", 300}};
  int lines = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.typed).ToUtf8());
    testsupport::TypeText(page, position_view_dialog::IDC_TIMER, c.typed);
    PressSave();
    EXPECT_EQ(boxes, 1) << "the range message";
    RunFor(3 * 1000 * c.secondsPerLine - 1);
    EXPECT_EQ(ReadDeviceFile(kFirstFile), Lines(lines += 2));
    RunFor(1);
    EXPECT_EQ(ReadDeviceFile(kFirstFile), Lines(lines += 1));
    PressSave();  // Stop
    boxes = 0;
  }
  platform::SetMessageBoxResponder(nullptr);
}

// A sample that cannot be written stops the logging, visibly: the count does
// not go on over lines that are not in the file, not even once room is back.
TEST_F(SeriesTest, FullDiskStopsTheLoggingAndSaysSo) {
  PressSave();
  RunFor(10000);
  testing::internal::CaptureStderr();
  {
    // Room for what is said on stderr (also a file), not for another line.
    testsupport::FileSizeLimit full(kLine.size() * 10 + 10);
    RunFor(1000);
  }
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "gpsview: position log " + platform::HostPath(kFirstFile) +
                      ": cannot be written (File too large); logging stopped: Stop, then Save, starts a new file\n");
  EXPECT_EQ(Final(), L"Write Error!!");
  RunFor(5000);
  EXPECT_EQ(Final(), L"Write Error!!");
  EXPECT_EQ(ReadDeviceFile(kFirstFile), Lines(10));

  PressSave();  // Stop
  PressSave();  // and a new start logs again
  RunFor(1000);
  EXPECT_EQ(ReadDeviceFile(kFirstFile), Lines(11));
  EXPECT_EQ(Final(), L"POS 0");
}

}  // namespace
