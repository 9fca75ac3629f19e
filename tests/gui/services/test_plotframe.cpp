// The one plot frame: every plot drawn onto an image and a PDF page, the
// curves where their values put them, and settings that would divide by
// zero or run off the page.

#include "model/biology.h"
#include "planbiologysetup.h"
#include "plot/plotkinds.h"
#include "refdata/tolerance.h"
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

#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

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

// The smallest rectangle holding every dark pixel of the part `area` of the
// image: text and axes, not the grey grid or coloured curves.
QRect Ink(const QImage &image, const QRect &area) {
  QRect ink;
  for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), image.height() - 1); ++y)
    for (int x = std::max(area.left(), 0); x <= std::min(area.right(), image.width() - 1); ++x)
      if (qGray(image.pixel(x, y)) < 100)
        ink |= QRect(x, y, 1, 1);
  return ink;
}

QString RectText(const QRectF &r) {
  return u"%1,%2 %3x%4"_s.arg(r.x(), 0, 'f', 1)
      .arg(r.y(), 0, 'f', 1)
      .arg(r.width(), 0, 'f', 1)
      .arg(r.height(), 0, 'f', 1);
}

QString Text(const QRect &r) { return u"%1,%2 %3x%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// The runs of columns holding dark pixels in the rows top..bottom, runs less
// than `gap` blank columns apart counted as one.
QList<std::pair<int, int>> InkRuns(const QImage &image, int top, int bottom, int gap = 2) {
  QList<std::pair<int, int>> runs;
  int blank = gap;
  for (int x = 0; x < image.width(); ++x) {
    bool dark = false;
    for (int y = top; y <= bottom && !dark; ++y)
      dark = qGray(image.pixel(x, y)) < 100;
    if (!dark) {
      ++blank;
      continue;
    }
    if (blank >= gap || runs.isEmpty())
      runs.append({x, x});
    else
      runs.last().second = x;
    blank = 0;
  }
  return runs;
}

// The words of a plot printed on a PDF page, as the page's text gives them.
QStringList PrintedWords(const PlotData &data, QString *pageText = nullptr) {
  PdfPrintout printout;
  printout.Direct(Printer());
  if (!PrintPages(Printer(), 1, [&](Graphics *g, int) { DrawPlot(*g, data, 20, 20, 560, 480); }))
    return {};
  const QString page = printout.Pages().value(0);
  if (pageText)
    *pageText = page;
  return page.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
}

// An organ for the NTCP plot.
ToleranceClass Lung() {
  ToleranceClass t;
  t.organ = u"Lung"_s;
  t.abRatio = 3;
  t.DT = 6;
  t.DTk = 1.2;
  t.alpha = {0.1, 0.12, 0.15, 0};
  t.TD5_5 = {4500, 3000, 1750, 0};
  t.TD50_5 = {6500, 4000, 2450, 0};
  t.TD5_comment = {u"1/3"_s, u"2/3"_s, u"Whole"_s, QString()};
  t.TD50_comment = t.TD5_comment;
  return t;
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

// The plan's plot input with the BED totals the pictures are drawn for.
PlotInput InputWithBED() {
  PlotInput in = PlanPlotInput(OpenPlan::Get());
  in.acuteBED = 72;
  in.lateBED = 100;
  return in;
}

} // namespace

class TestPlotFrame : public QObject {
  Q_OBJECT

  std::unique_ptr<TestEnv> mEnv;

private slots:
  void initTestCase() { mEnv = std::make_unique<TestEnv>(); }
  void init() { ResetProgramState(); }

  void everyKindPaints() {
    for (int kind = 0; kind < kNumPlotKinds; ++kind) {
      const std::optional<PlotData> data = ComputePlot(kind, InputWithBED());
      QVERIFY(data);
      const QImage image = Paint(*data);
      QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255)); // the background covers the rectangle
      if (kind == kPlotNTCP) {                          // no organ chosen: no plot, one line that says why
        QVERIFY(data->empty);
        const QRect ink = Ink(image, QRect(0, 0, kSize, kSize));
        QVERIFY(!ink.isEmpty());
        QVERIFY2(ink.height() < 30 && std::abs(ink.center().y() - kSize / 2) < 15, qPrintable(Text(ink)));
        continue;
      }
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
    EditPlots([&](PlotState &ps) {
      ps.gPlotFirstX = first;
      ps.gPlotLastX = last;
      ps.gPlotAutoY = autoY;
      ps.gPlotLowY = low;
      ps.gPlotHiY = high;
      ps.gPlotDivisions = divisions;
    });
    for (int kind : {kPlotESC, kPlotBEDFamily, kPlotESCLQL}) {
      const PlotData data = *ComputePlot(kind, InputWithBED());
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
    EditPlots([&](PlotState &ps) {
      ps.gPlotPic = true;
      ps.gBkgPicture = QImage(file);
    });
    QVERIFY(!Plots().gBkgPicture.isNull());
    EditPlots([&](PlotState &ps) {
      ps.gSrcLeft = 0;
      ps.gSrcTop = 0;
      ps.gSrcWidth = 8;
      ps.gSrcHeight = 8;
      ps.gDestLeft = 0.5;
      ps.gDestTop = 0;
      ps.gDestWidth = 0.5;
      ps.gDestHeight = 0.5;
    });
    for (int kind : {kPlotSurvivingFraction, kPlotIsoEffect, kPlotRecipIsoEffect}) {
      const PlotData data = *ComputePlot(kind, PlanPlotInput(OpenPlan::Get()));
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
    EditPlots([&](PlotState &ps) { ps.gPlotPic = false; });
    QVERIFY(!ComputePlot(kPlotSurvivingFraction, PlanPlotInput(OpenPlan::Get()))->picture);
  }

  // The picture lies under the margins too where its destination reaches
  // past the plot rectangle, its left edge truncated after the rectangle's
  // left is added; never past the plot's own rectangle.
  void backgroundPictureReachesIntoTheMargins() {
    PlotData data = LinePlot();
    data.curves.clear();
    data.x.ticks.clear();
    data.y.ticks.clear();
    QImage green(4, 4, QImage::Format_RGB32);
    green.fill(qRgb(0, 200, 0));
    data.picture = PlotPicture{.image = green,
                               .source = QRect(0, 0, 4, 4),
                               .destLeft = -0.1,
                               .destTop = 0,
                               .destWidth = 0.5,
                               .destHeight = 1.5};
    const PlotGeometry geo = Geometry(data);
    const QImage image = Paint(data, kSize, kSize);
    const int left = static_cast<int>(std::trunc(geo.plotLeft - 0.1 * geo.plotWidth));
    const int row = geo.plotTop + 10;
    QCOMPARE(image.pixel(left, row), qRgb(0, 200, 0));
    QVERIFY(image.pixel(left - 1, row) != qRgb(0, 200, 0));
    QCOMPARE(image.pixel(geo.plotLeft - 3, row), qRgb(0, 200, 0)); // in the margin
    // 1.5 plot heights from the top would pass the canvas: it stops at its
    // last row, drawn within the plot's rectangle of a larger image.
    QImage big(kSize + 100, kSize + 100, QImage::Format_RGB32);
    big.fill(Qt::gray);
    {
      QPainter painter(&big);
      Graphics g(&painter, big.width(), big.height());
      DrawPlot(g, data, 0, 0, kSize, kSize);
    }
    QCOMPARE(big.pixel(left, kSize - 1), qRgb(0, 200, 0));
    QCOMPARE(big.pixel(left, kSize + 1), QColor(Qt::gray).rgb());
  }

  // Two dashed curves, the second going on with the first one's dash phase:
  // the first draws 15 steps (10 on, 5 off), so the second starts with the 5
  // steps still off; started afresh it starts with a drawn dash. A rounded
  // vertex lies on the nearest row, not the truncated one.
  void dashPhaseAndRoundedVertices() {
    PlotData data = LinePlot();
    data.curves.clear();
    data.x.span = 400;
    const auto dashed = [](double y, double x0, double x1, bool goOn) {
      PlotCurve c;
      c.color = Qt::red;
      c.dashed = true;
      c.continuePhase = goOn;
      c.points = {{x0, y}, {x1, y}};
      return c;
    };
    const PlotGeometry geo = Geometry(data);
    // X in pixels: the axis spans 400 units over plotWidth pixels.
    const double unit = 400.0 / geo.plotWidth;
    data.curves = {dashed(50, 0, 15 * unit, false), dashed(30, 0, 40 * unit, true)};
    const int rowB = geo.plotTop + static_cast<int>(PlotY(data.y, geo, 30));
    QImage image = Paint(data);
    QVERIFY(image.pixel(geo.plotLeft + 2, rowB) != qRgb(255, 0, 0));
    QCOMPARE(image.pixel(geo.plotLeft + 8, rowB), qRgb(255, 0, 0));
    data.curves[1].continuePhase = false;
    image = Paint(data);
    QCOMPARE(image.pixel(geo.plotLeft + 2, rowB), qRgb(255, 0, 0));

    // A value whose row lies 0.6 below a whole pixel.
    PlotData flat = LinePlot();
    const double v = 100 * (1 - (std::floor(geo.plotHeight / 2.0) + 0.6) / geo.plotHeight);
    flat.curves[0].points = {{0, v}, {10, v}};
    const int truncated = geo.plotTop + static_cast<int>(PlotY(flat.y, geo, v));
    QCOMPARE(Paint(flat).pixel(geo.centreX, truncated), qRgb(255, 0, 0));
    flat.curves[0].roundVertices = true;
    const QImage rounded = Paint(flat);
    QCOMPARE(rounded.pixel(geo.centreX, truncated + 1), qRgb(255, 0, 0));
    QVERIFY(rounded.pixel(geo.centreX, truncated) != qRgb(255, 0, 0));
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

  // The decades of the log-log plot and the divisions of the reciprocal
  // plot at the default settings: every label painted, each written once
  // per axis, each reading as its value.
  void isoEffectLabelsReadAsTheirValues_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("log-log") << int(kPlotIsoEffect);
    QTest::newRow("reciprocal") << int(kPlotRecipIsoEffect);
  }
  void isoEffectLabelsReadAsTheirValues() {
    QFETCH(int, kind);
    QString missing;
    if (!PdfPrintout::ToolsInstalled(&missing))
      QSKIP(qPrintable(missing + u" missing"_s));
    const PlotData data = *ComputePlot(kind, InputWithBED());
    QStringList labels;
    for (const PlotTick &t : data.y.ticks)
      if (!t.label.isEmpty()) {
        QVERIFY2(std::abs(t.label.toDouble() - t.value) <= 1e-9 * std::max(1.0, t.value), qPrintable(t.label));
        labels << t.label;
      }
    QCOMPARE(labels.size(), int(QSet<QString>(labels.begin(), labels.end()).size()));
    QVERIFY(labels.size() >= 10);
    QStringList xLabels;
    for (const PlotTick &t : data.x.ticks)
      if (!t.label.isEmpty())
        xLabels << t.label;
    // Other texts that may hold the same word: the curves' labels, the note.
    QStringList others = data.note.split(u' ');
    for (const PlotLabel &l : data.labels)
      others << l.text;
    const QStringList words = PrintedWords(data);
    for (const QString &label : labels)
      QVERIFY2(words.count(label) == 1 + xLabels.count(label) + others.count(label),
               qPrintable(label + u" in "_s + words.join(u' ')));
    QVERIFY(!words.contains(u"0.0"_s));
  }

  // A plot that cannot show its curves says why in one line across the
  // canvas: the NTCP plot without an organ or under TDF, and the
  // reciprocal plot whose curves all lie above its Y axis.
  void oneLineNotes_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("tdf");
    QTest::addColumn<QString>("note");
    QTest::newRow("NTCP, no organ") << int(kPlotNTCP) << false
                                    << u"No organ chosen: choose one in the Normal Tissue Tolerance window"_s;
    QTest::newRow("NTCP, TDF") << int(kPlotNTCP) << true
                               << u"No NTCP under the TDF model: the NTCP plot needs the LQ model"_s;
    QTest::newRow("reciprocal") << int(kPlotRecipIsoEffect) << false
                                << u"No curve lies within the Y axis 0 – 0.005 Gy"_s;
  }
  void oneLineNotes() {
    QFETCH(int, kind);
    QFETCH(bool, tdf);
    QFETCH(QString, note);
    if (tdf) {
      EditPlanBio([&](BiologyState &b) { b.gModel = kModelTDF; });
      gTolerance = {Lung()};
      OpenPlan::Get().Tolerance().SetOrgan(0);
    }
    const PlotData data = *ComputePlot(kind, InputWithBED());
    QVERIFY2(data.note.startsWith(note), qPrintable(data.note));
    QString missing;
    if (PdfPrintout::ToolsInstalled(&missing)) {
      QString page;
      PrintedWords(data, &page);
      const QStringList lines = page.split(u'\n');
      QVERIFY2(std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.contains(note); }),
               qPrintable(page));
    }
    // On the canvas: one line of text, across the middle of the plot.
    const QImage image = Paint(data, 560, 480);
    if (data.empty) {
      const QRect ink = Ink(image, image.rect());
      QVERIFY2(ink.height() < 30 && ink.left() > 0 && ink.right() < 559, qPrintable(Text(ink)));
    } else {
      const QRect middle(100, 480 / 2 - 40, 400, 80);
      QVERIFY(!Ink(Paint(data, 560, 480), middle).isEmpty());
      PlotData without = data;
      without.note.clear();
      QVERIFY(Ink(Paint(without, 560, 480), middle).isEmpty());
    }
  }

  // The NTCP title of an LQ-L course marks D<sub>T</sub>: it is centred on
  // the plot as it is drawn, its ink about evenly either side of the
  // centre; the X caption's subscript stays off the canvas's last row;
  // the tick labels are at the title size.
  void ntcpTitleAndCaption() {
    gTolerance = {Lung()};
    OpenPlan::Get().Tolerance().SetOrgan(0);
    EditPlan([](PlanState &p) { p.gCourse[0].type = kSBRT; });
    EditPlanBio([&](BiologyState &b) { b.gLQModeLate = kLQModeLQL; });
    const PlotData data = *ComputePlot(kPlotNTCP, InputWithBED());
    QVERIFY(data.legends.value(0).lines.value(0).text.contains(u"D<sub>T</sub>"_s));
    {
      // Wide enough for the title to lie where it is centred, the axes'
      // labels left out so that the title's ink is all there is above the
      // plot rectangle.
      PlotData bare = data;
      bare.x.ticks.clear();
      bare.y.ticks.clear();
      constexpr int kWide = 800;
      QImage wide(kWide, kSize, QImage::Format_RGB32);
      QPainter painter(&wide);
      Graphics g(&painter, kWide, kSize);
      DrawPlot(g, bare, 0, 0, kWide, kSize);
      const PlotGeometry geo = MeasurePlot(g, bare, 0, 0, kWide, kSize);
      painter.end();
      const QRect title = Ink(wide, QRect(0, 0, kWide, geo.plotTop - 1));
      QVERIFY(!title.isEmpty());
      QVERIFY2(std::abs(title.center().x() - geo.centreX) <= 2,
               qPrintable(Text(title) + u" about "_s + QString::number(geo.centreX)));
    }
    const PlotGeometry geo = Geometry(data);
    const QImage image = Paint(data);
    // The caption "BED Gy(3.00)" with its subscript: nothing on the last row.
    const QRect caption = Ink(image, QRect(0, kSize - 40, kSize, 40));
    QVERIFY(!caption.isEmpty());
    QVERIFY2(caption.bottom() < kSize - 1, qPrintable(Text(caption)));
    // Tick labels at the title size: taller than at the label size.
    PlotData small = data;
    small.tickLabelSize = PlotTextSize::kLabel;
    const QRect band(geo.plotLeft, geo.plotBottom + 6, geo.plotWidth, 12);
    const QRect tall = Ink(image, band);
    const QRect shorter = Ink(Paint(small), band);
    QVERIFY2(tall.height() > shorter.height(), qPrintable(Text(tall) + u" "_s + Text(shorter)));
  }

  // At the two largest text sizes every plot keeps its X labels apart and
  // its titles and legends within a 560-pixel canvas.
  void largeTextStaysReadable_data() {
    QTest::addColumn<int>("sizeIndex");
    QTest::newRow("24") << 10;
    QTest::newRow("30") << 11;
  }
  void largeTextStaysReadable() {
    QFETCH(int, sizeIndex);
    EditPlots([&](PlotState &ps) { ps.gFontSizeIndex = sizeIndex; });
    gTolerance = {Lung()};
    OpenPlan::Get().Tolerance().SetOrgan(0);
    for (int kind = 0; kind < kNumPlotKinds; ++kind) {
      const QString name = PlotKindOf(kind)->menuText;
      const PlotData data = *ComputePlot(kind, InputWithBED());
      constexpr int kW = 560, kH = 480;
      QImage image(kW, kH, QImage::Format_RGB32);
      image.fill(Qt::gray);
      QPainter painter(&image);
      Graphics g(&painter, kW, kH);
      DrawPlot(g, data, 0, 0, kW, kH);
      const PlotGeometry geo = MeasurePlot(g, data, 0, 0, kW, kH);
      // The widest X label as the frame writes it.
      g.SetTextFont(Graphics::FontFamily(data.fontName));
      g.SetTextSize(data.tickLabelSize == PlotTextSize::kTitle ? data.titleSize : data.labelSize);
      g.SetBold(false);
      double widest = 0;
      for (const PlotTick &t : data.x.ticks)
        if (!t.label.isEmpty())
          widest = std::max(widest, g.StringWidth(t.label));
      painter.end();
      // Each run of ink under the X axis is one label.
      const auto runs = InkRuns(image, geo.plotBottom + 7, geo.plotBottom + 6 + g.TextAscent() - 2);
      QVERIFY2(runs.size() >= 2, qPrintable(name));
      for (const auto &[from, to] : runs)
        QVERIFY2(to - from + 1 <= widest + 3,
                 qPrintable(name + u": %1..%2, widest %3"_s.arg(from).arg(to).arg(widest)));
      if (qEnvironmentVariableIsSet("QEL_PLOT_SIZES_DIR"))
        image.save(qEnvironmentVariable("QEL_PLOT_SIZES_DIR") + u"/plot-%1-%2.png"_s.arg(kind).arg(sizeIndex));
      // Nothing reaches the canvas's outer rows and its right column.
      for (int x = 0; x < kW; ++x) {
        QVERIFY2(qGray(image.pixel(x, 0)) >= 100, qPrintable(name));
        QVERIFY2(qGray(image.pixel(x, kH - 1)) >= 100, qPrintable(name));
      }
      for (int y = 0; y < kH; ++y)
        QVERIFY2(qGray(image.pixel(kW - 1, y)) >= 100, qPrintable(name + u" row "_s + QString::number(y)));
    }
  }

  // At every size the Size menu offers, on the Graphs window's smallest
  // canvas and a wider one, every text of every plot lies within the
  // canvas and off every other, as the frame records what it painted; none
  // of the legends or notes is left out to get there, and the legends lie
  // within the plot rectangle (the NTCP title line above it).
  void textsStayApartAtEverySize_data() {
    QTest::addColumn<int>("sizeIndex");
    QTest::addColumn<bool>("everyLabel");
    for (int i = 0; i <= 11; ++i)
      QTest::addRow("size %d", i) << i << false;
    QTest::newRow("standard, every label") << 0 << true;
    QTest::newRow("30, every label") << 11 << true;
  }
  void textsStayApartAtEverySize() {
    QFETCH(int, sizeIndex);
    QFETCH(bool, everyLabel);
    EditPlots([&](PlotState &ps) {
      ps.gFontSizeIndex = sizeIndex;
      ps.gPlotDpF = everyLabel; // the constant reactions' doses per fraction
      ps.gPlotDRF = everyLabel; // and their second curves
      ps.gPlotLQLX = everyLabel;
    });
    EditPlanBio([&](BiologyState &b) { b.gInclProlif = everyLabel; }); // the legends' longest form
    gTolerance = {Lung()};
    OpenPlan::Get().Tolerance().SetOrgan(0);
    for (int kind = 0; kind < kNumPlotKinds; ++kind) {
      const PlotData data = *ComputePlot(kind, InputWithBED());
      for (const QSize canvas : {QSize(450, 450), QSize(560, 480)}) {
        const QString name = PlotKindOf(kind)->menuText + u" at %1x%2"_s.arg(canvas.width()).arg(canvas.height());
        QImage image(canvas, QImage::Format_RGB32);
        QPainter painter(&image);
        Graphics g(&painter, canvas.width(), canvas.height());
        QList<PlotText> texts;
        DrawPlot(g, data, 0, 0, canvas.width(), canvas.height(), &texts);
        const PlotGeometry geo = MeasurePlot(g, data, 0, 0, canvas.width(), canvas.height());
        painter.end();
        if (qEnvironmentVariableIsSet("QEL_PLOT_SIZES_DIR"))
          image.save(qEnvironmentVariable("QEL_PLOT_SIZES_DIR") + u"/texts-%1-%2-%3%4.png"_s.arg(kind)
                                                                      .arg(sizeIndex)
                                                                      .arg(canvas.width())
                                                                      .arg(everyLabel ? u"L"_s : QString()));
        QVERIFY2(texts.size() >= 3, qPrintable(name));
        const QRectF whole(0, 0, canvas.width(), canvas.height());
        int legends = 0, notes = 0;
        for (qsizetype i = 0; i < texts.size(); ++i) {
          const PlotText &a = texts[i];
          const QString what = name + u": \""_s + a.text + u"\" "_s + RectText(a.rect);
          QVERIFY2(whole.contains(a.rect), qPrintable(what));
          for (qsizetype j = i + 1; j < texts.size(); ++j)
            QVERIFY2(!a.rect.intersects(texts[j].rect),
                     qPrintable(what + u" over \""_s + texts[j].text + u"\" "_s + RectText(texts[j].rect)));
          if (a.kind == PlotTextKind::kLegend) {
            ++legends;
            QVERIFY2(a.rect.bottom() <= geo.plotBottom && (kind == kPlotNTCP || a.rect.top() >= geo.plotTop),
                     qPrintable(what));
          }
          notes += a.kind == PlotTextKind::kNote;
        }
        QCOMPARE(legends, int(data.legends.size()));
        QCOMPARE(notes, data.note.isEmpty() ? 0 : 1);
      }
    }
  }

  void plotPrintsOnAPage() {
    QString missing;
    if (!PdfPrintout::ToolsInstalled(&missing))
      QSKIP(qPrintable(missing + u" missing"_s));
    PdfPrintout printout;
    printout.Direct(Printer());
    const PlotData data = *ComputePlot(kPlotESC, InputWithBED());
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
