#include "pages/position/position_page.h"

#include <vector>

#include "pages/position/date_page.h"
#include "platform/windows/message_box.h"
#include "reception/receiver_state.h"
#include "resources/resource.h"
#include "tests/pages/position/position_fixture.h"

using testsupport::LeaveEdit;
using testsupport::Pump;
using testsupport::RunFor;
using testsupport::SheetHarness;
using testsupport::Text;
using testsupport::TypeText;

namespace {

using PositionPageTest = positiontest::PositionTest;

TEST_F(PositionPageTest, TrailCyclesThroughTenPointsAndPausesWhileThePageIsLeft) {
  CPositionPage view;
  CDatePage other;
  SheetHarness sheet({&view, &other});
  for (int second = 0; second < 11; ++second) {
    RunFor(1000);
    EXPECT_EQ(Text(view, position_view_dialog::IDC_AUTO), CString::Formatted(L"POS %d", second % 10));
  }
  EXPECT_EQ(g_trailIndex, 1);

  sheet.Show(1);
  RunFor(5000);
  EXPECT_EQ(g_trailIndex, 1);
  sheet.Show(0);
  RunFor(1000);
  EXPECT_EQ(Text(view, position_view_dialog::IDC_AUTO), L"POS 1");
  EXPECT_EQ(g_trailIndex, 2);
}

// g_trailIndex is process-wide: a stray value must not write outside the
// plot's points (run under the address sanitizer to see a stray write).
TEST_F(PositionPageTest, StrayTrailIndexWritesNoPointAndTheCycleResumes) {
  CPositionPage view;
  SheetHarness sheet({&view});
  for (int stray : {1000, -1}) {
    g_trailIndex = stray;
    RunFor(1000);
    EXPECT_EQ(Text(view, position_view_dialog::IDC_AUTO), CString::Formatted(L"POS %d", stray));
    RunFor(1000);
    EXPECT_EQ(Text(view, position_view_dialog::IDC_AUTO), L"POS 0");
  }
}

TEST_F(PositionPageTest, OutOfRangeReferenceIsReportedWhenTheEditIsLeft) {
  std::vector<CString> boxes;
  platform::SetMessageBoxResponder([&](const platform::MessageBoxCall& call) {
    boxes.push_back(call.text);
    return IDOK;
  });
  CPositionPage view;
  SheetHarness sheet({&view});
  TypeText(view, position_view_dialog::IDC_REF_X, L"100");
  LeaveEdit(view, position_view_dialog::IDC_REF_X);
  Pump();
  EXPECT_TRUE(boxes.empty());
  TypeText(view, position_view_dialog::IDC_REF_X, L"200");
  LeaveEdit(view, position_view_dialog::IDC_REF_X);
  Pump();
  EXPECT_EQ(boxes.size(), 1u);
  platform::SetMessageBoxResponder(nullptr);
}

// Leaving with a reference out of range is refused; the trail goes on.
TEST_F(PositionPageTest, RefusedLeaveKeepsTheTrailGoing) {
  int boxes = 0;
  platform::SetMessageBoxResponder([&](const platform::MessageBoxCall&) { return ++boxes, IDOK; });
  CPositionPage view;
  CDatePage other;
  SheetHarness sheet({&view, &other});
  TypeText(view, position_view_dialog::IDC_REF_X, L"200");
  sheet.Show(1);
  EXPECT_GE(boxes, 1);
  EXPECT_EQ(sheet.Sheet().GetActiveIndex(), 0);
  const int index = g_trailIndex;
  RunFor(1000);
  EXPECT_EQ(g_trailIndex, index + 1);
  EXPECT_EQ(Text(view, position_view_dialog::IDC_AUTO), CString::Formatted(L"POS %d", index));
  platform::SetMessageBoxResponder(nullptr);
}

}  // namespace
