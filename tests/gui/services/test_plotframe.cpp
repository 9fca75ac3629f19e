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
