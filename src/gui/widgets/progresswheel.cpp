/*
 * Draws a ring of fading spokes about the widget's centre. A timer that runs only between the show
 * and hide events moves the darkest spoke one place clockwise every 80 ms, so twelve steps make a
 * turn in about a second.
 */
#include "widgets/progresswheel.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr int kSpokes = 12;
}

ProgressWheel::ProgressWheel(QWidget *parent) : QWidget(parent), mTimer(new QTimer(this)) {
  setFocusPolicy(Qt::NoFocus);
  mTimer->setInterval(80);
  connect(mTimer, &QTimer::timeout, this, [this] {
    mStep = (mStep + 1) % kSpokes;
    update();
  });
}

void ProgressWheel::showEvent(QShowEvent *event) {
  mTimer->start();
  QWidget::showEvent(event);
}

void ProgressWheel::hideEvent(QHideEvent *event) {
  mTimer->stop();
  QWidget::hideEvent(event);
}

void ProgressWheel::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double r = std::min(width(), height()) / 2.0;
  p.translate(width() / 2.0, height() / 2.0);
  for (int i = 0; i < kSpokes; ++i) {
    // The spoke at the current step is darkest; the ones behind it fade.
    const int age = (mStep - i + kSpokes) % kSpokes;
    QColor c(60, 60, 60);
    // With mStep 2, spoke 5 has age (2 - 5 + 12) % 12 = 9 and alpha 255 - 150 = 105; the oldest,
    // age 11, still gets 72 and stays visible.
    c.setAlpha(255 - age * 200 / kSpokes);
    p.setPen(QPen(c, std::max(1.5, r / 4), Qt::SolidLine, Qt::RoundCap));
    const double a = 2 * std::numbers::pi * i / kSpokes;
    p.drawLine(QPointF(std::sin(a) * r * 0.45, -std::cos(a) * r * 0.45),
               QPointF(std::sin(a) * r * 0.85, -std::cos(a) * r * 0.85));
  }
}
