#include "widgets/arrows.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

UpDownArrows::UpDownArrows(QWidget *parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  mRepeat.setSingleShot(false);
  connect(&mRepeat, &QTimer::timeout, this, [this] {
    mRepeat.setInterval(mRepeatMs);
    Step();
  });
}

void UpDownArrows::SetRepeatDelays(int firstMs, int repeatMs) {
  mFirstRepeatMs = firstMs;
  mRepeatMs = repeatMs;
}

void UpDownArrows::Step() {
  // The modifier is read at every step, so pressing Control while holding
  // the arrow switches to the larger step.
  const bool larger = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
  if (mPressed == Half::Upper)
    emit Up(larger);
  else if (mPressed == Half::Lower)
    emit Down(larger);
}

void UpDownArrows::Stop() {
  mRepeat.stop();
  if (mPressed != Half::None) {
    mPressed = Half::None;
    update();
  }
}

void UpDownArrows::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  mPressed = event->position().y() < height() / 2.0 ? Half::Upper : Half::Lower;
  update();
  const bool larger = event->modifiers().testFlag(Qt::ControlModifier);
  const Half pressed = mPressed;
  if (pressed == Half::Upper)
    emit Up(larger);
  else
    emit Down(larger);
  // A handler may have disabled or hidden the arrows.
  if (mPressed != Half::None && isEnabled() && isVisible()) {
    mRepeat.setInterval(mFirstRepeatMs);
    mRepeat.start();
  }
}

void UpDownArrows::mouseReleaseEvent(QMouseEvent *event) {
  Stop();
  QWidget::mouseReleaseEvent(event);
}

void UpDownArrows::changeEvent(QEvent *event) {
  if (event->type() == QEvent::EnabledChange && !isEnabled())
    Stop();
  QWidget::changeEvent(event);
}

void UpDownArrows::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QPalette pal = palette();
  const bool enabled = isEnabled();
  const double w = width();
  const double h = height();
  const double half = h / 2.0;
  const QColor frame = enabled ? pal.color(QPalette::Dark) : pal.color(QPalette::Mid);
  const QColor arrow = enabled ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Disabled, QPalette::ButtonText);

  auto drawHalf = [&](const QRectF &r, bool pressed, bool pointsUp) {
    p.setPen(QPen(frame, 1));
    p.setBrush(pressed ? pal.color(QPalette::Mid) : pal.color(QPalette::Button));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    const double cx = r.center().x();
    const double cy = r.center().y();
    const double aw = std::max(2.0, (r.width() - 6) / 2.0);
    const double ah = aw * 0.8;
    QPainterPath tri;
    if (pointsUp) {
      tri.moveTo(cx, cy - ah / 2);
      tri.lineTo(cx + aw, cy + ah / 2);
      tri.lineTo(cx - aw, cy + ah / 2);
    } else {
      tri.moveTo(cx, cy + ah / 2);
      tri.lineTo(cx + aw, cy - ah / 2);
      tri.lineTo(cx - aw, cy - ah / 2);
    }
    tri.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(arrow);
    p.drawPath(tri);
  };
  drawHalf(QRectF(0, 0, w, half), mPressed == Half::Upper, true);
  drawHalf(QRectF(0, half, w, h - half), mPressed == Half::Lower, false);
}
