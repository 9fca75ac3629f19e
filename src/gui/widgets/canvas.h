#pragma once

#include <QWidget>

#include <functional>

class QPainter;

// A plain drawing surface: the owner supplies what it shows through `paint`,
// which is called on every repaint with a painter on the whole canvas, in
// pixels from the canvas's top-left corner. The background (the window's
// colour) is erased before each paint, so whatever `paint` leaves untouched
// shows the window behind. The canvas takes no keyboard focus.
class Canvas : public QWidget {
  Q_OBJECT
public:
  explicit Canvas(QWidget *parent = nullptr);

  std::function<void(QPainter &painter)> paint;

protected:
  void paintEvent(QPaintEvent *event) override;
};
