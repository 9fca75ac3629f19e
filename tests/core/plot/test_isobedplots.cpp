// The three iso-BED plots: their points against the dose formulas, their
// automatic ranges, curves, labels and legends, through the curve data.

#include "textbookdose.h"

#include "model/dose.h"
#include "plan/plotpart.h"
#include "platform/numberformat.h"
#include "plot/isobedplots.h"
#include "plot/plothelpers.h"
#include "plot/plotkinds.h"
#include "schedule/holiday.h"
#include "state/globals.h"

#include <QFontDatabase>
#include <QtTest>

using namespace Qt::StringLiterals;

#include <array>
#include <cmath>

namespace {

// A plan of one 30 x 200 cGy EBRT course, its biology and plot settings,
// held by the test; nothing here touches the module state.
struct Plan {
  std::array<RegimenClass, kNumCourses> courses;
  Biology bio;
  PlotState plot;
  HolidayClass national;
  HolidayClass user;
  double acuteBED = 30 * 2 * (1 + 2.0 / 10); // 72 Gy10
  double lateBED = 30 * 2 * (1 + 2.0 / 3);   // 100 Gy3
  double tdf = 0;
  bool acuteEffects = true;

  // Each course starts from Init with a default week, and the two BED members above are typed in
  // rather than derived from it. A test that changes the course or its dose must set acuteBED and
  // lateBED itself to keep them in step.
  Plan() {
    for (int i = 0; i < kNumCourses; ++i)
      courses[static_cast<size_t>(i)].Init(i, TreatmentWeek());
  }
  RegimenClass &Active() { return courses[0]; }
  // The span points into this object's own array, so the Plan must stay alive while the returned
  // input is in use. The tolerance members are left out of the initializer and keep their
  // defaults.
  PlotInput Input() const {
    return PlotInput{.courses = std::span<const RegimenClass>(courses.data(), courses.size()),
                     .activeCourse = 0,
                     .bio = bio,
                     .acuteBED = acuteBED,
                     .lateBED = lateBED,
                     .TDF = tdf,
                     .acuteEffects = acuteEffects,
                     .plot = plot,
                     .holidays = HolidayLists{national, user},
                     .week = TreatmentWeek()};
  }
};

// Flattens all legend blocks into one list in drawing order. Empty lines are kept, because the
// tests address lines by position and a spacer counts as one.
QStringList LegendTexts(const PlotData &data) {
  QStringList lines;
  for (const PlotLegend &l : data.legends)
    for (const PlotLegendLine &line : l.lines)
      lines << line.text;
  return lines;
}

// The tolerance is relative to b, the expected value, and turns absolute below 1: around 200 cGy
// it allows 0.0002, around 0 it allows 0.000001.
bool Near(double a, double b) { return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b)); }

} // namespace

// Qt Test runs the private slots as test cases, and a slot ending in _data supplies the rows for
// the slot of the same name. Each case builds its own Plan, so settings changed in one do not
// reach another.
class TestIsoBEDPlots : public QObject {
  Q_OBJECT

private slots:
  void tableOfKinds() {
    QCOMPARE(PlotKinds().size(), kNumPlotKinds);
    for (int k = 0; k < kNumPlotKinds; ++k) {
      // A kind's number must equal its position in the table; inserting or reordering an entry
      // without renumbering the kinds fails here.
      QCOMPARE(int(PlotKinds()[k].kind), k);
      QVERIFY(PlotKinds()[k].compute);
    }
    QCOMPARE(PlotKindOf(kPlotESC)->menuText, QStringLiteral("Single Courses Equivalent to IMR"));
    QCOMPARE(PlotKindOf(kPlotESCLQL)->menuText, QStringLiteral("Single courses LQ-L vs LQ"));
    Plan plan;
    // Numbers outside the table, above or below, must give an empty result instead of a plot.
    QVERIFY(!ComputePlot(10, plan.Input()));
    QVERIFY(!ComputePlot(-1, plan.Input()));
    QVERIFY(ComputePlot(kPlotBEDFamily, plan.Input()));
  }

  void escPointsFollowTheDoseFormula() {
    Plan plan;
    const PlotData data = ComputeESCPlot(plan.Input());
    QCOMPARE(data.title, QStringLiteral("Single Courses Equivalent to IMR"));
    QCOMPARE(data.x.caption, QStringLiteral("Number of Fractions"));
    QCOMPARE(data.y.caption, QStringLiteral("Dose per Fraction (cGy)"));
    QCOMPARE(data.curves.size(), 2);
    const PlotCurve &acute = data.curves[0];
    const PlotCurve &late = data.curves[1];
    QCOMPARE(acute.points.size(), 50); // N = 1 .. 50; nothing at N = 0
    QCOMPARE(acute.points.front().x(), 1.0);
    double largest = 0;
    for (int k = 0; k < 50; ++k) {
      const int n = k + 1;
      // Point k belongs to N = k + 1. LQDose answers in Gy and the axis is in cGy, hence the
      // factor 100.
      QVERIFY2(Near(acute.points[k].y(), 100 * LQDose(72, n, 10)), qPrintable(QString::number(n)));
      QVERIFY2(Near(late.points[k].y(), 100 * LQDose(100, n, 3)), qPrintable(QString::number(n)));
      largest = std::max({largest, acute.points[k].y(), late.points[k].y()});
    }
    // Index 29 is N = 30, where both effects must return the planned dose: 30 × 2 × (1 + 2/10) =
    // 72 and 30 × 2 × (1 + 2/3) = 100, both at 200 cGy.
    QVERIFY(Near(acute.points[29].y(), 200)); // the plan itself
    QVERIFY(Near(late.points[29].y(), 200));
    // The axis ends at the next full hundred above the largest dose. Here that is the acute dose
    // at N = 1, about 2230 cGy, so the span is 2300; a dose exactly on a hundred would still gain
    // another hundred.
    QCOMPARE(data.y.span, std::floor(largest / 100) * 100 + 100);
    QCOMPARE(data.y.ticks.back().label, FormatNumber(data.y.span, "###"));
    QCOMPARE(acute.color, plan.plot.gAcuteColor);
    QCOMPARE(acute.penWidth, 2); // the chosen effect
    QCOMPARE(late.penWidth, 1);
    QCOMPARE(LegendTexts(data), QStringList({u"Model = LQ"_s, u"Acute BED = 72.00 Gy<sub>10</sub>"_s, u""_s,
                                             u"Model = LQ"_s, u"Late BED = 100.00 Gy<sub>3</sub>"_s}));
    QCOMPARE(data.legends[0].lines[0].color, plan.plot.gAcuteColor);
    QCOMPARE(data.legends[0].lines[4].color, plan.plot.gLateColor);
    QCOMPARE(data.legends[0].xFraction, 0.25);
    QCOMPARE(data.legends[0].dy, 40.0);
  }

  void escCurveSwitchesAndStyles() {
    Plan plan;
    plan.plot.gPlotAcute = false;
    plan.plot.gLateHeavy = true;
    plan.plot.gLateDashed = true;
    plan.acuteEffects = false;
    // The reference is a default plan with both curves shown. Its acute series sets a span of
    // 2300, while the late series alone, about 1589 cGy at N = 1, would give only 1600, so the
    // comparison below detects a range taken from visible curves only.
    const PlotData full = [&] {
      Plan p;
      return ComputeESCPlot(p.Input());
    }();
    const PlotData data = ComputeESCPlot(plan.Input());
    QCOMPARE(data.curves.size(), 1);
    QCOMPARE(data.curves[0].color, plan.plot.gLateColor);
    QCOMPARE(data.curves[0].penWidth, 3);
    QCOMPARE(data.curves[0].offset, 1);
    QVERIFY(data.curves[0].dashed);
    // the hidden acute series still sets the range; the late block starts
    // one line down
    QCOMPARE(data.y.span, full.y.span);
    QCOMPARE(LegendTexts(data), QStringList({u""_s, u"Model = LQ"_s, u"Late BED = 100.00 Gy<sub>3</sub>"_s}));

    plan.plot.gPlotLegend = false;
    QVERIFY(ComputeESCPlot(plan.Input()).legends.isEmpty());
  }

  // A negative or zero BED has no dose to solve for, so the points lie at 0 and the axis falls
  // back to its lowest span of 100. The legend still shows the negative value, marked with a
  // leading question mark.
  void escOfAnEmptyPlan() {
    Plan plan;
    plan.acuteBED = -0.5;
    plan.lateBED = 0;
    const PlotData data = ComputeESCPlot(plan.Input());
    for (const PlotCurve &c : data.curves)
      for (const QPointF &p : c.points)
        QCOMPARE(p.y(), 0.0);
    QCOMPARE(data.y.span, 100.0);
    QCOMPARE(data.y.ticks.size(), 2);
    QVERIFY(LegendTexts(data)[1].startsWith(QStringLiteral("?Acute BED = -0.50")));
  }

  void escOfAnImplantIsExternalBeam() {
    Plan plan;
    plan.Active().type = kLDR;
    const PlotData data = ComputeESCPlot(plan.Input());
    QCOMPARE(LegendTexts(data)[0], QStringLiteral("Model = LQ"));
    // Index 9 is N = 10: 10d + d² = 72 gives d of about 4.85 Gy, the same answer as for an
    // external beam course.
    QVERIFY(Near(data.curves[0].points[9].y(), 100 * LQDose(72, 10, 10)));
    QCOMPARE(plan.Active().type, kLDR); // the plan's course is untouched
  }

  void escWithLQLLegend() {
    Plan plan;
    plan.Active().type = kSBRT;
    plan.bio.lqModeAcute = kLQModeLQL;
    const PlotData data = ComputeESCPlot(plan.Input());
    QCOMPARE(LegendTexts(data)[0], QStringLiteral("Model = LQ<sub>10</sub>-L<sub>20</sub>"));
    // Index 3 is the late block's model line, after two acute lines and the spacer. Only the acute
    // mode was switched, so the late one still reads plain LQ.
    QCOMPARE(LegendTexts(data)[3], QStringLiteral("Model = LQ"));
  }

  void escUnderTDF() {
    Plan plan;
    plan.bio.model = kModelTDF;
    plan.tdf = -1.5;
    // The heavy switch is set to show that it has no effect here: the TDF curve stays black, one
    // pixel wide and without offset.
    plan.plot.gAcuteHeavy = true;
    const PlotData data = ComputeESCPlot(plan.Input());
    QCOMPARE(data.curves.size(), 1);
    QCOMPARE(data.curves[0].color, gBlackC);
    QCOMPARE(data.curves[0].penWidth, 1);
    QCOMPARE(data.curves[0].offset, 0);
    // A negative TDF carries its question mark at the end, unlike a negative BED, which has it in
    // front.
    QCOMPARE(LegendTexts(data), QStringList({u"Model = TDF"_s, u"TDF = -1.50?"_s}));
  }

  // Typed ranges beyond what a plot computes are cut, never overrun.
  void escRanges_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("points");
    QTest::addColumn<double>("firstN");
    QTest::newRow("from 10") << 10 << 50 << 41 << 10.0;
    // No N of at least 1 lies in this range, so the curve is empty and the firstN value of this
    // row is not read.
    QTest::newRow("nothing above 0") << -5 << 0 << 0 << 0.0;
    QTest::newRow("one value") << 5 << 5 << 1 << 5.0;
    // N = 0 is skipped, so the points start at 1, and their number stops at the limit instead of
    // running to 5000.
    QTest::newRow("typed 5000") << 0 << 5000 << kMaxPlotXSpan << 1.0;
  }
  void escRanges() {
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, points);
    Plan plan;
    plan.plot.gPlotFirstX = first;
    plan.plot.gPlotLastX = last;
    const PlotData data = ComputeESCPlot(plan.Input());
    QCOMPARE(int(data.curves[0].points.size()), points);
    // QTEST reads the firstN column of the current row by name, which is why that column has no
    // QFETCH.
    if (points > 0)
      QTEST(data.curves[0].points.front().x(), "firstN");
    else
      QCOMPARE(data.y.span, 100.0); // no point: the lowest automatic range
    // This matters for the row from 5 to 5, where last minus first is 0 and would leave the axis
    // nothing to scale by.
    QVERIFY(data.x.span > 0);
  }

  void bedFamilyPoints() {
    Plan plan;
    const PlotData data = ComputeBEDPlot(plan.Input());
    QCOMPARE(data.title, QStringLiteral("Family of Equivalent BED Curves"));
    QVERIFY(data.axisLinesOverCurves);
    QCOMPARE(data.curves.size(), 10);
    double largest = 0;
    for (int i = 0; i < 10; ++i) {
      const PlotCurve &c = data.curves[i];
      QCOMPARE(c.points.size(), 50);
      QCOMPARE(c.color, plan.plot.gBEDColor[i]);
      for (int k = 0; k < 50; ++k) {
        // Curve i holds BED 20 × (i + 1), so the ten curves run from 20 to 200.
        QVERIFY(Near(c.points[k].y(), 100 * LQDose(20.0 * (i + 1), k + 1, 10)));
        largest = std::max(largest, c.points[k].y());
      }
    }
    // The largest value is taken from the plotted points, not from LQDose. The BED 200 curve needs
    // 40 Gy at N = 1, as 40 × (1 + 40/10) = 200, and 4000 cGy lies right on a hundred, where a
    // tiny rounding difference would change the expected span.
    QCOMPARE(data.y.span, std::floor(largest / 100) * 100 + 100);
    QCOMPARE(LegendTexts(data), QStringList({u"Model = LQ"_s, u""_s, u"BED Gy<sub>10</sub>"_s}));
    QVERIFY(data.legends[0].centreFirstLine);
    QCOMPARE(data.legends[0].dyTitleAscents, 1.0);
    QCOMPARE(data.legends[0].dy, 20.0);
  }

  void bedFamilyOfLateEffects() {
    Plan plan;
    plan.acuteEffects = false;
    plan.plot.gBEDHeavy[2] = true;
    const PlotData data = ComputeBEDPlot(plan.Input());
    // With late effects chosen the family is solved with α/β = 3. Index 4 is N = 5, about 228 cGy
    // for BED 20.
    QVERIFY(Near(data.curves[0].points[4].y(), 100 * LQDose(20, 5, 3)));
    QCOMPARE(LegendTexts(data).last(), QStringLiteral("BED Gy<sub>3</sub>"));
    QCOMPARE(data.curves[2].penWidth, 3);
    QCOMPARE(data.curves[2].penHeight, 1);
    QCOMPARE(data.curves[2].offset, 1);
    QCOMPARE(data.curves[1].penWidth, 1);
  }

  // Curve i is labelled at the point before N = first + K + 3i.
  void bedFamilyLabels_data() {
    QTest::addColumn<int>("last");
    QTest::addColumn<QList<int>>("labelled");
    QTest::addColumn<QList<double>>("at");
    // Here the labels sit at 4 + 3i, which fits K = 5, and all ten fall inside the range.
    QTest::newRow("0 to 50") << 50 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}
                             << QList<double>{4, 7, 10, 13, 16, 19, 22, 25, 28, 31};
    // With K = 2 the labels sit at 1 + 3i; curve 7 would need N = 22, past the end, so it and the
    // later curves get none.
    QTest::newRow("0 to 20") << 20 << QList<int>{0, 1, 2, 3, 4, 5, 6} << QList<double>{1, 4, 7, 10, 13, 16, 19};
    // With K = 0 the labels sit at 3i - 1: curve 0 would fall at -1, where there is no point, and
    // curve 4 at 11, past the end.
    QTest::newRow("0 to 9") << 9 << QList<int>{1, 2, 3} << QList<double>{2, 5, 8};
    QTest::newRow("0 to 1") << 1 << QList<int>{} << QList<double>{};
  }
  void bedFamilyLabels() {
    QFETCH(int, last);
    QFETCH(QList<int>, labelled);
    QFETCH(QList<double>, at);
    Plan plan;
    plan.plot.gPlotLastX = last;
    const PlotData data = ComputeBEDPlot(plan.Input());
    QCOMPARE(data.labels.size(), labelled.size());
    for (qsizetype j = 0; j < labelled.size(); ++j) {
      // Curves without a label leave no gap in data.labels, so j counts labels while i is the
      // curve that supplies text, colour and BED.
      const int i = labelled[j];
      const PlotLabel &l = data.labels[j];
      QCOMPARE(l.text, QString::number(20 * (i + 1)));
      QCOMPARE(l.color, plan.plot.gBEDColor[i]);
      QCOMPARE(l.at.x(), at[j]);
      QVERIFY(Near(l.at.y(), 100 * LQDose(20.0 * (i + 1), int(at[j]), 10)));
    }
  }

  void bedFamilyUnderTDF() {
    Plan plan;
    plan.bio.model = kModelTDF;
    QCOMPARE(LegendTexts(ComputeBEDPlot(plan.Input())), QStringList({u"Model = TDF"_s}));
  }

  void lqlAgainstLQInLQMode() {
    Plan plan;
    const PlotData data = ComputeESCLQLPlot(plan.Input());
    QCOMPARE(data.title, QStringLiteral("Single Course Equivalents: LQ vs LQL"));
    QCOMPARE(data.curves.size(), 2);
    QCOMPARE(data.curves[0].points, data.curves[1].points); // LQ mode: the two agree
    for (int k = 0; k < 50; ++k)
      QVERIFY(Near(data.curves[1].points[k].y(), 100 * LQDose(72, k + 1, 10)));
    // Both curves belong to the acute effect here. The late colour on the second one only tells LQ
    // from LQ-L.
    QCOMPARE(data.curves[0].color, plan.plot.gAcuteColor);
    QCOMPARE(data.curves[1].color, plan.plot.gLateColor);
    QCOMPARE(LegendTexts(data), QStringList({u"Model = LQ"_s, u"Acute BED = 72.00 Gy<sub>10</sub>"_s}));
    QCOMPARE(data.legends[0].lines[1].color, plan.plot.gAcuteColor);
  }

  void lqlPartsFromLQAtLargeDoses() {
    Plan plan;
    plan.acuteEffects = false;
    plan.bio.lqModeLate = kLQModeLQL; // DT = 2·α/β = 6 Gy
    const PlotData data = ComputeESCLQLPlot(plan.Input());
    const PlotCurve &lql = data.curves[0];
    const PlotCurve &lq = data.curves[1];
    for (int k = 0; k < 50; ++k) {
      const int n = k + 1;
      const double d = 100 * LQDose(100, n, 3);
      QVERIFY(Near(lq.points[k].y(), d));
      // The split falls between N = 5, about 639 cGy, and N = 6, about 573 cGy. Above DT the LQ-L
      // model credits less effect to the same dose, so reaching BED 100 takes more dose than under
      // LQ.
      if (d < 600) // below DT the LQ-L answer is the LQ one
        QVERIFY2(Near(lql.points[k].y(), d), qPrintable(QString::number(n)));
      else
        QVERIFY2(lql.points[k].y() > d, qPrintable(QString::number(n)));
    }
    QCOMPARE(LegendTexts(data)[1], QStringLiteral("Late BED = 100.00 Gy<sub>3</sub>"));
    // The BED line keeps the acute colour even for late effects, so colour does not identify the
    // effect in this plot.
    QCOMPARE(data.legends[0].lines[1].color, plan.plot.gAcuteColor);
    QCOMPARE(lql.penWidth, 1);
    QCOMPARE(lq.penWidth, 2);
  }

  void lqlUnderTDF() {
    Plan plan;
    plan.bio.model = kModelTDF;
    plan.tdf = 80;
    const PlotData data = ComputeESCLQLPlot(plan.Input());
    // TDF leaves no LQ-L and LQ pair to compare, so a single curve remains.
    QCOMPARE(data.curves.size(), 1);
    QCOMPARE(data.curves[0].color, gBlackC);
    QCOMPARE(LegendTexts(data), QStringList({u"Model = TDF"_s, u"TDF = 80.00"_s}));
  }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it for the program to link.
QTEST_MAIN(TestIsoBEDPlots)
#include "test_isobedplots.moc"
