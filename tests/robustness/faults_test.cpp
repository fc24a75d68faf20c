// What the user meets when things go wrong: a receiver that is unplugged,
// silent, at the wrong rate or speaking binary, a port that cannot be opened,
// a disk that fills up, a broken settings file, the program killed. Each time
// the program goes on (or ends as it should) and nothing written is lost.
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/system/registry.h"
#include "reception/receiver_state.h"
#include "resources/resource.h"
#include "sim/sim_receiver.h"
#include "tests/robustness/session_fixture.h"
#include "tests/support/file_size_limit.h"

namespace {

using robustness::LogLines;
using robustness::ReadFile;
using testsupport::AnswerScript;
using testsupport::At;
using testsupport::Click;
using testsupport::FileSizeLimit;
using testsupport::IsEnabled;

bool AllWhole(const std::vector<std::string>& lines) {
  for (const auto& line : lines) {
    if (line.rfind("BAD", 0) == 0) return false;
  }
  return true;
}

class FaultTest : public robustness::SessionTest {
 protected:
  std::shared_ptr<sim::SimReceiver> UseReceiver(sim::ReceiverOptions options) {
    auto rx = std::make_shared<sim::SimReceiver>(options);
    platform::MapPort(1, [rx] { return rx->OpenDevice(); });
    return rx;
  }
  void ExpectClosedButtons() {
    EXPECT_EQ(m_status.IsRunning(), 0);
    EXPECT_FALSE(g_gpsPort.IsOpen());
    EXPECT_TRUE(IsEnabled(m_status, gps_status_dialog::IDC_OPEN));
    EXPECT_FALSE(IsEnabled(m_status, gps_status_dialog::IDC_CLOSE));
  }
};

// A receiver that fails at the start ends the session with its message and
// leaves the page ready to open again.
struct StartFault {
  const char* name;
  sim::ReceiverOptions options;
  const wchar_t* message;
  int answer;
};

class StartFaultTest : public FaultTest, public testing::WithParamInterface<StartFault> {};

TEST_P(StartFaultTest, EndsTheSessionWithItsMessage) {
  UseReceiver(GetParam().options);
  AnswerScript boxes({{GetParam().message, GetParam().answer}});
  CloseAt(10 * 60 * 1000);  // a hang would run into this
  RunSession();
  EXPECT_EQ(boxes.Calls().size(), 1u);
  ExpectClosedButtons();
  EXPECT_EQ(g_navigation, reception::Navigation{});  // no RMC came
}

INSTANTIATE_TEST_SUITE_P(
    Receivers, StartFaultTest,
    testing::Values(StartFault{"silent", {.fault = sim::Fault::Silent}, L"Read Error!!Reset GPS?", IDNO},
                    StartFault{"wrong_baud", {.baudRate = 9600}, L"Baud  Rate set error!!", IDOK},
                    StartFault{"unplugged", {.fault = sim::Fault::Unplugged}, L"COM Port can't open!!", IDOK}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FaultTest, BinaryStreamIsSwitchedBackAndTheSessionGoesOn) {
  UseReceiver({.startInBinary = true});
  AnswerScript boxes({{L"Now the GPS is sending SiRF Binary Protocol.\nDo you want to change to NMEA ?", IDYES}});
  bool runningLater = false;
  At(60000, [&] { runningLater = m_status.IsRunning() == 1; });
  CloseAt(61000);
  RunSession();
  EXPECT_TRUE(runningLater);
  EXPECT_TRUE(g_navigation.time.hours.has_value());  // an RMC came
}

TEST_F(FaultTest, PortThatCannotBeOpenedSaysSo) {
  // A device node chmod 000 does not stop root, who runs CI; a directory in
  // its place cannot be opened as a terminal by anyone.
  const auto notADevice = std::filesystem::path(TempDir()) / "ttyUSB0";
  std::filesystem::create_directory(notADevice);
  platform::MapPort(1, notADevice.string());
  AnswerScript boxes({{L"COM Port can't open!!", IDOK}});
  RunSession();
  EXPECT_EQ(boxes.Calls().size(), 1u);
  ExpectClosedButtons();
}

TEST_F(FaultTest, UnpluggedMidSeriesKeepsEveryLineAndTheSeriesGoesOn) {
  UseReceiver({.fault = sim::Fault::Unplugged, .unplugAtMs = 5 * 60 * 1000});
  AnswerScript boxes({{L"ReadFile cann't work", IDOK}});
  StartSeriesAt(5000);
  RunSession();  // ends at the unplug
  ExpectClosedButtons();
  const auto linesAtUnplug = LogLines(ReadFile(LogFiles().at(0))).size();
  // The series samples the last known position on without a receiver.
  testsupport::RunFor(60000);
  const auto files = LogFiles();
  ASSERT_EQ(files.size(), 1u);
  const auto lines = LogLines(ReadFile(files[0]));
  EXPECT_GE(linesAtUnplug, 290u);
  EXPECT_GE(lines.size(), linesAtUnplug + 59);
  EXPECT_TRUE(AllWhole(lines));
}

TEST_F(FaultTest, DiskFullMidLineLeavesNoHalfLineAndTheLoggingStopsVisibly) {
  UseReceiver({});
  StartSeriesAt(5000);
  std::unique_ptr<FileSizeLimit> full;
  std::size_t linesBefore = 0;
  At(60000, [&] {
    // Room for two and a half more lines, then the disk is full for a minute.
    linesBefore = LogLines(ReadFile(LogFiles().at(0))).size();
    full = std::make_unique<FileSizeLimit>(std::filesystem::file_size(LogFiles().at(0)) + 100);
  });
  CString statusWhileFull, statusLater;
  At(110000, [&] { statusWhileFull = testsupport::Text(m_positionView, position_view_dialog::IDC_FINAL); });
  At(120000, [&] { full.reset(); });
  At(179000, [&] { statusLater = testsupport::Text(m_positionView, position_view_dialog::IDC_FINAL); });
  CloseAt(180000);
  testing::internal::CaptureStderr();
  RunSession();
  const std::string said = testing::internal::GetCapturedStderr();

  const auto files = LogFiles();
  ASSERT_EQ(files.size(), 1u);
  const auto lines = LogLines(ReadFile(files[0]));
  EXPECT_TRUE(AllWhole(lines));
  // Before: whole lines; while full: the two that fit; then no more, and the page says so.
  EXPECT_EQ(lines.size(), linesBefore + 2);
  EXPECT_EQ(statusWhileFull, L"Write Error!!");
  EXPECT_EQ(statusLater, L"Write Error!!");
  EXPECT_NE(said.find(": cannot be written (File too large); logging stopped"), std::string::npos) << said;
  EXPECT_EQ(m_status.IsRunning(), 0);  // closed by the user, not by the fault
}

TEST_F(FaultTest, LinkPlantedAsTheLogFileIsNotFollowedAndTheProgramGoesOn) {
  UseReceiver({});
  const auto outside = std::filesystem::path(TempDir()) / "elsewhere.txt";
  std::ofstream(outside) << "not a log\n";
  At(5000, [this] { m_sheet->Show(kPositionTab); });
  At(8000, [&] {
    m_sheet->Show(kPositionViewTab);
    // The series' file, named from the time it starts, points out of the log folder.
    const auto folder = LogRoot() / g_utcDate.ToUtf8();
    std::filesystem::create_directories(folder);
    std::filesystem::create_symlink(outside, folder / (g_utcTime.ToUtf8() + ".log"));
    Click(m_positionView, position_view_dialog::IDC_SAVE);
  });
  CString status;
  unsigned linesSeen = 0;
  At(30000, [&] {
    status = testsupport::Text(m_positionView, position_view_dialog::IDC_FINAL);
    linesSeen = g_messageLines;
  });
  CloseAt(31000);
  RunSession();
  EXPECT_EQ(ReadFile(outside), "not a log\n");
  EXPECT_EQ(status, L"Init...") << "running without a file";
  EXPECT_GT(linesSeen, 0u);
}

TEST_F(FaultTest, KilledMidSeriesLeavesEveryLineWritten) {
  EXPECT_EXIT(
      {
        UseReceiver({});
        StartSeriesAt(5000);
        At(5 * 60 * 1000 + 500, [] { std::raise(SIGKILL); });
        RunSession();
      },
      testing::KilledBySignal(SIGKILL), "");
  const auto files = LogFiles();
  ASSERT_EQ(files.size(), 1u);
  const auto lines = LogLines(ReadFile(files[0]));
  EXPECT_GE(lines.size(), 290u);
  EXPECT_TRUE(AllWhole(lines));
}

struct BrokenHive {
  const char* name;
  void (*make)(const std::string& path);
  bool replaced;      // Exit writes the settings (else the file is left as it is)
  const char* kept;   // in the file written at Exit
};

class BrokenHiveTest : public FaultTest, public testing::WithParamInterface<BrokenHive> {};

TEST_P(BrokenHiveTest, StartsWithDefaultsAndNothingInTheFileIsLost) {
  // The fixture's page has read the hive once already; read it again broken.
  const std::string path = platform::RegistryFile();
  std::filesystem::remove_all(path);
  GetParam().make(path);
  const auto typeBefore = std::filesystem::symlink_status(path).type();
  platform::SetRegistryFile(path);
  m_status.LoadComSetting();
  m_status.LoadBaudSetting();
  EXPECT_EQ(testsupport::Selection(m_status, gps_status_dialog::IDC_COM_LIST), 0);
  EXPECT_EQ(testsupport::Selection(m_status, gps_status_dialog::IDC_BAUD_LIST), 0);

  EXPECT_EXIT(
      {
        testsupport::SelectItem(m_status, gps_status_dialog::IDC_COM_LIST, 2);
        testsupport::SelectItem(m_status, gps_status_dialog::IDC_BAUD_LIST, 3);
        Click(m_status, gps_status_dialog::IDC_EXIT);
        testsupport::Pump();
      },
      testing::ExitedWithCode(1), "");
  if (!GetParam().replaced) {
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), typeBefore) << "left as it is";
    return;
  }
  EXPECT_NE(ReadFile(path).find(GetParam().kept), std::string::npos) << ReadFile(path);
  platform::SetRegistryFile(path);  // as the next start of the program reads it
  m_status.LoadComSetting();
  m_status.LoadBaudSetting();
  EXPECT_EQ(testsupport::Selection(m_status, gps_status_dialog::IDC_COM_LIST), 2);
  EXPECT_EQ(testsupport::Selection(m_status, gps_status_dialog::IDC_BAUD_LIST), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenHiveTest,
    testing::Values(BrokenHive{"garbage", [](const std::string& p) { std::ofstream(p) << "\x01\xff[HKEY_USERS\\"; }, true,
                               "\n\x01\xff[HKEY_USERS\\\n"},
                    BrokenHive{"truncated",
                               [](const std::string& p) {
                                 std::ofstream(p) << "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_USERS\\Tolm_test]\r\n\"COM\"=dword:0000";
                               },
                               true, "\"COM\"=hex(4):02\n"},
                    BrokenHive{"empty", [](const std::string& p) { std::ofstream{p}; }, true, "\"BAUD\"=hex(4):03\n"},
                    BrokenHive{"fifo", [](const std::string& p) { mkfifo(p.c_str(), 0600); }, false, ""},
                    BrokenHive{"unreadable_directory",
                               [](const std::string& p) { std::filesystem::create_directory(p); }, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
