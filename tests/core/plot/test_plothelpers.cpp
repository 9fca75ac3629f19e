// The helpers every plot shares and the frame's axes and layout, as data.

#include "model/dose.h"
#include "plan/plotpart.h"
#include "plot/plotgeometry.h"
#include "plot/plothelpers.h"
#include "state/globals.h"

#include <QFontDatabase>
#include <QtTest>

using namespace Qt::StringLiterals;

#include <cmath>
#include <limits>

namespace {
// Keeps only the ticks that carry text, in axis order, so a test can compare the labelled
// positions without listing the unlabelled ones between them.
QStringList Labels(const PlotAxis &axis) {
  QStringList labels;
  for (const PlotTick &t : axis.ticks)
    if (!t.label.isEmpty())
      labels << t.label;
  return labels;
}
} // namespace

// Qt Test runs each private slot as a test, and a slot with a partner ending in _data runs once
// for each row of that partner. Each test builds its own Biology, PlotState or geometry, so the
// order of the slots doesn't matter. Several rely on the defaults of PlotState, so changing a
// default there can change the expected numbers here.
class TestPlotHelpers : public QObject {
  Q_OBJECT

private slots:
  // The index is a position in the size menu, not a point size: 0 is Standard and 1 is size 9.
  // Standard and size 10 share label 10 and title 12 and differ only in the subscript, 9 against
  // 8.
  void textSizesFollowTheSizeMenu_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("label");
    QTest::addColumn<int>("subscript");
    QTest::addColumn<int>("title");
    QTest::newRow("Standard") << 0 << 10 << 9 << 12;
    QTest::newRow("9") << 1 << 9 << 7 << 11;
    QTest::newRow("10") << 2 << 10 << 8 << 12;
    QTest::newRow("14") << 6 << 14 << 12 << 16;
    // the position the title table left open lies between 16 and 20
    QTest::newRow("16") << 7 << 16 << 14 << 18;
    QTest::newRow("18") << 8 << 18 << 16 << 20;
    // The title isn't a fixed step above the label: it is 2 larger in the rows from 9 to 18, but 6
    // larger here.
    QTest::newRow("30") << 11 << 30 << 24 << 36;
    // only a damaged plan could bring these; they count as Standard
    QTest::newRow("past the menu") << 12 << 10 << 9 << 12;
    QTest::newRow("negative") << -1 << 10 << 9 << 12;
    QTest::newRow("huge") << std::numeric_limits<int>::max() << 10 << 9 << 12;
  }
  void textSizesFollowTheSizeMenu() {
    QFETCH(int, index);
    QFETCH(int, label);
    QFETCH(int, subscript);
    QFETCH(int, title);
    QCOMPARE(LabelSize(index), label);
    QCOMPARE(SubscriptSize(index), subscript);
    QCOMPARE(TitleSize(index), title);
  }

  void titleSizesRiseWithTheMenu() {
    // Starts at 2 because Standard, at index 0, stands outside the rising order: its title size of
    // 12 is larger than the 11 at index 1.
    for (int i = 2; i < gTitleSizes.size(); ++i)
      QVERIFY2(TitleSize(i) > TitleSize(i - 1), qPrintable(QString::number(i)));
  }

  void plotFontFallsBackToSystem() {
    QCOMPARE(GetPlotFont(QStringLiteral("System")), QStringLiteral("System"));
    QCOMPARE(GetPlotFont(QStringLiteral("No Such Font Family 4711")), QStringLiteral("System"));
    // value(0) gives an empty string when the list is empty, so a machine without font families
    // skips the last check instead of failing it.
    const QString installed = QFontDatabase::families().value(0);
    if (!installed.isEmpty())
      QCOMPARE(GetPlotFont(installed), installed);
  }

  void logStart_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("top");
    QTest::newRow("100") << 100.0 << 100.0;
    // The top is the power of ten at or above x: 150 goes up to 1000, while an exact power such as
    // 100 stays where it is. Below 1 the same rule takes 0.5 to 1.
    QTest::newRow("150") << 150.0 << 1000.0;
    QTest::newRow("1000") << 1000.0 << 1000.0;
    QTest::newRow("0.5") << 0.5 << 1.0;
    QTest::newRow("1") << 1.0 << 1.0;
    // no logarithm: an axis of one decade rather than no axis
    QTest::newRow("0") << 0.0 << 1.0;
    QTest::newRow("negative") << -5.0 << 1.0;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 1.0;
  }
  void logStart() {
    QFETCH(double, x);
    QFETCH(double, top);
    QCOMPARE(CalcLogStart(x), top);
  }

  void modalityLabel_data() {
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("ab");
    QTest::addColumn<double>("dt");
    QTest::addColumn<bool>("acute");
    QTest::addColumn<bool>("lql");
    QTest::addColumn<QString>("label");
    // The label needs both the LQ-L mode and a type that uses it: types 1 and 5 show the two
    // subscripts, while types 0 and 3 stay plain LQ with the mode switched on.
    QTest::newRow("EBRT") << 0 << 0 << 10.0 << 20.0 << true << true << QStringLiteral("LQ");
    QTest::newRow("SRS, LQ-L") << 0 << 1 << 10.0 << 20.0 << true << true
                               << QStringLiteral("LQ<sub>10</sub>-L<sub>20</sub>");
    QTest::newRow("SRS, LQ") << 0 << 1 << 10.0 << 20.0 << true << false << QStringLiteral("LQ");
    QTest::newRow("SBRT late, LQ-L") << 0 << 5 << 2.5 << 5.0 << false << true
                                     << QStringLiteral("LQ<sub>2.5</sub>-L<sub>5</sub>");
    QTest::newRow("LDR") << 0 << 3 << 3.0 << 6.0 << false << true << QStringLiteral("LQ");
    QTest::newRow("TDF") << 1 << 2 << 3.0 << 6.0 << false << true << QStringLiteral("TDF");
    QTest::newRow("unknown model") << 7 << 0 << 3.0 << 6.0 << false << true << QString();
  }
  // The mode is written only to the side that the acute flag selects; the other side keeps the
  // default of Biology.
  void modalityLabel() {
    QFETCH(int, model);
    QFETCH(int, type);
    QFETCH(double, ab);
    QFETCH(double, dt);
    QFETCH(bool, acute);
    QFETCH(bool, lql);
    QFETCH(QString, label);
    Biology bio;
    bio.model = static_cast<BioModel>(model);
    (acute ? bio.lqModeAcute : bio.lqModeLate) = lql ? kLQModeLQL : kLQModeLQ;
    QCOMPARE(GetPlotModality(static_cast<Modality>(type), ab, dt, acute, bio), label);
  }

  // The solve takes the course's own correction, whatever pc is passed,
  // and a target of 0 has no positive solution.
  void dosePerFractionTakesTheCoursesCorrection() {
    Biology bio;
    // With proliferation included, the course's correction of 5 is added to the target of 72,
    // which gives the 77 used in the closed form below.
    bio.inclProlif = true;
    RegimenClass c;
    c.Init(0, TreatmentWeek());
    c.AcutePC = 5;
    const double own = CalcPlotDpF(c, 72, c.AcutePC, c.Alpha, 10, kLQModeLQ, 20, 1, true, bio);
    // The exact match, with 99 passed in place of 5, shows that the argument has no effect on the
    // result.
    QCOMPARE(CalcPlotDpF(c, 72, 99, c.Alpha, 10, kLQModeLQ, 20, 1, true, bio), own);
    // (72 + 5) Gy in 30 fractions at α/β 10
    const double d = (-1 + std::sqrt(1 + 4 * 77.0 / (30 * 10))) * 10 / 2 * 100;
    // The closed form is the positive root of 30·d·(1 + d/10) = 77, so d is about 2.118 Gy; the
    // factor 100 turns it into 211.8 cGy, the unit CalcPlotDpF returns.
    QVERIFY(std::abs(own - d) < 1e-6);
    QCOMPARE(CalcPlotDpF(c, 0, 0, c.Alpha, 10, kLQModeLQ, 20, 1, true, bio), 0.0);
    QCOMPARE(CalcPlotBED(c, c.Alpha, 10, kLQModeLQ, 20, 1, true, bio), CalcBED(c, 10, bio));
    // Changes the course in place, so the checks above have to come first: they hold for the type
    // that Init set.
    c.type = kSBRT;
    QCOMPARE(CalcPlotBED(c, c.Alpha, 10, kLQModeLQ, 20, 1, true, bio), CalcBED(c, 10, bio));
  }

  void xAxisMajorAndMinorPositions() {
    PlotState plot;
    plot.gPlotFirstX = 3;
    plot.gPlotLastX = 20;
    const PlotAxis axis = LinearXAxis(plot, QStringLiteral("N"), QStringLiteral("##"));
    // Majors are multiples of the increment, not steps counted from the left end: an axis from 3
    // starts its labels at 5. The increment of 5 is the PlotState default.
    QCOMPARE(Labels(axis), QStringList({u"5"_s, u"10"_s, u"15"_s, u"20"_s}));
    QCOMPARE(axis.ticks.size(), 18); // every whole value has its line
    QCOMPARE(axis.low, 3.0);
    QCOMPARE(axis.span, 17.0);
    QCOMPARE(axis.ticks.front().grid, PlotGrid::kMinor);
    QVERIFY(!axis.ticks.front().tick);

    plot.gPlotXmajor = false; // majors keep tick and label
    plot.gPlotXminor = false; // minors vanish
    const PlotAxis bare = LinearXAxis(plot, QStringLiteral("N"), QStringLiteral("##"));
    QCOMPARE(bare.ticks.size(), 4);
    for (const PlotTick &t : bare.ticks) {
      QCOMPARE(t.grid, PlotGrid::kNone);
      QVERIFY(t.tick);
    }
  }

  void xAxisWithoutAnIncrementHasOnlyZeroMajor() {
    PlotState plot;
    plot.gPlotXmajorIncr = 0;
    plot.gPlotFirstX = -2;
    plot.gPlotLastX = 4;
    const PlotAxis axis = LinearXAxis(plot, QString(), QStringLiteral("##"));
    // With no increment to step by, 0 is the only labelled position, yet all seven whole values
    // from -2 to 4 still have a tick entry.
    QCOMPARE(Labels(axis), QStringList({u"0"_s}));
    QCOMPARE(axis.ticks.size(), 7);
  }

  // Degenerate and runaway X ranges: no division by zero, no endless axis.
  void xRangeBounds_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("positions");
    QTest::addColumn<double>("span");
    QTest::addColumn<int>("fractionCounts");
    // From 0 to 50 there are 51 positions but only 50 fraction counts, since a count starts at 1.
    QTest::newRow("default") << 0 << 50 << 51 << 50.0 << 50;
    QTest::newRow("one value") << 7 << 7 << 1 << 1.0 << 1;
    // A reversed range has no positions, but its span is still 1, so mapping a value to a pixel
    // has something to divide by.
    QTest::newRow("reversed") << 10 << 5 << 0 << 1.0 << 0;
    QTest::newRow("nothing above 0") << -10 << 0 << 11 << 10.0 << 0;
    QTest::newRow("typed 5000") << 0 << 5000 << kMaxPlotXSpan + 1 << double(kMaxPlotXSpan) << kMaxPlotXSpan;
    // Here last minus first doesn't fit in an int. The range is cut from its upper end, so what
    // remains lies far below 0 and holds no fraction count.
    QTest::newRow("extremes") << std::numeric_limits<int>::min() << std::numeric_limits<int>::max() << kMaxPlotXSpan + 1
                              << double(kMaxPlotXSpan) << 0;
  }
  void xRangeBounds() {
    QFETCH(int, first);
    QFETCH(int, last);
    PlotState plot;
    plot.gPlotFirstX = first;
    plot.gPlotLastX = last;
    // Minor lines must be on for each whole value to have a tick; otherwise the tick count
    // wouldn't equal the number of positions.
    plot.gPlotXminor = true;
    const PlotAxis axis = LinearXAxis(plot, QString(), QStringLiteral("##"));
    // QTEST needs the same type as the column, hence the casts from the container's size type to
    // int.
    QTEST(int(axis.ticks.size()), "positions");
    QTEST(axis.span, "span");
    QTEST(int(PlotFractionCounts(plot).size()), "fractionCounts");
  }

  void automaticTop_data() {
    QTest::addColumn<double>("largest");
    QTest::addColumn<double>("top");
    QTest::newRow("no point") << -1.0 << 100.0;
    QTest::newRow("0") << 0.0 << 100.0;
    QTest::newRow("199.9") << 199.9 << 200.0;
    // A value on a hundred moves up to the next one, so the largest point stays below the top
    // edge: 199.9 gives 200, but 200 gives 300.
    QTest::newRow("200") << 200.0 << 300.0;
    QTest::newRow("250") << 250.0 << 300.0;
    QTest::newRow("300") << 300.0 << 400.0;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 100.0;
  }
  void automaticTop() {
    QFETCH(double, largest);
    QFETCH(double, top);
    QCOMPARE(AutoTopHundreds(largest), top);
    PlotState plot;
    const PlotAxis axis = HundredsYAxis(largest, plot, QString(), QStringLiteral("###"));
    QCOMPARE(axis.low, 0.0);
    QCOMPARE(axis.span, top);
    // One tick per hundred plus the one at 0: a top of 300 has four.
    QCOMPARE(axis.ticks.size(), qsizetype(top / 100) + 1);
    QCOMPARE(axis.ticks.front().label, QStringLiteral("0"));
    QCOMPARE(axis.ticks.back().value, top);
  }

  void automaticAxisOfARunawayValueStaysShort() {
    PlotState plot;
    const PlotAxis axis = HundredsYAxis(1e12, plot, QString(), QStringLiteral("###"));
    // One tick per hundred would mean about ten thousand million of them. The number of ticks is
    // bounded, while the span still covers the whole value.
    QVERIFY(axis.ticks.size() <= kMaxPlotDivisions + 1);
    QCOMPARE(axis.span, 1e12 + 100);
  }

  void manualYAxis_data() {
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<int>("divisions");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<double>("span");
    QTest::newRow("0 to 200 in 10") << 0.0 << 200.0 << 10
                                    << QStringList{u"0"_s,   u"20"_s,  u"40"_s,  u"60"_s,  u"80"_s, u"100"_s,
                                                   u"120"_s, u"140"_s, u"160"_s, u"180"_s, u"200"_s}
                                    << 200.0;
    // The step is (150 - 50) / 4 = 25, and four divisions have five labels because both ends are
    // marked.
    QTest::newRow("50 to 150 in 4") << 50.0 << 150.0 << 4 << QStringList{u"50"_s, u"75"_s, u"100"_s, u"125"_s, u"150"_s}
                                    << 100.0;
    // An empty range counts as one unit, so the second label is 51.
    QTest::newRow("zero span") << 50.0 << 50.0 << 1 << QStringList{u"50"_s, u"51"_s} << 1.0;
    QTest::newRow("no divisions") << 0.0 << 100.0 << 0 << QStringList{u"0"_s, u"100"_s} << 100.0;
    QTest::newRow("negative divisions") << 0.0 << 100.0 << -3 << QStringList{u"0"_s, u"100"_s} << 100.0;
  }
  void manualYAxis() {
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(int, divisions);
    PlotState plot;
    plot.gPlotAutoY = false;
    plot.gPlotLowY = low;
    plot.gPlotHiY = high;
    plot.gPlotDivisions = divisions;
    // With the automatic axis off, the largest value of 123 must leave no trace in the labels or
    // the span.
    const PlotAxis axis = HundredsYAxis(123, plot, QString(), QStringLiteral("###"));
    QTEST(Labels(axis), "labels");
    QTEST(axis.span, "span");
    QCOMPARE(axis.low, low);
  }

  void manualDivisionsAreBounded() {
    PlotState plot;
    plot.gPlotAutoY = false;
    // The largest count the field can hold, where adding one for the end tick would overflow
    // unless the count is cut first.
    plot.gPlotDivisions = std::numeric_limits<qint32>::max();
    QCOMPARE(ManualYAxis(plot, QString(), QStringLiteral("###")).ticks.size(), kMaxPlotDivisions + 1);
  }

  void geometryOfTheFrame() {
    PlotMetrics m;
    m.marginLabelHeight = 13;
    m.digitsWidth = 42;
    m.titleHeight = 15;
    m.titleAscent = 12;
    const PlotGeometry g = ComputePlotGeometry(10, 20, 450, 450, m);
    // The left edge is the frame's x plus the rotated label's height, the digits' width and a gap
    // of 8, which makes 73.
    QCOMPARE(g.plotLeft, 10 + 13 + 42 + 8);
    QCOMPARE(g.plotRight, 10 + 450 - 20);
    QCOMPARE(g.plotTop, 20 + 15 + 8);
    QCOMPARE(g.plotBottom, 20 + 450 - 30 - 8);
    QCOMPARE(g.centreX, int(g.plotLeft + g.plotWidth / 2.0));
    QVERIFY(g.HasArea());
    // In a frame 40 wide the left margin alone takes 63 and the right edge lies at 20, so the
    // edges cross and no area is left.
    QVERIFY(!ComputePlotGeometry(0, 0, 40, 40, m).HasArea());
  }

  void axisValuesToPixels() {
    PlotGeometry g;
    g.plotWidth = 200;
    g.plotHeight = 100;
    PlotAxis x;
    x.low = 0;
    x.span = 50;
    QCOMPARE(PlotX(x, g, 25), 100.0);
    PlotAxis y;
    y.low = 0;
    y.span = 0; // drawn as one unit rather than divided by
    // Pixels grow downward, so the value at the top of the axis maps to 0.
    QCOMPARE(PlotY(y, g, 1), 0.0);
    QVERIFY(std::isnan(PlotX(x, g, std::numeric_limits<double>::infinity())));

    PlotAxis logY;
    logY.scale = PlotAxisScale::kLog;
    logY.logTop = 1;
    logY.decades = 4;
    QCOMPARE(PlotY(logY, g, 1), 0.0);
    // Two of the four decades below the top is half of the height of 100.
    QCOMPARE(PlotY(logY, g, 1e-2), 50.0);
    QVERIFY(std::isnan(PlotY(logY, g, 0)));
    logY.decades = 0; // at least one
    QCOMPARE(PlotY(logY, g, 0.1), 100.0);

    PlotAxis logX; // falling to the right from 100
    logX.scale = PlotAxisScale::kLog;
    logX.logTop = 100;
    logX.decades = 2;
    logX.reversed = true;
    QCOMPARE(PlotX(logX, g, 100), 0.0);
    // On the reversed axis the top value sits at the left edge; 10 is one of two decades further
    // on, half of the width of 200.
    QCOMPARE(PlotX(logX, g, 10), 100.0);
  }
};

// QTEST_MAIN creates a GUI-capable application object when Qt Gui is linked, which QFontDatabase
// needs; QTEST_GUILESS_MAIN would not do.
QTEST_MAIN(TestPlotHelpers)
#include "test_plothelpers.moc"
