#include <QComboBox>
#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/page_set.h"
#include "resources/dialogs.h"
#include "resources/resource.h"
#include "tests/support/harness.h"

namespace {

using app::Tab;
using testsupport::GpsViewTest;

TEST(DialogTemplateTest, EveryTemplateIsWellFormed) {
  app::PageSet pages;
  for (CPropertyPage* page : pages.InTabOrder()) {
    const UINT id = page->GetTemplateId();
    const DialogTemplate* dialog = LoadDialogTemplate(id);
    ASSERT_NE(dialog, nullptr) << id;
    EXPECT_EQ(dialog->id, id);
    EXPECT_EQ(dialog->cx, 135) << id;
    std::set<int> ids;
    for (const ControlTemplate& c : dialog->controls) {
      SCOPED_TRACE(testing::Message() << "template " << id << " control " << c.id);
      if (c.id != -1) {
        EXPECT_TRUE(ids.insert(c.id).second) << "duplicate id";
      }
      EXPECT_NE(c.text, nullptr);
      EXPECT_GE(c.x, 0);
      EXPECT_GE(c.y, 0);
      EXPECT_LE(c.x + c.cx, dialog->cx);
      EXPECT_LE(c.y + c.cy, dialog->cy);  // a drop-down's height includes its open list
      EXPECT_EQ(c.kind == ControlKind::DropDownList, !c.items.empty());
    }
  }
  EXPECT_EQ(LoadDialogTemplate(999), nullptr);
}

TEST(DialogTemplateTest, ChannelSlotsSitInSixRowsOfTwoColumns) {
  const DialogTemplate* dialog = LoadDialogTemplate(IDD_GPS_STATUS);
  auto find = [&](int id) -> const ControlTemplate& {
    for (const auto& c : dialog->controls) {
      if (c.id == id) return c;
    }
    throw std::runtime_error("no control " + std::to_string(id));
  };
  // slot; expected row 1..6 and column (0 left, 1 right)
  struct Slot {
    int slot, row, column;
  };
  const Slot kSlots[] = {{0, 1, 0}, {1, 2, 0}, {5, 6, 0}, {6, 1, 1}, {9, 4, 1}, {11, 6, 1}};
  for (const Slot& s : kSlots) {
    SCOPED_TRACE(s.slot);
    const gps_status_dialog::SlotIds& ids = gps_status_dialog::kSlotIds[s.slot];
    const int offset = s.column * 67;
    EXPECT_EQ(find(ids.prn).x, 4 + offset);
    EXPECT_EQ(find(ids.bar).x, 15 + offset);
    EXPECT_EQ(find(ids.snr).x, 54 + offset);
    EXPECT_EQ(find(ids.prn).y, 15 + 12 * s.row);
    EXPECT_EQ(find(ids.bar).y, 16 + 12 * s.row);
    EXPECT_EQ(find(ids.snr).y, 15 + 12 * s.row);
  }
}

TEST(ProgramIconTest, DrawsAtAnySizeAndOnlyForItsId) {
  for (int size : {16, 48, 256}) {
    const QImage icon = LoadIconImage(IDI_GPSVIEW, size);
    ASSERT_EQ(icon.size(), QSize(size, size));
    EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255);  // a solid picture, not a blank
  }
  EXPECT_TRUE(LoadIconImage(IDD_ABOUT, 32).isNull());
  EXPECT_TRUE(LoadIconImage(IDI_GPSVIEW, 0).isNull());
}

// The real pages in a headless sheet, each shown in turn as the user would;
// the sheet stays up until the test ends.
class ShownTemplateTest : public GpsViewTest {
 protected:
  void ForEachShownTab(const std::function<void(int tab, CPropertyPage& page)>& check) {
    const auto pages = m_pages.InTabOrder();
    m_sheet = std::make_unique<testsupport::SheetHarness>(std::vector<CPropertyPage*>(pages.begin(), pages.end()));
    for (int tab = 0; tab < app::kTabCount; ++tab) {
      m_sheet->Show(tab);
      check(tab, *pages[tab]);
    }
  }
  app::PageSet m_pages;
  std::unique_ptr<testsupport::SheetHarness> m_sheet;
};

std::vector<std::wstring> ListItems(CWnd& page, int id) {
  std::vector<std::wstring> items;
  CWnd* control = page.GetDlgItem(id);
  auto* combo = control ? qobject_cast<QComboBox*>(control->GetWidget()) : nullptr;
  if (combo) {
    for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdWString());
  }
  return items;
}

TEST_F(ShownTemplateTest, EveryControlIsCreatedAtItsPlace) {
  ForEachShownTab([](int tab, CPropertyPage& page) {
    for (const ControlTemplate& c : LoadDialogTemplate(page.GetTemplateId())->controls) {
      if (c.id == -1) continue;
      SCOPED_TRACE(testing::Message() << "tab " << tab << " control " << c.id);
      CWnd* control = page.GetDlgItem(c.id);
      ASSERT_NE(control, nullptr);
      ASSERT_NE(control->GetWidget(), nullptr);
      const QPoint place = control->GetWidget()->mapTo(page.GetWidget(), QPoint(0, 0));
      EXPECT_EQ(place, QPoint(platform::DialogUnitsToPixelsX(c.x), platform::DialogUnitsToPixelsY(c.y)));
    }
  });
}

TEST_F(ShownTemplateTest, CaptionsListsAndStatesAsTheUserFindsThem) {
  const std::vector<std::wstring> rates = {L"0", L"1", L"2", L"3", L"4", L"5"};
  struct ListCheck {
    int tab, id;
    std::vector<std::wstring> items;
  };
  const ListCheck lists[] = {
      {0, gps_status_dialog::IDC_COM_LIST, {L"COM1", L"COM2", L"COM3", L"COM4", L"COM5", L"COM6", L"COM7", L"COM8", L"COM9"}},
      {0, gps_status_dialog::IDC_BAUD_LIST, {L"4800", L"9600", L"19200", L"38400", L"57600"}},
      {3, protocol_dialog::IDC_GGA_RATE, rates},
      {3, protocol_dialog::IDC_VTG_RATE, rates},
      {5, sbas_dialog::IDC_SBAS_LIST, {L"OFF", L"AUTO", L"PRN120(EGNOS)", L"PRN131(EGNOS)", L"PRN122(WAAS)", L"PRN134(WAAS)",
                 L"Manual Set"}},
      {6, low_power_dialog::IDC_UPDATE_RATE, {L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"10"}},
      {6, low_power_dialog::IDC_ON_TIME, {L"200", L"300", L"400", L"500", L"600", L"700", L"800", L"900"}},
  };
  struct ControlCheck {
    int tab, id;
    const wchar_t* text;
    bool enabled, visible;
  };
  const ControlCheck controls[] = {
      {0, gps_status_dialog::IDC_OPEN, L"Open", true, true},
      {0, gps_status_dialog::IDC_CLOSE, L"Close", false, true},
      {0, gps_status_dialog::IDC_RESET, L"Reset", false, true},
      {0, gps_status_dialog::IDC_FAC, L"FAC", false, false},
      {0, gps_status_dialog::IDC_BT, L"BT", true, true},
      {0, gps_status_dialog::IDC_EXIT, L"Exit", true, true},
      {1, position_dialog::IDC_SPEED_UNIT, L"Km/hr", true, true},
      {2, position_view_dialog::IDC_POS, L"POS", true, true},
      {2, position_view_dialog::IDC_SAVE, L"Save", true, true},
      {3, protocol_dialog::IDC_SET_RATE, L" Set NMEA\nUpdate Rate", true, true},
      {3, protocol_dialog::IDC_SWITCH_BINARY, L"Switch to \nSiRF Binary\nProtocol\n38400 bps", true, true},
      {4, message_dialog::IDC_LINE_LIMIT_LABEL, L"Line Numbers", true, true},
      {4, message_dialog::IDC_STOP, L"Stop", true, true},
      {4, message_dialog::IDC_RUN, L"Run", false, true},
      {5, sbas_dialog::IDC_APPLY, L"Apply", true, true},
      {6, low_power_dialog::IDC_CONTINUOUS, L"Continuous", true, true},
      {6, low_power_dialog::IDC_TRICKLE_POWER, L"TricklePower", true, true},
      {6, low_power_dialog::IDC_APPLY, L"Apply", true, true},
      {7, about_dialog::IDC_TITLE, L"     TOLM II VUZ Odav\nVersion 1.7.5(2004/04/01)", true, true},
  };
  ForEachShownTab([&](int tab, CPropertyPage& page) {
    for (const auto& l : lists) {
      if (l.tab == tab) {
        EXPECT_EQ(ListItems(page, l.id), l.items) << "control " << l.id;
      }
    }
    for (const auto& c : controls) {
      if (c.tab != tab) continue;
      SCOPED_TRACE(testing::Message() << "tab " << tab << " control " << c.id);
      EXPECT_EQ(testsupport::Text(page, c.id).str(), c.text);
      EXPECT_EQ(testsupport::IsEnabled(page, c.id), c.enabled);
      EXPECT_EQ(testsupport::IsVisible(page, c.id), c.visible);
    }
  });
  // Outside engineering mode the GPS Status page hides its engineering field.
  EXPECT_FALSE(testsupport::IsVisible(m_pages.Page<Tab::kGpsStatus>(), gps_status_dialog::IDC_ENGINEERING));
  // The message view and the fields that only show are read-only.
  for (auto [tab, id] : {std::pair{Tab::kMessage, message_dialog::IDC_MESSAGES},
                         {Tab::kPosition, position_dialog::IDC_LATITUDE},
                         {Tab::kSbas, sbas_dialog::IDC_SBAS_STATE},
                         {Tab::kLowPower, low_power_dialog::IDC_LOW_POWER_STATE},
                         {Tab::kProtocol, protocol_dialog::IDC_STATUS},
                         {Tab::kPositionView, position_view_dialog::IDC_AUTO},
                         {Tab::kGpsStatus, gps_status_dialog::IDC_FIX}}) {
    EXPECT_TRUE(testsupport::IsReadOnly(m_pages.Page(tab), id)) << id;
  }
  EXPECT_FALSE(testsupport::IsReadOnly(m_pages.Page<Tab::kPositionView>(), position_view_dialog::IDC_TIMER));
}

}  // namespace
