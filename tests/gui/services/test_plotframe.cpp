// The one plot frame: every plot drawn onto an image and a PDF page, the
// curves where their values put them, and settings that would divide by
// zero or run off the page.

#include "plot/plotkinds.h"
#include "services/plotframe.h"
#include "services/printing.h"
#include "state/globals.h"
#include "widgets/graphics.h"

#include "guipdf.h"
#include "testsupport.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSize = 450;

QImage Paint(const PlotData &data, int width = kSize, int height = kSize) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::gray);
  QPainter painter(&image);
  Graphics g(&painter, width, height);
  DrawPlot(g, data, 0, 0, width, height);
  return image;
}

PlotGeometry Geometry(const PlotData &data) {
  QImage image(kSize, kSize, QImage::Format_RGB32);
  QPainter painter(&image);
  Graphics g(&painter, kSize, kSize);
  return MeasurePlot(g, data, 0, 0, kSize, kSize);
}

// A plot of a horizontal red line at y = 50 over 0..10 on 0..100.
PlotData LinePlot(double value = 50) {
  PlotData data;
  data.title = u"Line"_s;
  data.x.low = 0;
  data.x.span = 10;
  data.y.low = 0;
  data.y.span = 100;
  PlotCurve c;
  c.color = Qt::red;
  c.points = {{0, value}, {10, value}};
  data.curves.append(c);
  return data;
}

int CountColour(const QImage &image, QRgb colour, int top = 0, int bottom = -1) {
  if (bottom < 0)
    bottom = image.height();
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == colour)
        ++n;
  return n;
}

} // namespace

class TestPlotFrame : public QObject {
  Q_OBJECT

  std::unique_ptr<TestEnv> mEnv;

private slots:
  void initTestCase() { mEnv = std::make_unique<TestEnv>(); }
  void init() { InitGlobals(); }

  void everyKindPaints() {
    gAcuteBED = 72;
    gLateBED = 100;
    for (int kind = 0; kind < kNumPlotKinds; ++kind) {
      const std::optional<PlotData> data = ComputePlot(kind, PlanPlotInput());
      QVERIFY(data);
      const QImage image = Paint(*data);
      if (kind == kPlotNTCP) { // no organ chosen: no plot at all
        QVERIFY(data->empty);
        QCOMPARE(CountColour(image, QColor(Qt::gray).rgb()), kSize * kSize);
        continue;
      }
      QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255)); // the background covers the rectangle
      QVERIFY2(CountColour(image, qRgb(0, 0, 0)) > 100, qPrintable(QString::number(kind))); // frame and texts
    }
  }

  void curveLiesWhereItsValuesPutIt() {
    const PlotData data = LinePlot();
    const PlotGeometry geo = Geometry(data);
    const QImage image = Paint(data);
    const int row = geo.plotTop + geo.plotHeight / 2;
    QCOMPARE(image.pixel(geo.centreX, row), qRgb(255, 0, 0));
    QVERIFY(image.pixel(geo.centreX, row - 1) != qRgb(255, 0, 0));

    PlotData heavy = data; // 3 pixels, centred on the points
    heavy.curves[0].penWidth = 3;
    heavy.curves[0].offset = 1;
    const QImage thick = Paint(heavy);
    for (int dy = -1; dy <= 1; ++dy)
      QCOMPARE(thick.pixel(geo.centreX, row + dy), qRgb(255, 0, 0));
    QVERIFY(thick.pixel(geo.centreX, row + 2) != qRgb(255, 0, 0));
  }

  void curvesStayInsideThePlotArea() {
    const PlotData data = LinePlot(1e9); // far above the top
    PlotData steep = LinePlot();
    steep.curves[0].points = {{0, -1e300}, {10, 1e300}};
    steep.curves[0].dashed = true;
    for (const PlotData &d : {data, steep}) {
      const PlotGeometry geo = Geometry(d);
      const QImage image = Paint(d);
      QCOMPARE(CountColour(image, qRgb(255, 0, 0), 0, geo.plotTop), 0);
      QCOMPARE(CountColour(image, qRgb(255, 0, 0), geo.plotBottom + 1), 0);
    }
  }

  // A point that is not a number breaks the curve and reaches no painter.
  void pointsThatAreNotNumbers() {
    PlotData data = LinePlot();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    data.curves[0].points = {{0, 50}, {5, nan}, {10, 50}};
    data.labels.append({.at = {nan, 5}, .text = u"x"_s});
    data.markers.append({.at = {inf, 5}});
    QCOMPARE(CountColour(Paint(data), qRgb(255, 0, 0)), 0);
    data.curves[0].points = {{0, 50}, {5, 50}, {inf, 50}, {10, 50}};
    QVERIFY(CountColour(Paint(data), qRgb(255, 0, 0)) > 0);
  }

  // Settings that divide by zero, and rectangles too small for the frame.
  void degenerateSettingsDraw_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("autoY");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<int>("divisions");
    QTest::addColumn<int>("size");
    QTest::newRow("one X value") << 5 << 5 << true << 0.0 << 200.0 << 10 << kSize;
    QTest::newRow("no N above 0") << -5 << 0 << true << 0.0 << 200.0 << 10 << kSize;
    QTest::newRow("zero Y span") << 0 << 50 << false << 100.0 << 100.0 << 10 << kSize;
    QTest::newRow("no divisions") << 0 << 50 << false << 0.0 << 200.0 << 0 << kSize;
    QTest::newRow("typed huge range") << 0 << 1000000 << true << 0.0 << 200.0 << 10 << kSize;
    QTest::newRow("tiny rectangle") << 0 << 50 << true << 0.0 << 200.0 << 10 << 20;
  }
  void degenerateSettingsDraw() {
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(bool, autoY);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(int, divisions);
    QFETCH(int, size);
    gAcuteBED = 72;
    gLateBED = 100;
    gPlotFirstX = first;
    gPlotLastX = last;
    gPlotAutoY = autoY;
    gPlotLowY = low;
    gPlotHiY = high;
    gPlotDivisions = divisions;
    for (int kind : {kPlotESC, kPlotBEDFamily, kPlotESCLQL}) {
      const PlotData data = *ComputePlot(kind, PlanPlotInput());
      const QImage image = Paint(data, size, size);
      QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255));
    }
  }

  // "No plot at all" draws nothing, not even the background.
  void emptyPlotDrawsNothing() {
    PlotData data = LinePlot();
    data.empty = true;
    QCOMPARE(CountColour(Paint(data), QColor(Qt::gray).rgb()), kSize * kSize);
  }

  // A dot is filled; a square outline is drawn with a 1-pixel pen, its
  // middle left as it was.
  void markerShapes_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("diameter");
    QTest::addColumn<bool>("filled");
    QTest::newRow("dot 7") << int(PlotMarker::Shape::kDot) << 7 << true;
    QTest::newRow("square 5") << int(PlotMarker::Shape::kSquareOutline) << 5 << false;
    QTest::newRow("square 9") << int(PlotMarker::Shape::kSquareOutline) << 9 << false;
  }
  void markerShapes() {
    QFETCH(int, shape);
    QFETCH(int, diameter);
    QFETCH(bool, filled);
    PlotData data = LinePlot();
    data.curves.clear();
    data.markers.append({.at = {5, 50}, .diameter = diameter, .color = Qt::red, .shape = PlotMarker::Shape(shape)});
    const PlotGeometry geo = Geometry(data);
    const QImage image = Paint(data);
    const int cx = geo.plotLeft + geo.plotWidth / 2, cy = geo.plotTop + geo.plotHeight / 2;
    const int half = (diameter - 1) / 2;
    QCOMPARE(image.pixel(cx, cy) == qRgb(255, 0, 0), filled);
    if (!filled) {
      const int left = geo.plotLeft + static_cast<int>(PlotX(data.x, geo, 5) - half);
      const int top = geo.plotTop + static_cast<int>(PlotY(data.y, geo, 50) - half);
      // The outline: diameter pixels a side, one pixel wide.
      QCOMPARE(image.pixel(left, top), qRgb(255, 0, 0));
      QCOMPARE(image.pixel(left + diameter - 1, top + diameter - 1), qRgb(255, 0, 0));
      QVERIFY(image.pixel(left + 1, top + 1) != qRgb(255, 0, 0));
      QVERIFY(image.pixel(left + diameter, top) != qRgb(255, 0, 0));
      QCOMPARE(CountColour(image, qRgb(255, 0, 0)), 4 * (diameter - 1));
    }
  }

  // Titles and captions mark subscripts: drawn as text without the markup,
  // centred by the width of that text.
  void subscriptsInTitleAndCaption() {
    PlotData data = LinePlot();
    data.title = u"Title T<sub>12</sub>"_s;
    data.x.caption = u"BED Gy<sub>(3.00)</sub>"_s;
    data.y.caption = u"Rate k<sub>1</sub>"_s;
    QString missing;
    if (PdfPrintout::ToolsInstalled(&missing)) {
      PdfPrintout printout;
      printout.Direct(Printer());
      QVERIFY(PrintPages(Printer(), 1, [&](Graphics *g, int) { DrawPlot(*g, data, 20, 20, 450, 450); }));
      const QString page = printout.Pages().value(0);
      QVERIFY2(!page.contains(u"<sub>"_s) && !page.contains(u"</sub>"_s), qPrintable(page));
      for (const QString &text : {u"BED Gy"_s, u"(3.00)"_s, u"Title T"_s})
        QVERIFY2(page.contains(text), qPrintable(text + u" in "_s + page));
    }
    // The caption's ink lies about evenly either side of the centre.
    data.curves.clear();
    data.title.clear();
    data.x.ticks.clear();
    const PlotGeometry geo = Geometry(data);
    const QImage image = Paint(data);
    int left = kSize, right = -1;
    for (int y = geo.plotBottom + 2; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (qGray(image.pixel(x, y)) < 128) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    QVERIFY(right > left);
    QVERIFY2(std::abs((left + right) / 2 - geo.centreX) <= 4,
             qPrintable(u"%1..%2 about %3"_s.arg(left).arg(right).arg(geo.centreX)));
  }

  // Upward labels lie across the vertical through their point.
  void rotatedLabelIsCentredOnItsPoint() {
    PlotData data = LinePlot();
    data.curves.clear();
    data.labels.append({.at = {5, 50}, .text = u"8888"_s, .color = Qt::red, .align = PlotLabel::Align::kRotatedUp});
    const PlotGeometry geo = Geometry(data);
    const QImage image = Paint(data);
    int left = kSize, right = -1;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (QColor(image.pixel(x, y)).red() > 200 && QColor(image.pixel(x, y)).green() < 100) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    QVERIFY(right > left);
    const int px = geo.plotLeft + static_cast<int>(PlotX(data.x, geo, 5));
    QVERIFY2(left < px && right > px && std::abs((left + right) / 2 - px) <= 2,
             qPrintable(u"%1..%2 about %3"_s.arg(left).arg(right).arg(px)));
  }

  // The background picture of the dose-response and isoeffect plots, read
  // from a small picture file, is drawn into its part of the plot area,
  // scaled, under the curves.
  void backgroundPictureFromAFile() {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"back.png"_s);
    QImage small(8, 8, QImage::Format_RGB32);
    small.fill(qRgb(0, 200, 0));
    QVERIFY(small.save(file));
    gPlotPic = true;
    gBkgPicture = QImage(file);
    QVERIFY(!gBkgPicture.isNull());
    gSrcLeft = 0;
    gSrcTop = 0;
    gSrcWidth = 8;
    gSrcHeight = 8;
    gDestLeft = 0.5;
    gDestTop = 0;
    gDestWidth = 0.5;
    gDestHeight = 0.5;
    for (int kind : {kPlotSurvivingFraction, kPlotIsoEffect, kPlotRecipIsoEffect}) {
      const PlotData data = *ComputePlot(kind, PlanPlotInput());
      QVERIFY(data.picture);
      const PlotGeometry geo = Geometry(data);
      const QImage image = Paint(data);
      // The top right quarter of the plot area is mostly green (the grid
      // lies over it), the bottom half not at all.
      int green = 0;
      for (int y = geo.plotTop + 2; y < geo.plotTop + geo.plotHeight / 2 - 2; ++y)
        for (int x = geo.plotLeft + geo.plotWidth / 2 + 2; x < geo.plotRight - 2; ++x)
          green += image.pixel(x, y) == qRgb(0, 200, 0);
      QVERIFY2(green > geo.plotWidth * geo.plotHeight / 4 / 2, qPrintable(PlotKindOf(kind)->menuText));
      QCOMPARE(CountColour(image, qRgb(0, 200, 0), geo.plotTop + geo.plotHeight / 2 + 2, geo.plotBottom), 0);
    }
    gPlotPic = false;
    QVERIFY(!ComputePlot(kPlotSurvivingFraction, PlanPlotInput())->picture);
  }

  // An automatic top of thousands gives a hundred labels a hundred apart:
  // they are written every 1000 (or every so many that they stand apart),
  // the grid lines all stay; a range of a few labels keeps every one.
  void crowdedYLabelsAreThinned() {
    QString missing;
    if (!PdfPrintout::ToolsInstalled(&missing))
      QSKIP(qPrintable(missing + u" missing"_s));
    const auto Labels = [](int top) {
      PlotData data = LinePlot();
      data.y.low = 0;
      data.y.span = top;
      data.y.ticks.clear();
      for (int v = 0; v <= top; v += 100)
        data.y.ticks << PlotTick{
            .value = double(v), .grid = PlotGrid::kMajor, .tick = true, .label = QString::number(v)};
      PdfPrintout printout;
      printout.Direct(Printer());
      if (!PrintPages(Printer(), 1, [&](Graphics *g, int) { DrawPlot(*g, data, 20, 20, 450, 450); }))
        return QStringList();
      return printout.Pages().value(0).split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    };
    const QStringList crowded = Labels(15000);
    QVERIFY(crowded.contains(u"15000"_s));
    QVERIFY(crowded.contains(u"5000"_s));
    QVERIFY(!crowded.contains(u"14900"_s));
    QVERIFY(!crowded.contains(u"100"_s));
    const QStringList few = Labels(300);
    for (const QString &v : {u"0"_s, u"100"_s, u"200"_s, u"300"_s})
      QVERIFY2(few.contains(v), qPrintable(v));
  }

  void plotPrintsOnAPage() {
    QString missing;
    if (!PdfPrintout::ToolsInstalled(&missing))
      QSKIP(qPrintable(missing + u" missing"_s));
    PdfPrintout printout;
    printout.Direct(Printer());
    gAcuteBED = 72;
    gLateBED = 100;
    const PlotData data = *ComputePlot(kPlotESC, PlanPlotInput());
    QVERIFY(PrintPages(Printer(), 1, [&](Graphics *g, int) { DrawPlot(*g, data, 20, 20, 450, 450); }));
    const QStringList pages = printout.Pages();
    QCOMPARE(pages.size(), 1);
    for (const QString &text :
         {u"Single Courses Equivalent to IMR"_s, u"Number of Fractions"_s, u"Model = LQ"_s, u"Acute BED = 72.00 Gy"_s})
      QVERIFY2(pages[0].contains(text), qPrintable(text + u" in "_s + pages[0]));
  }
};

QTEST_MAIN(TestPlotFrame)
#include "test_plotframe.moc"
