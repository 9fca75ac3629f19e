// Draws every picture the program ships (resources/*.png): the backdrops of
// the launch and about windows, the clock face and its Greek letters, the
// maker's logo, the program's logo and window icons, the BED box's panel,
// the symbols beside the biology fields and the icons of the preferences'
// pages.
//   qelpictures FOLDER   writes them all into FOLDER, under the names they
//                        have in resources/
// The exit status is 0 when every picture was written, 1 when one was not and
// 2 for a wrong call.
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>

namespace {

// The program's colours: a deep and a middle blue, the logo's blue, and gold.
const QColor kDeepBlue(22, 50, 96);
const QColor kMidBlue(52, 112, 168);
const QColor kLogoBlue(0x1f, 0x4e, 0x9a);
const QColor kGold(255, 175, 32);

QFont Font(int px, bool bold = false, bool italic = false, const char *family = "DejaVu Serif") {
  QFont f(QString::fromLatin1(family));
  f.setPixelSize(px);
  f.setBold(bold);
  f.setItalic(italic);
  return f;
}

QImage Transparent(int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  return img;
}

void Smooth(QPainter &p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
}

// ---- Backdrops ----

// 500 x 225, the launch window: a calm blue-green gradient, a few soft rings
// like isodose lines, the program's name and a light band at the bottom where
// the start-up steps are written in black.
QImage LaunchBackdrop() {
  const int w = 500, h = 225;
  QImage img(w, h, QImage::Format_RGB32);
  QPainter p(&img);
  Smooth(p);

  QLinearGradient sky(0, 0, w, h);
  sky.setColorAt(0.0, QColor(18, 52, 86));
  sky.setColorAt(0.55, QColor(28, 96, 120));
  sky.setColorAt(1.0, QColor(64, 150, 150));
  p.fillRect(img.rect(), sky);

  // Rings around a point off to the right, fading outwards.
  const QPointF centre(395, 78);
  for (int i = 0; i < 9; ++i) {
    const double r = 18 + i * 19;
    p.setPen(QPen(QColor(255, 255, 255, 70 - i * 7), i == 0 ? 2.5 : 1.4));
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

  p.setFont(Font(64, true, false, "DejaVu Sans"));
  p.setPen(QColor(0, 0, 0, 60));
  p.drawText(QPointF(32, 94), QStringLiteral("Qel"));
  p.setPen(Qt::white);
  p.drawText(QPointF(30, 92), QStringLiteral("Qel"));

  p.setFont(Font(15, false, false, "DejaVu Sans"));
  p.setPen(QColor(225, 240, 245));
  p.drawText(QPointF(32, 122), QStringLiteral("Radiobiological fractionation planning"));

  p.setFont(Font(11, false, false, "DejaVu Sans"));
  p.setPen(QColor(190, 220, 228));
  p.drawText(QPointF(32, 142), QStringLiteral("BED  \u00b7  LQ  \u00b7  LQ-L  \u00b7  TDF"));

  // The band behind the start-up line.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(246, 249, 250));
  p.drawRect(QRect(0, 176, w, h - 176));
  p.setBrush(QColor(255, 190, 80));
  p.drawRect(QRect(0, 176, w, 3));
  return img;
}

// 550 x 350, the about window: a deep blue band with the title at the top, a
// light page below where the labels are written in black.
QImage AboutBackdrop() {
  const int w = 550, h = 350;
  QImage img(w, h, QImage::Format_RGB32);
  QPainter p(&img);
  Smooth(p);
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
  sky.setColorAt(0.0, kDeepBlue);
  sky.setColorAt(1.0, kMidBlue);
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

// 128 x 128: a round white face with a blue rim and sixty marks; outside the
// rim it is transparent so the backdrop shows. The about window draws the
// hands.
QImage ClockFace() {
  QImage img = Transparent(128, 128);
  QPainter p(&img);
  Smooth(p);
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

// 20 x 20: a Greek letter on a small disc, for the about window's clock.
QImage Glyph(QChar letter, const QColor &disc, const QColor &ink) {
  QImage img = Transparent(20, 20);
  QPainter p(&img);
  Smooth(p);
  p.setPen(QPen(ink, 1));
  p.setBrush(disc);
  p.drawEllipse(QRectF(1, 1, 18, 18));
  p.setPen(ink);
  p.setFont(Font(14, true, true));
  p.drawText(QRectF(0, -1, 20, 20), Qt::AlignCenter, QString(letter));
  return img;
}

// 200 x 200 on white (the maker's window draws white as transparent): a
// hexagon holding an H, the maker's name below.
QImage MakerLogo() {
  QImage img(200, 200, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  Smooth(p);
  QPolygonF hex;
  for (int i = 0; i < 6; ++i) {
    const double a = (60 * i + 30) * std::numbers::pi / 180;
    hex << QPointF(100 + 84 * std::cos(a), 92 + 84 * std::sin(a));
  }
  QLinearGradient fill(0, 10, 0, 180);
  fill.setColorAt(0, kMidBlue);
  fill.setColorAt(1, kDeepBlue);
  p.setPen(QPen(kGold, 5));
  p.setBrush(fill);
  p.drawPolygon(hex);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 250, 250));
  p.drawRect(QRectF(64, 48, 18, 88));
  p.drawRect(QRectF(118, 48, 18, 88));
  p.setBrush(kGold);
  p.drawRect(QRectF(82, 84, 36, 16));
  p.setPen(kDeepBlue);
  p.setFont(Font(20, true, false, "DejaVu Sans"));
  p.drawText(QRectF(0, 176, 200, 24), Qt::AlignCenter, QStringLiteral("HALVEX"));
  return img;
}

// ---- The program's mark and the window icons ----

// The program's mark, size x size: a ring with a tail (a Q) in white on a
// rounded square of the logo's blue. The middle of the square is left plain
// blue: the printed page's footer is recognised by it.
QImage Mark(int size) {
  QImage img = Transparent(size, size);
  QPainter p(&img);
  Smooth(p);
  const double s = size / 32.0;
  p.setPen(QPen(kDeepBlue, 1));
  p.setBrush(kLogoBlue);
  p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), 6 * s, 6 * s);
  QPen ring(Qt::white, 3.6 * s);
  ring.setCapStyle(Qt::RoundCap);
  p.setPen(ring);
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(16 * s, 15 * s), 9.5 * s, 9.5 * s);
  p.drawLine(QPointF(21 * s, 20 * s), QPointF(26.5 * s, 25.5 * s));
  if (size >= 32) {
    // A gold dot where the tail leaves the ring, as on the backdrops' gold.
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    p.drawEllipse(QPointF(22.7 * s, 21.7 * s), 1.6 * s, 1.6 * s);
  }
  return img;
}

// 16 x 16: a pocket calculator, for the ESC and make-up calculators.
QImage CalculatorIcon() {
  QImage img = Transparent(16, 16);
  QPainter p(&img);
  Smooth(p);
  QLinearGradient body(0, 0, 16, 0);
  body.setColorAt(0, QColor(232, 232, 236));
  body.setColorAt(1, QColor(186, 188, 196));
  p.setPen(QPen(QColor(70, 72, 80), 1));
  p.setBrush(body);
  p.drawRoundedRect(QRectF(2.5, 0.5, 11, 15), 1.5, 1.5);
  p.setPen(QPen(QColor(60, 90, 60), 1));
  p.setBrush(QColor(160, 215, 160));
  p.drawRect(QRectF(4.5, 2.5, 7, 3));
  p.setPen(Qt::NoPen);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      const bool equals = r == 2 && c == 2;
      p.setBrush(equals ? QColor(230, 120, 30) : QColor(70, 72, 80));
      p.drawRect(QRectF(4 + 3 * c, 7 + 2.7 * r, 2, 1.8));
    }
  return img;
}

// 16 x 16: a calendar page with its rings and a red header, one day marked.
QImage CalendarIcon() {
  QImage img = Transparent(16, 16);
  QPainter p(&img);
  Smooth(p);
  p.setPen(QPen(QColor(90, 90, 96), 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(1.5, 2.5, 13, 12));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(210, 45, 40));
  p.drawRect(QRectF(2, 3, 12, 3.5));
  p.setPen(QPen(QColor(70, 70, 76), 1.4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(5, 1), QPointF(5, 4.2));
  p.drawLine(QPointF(11, 1), QPointF(11, 4.2));
  p.setPen(Qt::NoPen);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) {
      const bool today = r == 1 && c == 2;
      p.setBrush(today ? QColor(210, 45, 40) : QColor(120, 124, 136));
      p.drawRect(QRectF(3 + 2.75 * c, 7.8 + 2.2 * r, 1.8, 1.5));
    }
  return img;
}

// 16 x 16: a stack of discs, for the patient database.
QImage DatabaseIcon() {
  QImage img = Transparent(16, 16);
  QPainter p(&img);
  Smooth(p);
  const QColor rim(40, 70, 140);
  QLinearGradient side(2, 0, 14, 0);
  side.setColorAt(0, QColor(90, 130, 210));
  side.setColorAt(0.4, QColor(150, 185, 240));
  side.setColorAt(1, QColor(70, 105, 185));
  QPainterPath body;
  body.moveTo(2.5, 3.5);
  body.lineTo(2.5, 12.5);
  body.arcTo(QRectF(2.5, 10.5, 11, 4), 180, 180);
  body.lineTo(13.5, 3.5);
  body.closeSubpath();
  p.setPen(QPen(rim, 1));
  p.setBrush(side);
  p.drawPath(body);
  p.setBrush(Qt::NoBrush);
  for (double y : {5.5, 8.5})
    p.drawArc(QRectF(2.5, y, 11, 4), 180 * 16, 180 * 16);
  p.setBrush(QColor(185, 210, 250));
  p.drawEllipse(QRectF(2.5, 1.5, 11, 4));
  return img;
}

// 16 x 16: a page with a folded corner and lines of text, for the document
// preview.
QImage PageIcon() {
  QImage img = Transparent(16, 16);
  QPainter p(&img);
  Smooth(p);
  QPolygonF page;
  page << QPointF(3.5, 1.5) << QPointF(9.5, 1.5) << QPointF(12.5, 4.5) << QPointF(12.5, 14.5) << QPointF(3.5, 14.5);
  p.setPen(QPen(QColor(90, 92, 100), 1));
  p.setBrush(Qt::white);
  p.drawPolygon(page);
  QPolygonF fold;
  fold << QPointF(9.5, 1.5) << QPointF(9.5, 4.5) << QPointF(12.5, 4.5);
  p.setBrush(QColor(210, 212, 218));
  p.drawPolygon(fold);
  p.setPen(QPen(QColor(100, 125, 175), 1));
  for (int i = 0; i < 4; ++i) {
    const double y = 6.5 + 2 * i;
    p.drawLine(QPointF(5, y), QPointF(i == 3 ? 8.5 : 11, y));
  }
  return img;
}

// 16 x 16: axes with two rising curves, for the BED graphs.
QImage PlotIcon() {
  QImage img = Transparent(16, 16);
  QPainter p(&img);
  Smooth(p);
  p.setPen(QPen(QColor(20, 20, 24), 1.2));
  p.drawLine(QPointF(1.6, 1), QPointF(1.6, 14.4));
  p.drawLine(QPointF(1.6, 14.4), QPointF(15, 14.4));
  QPainterPath upper;
  upper.moveTo(2, 13.5);
  upper.cubicTo(5, 6, 9, 3, 15, 2);
  QPainterPath lower;
  lower.moveTo(2, 13.5);
  lower.cubicTo(6, 10, 10, 8.5, 15, 7.5);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(205, 40, 40), 1.5));
  p.drawPath(upper);
  p.setPen(QPen(QColor(40, 85, 205), 1.5));
  p.drawPath(lower);
  return img;
}

// ---- The BED box's panel and the biology symbols ----

// 426 x 84: a light blue panel with a raised edge, behind the BED results.
QImage BeveledPanel() {
  const int w = 426, h = 84;
  QImage img(w, h, QImage::Format_ARGB32);
  QPainter p(&img);
  QLinearGradient fill(0, 0, 0, h);
  fill.setColorAt(0, QColor(234, 243, 255));
  fill.setColorAt(1, QColor(170, 200, 242));
  p.fillRect(img.rect(), fill);
  p.setPen(QColor(255, 255, 255));
  p.drawLine(0, 0, w - 1, 0);
  p.drawLine(0, 0, 0, h - 1);
  p.setPen(QColor(246, 250, 255));
  p.drawLine(1, 1, w - 2, 1);
  p.drawLine(1, 1, 1, h - 2);
  p.setPen(QColor(104, 140, 204));
  p.drawLine(1, h - 2, w - 2, h - 2);
  p.drawLine(w - 2, 1, w - 2, h - 2);
  p.setPen(QColor(70, 104, 170));
  p.drawLine(0, h - 1, w - 1, h - 1);
  p.drawLine(w - 1, 0, w - 1, h - 1);
  return img;
}

// 30 x 20 on white (the windows draw white as transparent): a symbol in
// italic serif type, black when its field is in use and grey when it is not.
// A subscript, if any, follows the text lower and smaller.
QImage Symbol(const QString &text, const QString &subscript, bool gray) {
  const int w = 30, h = 20;
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  Smooth(p);
  p.setPen(gray ? QColor(150, 150, 150) : QColor(0, 0, 0));
  // The largest size at which the symbol fits with a pixel to spare.
  QFont main = Font(16, false, true);
  QFont sub = Font(10, false, true);
  double width = 0;
  for (int px = 16; px >= 9; --px) {
    main.setPixelSize(px);
    sub.setPixelSize(std::max(7, px * 2 / 3));
    width = QFontMetricsF(main).horizontalAdvance(text) +
            (subscript.isEmpty() ? 0.0 : QFontMetricsF(sub).horizontalAdvance(subscript));
    if (width <= w - 2)
      break;
  }
  const double baseline = 14.5;
  const double x = (w - width) / 2;
  p.setFont(main);
  p.drawText(QPointF(x, baseline), text);
  if (!subscript.isEmpty()) {
    p.setFont(sub);
    p.drawText(QPointF(x + QFontMetricsF(main).horizontalAdvance(text), baseline + 3), subscript);
  }
  return img;
}

// ---- The pages of the preferences window ----

// 32 x 32, transparent around the drawing: the page list paints each above
// its caption. No pure white inside, since the list draws white as
// transparent.
const QColor kIconInk(40, 44, 56);
const QColor kPaper(246, 247, 250);

// A server in a tower case: drive bays, a green and an amber light.
QImage ServerIcon() {
  QImage img = Transparent(32, 32);
  QPainter p(&img);
  Smooth(p);
  QLinearGradient caseFill(6, 0, 26, 0);
  caseFill.setColorAt(0, QColor(120, 128, 146));
  caseFill.setColorAt(0.45, QColor(196, 202, 216));
  caseFill.setColorAt(1, QColor(96, 104, 122));
  p.setPen(QPen(kIconInk, 1));
  p.setBrush(caseFill);
  p.drawRoundedRect(QRectF(7.5, 1.5, 17, 29), 2, 2);
  for (int i = 0; i < 3; ++i) {
    p.setBrush(QColor(58, 64, 80));
    p.drawRect(QRectF(10.5, 4.5 + 5 * i, 11, 3));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 200, 80));
  p.drawEllipse(QPointF(11.5, 24), 1.4, 1.4);
  p.setBrush(kGold);
  p.drawEllipse(QPointF(15.5, 24), 1.4, 1.4);
  p.setPen(QPen(QColor(70, 76, 92), 1));
  p.drawLine(QPointF(10, 27.5), QPointF(22, 27.5));
  return img;
}

// Three computers joined by cables to a hub in the middle.
QImage NetworkIcon() {
  QImage img = Transparent(32, 32);
  QPainter p(&img);
  Smooth(p);
  const QPointF hub(16, 17);
  const QPointF nodes[] = {{7, 7}, {25, 7}, {16, 27}};
  p.setPen(QPen(kMidBlue, 2));
  for (const QPointF &n : nodes)
    p.drawLine(hub, n);
  for (const QPointF &n : nodes) {
    p.setPen(QPen(kIconInk, 1));
    p.setBrush(QColor(200, 206, 220));
    p.drawRoundedRect(QRectF(n.x() - 6, n.y() - 4.5, 12, 8), 1, 1);
    p.setBrush(QColor(90, 150, 220));
    p.drawRect(QRectF(n.x() - 4, n.y() - 2.5, 8, 4));
  }
  p.setPen(QPen(kDeepBlue, 1));
  p.setBrush(kGold);
  p.drawEllipse(hub, 3, 3);
  return img;
}

// A letter with an at sign on it, for the mail sent on schedule.
QImage AmpersandIcon() {
  QImage img = Transparent(32, 32);
  QPainter p(&img);
  Smooth(p);
  const QRectF letter(2.5, 7.5, 27, 19);
  p.setPen(QPen(kIconInk, 1));
  p.setBrush(kPaper);
  p.drawRect(letter);
  p.setPen(QPen(QColor(150, 156, 170), 1));
  p.drawLine(letter.topLeft(), QPointF(16, 18));
  p.drawLine(QPointF(16, 18), letter.topRight());
  QFont f = Font(22, true, false, "DejaVu Sans");
  p.setFont(f);
  p.setPen(kLogoBlue);
  p.drawText(QRectF(0, 4, 32, 28), Qt::AlignCenter, QStringLiteral("@"));
  return img;
}

// Two people, one before the other: head and shoulders.
QImage StaffIcon() {
  QImage img = Transparent(32, 32);
  QPainter p(&img);
  Smooth(p);
  auto person = [&p](double x, double y, const QColor &coat) {
    p.setPen(QPen(kIconInk, 1));
    p.setBrush(coat);
    QPainterPath body;
    body.moveTo(x - 8, y + 16);
    body.cubicTo(x - 8, y + 8, x - 5, y + 6, x, y + 6);
    body.cubicTo(x + 5, y + 6, x + 8, y + 8, x + 8, y + 16);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(QColor(240, 200, 160));
    p.drawEllipse(QPointF(x, y + 1), 4.2, 4.6);
  };
  person(21, 8, QColor(120, 150, 200));
  person(12, 11, kMidBlue);
  return img;
}

// A globe with its meridians and parallels.
QImage LocalizationIcon() {
  QImage img = Transparent(32, 32);
  QPainter p(&img);
  Smooth(p);
  const QPointF centre(16, 16);
  const double r = 13.5;
  QRadialGradient sea(QPointF(12, 11), 18);
  sea.setColorAt(0, QColor(150, 200, 250));
  sea.setColorAt(1, QColor(40, 100, 180));
  p.setPen(QPen(kDeepBlue, 1.2));
  p.setBrush(sea);
  p.drawEllipse(centre, r, r);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(230, 240, 252, 200), 0.9));
  p.drawEllipse(centre, r * 0.45, r);
  p.drawLine(QPointF(16, 16 - r), QPointF(16, 16 + r));
  p.drawLine(QPointF(16 - r, 16), QPointF(16 + r, 16));
  for (double dy : {-7.0, 7.0}) {
    const double half = std::sqrt(r * r - dy * dy);
    p.drawLine(QPointF(16 - half, 16 + dy), QPointF(16 + half, 16 + dy));
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(90, 170, 90, 220));
  QPainterPath land;
  land.moveTo(8, 9);
  land.cubicTo(12, 6, 16, 8, 15, 12);
  land.cubicTo(14, 15, 10, 15, 11, 20);
  land.cubicTo(8, 19, 5, 14, 8, 9);
  p.drawPath(land);
  QPainterPath land2;
  land2.moveTo(19, 15);
  land2.cubicTo(23, 13, 27, 16, 25, 21);
  land2.cubicTo(23, 25, 19, 24, 19, 15);
  p.drawPath(land2);
  return img;
}

struct Picture {
  const char *file;
  std::function<QImage()> draw;
};

QList<Picture> Pictures() {
  const QString alphaBeta = QStringLiteral("\u03b1/\u03b2");
  const QString gammaAlpha = QStringLiteral("\u03b3/\u03b1");
  return {
      {"QelNewLaunchBkg500x225.png", LaunchBackdrop},
      {"QelAboutBkgNew550x350.png", AboutBackdrop},
      {"clock4.png", ClockFace},
      {"Beta.png", [] { return Glyph(QChar(0x03B2), QColor(230, 238, 252), QColor(30, 60, 140)); }},
      {"alpha.png", [] { return Glyph(QChar(0x03B1), QColor(255, 236, 200), QColor(170, 60, 20)); }},
      {"HalvexLogo200x200.png", MakerLogo},
      {"Qel logo_32x32.png", [] { return Mark(32); }},
      {"QelIcon_16x16.png", [] { return Mark(16); }},
      {"CalculatorIcon_16x16.png", CalculatorIcon},
      {"ICal logo_16x16.png", CalendarIcon},
      {"DatabaseIcon_16x16.png", DatabaseIcon},
      {"PageIcon_16x16.png", PageIcon},
      {"PlotIcon_16x16.png", PlotIcon},
      {"BeveledBlue426x84.png", BeveledPanel},
      {"alphaBeta.png", [=] { return Symbol(alphaBeta, {}, false); }},
      {"alphaBetaGray.png", [=] { return Symbol(alphaBeta, {}, true); }},
      {"twoAlphaBeta.png", [=] { return Symbol(QStringLiteral("2") + alphaBeta, {}, false); }},
      {"twoAlphaBetaGray.png", [=] { return Symbol(QStringLiteral("2") + alphaBeta, {}, true); }},
      {"gammaAlpha.png", [=] { return Symbol(gammaAlpha, {}, false); }},
      {"gammaAlphaGray.png", [=] { return Symbol(gammaAlpha, {}, true); }},
      {"DT.png", [] { return Symbol(QStringLiteral("D"), QStringLiteral("T"), false); }},
      {"DTGray.png", [] { return Symbol(QStringLiteral("D"), QStringLiteral("T"), true); }},
      {"QelServer.png", ServerIcon},
      {"Network.png", NetworkIcon},
      {"QelAmpersand.png", AmpersandIcon},
      {"QelStaff.png", StaffIcon},
      {"QelLocalization.png", LocalizationIcon},
  };
}

} // namespace

int main(int argc, char *argv[]) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: qelpictures FOLDER\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!out.exists()) {
    std::fprintf(stderr, "qelpictures: no folder %s\n", argv[1]);
    return 2;
  }
  bool ok = true;
  for (const Picture &picture : Pictures()) {
    const QString path = out.filePath(QString::fromUtf8(picture.file));
    if (!picture.draw().save(path, "PNG")) {
      std::fprintf(stderr, "qelpictures: cannot write %s\n", qPrintable(path));
      ok = false;
    }
  }
  return ok ? 0 : 1;
}
