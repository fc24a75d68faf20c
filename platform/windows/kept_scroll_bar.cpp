#include "platform/windows/kept_scroll_bar.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace platform {

// A log view that is rewritten every second shows and hides its scroll bar
// as often, and the style draws a bar with gradients that Qt hands to helper
// threads: the thread hand-over and the gradients were a quarter of a live
// session's cost, for a bar that looks the same each time.
KeptScrollBar::KeptScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

bool KeptScrollBar::Look::operator==(const Look& other) const {
  const QStyleOptionSlider& a = option;
  const QStyleOptionSlider& b = other.option;
  return pixelRatio == other.pixelRatio && paletteKey == other.paletteKey && a.rect == b.rect && a.state == b.state &&
         a.direction == b.direction && a.orientation == b.orientation && a.minimum == b.minimum &&
         a.maximum == b.maximum && a.sliderPosition == b.sliderPosition && a.sliderValue == b.sliderValue &&
         a.singleStep == b.singleStep && a.pageStep == b.pageStep && a.upsideDown == b.upsideDown &&
         a.subControls == b.subControls && a.activeSubControls == b.activeSubControls;
}

void KeptScrollBar::paintEvent(QPaintEvent* event) {
  // Pressed or hovered parts are drawn from state the widget keeps to itself.
  if (underMouse() || isSliderDown() || QApplication::mouseButtons() != Qt::NoButton) {
    m_kept = false;
    QScrollBar::paintEvent(event);
    return;
  }
  Look look;
  initStyleOption(&look.option);
  look.option.subControls = QStyle::SC_All;
  look.option.activeSubControls = QStyle::SC_None;
  look.pixelRatio = devicePixelRatioF();
  look.paletteKey = palette().cacheKey();
  if (!m_kept || !(look == m_look)) {
    // The style fills the whole bar first, so the picture is opaque and
    // shows exactly what drawing on the window would.
    m_picture = QPixmap(size() * look.pixelRatio);
    m_picture.setDevicePixelRatio(look.pixelRatio);
    m_picture.fill(Qt::transparent);
    QPainter painter(&m_picture);
    style()->drawComplexControl(QStyle::CC_ScrollBar, &look.option, &painter, this);
    m_look = look;
    m_kept = true;
  }
  QPainter painter(this);
  painter.drawPixmap(0, 0, m_picture);
}

}  // namespace platform
