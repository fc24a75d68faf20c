// Message boxes: answered by script in tests, and as real modal boxes under
// which the pump keeps dispatching.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include "platform/events/waits.h"
#include "platform/windows/window_impl.h"
#include "tests/platform/windows/test_page.h"
#include "tests/support/platform_harness.h"

namespace {

using platformtest::RecordingPage;
using Events = std::vector<std::string>;

QMessageBox* ShownBox() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) return box;
  }
  return nullptr;
}

using MessageBoxTest = platformtest::RecordingPageTest;

TEST_F(MessageBoxTest, AnAnswerScriptAnswersAndRecordsEveryBox) {
  testsupport::AnswerScript answers({{L"COM Port can't open!!", IDOK}});
  answers.Expect(L"Read Error!!Reset GPS?", IDYES);
  Sleep(1500);
  EXPECT_EQ(m_page.MessageBox(L"COM Port can't open!!", L"Error", MB_OK), IDOK);
  EXPECT_EQ(AfxMessageBox(L"Read Error!!Reset GPS?", MB_YESNO), IDYES);
  ASSERT_EQ(answers.Calls().size(), 2u);
  EXPECT_EQ(answers.Calls()[0].caption, L"Error");
  EXPECT_EQ(answers.Calls()[0].at, 1500);
  EXPECT_EQ(answers.Calls()[1].caption, platform::kDefaultMessageBoxCaption);
  EXPECT_EQ(answers.Calls()[1].type, MB_YESNO);
}

TEST_F(MessageBoxTest, TimersTickUnderARealBoxUntilTheUserAnswers) {
  platform::SetMessageBoxResponder(nullptr);
  m_page.SetTimer(platformtest::kSecondTimerId, platformtest::kSecondMs);
  QString shownText;
  testsupport::At(3500, [&shownText] {
    QMessageBox* box = ShownBox();
    ASSERT_NE(box, nullptr);
    shownText = box->text();
    box->button(QMessageBox::Yes)->click();
  });
  EXPECT_EQ(m_page.MessageBox(L"Now the GPS is sending SiRF Binary Protocol.\nDo you want to change to NMEA ?",
                              nullptr, MB_YESNO),
            IDYES);
  EXPECT_EQ(shownText, "Now the GPS is sending SiRF Binary Protocol.\nDo you want to change to NMEA ?");
  EXPECT_EQ(m_page.events, (Events{"timer 1000 at 1000", "timer 1000 at 2000", "timer 1000 at 3000"}));
  EXPECT_EQ(ShownBox(), nullptr);
}

TEST_F(MessageBoxTest, EveryRealBoxStandsOverTheSheetAlsoRightAfterAnother) {
  platform::SetMessageBoxResponder(nullptr);
  std::vector<QWidget*> parents;
  auto answerAt = [&parents](platform::Millis when) {
    testsupport::At(when, [&parents] {
      QMessageBox* box = ShownBox();
      ASSERT_NE(box, nullptr);
      parents.push_back(box->parentWidget());
      box->button(QMessageBox::No)->click();
    });
  };
  answerAt(1000);
  answerAt(2000);
  EXPECT_EQ(AfxMessageBox(L"Read Error!!Reset GPS?", MB_YESNO), IDNO);
  EXPECT_EQ(AfxMessageBox(L"Read Error!!Reset GPS?", MB_YESNO), IDNO);
  QWidget* sheetWindow = m_sheet->Sheet().m_hWnd->widget.data();
  EXPECT_EQ(parents, (std::vector<QWidget*>{sheetWindow, sheetWindow}));
}

TEST_F(MessageBoxTest, ARealBoxNobodyCanAnswerOnTheVirtualClockTakesItsDefault) {
  platform::SetMessageBoxResponder(nullptr);
  EXPECT_EQ(AfxMessageBox(L"Do you want to change to NMEA ?", MB_YESNO), IDNO);
  EXPECT_EQ(AfxMessageBox(L"BT Port Not Find !!"), IDOK);
  EXPECT_EQ(ShownBox(), nullptr);
}

}  // namespace
