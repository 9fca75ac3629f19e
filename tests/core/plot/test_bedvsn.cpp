// The curves, titles, axes and legends of the plots of BED against the number
// of fractions, against the formulas worked out here.

#include "plotfixture.h"
#include "textbookdose.h"

#include "model/dose.h"
#include "plan/courseedit.h"
#include "platform/numberformat.h"
#include "plot/bedvsn.h"
#include "plot/plotcurves.h"

#include <QtTest>

#include <cmath>

namespace {

// LQ BED of n fractions of d Gy.
double LQ(int n, double d, double ab) { return n * d * (1 + d / ab); }

QStringList Texts(const PlotLegend &legend) {
  QStringList out;
  for (const PlotLegendLine &l : legend.lines)
    out << l.text;
  return out;
}

QStringList Labels(const PlotAxis &axis) {
  QStringList out;
  for (const PlotTick &t : axis.ticks)
    if (!t.label.isEmpty())
      out << t.label;
  return out;
}

bool Near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); }

} // namespace

class TestBEDvsN : public QObject {
  Q_OBJECT

private slots:
  // Both curves hold N = 1 .. 50 at the course's dose per fraction at the
  // calculation point; the axis tops the larger of both effects.
  void constDosePerFraction_data() {
    QTest::addColumn<double>("txPct");
    QTest::addColumn<double>("dose"); // Gy per fraction at the calculation point
    QTest::addColumn<QString>("title");
    QTest::addColumn<double>("top");
    QTest::newRow("default plan") << 100.0 << 2.0 << QStringLiteral("Dose/fraction = 200.0 cGy") << 200.0;
    // Late BED at N = 50: 50 × 1.8 × 1.6 = 144.
    QTest::newRow("Tx 90 % of Rx") << 90.0 << 1.8 << QStringLiteral("Dose/fraction = 180.0 cGy") << 200.0;
  }
  void constDosePerFraction() {
    QFETCH(double, txPct);
    QFETCH(double, dose);
    QFETCH(QString, title);
    QFETCH(double, top);
    PlotFixture f;
    f.Active().doseTxPct = txPct;
    const PlotData data = ComputeConstDosePerFracPlot(f.Input());
    QCOMPARE(data.title, title);
    QCOMPARE(data.x.caption, QStringLiteral("Number of Fractions"));
    QCOMPARE(data.y.caption, QStringLiteral("Biologically Effective Dose (BED)"));
    QCOMPARE(data.curves.size(), 2);
    const PlotCurve &acute = data.curves[0];
    const PlotCurve &late = data.curves[1];
    QCOMPARE(acute.color, f.plot.gAcuteColor);
    QCOMPARE(late.color, f.plot.gLateColor);
    QCOMPARE(acute.points.size(), 50);
    for (int i = 0; i < 50; ++i) {
      const int n = i + 1;
      QCOMPARE(acute.points[i].x(), double(n));
      QVERIFY2(Near(acute.points[i].y(), LQ(n, dose, 10)), qPrintable(QString::number(n)));
      QVERIFY2(Near(late.points[i].y(), LQ(n, dose, 3)), qPrintable(QString::number(n)));
    }
    QCOMPARE(data.y.low, 0.0);
    QCOMPARE(data.y.span, top);
    QStringList labels;
    for (int k = 0; k <= 10; ++k)
      labels << FormatNumber(k * 0.1 * top, "###.0");
    QCOMPARE(Labels(data.y), labels);
    QCOMPARE(Labels(data.y).last(), QStringLiteral("200.0"));
    QCOMPARE(Texts(data.legends.value(0)),
             QStringList({QStringLiteral("Acute model = LQ"), QStringLiteral("alpha/beta = 10.0"), QString(),
                          QStringLiteral("Late model = LQ"), QStringLiteral("alpha/beta = 3.0")}));
    QVERIFY(data.writes == PlotStateWrites());
  }

  // The prescribed total (fractions × Rx dose per fraction) divided into N
  // fractions, each carrying the course's Tx / Rx once: the curves pass
  // through the course's own BED at its own number of fractions. The course
  // is entered as the planning window enters it.
  void constTotalDose_data() {
    QTest::addColumn<int>("fractions");
    QTest::addColumn<double>("rxFrac"); // cGy
    QTest::addColumn<double>("txPct");
    QTest::addColumn<QString>("title");
    QTest::addColumn<double>("top");
    // Late BED at N = 1: 60 + 3600 / 3 = 1260.
    QTest::newRow("default plan") << 30 << 200.0 << 100.0 << QStringLiteral("Total Dose = 6000.0 cGy") << 1300.0;
    // 54 + 2916 / 3 = 1026.
    QTest::newRow("Tx 90 % of Rx") << 30 << 200.0 << 90.0 << QStringLiteral("Total Dose = 6000.0 cGy") << 1100.0;
    // 19.2 + 368.64 / 3 = 142.08.
    QTest::newRow("8 x 250 cGy at Tx 96 %") << 8 << 250.0 << 96.0 << QStringLiteral("Total Dose = 2000.0 cGy") << 200.0;
  }
  void constTotalDose() {
    QFETCH(int, fractions);
    QFETCH(double, rxFrac);
    QFETCH(double, txPct);
    QFETCH(QString, title);
    QFETCH(double, top);
    PlotFixture f;
    RegimenClass &course = f.Active();
    course.EBRTLockedField = kEBRTLockFractions;
    QVERIFY(!SetCourseRxFrac(course, rxFrac).refused);
    course.EBRTLockedField = kEBRTLockDosePerFraction;
    QVERIFY(!SetCourseFractions(course, fractions).refused);
    QVERIFY(!SetCourseDoseTxPct(course, txPct).refused);
    // What the course holds: its total at the calculation point.
    QVERIFY(Near(course.totalDose, fractions * rxFrac * txPct / 100));
    const double total = fractions * rxFrac * txPct / 100 / 100; // Gy at the calculation point

    const PlotData data = ComputeConstTotalDosePlot(f.Input());
    QCOMPARE(data.title, title);
    QCOMPARE(data.curves.size(), 2);
    QCOMPARE(data.curves[0].points.size(), 50);
    for (int i = 0; i < 50; ++i) {
      const int n = i + 1;
      QVERIFY2(Near(data.curves[0].points[i].y(), LQ(n, total / n, 10)), qPrintable(QString::number(n)));
      QVERIFY2(Near(data.curves[1].points[i].y(), LQ(n, total / n, 3)), qPrintable(QString::number(n)));
    }
    // At its own N the plot gives the course's own BED.
    const int own = fractions - 1;
    QVERIFY(Near(data.curves[0].points[own].y(), CalcBED(course, 10, f.bio)));
    QVERIFY(Near(data.curves[1].points[own].y(), CalcBED(course, 3, f.bio)));
    QCOMPARE(data.y.span, top);
    // The plan's course itself is only read.
    QVERIFY(Near(course.totalDose, fractions * rxFrac * txPct / 100));
  }

  // What the switches and the model change: the styles, the legend lines,
  // the TDF model's single black curve and its legend font.
  void switchesAndModels() {
    PlotFixture f;
    f.plot.gPlotAcute = false;
    f.plot.gLateHeavy = true;
    f.plot.gLateDashed = true;
    PlotData data = ComputeConstDosePerFracPlot(f.Input());
    QCOMPARE(data.curves.size(), 1);
    QCOMPARE(data.curves[0].penWidth, 3);
    QCOMPARE(data.curves[0].offset, 1);
    QVERIFY(data.curves[0].dashed);
    // The late block starts one line lower: the empty line stays.
    QCOMPARE(Texts(data.legends.value(0)),
             QStringList({QString(), QStringLiteral("Late model = LQ"), QStringLiteral("alpha/beta = 3.0")}));
    // Hidden curves still scale the axis.
    f.plot.gPlotLate = false;
    data = ComputeConstDosePerFracPlot(f.Input());
    QVERIFY(data.curves.isEmpty());
    QVERIFY(data.legends.isEmpty());
    QCOMPARE(data.y.span, 200.0);

    PlotFixture tdf;
    tdf.bio.model = kModelTDF;
    for (auto compute : {&ComputeConstDosePerFracPlot, &ComputeConstTotalDosePlot}) {
      data = compute(tdf.Input());
      QCOMPARE(data.curves.size(), 1);
      QCOMPARE(data.curves[0].color, QColor(gBlackC));
      QCOMPARE(data.curves[0].penWidth, 1);
      QCOMPARE(data.legends.size(), 1);
      QCOMPARE(Texts(data.legends[0]), QStringList({QStringLiteral("Model = TDF")}));
    }
    QCOMPARE(ComputeConstDosePerFracPlot(tdf.Input()).legends[0].lines[0].font,
             PlotFont(PlotTextSize::kTitle, true, {}));
    QCOMPARE(ComputeConstTotalDosePlot(tdf.Input()).legends[0].lines[0].font,
             PlotFont(PlotTextSize::kLabel, false, {}));

    // An SBRT course in LQ-L names α/β and DT as subscripts.
    PlotFixture sbrt;
    sbrt.Active().type = kSBRT;
    sbrt.bio.lqModeAcute = kLQModeLQL;
    data = ComputeConstDosePerFracPlot(sbrt.Input());
    QCOMPARE(data.legends[0].lines[0].text, QStringLiteral("Acute model = LQ<sub>10</sub>-L<sub>20</sub>"));
    QCOMPARE(data.legends[0].lines[3].text, QStringLiteral("Late model = LQ"));
  }

  // Axes that would divide by zero or hold more points than the tables.
  void rangesAndBounds() {
    PlotFixture f;
    f.plot.gPlotAutoY = false;
    f.plot.gPlotLowY = 50;
    f.plot.gPlotHiY = 150;
    f.plot.gPlotDivisions = 4;
    PlotData data = ComputeConstTotalDosePlot(f.Input());
    QCOMPARE(Labels(data.y), QStringList({QStringLiteral("50.0"), QStringLiteral("75.0"), QStringLiteral("100.0"),
                                          QStringLiteral("125.0"), QStringLiteral("150.0")}));
    QCOMPARE(data.y.low, 50.0);
    QCOMPARE(data.y.span, 100.0);

    f.plot.gPlotHiY = 50; // no span
    f.plot.gPlotDivisions = 0;
    data = ComputeConstEffectsPlot(f.Input());
    QVERIFY(data.y.span != 0 && std::isfinite(data.y.span));
    for (const PlotTick &t : data.y.ticks)
      QVERIFY(std::isfinite(t.value));

    PlotFixture wide;
    wide.plot.gPlotLastX = 1000;
    for (auto compute : {&ComputeConstDosePerFracPlot, &ComputeConstTotalDosePlot, &ComputeConstEffectsPlot}) {
      data = compute(wide.Input());
      for (const PlotCurve &c : data.curves) {
        QCOMPARE(c.points.size(), kMaxBEDPoints);
        QCOMPARE(c.points.last().x(), 201.0);
      }
    }
    // A range without any N of at least 1: no point, no label, axis of 100.
    PlotFixture none;
    none.plot.gPlotFirstX = -5;
    none.plot.gPlotLastX = 0;
    none.plot.gPlotDpF = true;
    for (auto compute : {&ComputeConstDosePerFracPlot, &ComputeConstTotalDosePlot, &ComputeConstEffectsPlot}) {
      data = compute(none.Input());
      QCOMPARE(PlotPointCount(data), 0);
      QVERIFY(data.labels.isEmpty());
      QCOMPARE(data.y.span, 100.0);
    }
  }

  // For each N the dose per fraction holding one effect at the plan's total,
  // the other effect's BED at it and at F times it, and the labels.
  void constEffects_data() {
    QTest::addColumn<double>("txPct");
    QTest::addColumn<double>("factor");
    QTest::newRow("default plan") << 100.0 << 1.0;
    QTest::newRow("Tx 90 % of Rx, F 0.8") << 90.0 << 0.8;
  }
  void constEffects() {
    QFETCH(double, txPct);
    QFETCH(double, factor);
    PlotFixture f;
    f.Active().doseTxPct = txPct;
    f.plot.gPlotDRF = true;
    f.plot.gPlotDpF = true;
    f.plot.gPlotLateFactor = factor;
    const PlotData data = ComputeConstEffectsPlot(f.Input());
    QVERIFY(data.title.isEmpty());
    // acute reduced, acute, late reduced, late
    QCOMPARE(data.curves.size(), 4);
    QCOMPARE(data.curves[0].color, f.plot.gAcute2Color);
    QCOMPARE(data.curves[1].color, f.plot.gAcuteColor);
    QCOMPARE(data.curves[2].color, f.plot.gLate2Color);
    QCOMPARE(data.curves[3].color, f.plot.gLateColor);
    // Each main curve carries its labels, drawn point by point with it; the
    // late curves go on with the acute curves' dash phase; every vertex is
    // rounded to whole pixels.
    QVERIFY(data.labels.isEmpty());
    QVERIFY(data.curves[0].pointLabels.isEmpty());
    QVERIFY(data.curves[2].pointLabels.isEmpty());
    QCOMPARE(data.curves[1].pointLabels.size(), 50);
    QCOMPARE(data.curves[3].pointLabels.size(), 50);
    for (int c = 0; c < 4; ++c) {
      QVERIFY(data.curves[c].roundVertices);
      QCOMPARE(data.curves[c].continuePhase, c >= 2);
    }
    double largest = 0;
    for (int i = 0; i < 50; ++i) {
      const int n = i + 1;
      const double dAcute = LQDose(f.acuteBED, n, 10); // tissue Gy
      const double dLate = LQDose(f.lateBED, n, 3);
      const double late = LQ(n, dAcute, 3), lateR = LQ(n, factor * dAcute, 3);
      const double acute = LQ(n, dLate, 10), acuteR = LQ(n, factor * dLate, 10);
      QVERIFY2(Near(data.curves[3].points[i].y(), late), qPrintable(QString::number(n)));
      QVERIFY(Near(data.curves[2].points[i].y(), lateR));
      QVERIFY(Near(data.curves[1].points[i].y(), acute));
      QVERIFY(Near(data.curves[0].points[i].y(), acuteR));
      largest = std::max({largest, late, lateR, acute, acuteR});
      // Labels: the prescribed dose per fraction, in the colour of the
      // effect it holds.
      const PlotLabel &onAcute = data.curves[1].pointLabels[i];
      const PlotLabel &onLate = data.curves[3].pointLabels[i];
      QCOMPARE(onAcute.text, FormatNumber(100 * dLate * 100 / txPct, "####"));
      QCOMPARE(onAcute.color, f.plot.gLateColor);
      QCOMPARE(onAcute.at, data.curves[1].points[i]);
      QCOMPARE(onLate.text, FormatNumber(100 * dAcute * 100 / txPct, "####"));
      QCOMPARE(onLate.color, f.plot.gAcuteColor);
      QCOMPARE(onLate.align, PlotLabel::Align::kRotatedUp);
      QCOMPARE(onLate.at, data.curves[3].points[i]);
    }
    // 21 grid lines and ticks, 11 labels, tenths of the top.
    const double top = std::floor(largest * 0.01) * 100 + 100;
    QCOMPARE(data.y.span, top);
    QCOMPARE(data.y.ticks.size(), 21);
    QCOMPARE(Labels(data.y).size(), 11);
    QCOMPARE(Labels(data.y)[1], FormatNumber(top / 10, "###.0"));
    QCOMPARE(data.captionNotes.size(), 2);
    QCOMPARE(data.captionNotes[0].text, QStringLiteral("Gy(3.0)"));
    QCOMPARE(data.captionNotes[0].color, f.plot.gLateColor);
    QCOMPARE(data.captionNotes[1].text, QStringLiteral("Gy(10.0)"));
  }

  // The two legend blocks, with and without the repopulation line.
  void constEffectsLegend() {
    PlotFixture f;
    PlotData data = ComputeConstEffectsPlot(f.Input());
    QCOMPARE(data.legends.size(), 2);
    QCOMPARE(Texts(data.legends[0]),
             QStringList({QStringLiteral("Late model = LQ"), QStringLiteral("Acute model = LQ"),
                          QStringLiteral("Late reactions for constant acute effects"),
                          QStringLiteral("Acute BED = constant for all fractionations 72.0 Gy<sub>10</sub>"),
                          QStringLiteral("Late alpha/beta = 3.0")}));
    QCOMPARE(data.legends[0].edge, PlotEdge::kTop);
    QCOMPARE(data.legends[0].lines.last().color, f.plot.gLateColor);
    QCOMPARE(Texts(data.legends[1]),
             QStringList({QStringLiteral("Acute model = LQ"), QStringLiteral("Late model = LQ"),
                          QStringLiteral("Acute effects for constant late reactions"),
                          QStringLiteral("Late BED = constant for all fractionations 100.0 Gy<sub>3</sub>"),
                          QStringLiteral("Acute alpha/beta = 10.0")}));
    QCOMPARE(data.legends[1].edge, PlotEdge::kBottom);
    QCOMPARE(data.legends[1].dyLines, -5.0);

    f.bio.inclProlif = true;
    data = ComputeConstEffectsPlot(f.Input());
    QCOMPARE(data.legends[0].lines[3].text, QStringLiteral("Repopulation settings: k = 0.10 Gy/day, Tk = 28.0 days"));
    // Without the generic rate the line shows the rate ln 2 / (α Tpot).
    f.bio.genericProlif = false;
    data = ComputeConstEffectsPlot(f.Input());
    const QString line = data.legends[1].lines[3].text;
    QVERIFY2(line.contains(FormatNumber(std::log(2.0) / (0.3 * 5), "##.00") + QStringLiteral(" Gy/day")),
             qPrintable(line));
    QVERIFY(line.contains(QStringLiteral("Tpot = 5.0 days")));

    f.plot.gPlotAcute = false;
    f.plot.gPlotLate = false;
    data = ComputeConstEffectsPlot(f.Input());
    QVERIFY(data.legends.isEmpty());
    QVERIFY(data.curves.isEmpty());
    QVERIFY(data.captionNotes.isEmpty());

    // TDF: no curve, no label, the legend names the model.
    PlotFixture tdf;
    tdf.bio.model = kModelTDF;
    tdf.plot.gPlotDpF = true;
    data = ComputeConstEffectsPlot(tdf.Input());
    QVERIFY(data.curves.isEmpty());
    QVERIFY(data.labels.isEmpty());
    QCOMPARE(data.legends[0].lines[0].text, QStringLiteral("Late model = TDF"));
  }
};

QTEST_MAIN(TestBEDvsN)
#include "test_bedvsn.moc"
