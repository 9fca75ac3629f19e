#include "widgets/canvas.h"

#include "widgets/graphics.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

Canvas::Canvas(QWidget *parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  setAutoFillBackground(false);
}

void Canvas::SetBackdrop(const QImage &picture) {
  mBackdrop = picture;
  update();
}

void Canvas::paintEvent(QPaintEvent *event) {
  QPainter painter(this);
  if (!mBackdrop.isNull())
    painter.drawImage(QPoint(0, 0), mBackdrop);
  if (paint) {
    Graphics g(&painter, width(), height());
    paint(g, event->rect());
  }
}

void Canvas::mousePressEvent(QMouseEvent *event) {
  const QPoint at = event->position().toPoint();
  if (mouseDown && mouseDown(at.x(), at.y())) {
    event->accept();
    return;
  }
  QWidget::mousePressEvent(event);
}
