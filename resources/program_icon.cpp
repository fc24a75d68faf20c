// The program's icon, drawn in code so that every size is sharp: a plot
// cross-hair with a position dot above three signal bars, in the colours of
// the pages (green: used in the fix, blue: in view).
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "resources/dialogs.h"
#include "resources/resource.h"

namespace {

void DrawProgramIcon(QPainter& p, double s) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 40, 90));
  p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);

  const QPointF centre(s * 0.5, s * 0.4);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(230, 230, 230), s * 0.04));
  p.drawEllipse(centre, s * 0.26, s * 0.26);
  p.drawLine(QPointF(centre.x(), s * 0.08), QPointF(centre.x(), s * 0.72));
  p.drawLine(QPointF(s * 0.18, centre.y()), QPointF(s * 0.82, centre.y()));

  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 60, 40));
  p.drawEllipse(QPointF(s * 0.6, s * 0.3), s * 0.08, s * 0.08);

  const QColor bars[3] = {QColor(0, 200, 0), QColor(0, 200, 0), QColor(40, 110, 255)};
  for (int i = 0; i < 3; ++i) {
    const double height = s * (0.08 + 0.04 * i);
    p.setBrush(bars[i]);
    p.drawRect(QRectF(s * (0.22 + 0.2 * i), s * 0.92 - height, s * 0.16, height));
  }
}

}  // namespace

QImage LoadIconImage(UINT id, int sizePx) {
  if (id != IDI_GPSVIEW || sizePx <= 0 || sizePx > 4096) return {};
  QImage image(sizePx, sizePx, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  DrawProgramIcon(painter, sizePx);
  return image;
}
