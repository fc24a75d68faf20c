// Signal bars read back from the bar controls' pixels, and the channel texts as painted.
#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <algorithm>
#include <string>

#include "resources/resource.h"
#include "tests/pages/status/cn_page_fixture.h"

namespace {

// Pixels as 0xRRGGBB, without alpha.
constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kGreen = 0x00FF00;
constexpr QRgb kBlue = 0x0000FF;
constexpr QRgb kBlack = 0x000000;

class SignalBarsTest : public CnPageTest {
 protected:
  CRect ClientOf(int slot) const {
    CRect rect;
    m_page.BarControl(slot)->GetClientRect(&rect);
    return rect;
  }
  QRgb Pixel(int slot, int x, int y) const {
    const QImage* surface = m_page.BarControl(slot)->GetSurface();
    return surface->pixel(x, y) & 0xFFFFFF;
  }
  // Pixels of `colour` along the middle row, which must be a run from the left.
  int BarLength(int slot, QRgb colour) const {
    const CRect client = ClientOf(slot);
    const int y = client.Height() / 2;
    int length = 0;
    while (length < client.Width() && Pixel(slot, length, y) == colour) ++length;
    for (int x = length; x < client.Width(); ++x) {
      EXPECT_EQ(Pixel(slot, x, y), kWhite) << "slot " << slot << " x " << x;
    }
    return length;
  }
};

TEST_F(SignalBarsTest, BarLengthFollowsSnrAndColourFollowsTheUsedList) {
  Receive(L"$GPGSA,A,3,01,03,05,,,,,,,,,,2.5,1.3,2.1*33");
  Receive(L"$GPGSV,2,1,06,01,40,083,20,02,17,308,21,03,07,344,35,04,22,228,50*74");
  Receive(L"$GPGSV,2,2,06,05,10,010,60,00,10,010,40*78");

  const CRect client = ClientOf(0);
  const int width = client.Width();
  ASSERT_GT(width, 30);
  // 30 dB-Hz above 20 fill the width; lengths truncate.
  auto expected = [&](int snr) { return snr <= 20 ? 0 : std::min(width, width * (snr - 20) / 30); };

  EXPECT_EQ(BarLength(0, kGreen), 0);  // SNR 20: white field, no bar
  EXPECT_EQ(BarLength(1, kBlue), expected(21));
  EXPECT_EQ(BarLength(2, kGreen), expected(35));
  EXPECT_EQ(BarLength(3, kBlue), width);  // SNR 50: full width
  EXPECT_EQ(BarLength(4, kGreen), width);  // SNR 60: clipped
  // The bar spans the whole height, with no frame.
  EXPECT_EQ(Pixel(4, 0, 0), kGreen);
  EXPECT_EQ(Pixel(4, width - 1, client.Height() - 1), kGreen);
  // PRN 0 does not match the zeros that end the used list.
  EXPECT_EQ(BarLength(5, kBlue), expected(40));
  // An empty slot: "00" in both fields, white field.
  EXPECT_EQ(BarLength(6, kBlue), 0);
  EXPECT_EQ(Field(gps_status_dialog::kSlotIds[6].prn), CString(L"00"));
  EXPECT_EQ(Field(gps_status_dialog::kSlotIds[6].snr), CString(L"00"));
}

TEST_F(SignalBarsTest, HugeSnrFillsTheWidthWithoutOverflow) {
  // A negative SNR is taken as unsigned, far above 50.
  Receive(L"$GPGSV,1,1,02,01,40,083,-1,02,17,308,2147483647*6C");
  EXPECT_EQ(BarLength(0, kBlue), ClientOf(0).Width());
  EXPECT_EQ(BarLength(1, kBlue), ClientOf(1).Width());
}

TEST_F(SignalBarsTest, TwelveUsedSatellitesAreAllGreen) {
  Receive(L"$GPGSA,A,3,01,02,03,04,05,06,07,08,09,10,11,12,1.0,1.0,1.0*30");
  Receive(L"$GPGSV,3,1,13,01,1,1,40,02,1,1,40,03,1,1,40,04,1,1,40*7D");
  Receive(L"$GPGSV,3,2,13,05,1,1,40,06,1,1,40,07,1,1,40,08,1,1,40*76");
  Receive(L"$GPGSV,3,3,13,09,1,1,40,10,1,1,40,11,1,1,40,13,1,1,40*71");
  for (int slot = 0; slot < 11; ++slot) EXPECT_GT(BarLength(slot, kGreen), 0) << slot;
  EXPECT_GT(BarLength(11, kBlue), 0);  // PRN 13 is not in the list
}

TEST_F(SignalBarsTest, ClearedBarShowsABlackFrameWithWhiteInside) {
  Receive(L"$GPGSV,1,1,01,01,40,083,45*47");
  m_page.ClearSignalBar(m_page.BarControl(0));
  const CRect client = ClientOf(0);
  EXPECT_EQ(Pixel(0, 0, 0), kBlack);
  EXPECT_EQ(Pixel(0, client.Width() - 1, client.Height() - 1), kBlack);
  EXPECT_EQ(Pixel(0, client.Width() / 2, client.Height() / 2), kWhite);
}

// The part of a one-line field's text that lies inside the field as it is
// painted: from the character at its left edge to the one at its right edge.
std::string ShownText(CWnd& page, int id) {
  auto* edit = qobject_cast<QLineEdit*>(page.GetDlgItem(id)->GetWidget());
  if (!edit) return std::string();
  edit->grab();  // an edit scrolls its text while it paints
  const QRect inside = edit->contentsRect();
  const int y = inside.center().y();
  const int first = edit->cursorPositionAt(QPoint(inside.left(), y));
  const int last = edit->cursorPositionAt(QPoint(inside.right(), y));
  return edit->text().mid(first, last - first).toStdString();
}

TEST_F(SignalBarsTest, AThreeDigitPrnShowsWholeInItsField) {
  // SBAS satellites next to GPS 29: with its first digit lost, 123 would read
  // as GPS 23 and 129 as a second 29.
  Receive(L"$GPGSV,1,1,04,29,40,083,45,123,30,200,38,129,20,100,33,07,10,010,31*7E");
  const char* const expected[] = {"29", "123", "129", "07"};
  for (int slot = 0; slot < 4; ++slot) {
    EXPECT_EQ(ShownText(m_page, gps_status_dialog::kSlotIds[slot].prn), expected[slot]) << slot;
    EXPECT_EQ(Field(gps_status_dialog::kSlotIds[slot].prn).ToUtf8(), expected[slot]) << "what the transcript reads";
  }

  // The field keeps the template's size; two digits keep the page's font.
  QWidget* wide = m_page.GetDlgItem(gps_status_dialog::kSlotIds[1].prn)->GetWidget();
  QWidget* narrow = m_page.GetDlgItem(gps_status_dialog::kSlotIds[0].prn)->GetWidget();
  EXPECT_EQ(wide->size(), narrow->size());
  EXPECT_EQ(narrow->font(), m_page.GetWidget()->font());

  // Back to two digits in that slot: the page's font again.
  Receive(L"$GPGSV,1,1,03,29,40,083,45,23,30,200,38,07,10,010,31*41");
  EXPECT_EQ(ShownText(m_page, gps_status_dialog::kSlotIds[1].prn), "23");
  EXPECT_EQ(wide->font(), m_page.GetWidget()->font());
}

}  // namespace
