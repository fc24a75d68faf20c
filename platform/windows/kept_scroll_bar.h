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
  void sliderChange(SliderChange change) override;

 private:
  // What the style draws a bar from: its parts' places, not the numbers
  // behind them, so a range that grew by a line finds the picture it had.
  struct Look {
    QStyleOptionSlider option;
    qreal pixelRatio = 0;
    qint64 paletteKey = 0;
    QRect slider;
    bool atMinimum = false, atMaximum = false;
    bool operator==(const Look& other) const;
  };
  // Filled in place: a new style option costs more than the comparison.
  const Look& CurrentLook();
  void PlaceSlider(Look& look) const;
  struct Picture {
    Look look;
    QPixmap pixels;
  };
  bool DrawnFromPictures() const;

  std::list<Picture> m_pictures;  // the most recently shown first
  bool m_showsFront = false;      // the bar on screen is the first picture
  Look m_current;                 // as last painted, but for the numbers
};

}  // namespace platform
