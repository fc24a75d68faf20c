// The real reception loop of a shown GPS Status page on a scripted line:
// exact chunks through the real port, loop, pump and page.
#pragma once
#include <cstdio>

#include "platform/serial/serial_device.h"
#include "resources/resource.h"
#include "tests/pages/status/cn_page_fixture.h"
#include "tests/reception/scripted_line.h"

class ReceiveLoopTest : public CnPageTest {
 protected:
  void SetUp() override {
    CnPageTest::SetUp();
    platform::MapPort(1, [line = m_line] () mutable { return line.OpenDevice(); });
    // A loop that failed to end its session would otherwise run for ever.
    testsupport::At(24 * 3600 * 1000, [this] {
      if (m_page.IsRunning()) {
        ADD_FAILURE() << "session still running";
        testsupport::Click(m_page, gps_status_dialog::IDC_CLOSE);
      }
    });
  }

  // Opens COM1 and runs the session until the script is done, then closes.
  void RunSession() {
    m_line.Then([this] { testsupport::Click(m_page, gps_status_dialog::IDC_CLOSE); });
    testsupport::Click(m_page, gps_status_dialog::IDC_OPEN);
    testsupport::Pump();
    ASSERT_EQ(m_page.IsRunning(), 0);
  }

  // The session asks whether the receiver is to leave SiRF binary; No ends the program.
  void ExpectTheBinaryQuestionAndNoToEndTheProgram() {
    EXPECT_EXIT(
        {
          platform::SetMessageBoxResponder([](const platform::MessageBoxCall& call) {
            std::fprintf(stderr, "box: %s\n", call.text.ToUtf8().c_str());
            return IDNO;
          });
          RunSession();
        },
        testing::ExitedWithCode(1), "box: Now the GPS is sending SiRF Binary Protocol");
  }

  // Opens COM1, whose session is to end with the one box `text` (caption "test"), answered OK.
  void OpenUntilTheBox(const wchar_t* text) {
    testsupport::AnswerScript answers({{text, IDOK}});
    testsupport::Click(m_page, gps_status_dialog::IDC_OPEN);
    testsupport::Pump();
    ASSERT_EQ(answers.Calls().size(), 1u);
    EXPECT_EQ(answers.Calls()[0].caption, CString(L"test"));
    ExpectClosedButtons();
  }

  ScriptedLine m_line;
};
