#pragma once
// A read-only multi-line edit for a log the program rewrites whole every
// second. It shows what Qt's plain text edit shows for the same text (the
// margins, line places, glyphs and scroll ranges) and lets the user scroll,
// select and copy, but lays out a line only when it is new, places the glyphs
// of an NMEA-like line (printable ASCII, no lowercase letters) from the font's
// advances and pair kerning instead of shaping it, and paints only the lines
// that changed and the glyphs in view. Accessibility tools read it through
// Qt's accessibility interface (log_view_accessible.cpp).
#include <QAbstractScrollArea>
#include <QList>
#include <QRawFont>
#include <QString>
#include <array>
#include <memory>
#include <vector>

class QAccessibleInterface;
class QTextLayout;

namespace platform {

class LogView : public QAbstractScrollArea {
 public:
  explicit LogView(QWidget* parent = nullptr);
  ~LogView() override;

  // Lines are separated by '\n'. The view then shows the text's start with
  // nothing selected, as an edit does after its text is set.
  void SetText(const QString& text);
  QString Text() const;
  QString SelectedText() const;
  void SelectAll();
  // Which scroll bars the view has; they stay, as the system's edit keeps
  // those its style asks for.
  void ShowScrollBars(bool vertical, bool horizontal);

  // Qt's accessibility factory for the view (log_view_accessible.cpp).
  static QAccessibleInterface* AccessibleFor(const QString& className, QObject* object);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  friend class LogViewAccessible;
  // Room between the frame and the text on every side: the plain text edit's
  // document margin, kept so the log sits where it always has.
  static constexpr int kMargin = 4;

  struct Line {
    QString text;
    // A line placed by pairs: glyph i shows character i at x[i]; x has one
    // entry more, the line's width. Any other line keeps Qt's layout.
    QList<quint32> glyphs;
    std::vector<qreal> x;
    std::unique_ptr<QTextLayout> layout;
    qreal width = 0;
    int height = 0;  // a line Qt lays out in a fallback font may differ
  };
  struct Place {
    int line = 0;
    int column = 0;
    auto operator<=>(const Place&) const = default;
  };

  void TakeFont();
  void TakeLines(std::vector<Line> lines);
  Line Laid(const QString& text);
  Line PlacedByPairs(const QString& text);
  qreal Kerning(int left, int right);
  bool PairsPlaceAsQtDoes();
  qreal ColumnX(const Line& line, int column) const;
  int ColumnAt(const Line& line, qreal x) const;
  Place PlaceAt(QPoint point) const;
  // Where a place stands in Text(), whose lines are joined by '\n', and back.
  int Offset(Place place) const;
  Place PlaceOfOffset(int offset) const;
  QPalette::ColorGroup ColorGroup() const;
  int TopMargin() const;
  int LineTop(int line) const;
  void AdjustScrollBars();
  void Select(Place anchor, Place caret);
  void UpdateLines(int first, int last);
  void UpdateRows(int top, int bottom);
  void DrawLine(QPainter& painter, int index, int top) const;
  void CopySelection() const;

  std::vector<Line> m_lines;
  std::vector<int> m_tops;  // of each line from the first, and the bottom of the last
  QRawFont m_rawFont;
  // Of each printable ASCII character (from the blank): its glyph, its
  // advance, and the kerning before the next one, looked up when first met.
  // Lines of them are placed pair by pair where the font was seen to place
  // them so (m_byPairs); lowercase letters may join into ligatures.
  static constexpr int kAsciiCount = 0x7f - 0x20;
  std::array<quint32, kAsciiCount> m_asciiGlyph{};
  std::array<qreal, kAsciiCount> m_asciiAdvance{};
  std::vector<qreal> m_asciiKerning;
  bool m_byPairs = false;
  qreal m_ascent = 0;
  int m_lineHeight = 1;
  qreal m_widest = 0;
  Place m_anchor, m_caret;  // the selection runs between them
};

}  // namespace platform
