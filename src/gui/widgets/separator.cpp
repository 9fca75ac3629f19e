/*
 * Chooses the frame line's direction again at each resize; a square control gets the horizontal
 * one.
 */
#include "widgets/separator.h"

Separator::Separator(QWidget *parent) : QFrame(parent) {
  setFocusPolicy(Qt::NoFocus);
  setFrameShadow(QFrame::Sunken);
  setFrameShape(QFrame::VLine);
}

void Separator::resizeEvent(QResizeEvent *event) {
  setFrameShape(height() > width() ? QFrame::VLine : QFrame::HLine);
  QFrame::resizeEvent(event);
}
