#include "widgets/canvas.h"

#include <QPainter>

Canvas::Canvas(QWidget *parent) : QWidget(parent) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Window);
  setFocusPolicy(Qt::NoFocus);
}

void Canvas::paintEvent(QPaintEvent *) {
  if (!paint)
    return;
  QPainter painter(this);
  paint(painter);
}
