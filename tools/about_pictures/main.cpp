// Draws the about window's backdrop and clock pictures and the maker's logo.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

QFont Font(int px, bool bold = false, bool italic = false, const char *family = "DejaVu Serif") {
  QFont f(QString::fromLatin1(family));
  f.setPixelSize(px);
  f.setBold(bold);
  f.setItalic(italic);
  return f;
}

// 550 x 350: a deep blue band with the title at the top, a light page below
// where the labels are written in black.
QImage Backdrop() {
  const int w = 550, h = 350;
  QImage img(w, h, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient page(0, 0, 0, h);
  page.setColorAt(0.0, QColor(250, 252, 255));
  page.setColorAt(1.0, QColor(226, 236, 246));
  p.fillRect(img.rect(), page);

  QPainterPath band;
  band.moveTo(0, 0);
  band.lineTo(w, 0);
  band.lineTo(w, 118);
  band.cubicTo(420, 142, 300, 112, 170, 128);
  band.cubicTo(100, 137, 40, 132, 0, 124);
  band.closeSubpath();
  QLinearGradient sky(0, 0, w, 140);
  sky.setColorAt(0.0, QColor(22, 50, 96));
  sky.setColorAt(1.0, QColor(52, 112, 168));
  p.fillPath(band, sky);

  // Faint survival curves across the band.
  for (int i = 0; i < 5; ++i) {
    QPainterPath c;
    c.moveTo(170, 20 + i * 8);
    c.cubicTo(300, 22 + i * 10, 380, 60 + i * 12, 550, 100 + i * 6);
    p.setPen(QPen(QColor(255, 255, 255, 40 - i * 6), 1.2));
    p.drawPath(c);
  }
  p.setPen(QColor(255, 255, 255));
  p.setFont(Font(54, true));
  p.drawText(QRectF(190, 14, 320, 66), Qt::AlignCenter, QStringLiteral("Qel"));
  p.setPen(QColor(255, 214, 140));
  p.setFont(Font(15, false, true));
  p.drawText(QRectF(180, 78, 340, 24), Qt::AlignCenter, QStringLiteral("Fractionation planning for radiotherapy"));
  // A thin gold rule under the band.
  p.setPen(QPen(QColor(255, 175, 32, 160), 1.5));
  p.setBrush(Qt::NoBrush);
  QPainterPath rule;
  rule.moveTo(170, 134);
  rule.cubicTo(300, 118, 420, 148, 550, 124);
  p.drawPath(rule);
  p.fillRect(QRectF(0, 300, w, 50), QColor(214, 226, 240));
  p.setPen(QPen(QColor(170, 190, 215), 1));
  p.drawLine(0, 300, w, 300);
  return img;
}

// 128 x 128: a round white face with a blue rim and twelve marks; outside the
// rim it is transparent so the backdrop shows.
QImage ClockFace() {
  QImage img(128, 128, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF c(64.5, 63.5);
  QRadialGradient face(c, 62);
  face.setColorAt(0.0, QColor(255, 255, 255));
  face.setColorAt(0.85, QColor(244, 248, 253));
  face.setColorAt(1.0, QColor(222, 232, 246));
  p.setPen(QPen(QColor(79, 129, 203), 3));
  p.setBrush(face);
  p.drawEllipse(c, 61.5, 61.5);
  p.setPen(QPen(QColor(157, 178, 226), 1));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, 57, 57);
  for (int i = 0; i < 60; ++i) {
    const double a = i * 6 * std::numbers::pi / 180;
    const bool hour = i % 5 == 0;
    const double r0 = hour ? 52 : 55, r1 = 58.5;
    p.setPen(QPen(hour ? QColor(40, 70, 130) : QColor(150, 170, 205), hour ? 2.2 : 1));
    p.drawLine(QPointF(c.x() + r0 * std::sin(a), c.y() - r0 * std::cos(a)),
               QPointF(c.x() + r1 * std::sin(a), c.y() - r1 * std::cos(a)));
  }
  p.setPen(QColor(120, 140, 175));
  p.setFont(Font(9, false, true));
  p.drawText(QRectF(34, 82, 60, 14), Qt::AlignCenter, QStringLiteral("BED"));
  return img;
}

// 20 x 20: a Greek letter on a small disc.
QImage Glyph(QChar letter, const QColor &disc, const QColor &ink) {
  QImage img(20, 20, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setPen(QPen(ink, 1));
  p.setBrush(disc);
  p.drawEllipse(QRectF(1, 1, 18, 18));
  p.setPen(ink);
  p.setFont(Font(14, true, true));
  p.drawText(QRectF(0, -1, 20, 20), Qt::AlignCenter, QString(letter));
  return img;
}

// 200 x 200 on white (white is drawn transparent): a hexagon holding an H.
QImage Logo() {
  QImage img(200, 200, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  QPolygonF hex;
  for (int i = 0; i < 6; ++i) {
    const double a = (60 * i + 30) * std::numbers::pi / 180;
    hex << QPointF(100 + 84 * std::cos(a), 92 + 84 * std::sin(a));
  }
  QLinearGradient fill(0, 10, 0, 180);
  fill.setColorAt(0, QColor(52, 112, 168));
  fill.setColorAt(1, QColor(22, 50, 96));
  p.setPen(QPen(QColor(255, 175, 32), 5));
  p.setBrush(fill);
  p.drawPolygon(hex);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 250, 250));
  p.drawRect(QRectF(64, 48, 18, 88));
  p.drawRect(QRectF(118, 48, 18, 88));
  p.setBrush(QColor(255, 175, 32));
  p.drawRect(QRectF(82, 84, 36, 16));
  p.setPen(QColor(22, 50, 96));
  p.setFont(Font(20, true, false, "DejaVu Sans"));
  p.drawText(QRectF(0, 176, 200, 24), Qt::AlignCenter, QStringLiteral("HALVEX"));
  return img;
}

} // namespace

int main(int argc, char *argv[]) {
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: about_pictures resources-folder\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  bool ok = Backdrop().save(out.filePath(QStringLiteral("QelAboutBkgNew550x350.png")));
  ok = ClockFace().save(out.filePath(QStringLiteral("clock4.png"))) && ok;
  ok = Glyph(QChar(0x03B2), QColor(230, 238, 252), QColor(30, 60, 140)).save(out.filePath(QStringLiteral("Beta.png"))) && ok;
  ok = Glyph(QChar(0x03B1), QColor(255, 236, 200), QColor(170, 60, 20)).save(out.filePath(QStringLiteral("alpha.png"))) && ok;
  ok = Logo().save(out.filePath(QStringLiteral("HalvexLogo200x200.png"))) && ok;
  return ok ? 0 : 1;
}
