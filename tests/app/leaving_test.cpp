// Leaving gpsview: the window's close button and Ctrl+Q end the modal run
// and close the port, also in the middle of a session; the Exit button saves
// the port choice and ends the process.
#include <QShortcut>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "app/gps_view_app.h"
#include "app/page_set.h"
#include "link/gps_port.h"
#include "platform/windows/simulated_user.h"
#include "resources/resource.h"
#include "sim/sim_receiver.h"
#include "tests/support/harness.h"

namespace {

class LeavingTest : public testsupport::GpsViewTest {
 protected:
  void SetUp() override {
    GpsViewTest::SetUp();
    m_receiver = std::make_shared<sim::SimReceiver>();  // on the clock just reset
    platform::MapPort(1, [rx = m_receiver] { return rx->OpenDevice(); });
  }

  // Opens a session at 1 s and leaves at 10 s by `leave`; true if the modal run ended.
  bool RunSessionAndLeave(const std::function<void(QWidget& window)>& leave) {
    testsupport::At(1000, [] { platform::ClickAsUser(*app::CurrentPage<app::Tab::kGpsStatus>(), gps_status_dialog::IDC_OPEN); });
    testsupport::At(10'000, [&] {
      m_portOpenBeforeLeaving = g_gpsPort.IsOpen();
      leave(*CPropertySheet::Current()->GetWidget()->window());
    });
    // Nothing else would ever end the run: without the way out the loop runs until the clock gives up.
    testsupport::At(60'000, [] { CPropertySheet::Current()->EndSheet(); });
    theApp.InitInstance();
    return platform::Clock::Now() < 60'000;
  }

  std::shared_ptr<sim::SimReceiver> m_receiver;
  bool m_portOpenBeforeLeaving = false;
};

TEST_F(LeavingTest, ClosingTheWindowEndsTheSessionAndTheSheet) {
  EXPECT_TRUE(RunSessionAndLeave([](QWidget& window) { window.close(); }));
  EXPECT_TRUE(m_portOpenBeforeLeaving);
  EXPECT_FALSE(g_gpsPort.IsOpen());
  EXPECT_EQ(CPropertySheet::Current(), nullptr);
}

TEST_F(LeavingTest, CtrlQLeavesAsTheCloseButtonDoes) {
  EXPECT_TRUE(RunSessionAndLeave([](QWidget& window) {
    QShortcut* quit = nullptr;
    for (QShortcut* shortcut : window.findChildren<QShortcut*>()) {
      if (shortcut->key() == QKeySequence(Qt::CTRL | Qt::Key_Q)) quit = shortcut;
    }
    ASSERT_NE(quit, nullptr) << "no Ctrl+Q on the window";
    emit quit->activated();
  }));
  EXPECT_TRUE(m_portOpenBeforeLeaving);
  EXPECT_FALSE(g_gpsPort.IsOpen());
}

TEST_F(LeavingTest, ExitSavesThePortChoiceAndEndsTheProcess) {
  EXPECT_EXIT(RunSessionAndLeave(
                  [](QWidget&) { platform::ClickAsUser(*app::CurrentPage<app::Tab::kGpsStatus>(), gps_status_dialog::IDC_EXIT); }),
              testing::ExitedWithCode(1), "");
  std::ifstream registry(std::filesystem::path(TempDir()) / "registry.reg");
  std::stringstream saved;
  saved << registry.rdbuf();
  EXPECT_NE(saved.str().find("\"COM\""), std::string::npos) << saved.str();
}

}  // namespace
