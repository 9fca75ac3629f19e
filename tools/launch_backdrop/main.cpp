// Draws the 500 x 225 backdrop of the launch window: a calm blue-green
// gradient, a few soft rings like isodose lines, the program's name and a
// light band at the bottom where the start-up steps are written in black.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

int main(int argc, char *argv[]) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: launch_backdrop out.png\n");
    return 2;
  }
  const int w = 500, h = 225;
  QImage img(w, h, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);

  QLinearGradient sky(0, 0, w, h);
  sky.setColorAt(0.0, QColor(18, 52, 86));
  sky.setColorAt(0.55, QColor(28, 96, 120));
  sky.setColorAt(1.0, QColor(64, 150, 150));
  p.fillRect(img.rect(), sky);

  // Rings around a point off to the right, fading outwards.
  const QPointF centre(395, 78);
  for (int i = 0; i < 9; ++i) {
    const double r = 18 + i * 19;
    QColor c(255, 255, 255, 70 - i * 7);
    p.setPen(QPen(c, i == 0 ? 2.5 : 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, r, r * 0.82);
  }
  QRadialGradient glow(centre, 60);
  glow.setColorAt(0, QColor(255, 214, 120, 150));
  glow.setColorAt(1, QColor(255, 214, 120, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawEllipse(centre, 60, 60);

  // A gentle curve across, like a dose-response line.
  QPainterPath curve;
  curve.moveTo(0, 150);
  curve.cubicTo(150, 160, 260, 60, 500, 40);
  p.setPen(QPen(QColor(255, 255, 255, 60), 2));
  p.setBrush(Qt::NoBrush);
  p.drawPath(curve);

  QFont title(QStringLiteral("DejaVu Sans"));
  title.setPixelSize(64);
  title.setBold(true);
  p.setFont(title);
  p.setPen(QColor(0, 0, 0, 60));
  p.drawText(QPointF(32, 94), QStringLiteral("Qel"));
  p.setPen(Qt::white);
  p.drawText(QPointF(30, 92), QStringLiteral("Qel"));

  QFont sub(QStringLiteral("DejaVu Sans"));
  sub.setPixelSize(15);
  p.setFont(sub);
  p.setPen(QColor(225, 240, 245));
  p.drawText(QPointF(32, 122), QStringLiteral("Radiobiological fractionation planning"));

  QFont small(QStringLiteral("DejaVu Sans"));
  small.setPixelSize(11);
  p.setFont(small);
  p.setPen(QColor(190, 220, 228));
  p.drawText(QPointF(32, 142), QStringLiteral("BED  \u00b7  LQ  \u00b7  LQ-L  \u00b7  TDF"));

  // The band behind the start-up line.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(246, 249, 250));
  p.drawRect(QRect(0, 176, w, h - 176));
  p.setBrush(QColor(255, 190, 80));
  p.drawRect(QRect(0, 176, w, 3));
  p.end();

  return img.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
