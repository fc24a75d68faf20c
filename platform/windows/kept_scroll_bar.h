#pragma once
// A scroll bar that keeps the picture of its last paint and shows it again
// while nothing it is drawn from has changed.
#include <QPixmap>
#include <QScrollBar>
#include <QStyleOptionSlider>

namespace platform {

class KeptScrollBar : public QScrollBar {
 public:
  explicit KeptScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Look {
    QStyleOptionSlider option;
    qreal pixelRatio = 0;
    qint64 paletteKey = 0;
    bool operator==(const Look& other) const;
  };
  bool m_kept = false;
  Look m_look;
  QPixmap m_picture;
};

}  // namespace platform
