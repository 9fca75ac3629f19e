#pragma once

#include <QImage>
#include <QWidget>

#include <functional>

class Graphics;

// A plain drawing surface. It is transparent (the parent shows through where
// nothing is drawn) unless it has a backdrop picture, which is drawn first at
// its top-left corner; then the paint handler draws through the graphics
// context, whose (0, 0) is the canvas's top-left corner. It takes no
// keyboard focus.
class Canvas : public QWidget {
  Q_OBJECT
public:
  explicit Canvas(QWidget *parent = nullptr);

  void SetBackdrop(const QImage &picture);
  const QImage &Backdrop() const { return mBackdrop; }

  // Draws the canvas: g covers the canvas, area is the part to redraw.
  std::function<void(Graphics &g, const QRect &area)> paint;
  // A press at (x, y); true stops the press there.
  std::function<bool(int x, int y)> mouseDown;

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;

private:
  QImage mBackdrop;
};
