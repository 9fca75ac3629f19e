/*
 * Draws a filled triangle and, on a left press, refills and pops up one reused menu. A slot on
 * ConstructContextualMenu must add its items during the emit, because the menu is tested for
 * emptiness right after it.
 */
#include "widgets/popuparrow.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

PopupArrow::PopupArrow(QWidget *parent) : QWidget(parent), mMenu(new QMenu(this)) {
  setFocusPolicy(Qt::NoFocus);
  mMenu->setObjectName(QStringLiteral("qt_popuparrow_menu"));
  connect(mMenu, &QMenu::triggered, this, &PopupArrow::ContextualMenuAction);
}

void PopupArrow::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  const QPoint at = event->position().toPoint();
  emit MouseDown(at.x(), at.y());
  mMenu->clear();
  emit ConstructContextualMenu(mMenu, at.x(), at.y());
  // popup() returns at once, so the choice arrives later through the triggered connection made in
  // the constructor. The menu opens at the widget's bottom left corner, wherever the press fell.
  if (!mMenu->isEmpty())
    mMenu->popup(mapToGlobal(QPoint(0, height())));
}

void PopupArrow::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(isEnabled() ? palette().color(QPalette::WindowText)
                         : palette().color(QPalette::Disabled, QPalette::WindowText));
  const double w = width();
  const double h = height();
  QPainterPath tri;
  if (mRight) {
    tri.moveTo(w * 0.2, h * 0.1);
    tri.lineTo(w * 0.9, h * 0.5);
    tri.lineTo(w * 0.2, h * 0.9);
  } else {
    tri.moveTo(w * 0.1, h * 0.2);
    tri.lineTo(w * 0.9, h * 0.2);
    tri.lineTo(w * 0.5, h * 0.9);
  }
  tri.closeSubpath();
  p.drawPath(tri);
}
