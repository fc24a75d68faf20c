#pragma once
// Qt's raster painter hands a fill or blit of 96 scanlines or more to a
// helper thread and waits for it. For the small areas of this window the
// hand-over (two thread wake-ups) costs more than the work, every second:
// painted in bands of fewer lines, the same pixels stay on the painting thread.
#include <QRect>
#include <algorithm>

namespace platform {

constexpr int kBandRows = 64;

template <typename Paint>
void PaintInBands(const QRect& area, Paint paint) {
  for (int top = area.top(); top <= area.bottom(); top += kBandRows)
    paint(QRect(area.left(), top, area.width(), std::min(kBandRows, area.bottom() + 1 - top)));
}

}  // namespace platform
