#include "platform/windows/kept_scroll_bar.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <cstring>

#include "platform/windows/raster_bands.h"

namespace platform {
namespace {

// The widest line of each new screenful sets the bar's length anew: a few
// dozen lengths come back again and again.
constexpr std::size_t kPicturesKept = 32;

bool IsOpaque(const QPixmap& pixels) {
  const QImage image = pixels.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    if (!std::all_of(line, line + image.width(), [](QRgb pixel) { return qAlpha(pixel) == 255; })) return false;
  }
  return true;
}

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
    m_pictures.push_front({look, pixels, IsOpaque(pixels), QImage()});
  } else {
    m_pictures.splice(m_pictures.begin(), m_pictures, kept);
  }
  Picture& shown = m_pictures.front();
  if (!CopiedToTarget(shown, event->region())) {
    QPainter painter(this);
    PaintInBands(rect(), [&](const QRect& band) {
      painter.drawPixmap(QRectF(band), shown.pixels, QRectF(band.topLeft() * look.pixelRatio, band.size() * look.pixelRatio));
    });
  }
  // A bar that covers every pixel of itself spares Qt painting the window,
  // the tabs and the page below it each time its range changes.
  setAttribute(Qt::WA_OpaquePaintEvent, shown.opaque);
  m_showsFront = true;
}

// An opaque picture drawn over whatever was there is the picture itself, so
// it is copied straight into the image the window is painted in: setting up
// a painter cost more than the copy. Not where Qt paints with a painter of
// its own, in something other than a 32-bit image, or scaled.
bool KeptScrollBar::CopiedToTarget(Picture& picture, const QRegion& region) {
  QPoint offset;  // of the target from the bar
  QPaintDevice* device = redirected(&offset);
  if (!picture.opaque || picture.look.pixelRatio != 1 || sharedPainter() || !device ||
      device->devType() != QInternal::Image)
    return false;
  QImage& target = *static_cast<QImage*>(device);
  const QImage::Format format = target.format();
  if (target.devicePixelRatio() != 1 || !target.isDetached() ||
      (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
       format != QImage::Format_ARGB32_Premultiplied))
    return false;
  // Opaque, its pixels read alike in all three formats.
  if (picture.copied.isNull()) picture.copied = picture.pixels.toImage().convertToFormat(QImage::Format_ARGB32);
  for (const QRect& part : region) {
    const QRect to = part.intersected(rect()).translated(-offset).intersected(target.rect());
    const QPoint from = to.topLeft() + offset;
    for (int y = 0; y < to.height(); ++y) {
      std::memcpy(target.scanLine(to.y() + y) + std::size_t(to.x()) * 4,
                  picture.copied.constScanLine(from.y() + y) + std::size_t(from.x()) * 4, std::size_t(to.width()) * 4);
    }
  }
  return true;
}

}  // namespace platform
