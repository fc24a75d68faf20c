#include "platform/windows/log_view.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

#include "platform/windows/kept_scroll_bar.h"

namespace platform {
namespace {

// Printable ASCII but lowercase letters, which a font may join (fi, fl).
bool IsPlacedByPairs(QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f && !(c >= u'a' && c <= u'z'); }

// A kerning not looked up yet (real ones are a few pixels).
constexpr qreal kNotLookedUp = -1e9;

bool IsWordCharacter(QChar c) { return c.isLetterOrNumber() || c == u'.' || c == u'_'; }

// Qt's layout of `text` as one unwrapped line at the origin.
std::unique_ptr<QTextLayout> OneLineLayout(const QString& text, const QFont& font) {
  auto layout = std::make_unique<QTextLayout>(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout->setTextOption(option);
  layout->beginLayout();
  layout->createLine().setPosition(QPointF(0, 0));
  layout->endLayout();
  return layout;
}

}  // namespace

LogView::LogView(QWidget* parent) : QAbstractScrollArea(parent) {
  [[maybe_unused]] static const bool readable = (QAccessible::installFactory(&LogView::AccessibleFor), true);
  setVerticalScrollBar(new KeptScrollBar(Qt::Vertical));
  setHorizontalScrollBar(new KeptScrollBar(Qt::Horizontal));
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  // The view paints its own background, every pixel of what it repaints.
  viewport()->setAutoFillBackground(false);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  TakeFont();
  SetText(QString());
}

LogView::~LogView() = default;

void LogView::ShowScrollBars(bool vertical, bool horizontal) {
  setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // Bars that never come and go need no new layout when their range changes:
  // the one Qt queues for it moved and repainted them every second.
  for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
    QObject::disconnect(bar, SIGNAL(rangeChanged(int, int)), this, nullptr);
}

void LogView::TakeFont() {
  const auto probe = OneLineLayout(QStringLiteral(" "), font());
  const QTextLine line = probe->lineAt(0);
  m_ascent = line.ascent();
  m_lineHeight = std::max(1, int(std::ceil(line.height())));

  m_rawFont = QRawFont::fromFont(font());
  QString ascii;
  for (int c = 0; c < kAsciiCount; ++c) ascii += QChar(0x20 + c);
  const QList<quint32> glyphs = m_rawFont.glyphIndexesForString(ascii);
  const QList<QPointF> advances = m_rawFont.advancesForGlyphIndexes(glyphs);
  for (int c = 0; c < kAsciiCount && c < glyphs.size(); ++c) {
    m_asciiGlyph[std::size_t(c)] = glyphs[c];
    m_asciiAdvance[std::size_t(c)] = advances[c].x();
  }
  m_asciiKerning.assign(std::size_t(kAsciiCount * kAsciiCount), kNotLookedUp);
  m_byPairs = PairsPlaceAsQtDoes();

  std::vector<Line> lines;
  for (const Line& each : m_lines) lines.push_back(Laid(each.text));
  TakeLines(std::move(lines));
}

void LogView::TakeLines(std::vector<Line> lines) {
  m_lines = std::move(lines);
  m_widest = 0;
  m_tops.assign(1, 0);
  for (const Line& line : m_lines) {
    m_widest = std::max(m_widest, line.width);
    m_tops.push_back(m_tops.back() + line.height);
  }
}

// The font's kerning is by pairs, so a line placed pair by pair lands where
// placing it whole would.
qreal LogView::Kerning(int left, int right) {
  qreal& kerning = m_asciiKerning[std::size_t(left * kAsciiCount + right)];
  if (kerning == kNotLookedUp) {
    const QList<quint32> pair{m_asciiGlyph[std::size_t(left)], m_asciiGlyph[std::size_t(right)]};
    kerning = m_rawFont.advancesForGlyphIndexes(pair, QRawFont::KernedAdvances)[0].x() - m_asciiAdvance[std::size_t(left)];
  }
  return kerning;
}

// Every pair of the characters placed by pairs, laid out by Qt once: where
// the font shapes them otherwise, every line goes through Qt's layout.
bool LogView::PairsPlaceAsQtDoes() {
  QString pairs;
  for (char16_t a = 0x20; a < 0x7f; ++a) {
    for (char16_t b = 0x20; b < 0x7f; ++b) {
      if (IsPlacedByPairs(a) && IsPlacedByPairs(b)) pairs.append(QChar(a)).append(QChar(b));
    }
  }
  const Line placed = PlacedByPairs(pairs);
  const QList<QGlyphRun> runs = OneLineLayout(pairs, font())->glyphRuns();
  if (runs.size() != 1 || runs[0].glyphIndexes() != placed.glyphs) return false;
  const QList<QPointF> positions = runs[0].positions();
  for (qsizetype i = 0; i < positions.size(); ++i) {
    if (std::abs(positions[i].x() - placed.x[std::size_t(i)]) > 1e-6) return false;
  }
  return true;
}

LogView::Line LogView::PlacedByPairs(const QString& text) {
  Line line;
  line.text = text;
  line.glyphs.resize(text.size());
  line.x.resize(std::size_t(text.size()) + 1);
  qreal x = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const int c = text[i].unicode() - 0x20;
    line.glyphs[i] = m_asciiGlyph[std::size_t(c)];
    line.x[std::size_t(i)] = x;
    x += m_asciiAdvance[std::size_t(c)];
    if (i + 1 < text.size()) x += Kerning(c, text[i + 1].unicode() - 0x20);
  }
  line.x.back() = line.width = x;
  line.height = m_lineHeight;
  return line;
}

LogView::Line LogView::Laid(const QString& text) {
  // A glyph the font lacks fails the pairs' check, so m_byPairs covers it.
  if (m_byPairs && std::all_of(text.begin(), text.end(), IsPlacedByPairs)) return PlacedByPairs(text);
  Line line;
  line.text = text;
  // Anything else Qt lays out, finding another font where it must.
  line.layout = OneLineLayout(text, font());
  line.layout->setCacheEnabled(true);
  const QTextLine laid = line.layout->lineAt(0);
  line.width = laid.naturalTextWidth();
  line.height = int(std::ceil(laid.height()));
  return line;
}

void LogView::SetText(const QString& text) {
  const QString before = QAccessible::isActive() ? Text() : QString();
  const QList<QStringView> parts = QStringView(text).split(u'\n');
  std::vector<Line> lines;
  lines.reserve(std::size_t(parts.size()));
  std::size_t firstChanged = 0;
  for (const QStringView part : parts) {
    const std::size_t i = lines.size();
    if (i == firstChanged && i < m_lines.size() && m_lines[i].text == part) {
      lines.push_back(std::move(m_lines[i]));
      ++firstChanged;
    } else {
      lines.push_back(Laid(part.toString()));
    }
  }
  const std::size_t linesBefore = m_lines.size();
  const int bottomBefore = LineTop(int(linesBefore));
  TakeLines(std::move(lines));

  const bool hadSelection = m_anchor != m_caret;
  m_anchor = m_caret = Place{};
  const bool scrolled = verticalScrollBar()->value() != 0 || horizontalScrollBar()->value() != 0;
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  AdjustScrollBars();
  if (hadSelection || scrolled) {
    viewport()->update();
  } else if (firstChanged < std::max(linesBefore, m_lines.size())) {
    // Below the lower of the old and the new last line the view was blank
    // and stays so; a line's height more for ink that reaches past a line.
    UpdateRows(LineTop(int(firstChanged)), std::max(bottomBefore, LineTop(int(m_lines.size()))) + m_lineHeight);
  }
  if (QAccessible::isActive()) {
    QAccessibleTextUpdateEvent changed(this, 0, before, text);
    QAccessible::updateAccessibility(&changed);
  }
}

QString LogView::Text() const {
  QString text;
  for (const Line& line : m_lines) {
    if (&line != &m_lines.front()) text += u'\n';
    text += line.text;
  }
  return text;
}

QString LogView::SelectedText() const {
  const Place start = std::min(m_anchor, m_caret), end = std::max(m_anchor, m_caret);
  QString text;
  for (int i = start.line; i <= end.line; ++i) {
    const QString& line = m_lines[std::size_t(i)].text;
    const int from = i == start.line ? start.column : 0;
    const int to = i == end.line ? end.column : int(line.size());
    if (i != start.line) text += u'\n';
    text += line.mid(from, to - from);
  }
  return text;
}

void LogView::SelectAll() {
  const Place end{int(m_lines.size()) - 1, int(m_lines.back().text.size())};
  Select(Place{}, end);
}

// The top margin shows only above the first line; scrolled, the top line
// starts at the frame.
int LogView::TopMargin() const { return verticalScrollBar()->value() == 0 ? kMargin : 0; }

int LogView::LineTop(int line) const {
  return TopMargin() + m_tops[std::size_t(line)] - m_tops[std::size_t(verticalScrollBar()->value())];
}

qreal LogView::ColumnX(const Line& line, int column) const {
  if (!line.layout) return line.x[std::size_t(column)];
  return line.layout->lineAt(0).cursorToX(column);
}

int LogView::ColumnAt(const Line& line, qreal x) const {
  if (line.layout) return line.layout->lineAt(0).xToCursor(x);
  // The nearer edge of the character under x.
  const auto after = std::upper_bound(line.x.begin(), line.x.end(), x);
  if (after == line.x.begin()) return 0;
  if (after == line.x.end()) return int(line.x.size()) - 1;
  const int column = int(after - line.x.begin()) - 1;
  return x - line.x[std::size_t(column)] < *after - x ? column : column + 1;
}

LogView::Place LogView::PlaceAt(QPoint point) const {
  const int y = point.y() - TopMargin() + m_tops[std::size_t(verticalScrollBar()->value())];
  const int below = int(std::upper_bound(m_tops.begin(), m_tops.end(), y) - m_tops.begin());
  const int line = std::clamp(below - 1, 0, int(m_lines.size()) - 1);
  const qreal x = point.x() - kMargin + horizontalScrollBar()->value();
  return Place{line, ColumnAt(m_lines[std::size_t(line)], x)};
}

int LogView::Offset(Place place) const {
  int offset = 0;
  for (int i = 0; i < place.line; ++i) offset += int(m_lines[std::size_t(i)].text.size()) + 1;
  return offset + place.column;
}

LogView::Place LogView::PlaceOfOffset(int offset) const {
  offset = std::max(0, offset);
  for (int i = 0; i + 1 < int(m_lines.size()); ++i) {
    const int length = int(m_lines[std::size_t(i)].text.size());
    if (offset <= length) return {i, offset};
    offset -= length + 1;
  }
  return {int(m_lines.size()) - 1, std::min(offset, int(m_lines.back().text.size()))};
}

// The same ranges as the plain text edit: the vertical bar counts lines, the
// page being the lines that fit above the bottom margin; the horizontal one
// counts pixels of the widest line and both margins.
void LogView::AdjustScrollBars() {
  const int lineCount = int(m_lines.size());
  const int room = viewport()->height() - kMargin - 1;
  int fitting = 0;
  for (int height = kMargin; fitting < lineCount; ++fitting) {
    height += m_lines[std::size_t(lineCount - 1 - fitting)].height;
    if (height > room) break;
  }
  verticalScrollBar()->setSingleStep(1);
  verticalScrollBar()->setPageStep(fitting);
  verticalScrollBar()->setRange(0, lineCount - fitting);
  horizontalScrollBar()->setSingleStep(20);
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setRange(0, std::max(0, int(m_widest + 2 * kMargin) - viewport()->width()));
}

void LogView::Select(Place anchor, Place caret) {
  const Place before[2] = {std::min(m_anchor, m_caret), std::max(m_anchor, m_caret)};
  m_anchor = anchor;
  m_caret = caret;
  const Place after[2] = {std::min(m_anchor, m_caret), std::max(m_anchor, m_caret)};
  if (before[0] != before[1]) UpdateLines(before[0].line, before[1].line);
  if (after[0] != after[1]) UpdateLines(after[0].line, after[1].line);
  if (QAccessible::isActive()) {
    QAccessibleTextSelectionEvent selected(this, Offset(after[0]), Offset(after[1]));
    selected.setCursorPosition(Offset(m_caret));
    QAccessible::updateAccessibility(&selected);
  }
}

// Lines first to last are painted anew.
void LogView::UpdateLines(int first, int last) { UpdateRows(LineTop(first), LineTop(last + 1)); }

// The view's rows from top to bottom (from the frame; top may be above it).
void LogView::UpdateRows(int top, int bottom) {
  top = std::max(0, top);
  if (bottom > top) viewport()->update(0, top, viewport()->width(), bottom - top);
}

QPalette::ColorGroup LogView::ColorGroup() const {
  return !isEnabled() ? QPalette::Disabled : (isActiveWindow() ? QPalette::Active : QPalette::Inactive);
}

void LogView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QBrush background = palette().brush(ColorGroup(), QPalette::Base);
  for (const QRect& part : event->region()) painter.fillRect(part, background);
  const QRect area = event->rect();
  for (int i = verticalScrollBar()->value(); i < int(m_lines.size()); ++i) {
    const int top = LineTop(i);
    if (top > area.bottom()) break;
    if (top + m_lines[std::size_t(i)].height > area.top()) DrawLine(painter, i, top);
  }
}

void LogView::DrawLine(QPainter& painter, int index, int top) const {
  const Line& line = m_lines[std::size_t(index)];
  const QPalette::ColorGroup group = ColorGroup();
  const qreal left = kMargin - horizontalScrollBar()->value();
  const int viewWidth = viewport()->width();
  const auto draw = [&](const QColor& color) {
    painter.setPen(color);
    if (line.layout) {
      line.layout->draw(&painter, QPointF(left, top));
      return;
    }
    // Only the glyphs in view, with a line's height of room for ink that
    // reaches past a glyph's advance.
    const qreal from = -left - m_lineHeight, to = viewWidth - left + m_lineHeight;
    const auto first = std::lower_bound(line.x.begin(), line.x.end() - 1, from);
    const auto last = std::lower_bound(first, line.x.end() - 1, to);
    const qsizetype begin = first - line.x.begin(), count = last - first;
    if (count <= 0) return;
    QList<QPointF> positions(count);
    for (qsizetype i = 0; i < count; ++i) positions[i] = QPointF(line.x[std::size_t(begin + i)], m_ascent);
    QGlyphRun run;
    run.setRawFont(m_rawFont);
    run.setGlyphIndexes(line.glyphs.mid(begin, count));
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(left, top), run);
  };
  draw(palette().color(group, QPalette::Text));

  const Place start = std::min(m_anchor, m_caret), end = std::max(m_anchor, m_caret);
  if (start == end || index < start.line || index > end.line) return;
  const int from = index == start.line ? start.column : 0;
  const int to = index == end.line ? end.column : int(line.text.size());
  const qreal x0 = left + ColumnX(line, from), x1 = left + ColumnX(line, to);
  if (x1 <= x0) return;
  const QRectF selected(x0, top, x1 - x0, line.height);
  painter.save();
  painter.fillRect(selected, palette().color(group, QPalette::Highlight));
  painter.setClipRect(selected);
  draw(palette().color(group, QPalette::HighlightedText));
  painter.restore();
}

void LogView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  AdjustScrollBars();
}

void LogView::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  AdjustScrollBars();
}

void LogView::scrollContentsBy(int, int) { viewport()->update(); }

void LogView::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    TakeFont();
    AdjustScrollBars();
  }
  viewport()->update();
}

void LogView::keyPressEvent(QKeyEvent* event) {
  if (event == QKeySequence::Copy) {
    CopySelection();
  } else if (event == QKeySequence::SelectAll) {
    SelectAll();
  } else {
    QAbstractScrollArea::keyPressEvent(event);
  }
}

void LogView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const Place place = PlaceAt(event->position().toPoint());
  Select(event->modifiers() & Qt::ShiftModifier ? m_anchor : place, place);
}

void LogView::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) Select(m_anchor, PlaceAt(event->position().toPoint()));
}

void LogView::mouseReleaseEvent(QMouseEvent* event) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (event->button() == Qt::LeftButton && m_anchor != m_caret && clipboard->supportsSelection())
    clipboard->setText(SelectedText(), QClipboard::Selection);
}

void LogView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const Place place = PlaceAt(event->position().toPoint());
  const QString& text = m_lines[std::size_t(place.line)].text;
  int from = place.column, to = place.column;
  while (from > 0 && IsWordCharacter(text[from - 1])) --from;
  while (to < text.size() && IsWordCharacter(text[to])) ++to;
  Select(Place{place.line, from}, Place{place.line, to});
}

void LogView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* copy = menu.addAction(QStringLiteral("&Copy"), this, [this] { CopySelection(); });
  copy->setShortcut(QKeySequence::Copy);
  copy->setEnabled(m_anchor != m_caret);
  menu.addSeparator();
  QAction* all = menu.addAction(QStringLiteral("Select All"), this, [this] { SelectAll(); });
  all->setShortcut(QKeySequence::SelectAll);
  menu.exec(event->globalPos());
}

void LogView::CopySelection() const {
  if (m_anchor != m_caret) QGuiApplication::clipboard()->setText(SelectedText());
}

}  // namespace platform
