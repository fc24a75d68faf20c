// The log view as accessibility tools read it: its text and lines, the
// selection, and where each character stands, as they read Qt's own edits.
#include <QAccessibleWidget>
#include <QScrollBar>
#include <algorithm>

#include "platform/windows/log_view.h"

namespace platform {

class LogViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit LogViewAccessible(LogView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
  }

  QString text(QAccessible::Text kind) const override {
    return kind == QAccessible::Value ? View().Text() : QAccessibleWidget::text(kind);
  }

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || selectionCount() == 0) return;
    const LogView& view = View();
    *startOffset = OffsetOf(std::min(view.m_anchor, view.m_caret));
    *endOffset = OffsetOf(std::max(view.m_anchor, view.m_caret));
  }
  int selectionCount() const override { return View().m_anchor != View().m_caret ? 1 : 0; }
  void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
  void removeSelection(int selectionIndex) override {
    if (selectionIndex == 0) View().Select(View().m_caret, View().m_caret);
  }
  void setSelection(int, int startOffset, int endOffset) override {
    View().Select(PlaceOf(startOffset), PlaceOf(endOffset));
  }

  int cursorPosition() const override { return OffsetOf(View().m_caret); }
  void setCursorPosition(int position) override { View().Select(PlaceOf(position), PlaceOf(position)); }

  QString text(int startOffset, int endOffset) const override {
    return View().Text().mid(startOffset, std::max(0, endOffset - startOffset));
  }
  int characterCount() const override { return int(View().Text().size()); }

  QRect characterRect(int offset) const override {
    const LogView& view = View();
    const LogView::Place place = PlaceOf(offset);
    const LogView::Line& line = view.m_lines[std::size_t(place.line)];
    const qreal left = LogView::kMargin - view.horizontalScrollBar()->value();
    const qreal x0 = view.ColumnX(line, place.column);
    const qreal x1 = place.column < line.text.size() ? view.ColumnX(line, place.column + 1) : x0;
    const QRect local(int(left + x0), view.LineTop(place.line), std::max(1, int(x1 - x0)), line.height);
    return QRect(view.viewport()->mapToGlobal(local.topLeft()), local.size());
  }

  int offsetAtPoint(const QPoint& point) const override {
    const LogView& view = View();
    const QPoint local = view.viewport()->mapFromGlobal(point);
    if (!view.viewport()->rect().contains(local)) return -1;
    return OffsetOf(view.PlaceAt(local));
  }

  void scrollToSubstring(int startIndex, int) override {
    LogView& view = View();
    const LogView::Place place = PlaceOf(startIndex);
    QScrollBar* down = view.verticalScrollBar();
    if (place.line < down->value() || place.line >= down->value() + down->pageStep()) down->setValue(place.line);
    QScrollBar* right = view.horizontalScrollBar();
    const int x = int(view.ColumnX(view.m_lines[std::size_t(place.line)], place.column));
    if (x < right->value() || x >= right->value() + right->pageStep()) right->setValue(x);
  }

  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = offset;
    return QString();
  }

 private:
  LogView& View() const { return *static_cast<LogView*>(widget()); }
  int OffsetOf(LogView::Place place) const { return View().Offset(place); }
  LogView::Place PlaceOf(int offset) const { return View().PlaceOfOffset(offset); }
};

QAccessibleInterface* LogView::AccessibleFor(const QString&, QObject* object) {
  auto* view = dynamic_cast<LogView*>(object);
  return view ? new LogViewAccessible(view) : nullptr;
}

}  // namespace platform
