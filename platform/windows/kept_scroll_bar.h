#pragma once
// A scroll bar that keeps the pictures of its last few looks and shows one
// again while nothing it is drawn from differs.
#include <QPixmap>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <list>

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
  struct Picture {
    Look look;
    QPixmap pixels;
    bool opaque = false;  // every pixel drawn by the style
  };
  std::list<Picture> m_pictures;  // the most recently shown first
};

}  // namespace platform
