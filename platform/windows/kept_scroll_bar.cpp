#include "platform/windows/kept_scroll_bar.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace platform {
namespace {

// The widest line of each new screenful sets the bar's length anew: a few
// dozen lengths come back again and again.
constexpr std::size_t kPicturesKept = 32;

}  // namespace

// A log view that is rewritten every second changes its bars' ranges as
// often, and the style draws a bar with gradients that Qt hands to helper
// threads: the thread hand-over and the gradients were a quarter of a live
// session's cost, for a bar that mostly looks as it did before.
KeptScrollBar::KeptScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {}

// The other parts' places follow from the bar's size and orientation.
bool KeptScrollBar::Look::operator==(const Look& other) const {
  const QStyleOptionSlider& a = option;
  const QStyleOptionSlider& b = other.option;
  return pixelRatio == other.pixelRatio && paletteKey == other.paletteKey && a.rect == b.rect && a.state == b.state &&
         a.direction == b.direction && a.orientation == b.orientation && a.upsideDown == b.upsideDown &&
         a.subControls == b.subControls && a.activeSubControls == b.activeSubControls && slider == other.slider &&
         atMinimum == other.atMinimum && atMaximum == other.atMaximum;
}

const KeptScrollBar::Look& KeptScrollBar::CurrentLook() {
  Look& look = m_current;
  initStyleOption(&look.option);
  look.option.subControls = QStyle::SC_All;
  look.option.activeSubControls = QStyle::SC_None;
  look.pixelRatio = devicePixelRatioF();
  look.paletteKey = palette().cacheKey();
  PlaceSlider(look);
  return look;
}

void KeptScrollBar::PlaceSlider(Look& look) const {
  look.slider = style()->subControlRect(QStyle::CC_ScrollBar, &look.option, QStyle::SC_ScrollBarSlider, this);
  look.atMinimum = look.option.sliderValue == look.option.minimum;
  look.atMaximum = look.option.sliderValue == look.option.maximum;
}

// Pressed or hovered parts are drawn from state the widget keeps to itself.
bool KeptScrollBar::DrawnFromPictures() const {
  return !underMouse() && !isSliderDown() && QApplication::mouseButtons() == Qt::NoButton;
}

void KeptScrollBar::sliderChange(SliderChange change) {
  // A log that grew by a line mostly leaves its bar's pixels as they were.
  // Bars that fade in on a change (transient styles) still hear of it.
  if (m_showsFront && DrawnFromPictures() && !style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this)) {
    // Only the numbers changed since the bar was painted: whatever else
    // changes its look repaints it anyway.
    QStyleOptionSlider& option = m_current.option;
    option.minimum = minimum();
    option.maximum = maximum();
    option.singleStep = singleStep();
    option.pageStep = pageStep();
    option.sliderPosition = sliderPosition();
    option.sliderValue = value();
    PlaceSlider(m_current);
    if (m_current == m_pictures.front().look) return;
  }
  QScrollBar::sliderChange(change);
}

void KeptScrollBar::paintEvent(QPaintEvent* event) {
  m_showsFront = false;
  if (!DrawnFromPictures()) {
    QScrollBar::paintEvent(event);
    return;
  }
  const Look& look = CurrentLook();
  auto kept = std::find_if(m_pictures.begin(), m_pictures.end(), [&](const Picture& p) { return p.look == look; });
  if (kept == m_pictures.end()) {
    QPixmap pixels(size() * look.pixelRatio);
    pixels.setDevicePixelRatio(look.pixelRatio);
    pixels.fill(Qt::transparent);
    QPainter painter(&pixels);
    style()->drawComplexControl(QStyle::CC_ScrollBar, &look.option, &painter, this);
    painter.end();
    if (m_pictures.size() == kPicturesKept) m_pictures.pop_back();
    m_pictures.push_front({look, pixels});
  } else {
    m_pictures.splice(m_pictures.begin(), m_pictures, kept);
  }
  QPainter(this).drawPixmap(0, 0, m_pictures.front().pixels);
  m_showsFront = true;
}

}  // namespace platform
