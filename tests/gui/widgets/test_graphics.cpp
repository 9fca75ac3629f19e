#include "widgets/graphics.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A white surface with a context on it; pixels are read after End().
struct Surface {
  QImage image;
  QPainter painter;
  Graphics g;
  explicit Surface(int w = 120, int h = 80) : image(w, h, QImage::Format_RGB32), g(nullptr, 0, 0) {
    image.fill(Qt::white);
    painter.begin(&image);
    g = Graphics(&painter, w, h);
  }
  const QImage &End() {
    if (painter.isActive())
      painter.end();
    return image;
  }
  bool Ink(int x, int y) { return End().pixel(x, y) != qRgb(255, 255, 255); }
  // Bounding box of everything drawn.
  QRect InkBox() {
    End();
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != qRgb(255, 255, 255))
          box |= QRect(x, y, 1, 1);
    return box;
  }
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Segment {
  QString text;
  bool sub;
};

// What a subscripted text must look like: each piece drawn plainly at the
// running x, a subscript two sizes smaller from 12 up and dropped by
// H - A + 1 of the caller's size.
QImage ExpectedSubscripted(const QList<Segment> &segments, int size, double x, double y) {
  Surface s(240, 60);
  s.g.SetTextSize(size);
  const int drop = s.g.TextHeight() - s.g.TextAscent() + 1;
  for (const Segment &piece : segments) {
    s.g.SetTextSize(piece.sub && size >= 12 ? size - 2 : size);
    s.g.DrawString(piece.text, x, piece.sub ? y + drop : y);
    x += s.g.StringWidth(piece.text);
  }
  return s.End();
}

} // namespace

Q_DECLARE_METATYPE(QList<Segment>)

class TestGraphics : public QObject {
  Q_OBJECT

private slots:
  void clipHasItsOwnOrigin() {
    Surface s;
    Graphics clip = s.g.Clip(10, 20, 30, 15);
    QCOMPARE(clip.Width(), 30.0);
    QCOMPARE(clip.Height(), 15.0);
    clip.SetForeColor(Qt::red);
    clip.FillRect(0, 0, 1000, 1000); // cut to the clip
    // Nested: the origin moves on, and the parent's clip still holds.
    Graphics inner = clip.Clip(25, 10, 100, 100);
    inner.SetForeColor(Qt::blue);
    inner.FillRect(0, 0, 50, 50);
    // The parent keeps its own colour.
    QCOMPARE(s.g.ForeColor(), QColor(Qt::black));
    const QImage &img = s.End();
    QCOMPARE(img.pixel(10, 20), qRgb(255, 0, 0));
    QCOMPARE(img.pixel(34, 29), qRgb(255, 0, 0));
    QCOMPARE(img.pixel(9, 20), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(10, 19), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(40, 20), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(10, 35), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(35, 30), qRgb(0, 0, 255));
    QCOMPARE(img.pixel(39, 34), qRgb(0, 0, 255));
    QCOMPARE(img.pixel(40, 34), qRgb(255, 255, 255)); // outside the parent's clip
    QCOMPARE(img.pixel(35, 35), qRgb(255, 255, 255));
  }

  // Lines as the original framework drew them: a rectangular pen whose
  // top-left corner follows the path.
  void linesWithRectangularPen_data() {
    QTest::addColumn<int>("penW");
    QTest::addColumn<int>("penH");
    QTest::addColumn<QRect>("line"); // x1, y1, x2, y2 packed as a rect's corners
    QTest::addColumn<QRect>("covered");
    QTest::newRow("1 pixel horizontal") << 1 << 1 << QRect(QPoint(5, 10), QPoint(40, 10)) << QRect(5, 10, 36, 1);
    QTest::newRow("1 pixel vertical") << 1 << 1 << QRect(QPoint(7, 3), QPoint(7, 30)) << QRect(7, 3, 1, 28);
    QTest::newRow("1 pixel point") << 1 << 1 << QRect(QPoint(9, 9), QPoint(9, 9)) << QRect(9, 9, 1, 1);
    QTest::newRow("3 pixel heavy") << 3 << 3 << QRect(QPoint(20, 20), QPoint(50, 20)) << QRect(20, 20, 33, 3);
    QTest::newRow("3 wide, 1 high") << 3 << 1 << QRect(QPoint(10, 40), QPoint(10, 60)) << QRect(10, 40, 3, 21);
  }
  void linesWithRectangularPen() {
    QFETCH(int, penW);
    QFETCH(int, penH);
    QFETCH(QRect, line);
    QFETCH(QRect, covered);
    Surface s;
    s.g.SetPenWidth(penW);
    s.g.SetPenHeight(penH);
    s.g.DrawLine(line.left(), line.top(), line.right(), line.bottom());
    QCOMPARE(s.InkBox(), covered);
    for (int y = covered.top(); y <= covered.bottom(); ++y)
      for (int x = covered.left(); x <= covered.right(); ++x)
        QVERIFY2(s.Ink(x, y), qPrintable(QStringLiteral("gap at %1,%2").arg(x).arg(y)));
  }

  void dashedLineCarriesItsPhase() {
    Surface s;
    int phase = 0;
    s.g.DrawDashedLine(0, 5, 50, 5, phase);
    QCOMPARE(phase, 10);
    // Dashes on the steps 1-10, 21-30 and 41-50.
    for (int x : {0, 5, 10, 20, 25, 30, 40, 45, 50})
      QVERIFY2(s.Ink(x, 5), qPrintable(QString::number(x)));
    for (int x : {11, 15, 19, 31, 35, 39})
      QVERIFY2(!s.Ink(x, 5), qPrintable(QString::number(x)));

    // The next segment starts with the rest of the gap.
    Surface t;
    int carried = 10;
    t.g.DrawDashedLine(0, 5, 30, 5, carried);
    QCOMPARE(carried, 0);
    QVERIFY(!t.Ink(5, 5));
    QVERIFY(t.Ink(15, 5));

    // Too short to step: nothing, phase kept.
    Surface u;
    int kept = 7;
    u.g.DrawDashedLine(3, 3, 3, 3, kept);
    QCOMPARE(kept, 7);
    QVERIFY(u.InkBox().isEmpty());
  }

  void stringSitsOnItsBaseline() {
    Surface s(200, 100);
    s.g.SetTextSize(20);
    const int ascent = s.g.TextAscent();
    s.g.DrawString(QStringLiteral("HHHH"), 10, 60);
    const QRect box = s.InkBox();
    QVERIFY2(qAbs(box.bottom() - 59) <= 1, qPrintable(QString::number(box.bottom())));
    QVERIFY(box.top() >= 60 - ascent - 1);
    QVERIFY(qAbs(box.left() - 10) <= 3);
  }

  void wrapping() {
    Surface s(300, 200);
    s.g.SetTextSize(12);
    const double w = s.g.StringWidth(QStringLiteral("alpha beta"));
    QCOMPARE(s.g.WrapLines(QStringLiteral("alpha beta gamma"), w),
             (QStringList{QStringLiteral("alpha beta"), QStringLiteral("gamma")}));
    QCOMPARE(s.g.WrapLines(QStringLiteral("alpha beta gamma"), 0), QStringList{QStringLiteral("alpha beta gamma")});
    QCOMPARE(s.g.WrapLines(QStringLiteral("one\rtwo\r\nthree"), 0),
             (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
    // A word wider than the column is cut, never lost.
    const QStringList cut = s.g.WrapLines(QStringLiteral("abcdefghijklmnop"), s.g.StringWidth(QStringLiteral("abcd")));
    QVERIFY(cut.size() >= 4);
    QCOMPARE(cut.join(QString()), QStringLiteral("abcdefghijklmnop"));
    QCOMPARE(s.g.StringHeight(QStringLiteral("alpha beta gamma"), w), 2 * s.g.TextHeight());
    QCOMPARE(s.g.StringHeight(QStringLiteral("alpha"), w), s.g.TextHeight());

    // Drawn: the second line's baseline is one line height below the first.
    s.g.DrawString(QStringLiteral("HHH HHH"), 5, 40, s.g.StringWidth(QStringLiteral("HHH")) + 1);
    const QRect box = s.InkBox();
    QVERIFY2(qAbs(box.bottom() - (39 + s.g.TextHeight())) <= 1, qPrintable(QString::number(box.bottom())));
    QVERIFY(box.right() < 5 + s.g.StringWidth(QStringLiteral("HHH")) + 3);
  }

  // A text cut to a width keeps its longest start that fits with the
  // ellipsis: every cut point in turn, the edges of each, and the text whole
  // once it fits.
  void condensedToAWidth() {
    Surface s(300, 60);
    s.g.SetTextSize(10);
    const QString text = QStringLiteral("Boost to the tumour bed");
    const QString dots(QChar(0x2026));
    const double whole = s.g.StringWidth(text);
    int cuts = 0;
    for (qsizetype k = 0; k < text.size(); ++k) {
      const QString cut = text.left(k) + dots;
      const double width = s.g.StringWidth(cut);
      if (width + 0.01 >= whole) // the last characters may be narrower than the ellipsis
        break;
      ++cuts;
      QCOMPARE(s.g.Condensed(text, width), cut);
      QCOMPARE(s.g.Condensed(text, width + 0.01), cut);
      if (k > 0)
        QCOMPARE(s.g.Condensed(text, width - 0.01), text.left(k - 1) + dots);
    }
    QVERIFY(cuts >= text.size() - 3);
    QCOMPARE(s.g.Condensed(text, whole), text);
    QCOMPARE(s.g.Condensed(text, 1e9), text);
    QCOMPARE(s.g.Condensed(text, whole - 0.01).right(1), dots);
    // Too narrow even for the ellipsis: the ellipsis alone, never nothing.
    QCOMPARE(s.g.Condensed(text, 0), dots);
    QCOMPARE(s.g.Condensed(text, -5), dots);
    QCOMPARE(s.g.Condensed(QString(), 0), QString());
  }

  void metricsFollowTheFont() {
    Surface s;
    s.g.SetTextSize(10);
    const int small = s.g.TextHeight();
    const double plain = s.g.StringWidth(QStringLiteral("Billing code"));
    s.g.SetTextSize(20);
    QVERIFY(s.g.TextHeight() > small);
    s.g.SetTextSize(10);
    s.g.SetBold(true);
    QVERIFY(s.g.StringWidth(QStringLiteral("Billing code")) > plain);
    // The standard size and unusable sizes fall back to 12.
    s.g.SetBold(false);
    s.g.SetTextSize(12);
    const int twelve = s.g.TextHeight();
    for (double size : {0.0, -4.0, kNaN, 1e9}) {
      s.g.SetTextSize(size);
      QCOMPARE(s.g.TextHeight(), twelve);
    }
  }

  void rotatedTextReadsUpward() {
    Surface s(100, 200);
    TextShape shape;
    shape.text = QStringLiteral("HHHHHHHH");
    shape.size = 14;
    shape.rotation = 270 * 3.14159 / 180;
    s.g.DrawShape(shape, 50, 100);
    const QRect box = s.InkBox();
    QVERIFY(box.height() > 3 * box.width());
    QVERIFY(qAbs(box.center().y() - 100) <= 3); // centred along its direction
    QVERIFY(box.right() <= 51);                 // ascenders to the left of the baseline
    QVERIFY(box.left() >= 50 - 20);
  }

  void shapesAndPictures() {
    Surface s;
    s.g.SetForeColor(Qt::black);
    s.g.DrawRect(10, 10, 20, 20);
    QVERIFY(s.Ink(10, 10));
    QVERIFY(s.Ink(29, 29));
    QVERIFY(!s.Ink(30, 30));
    QVERIFY(!s.Ink(20, 20)); // a frame, not filled
    Surface o;
    o.g.FillOval(10, 10, 40, 40);
    QVERIFY(o.Ink(30, 30));
    QVERIFY(!o.Ink(11, 11));
    Surface p;
    QImage pic(4, 4, QImage::Format_RGB32);
    pic.fill(Qt::green);
    p.g.DrawPicture(pic, 10, 10);
    p.g.DrawPicture(pic, 50, 10, 20, 10, 0, 0, 4, 4);
    QCOMPARE(p.InkBox(), QRect(10, 10, 60, 10));
    QVERIFY(!p.Ink(30, 12));
  }

  // A NaN or infinite coordinate drops the primitive; a huge finite line is
  // cut down to what can be drawn.
  void unusableCoordinatesNeverReachThePainter() {
    Surface s;
    QImage pic(4, 4, QImage::Format_RGB32);
    pic.fill(Qt::green);
    for (double bad : {kNaN, kInf, -kInf}) {
      s.g.DrawLine(bad, 1, 10, 10);
      s.g.DrawLine(1, 1, 10, bad);
      s.g.FillRect(bad, 0, 10, 10);
      s.g.FillRect(0, 0, bad, 10);
      s.g.DrawRect(0, bad, 10, 10);
      s.g.FillOval(0, 0, 10, bad);
      s.g.DrawOval(bad, 0, 10, 10);
      s.g.DrawString(QStringLiteral("x"), bad, 20);
      s.g.DrawString(QStringLiteral("x"), 20, 20, bad); // a bad wrap width means no wrapping
      s.g.DrawPicture(pic, bad, 0);
      s.g.DrawPicture(pic, 0, 0, 10, 10, 0, 0, bad, 4);
      TextShape shape;
      shape.text = QStringLiteral("x");
      s.g.DrawShape(shape, 10, bad);
      shape.rotation = bad;
      s.g.DrawShape(shape, 10, 10);
      Graphics clip = s.g.Clip(bad, 0, 10, 10);
      clip.FillRect(0, 0, 10, 10);
    }
    int phase = 0;
    s.g.DrawDashedLine(0, 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), phase);
    QCOMPARE(phase, 0);
    // Only the one good string remains.
    const QRect box = s.InkBox();
    QVERIFY(!box.isEmpty());
    QVERIFY(box.left() >= 19 && box.bottom() <= 22);

    Surface t;
    t.g.DrawLine(-1e300, 5, 1e300, 5);
    QVERIFY(t.Ink(0, 5));
    QVERIFY(t.Ink(119, 5));
    QVERIFY(!t.Ink(0, 6));
  }

  void drawSubscriptedString_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<Segment>>("segments");
    QTest::newRow("DT at 12") << u"D<sub>T</sub> = "_s << 12
                              << QList<Segment>{{u"D"_s, false}, {u"T"_s, true}, {u" = "_s, false}};
    QTest::newRow("DT at 11 keeps the size")
        << u"D<sub>T</sub> = "_s << 11 << QList<Segment>{{u"D"_s, false}, {u"T"_s, true}, {u" = "_s, false}};
    QTest::newRow("two subscripts")
        << u"LQ<sub>10</sub>-L<sub>3</sub> x"_s << 16
        << QList<Segment>{{u"LQ"_s, false}, {u"10"_s, true}, {u"-L"_s, false}, {u"3"_s, true}, {u" x"_s, false}};
    QTest::newRow("leading subscript") << u"<sub>ab</sub>cd"_s << 14
                                       << QList<Segment>{{u"ab"_s, true}, {u"cd"_s, false}};
    QTest::newRow("empty pair moves nothing") << u"Gy<sub></sub>X"_s << 14 << QList<Segment>{{u"GyX"_s, false}};
    QTest::newRow("unclosed subscript runs to the end")
        << u"a<sub>bc"_s << 14 << QList<Segment>{{u"a"_s, false}, {u"bc"_s, true}};
    QTest::newRow("no markup") << u"BED = 72.5 Gy"_s << 12 << QList<Segment>{{u"BED = 72.5 Gy"_s, false}};
  }
  void drawSubscriptedString() {
    QFETCH(QString, text);
    QFETCH(int, size);
    QFETCH(QList<Segment>, segments);
    Surface s(240, 60);
    s.g.SetTextSize(size);
    s.g.DrawSubscriptedString(text, 10, 30);
    QCOMPARE(s.g.TextSize(), double(size)); // the caller's size is restored
    const QImage blank = Surface(240, 60).End();
    QVERIFY(s.End() != blank); // something was drawn at all
    QCOMPARE(s.End(), ExpectedSubscripted(segments, size, 10, 30));
  }

  // A subscript honours the context's origin and clip like any text.
  void subscriptsFollowTheClip() {
    Surface s(240, 60);
    Graphics clip = s.g.Clip(100, 0, 140, 60);
    clip.SetTextSize(16);
    clip.DrawSubscriptedString(QStringLiteral("WW<sub>WW</sub>"), -20, 30);
    const QRect ink = s.InkBox();
    QVERIFY(!ink.isEmpty());
    QVERIFY(ink.left() >= 100);
  }

  void nextPageOnlyOnPrinters() {
    Surface s;
    QVERIFY(!s.g.NextPage());
    int calls = 0;
    s.g.SetNextPageHandler([&calls] { return ++calls > 0; });
    Graphics clip = s.g.Clip(1, 1, 5, 5);
    QVERIFY(clip.NextPage());
    QCOMPARE(calls, 1);
  }
};

QTEST_MAIN(TestGraphics)
#include "test_graphics.moc"
