// The dose-response, isoeffect and NTCP curves, their axes, legends and data
// points, the background picture's placement, and that computing plots
// leaves the plan and every setting as they were.

#include "planbiologysetup.h"
#include "plotfixture.h"
#include "testsupport.h"
#include "textbookdose.h"

#include "model/dose.h"
#include "plan/normaltissue.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "platform/numberformat.h"
#include "plot/plotcurves.h"
#include "plot/responseplots.h"
#include "state/textcolor.h"

#include <QtTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

bool Near(double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(b)); }

QStringList Labels(const PlotAxis &axis) {
  QStringList out;
  for (const PlotTick &t : axis.ticks)
    if (!t.label.isEmpty())
      out << t.label;
  return out;
}

ToleranceClass Lung() {
  ToleranceClass t;
  t.organ = QStringLiteral("Lung");
  t.abRatio = 3;
  t.DT = 6;
  t.DTk = 1.2;
  t.alpha = {0.1, 0.12, 0.15, 0};
  t.TD5_5 = {4500, 3000, 1750, 0};
  t.TD50_5 = {6500, 4000, 2450, 0};
  t.TD5_comment = {QStringLiteral("1/3"), QStringLiteral("2/3"), QStringLiteral("Whole"), QString()};
  t.TD50_comment = t.TD5_comment;
  return t;
}

} // namespace

class TestResponsePlots : public QObject {
  Q_OBJECT

private slots:
  // Stored curve 0 from the live plan: survival curves, the legend's D0, n,
  // Dq and DT, for the acute and the late settings.
  void survivalLiveCurve_data() {
    QTest::addColumn<bool>("acute");
    QTest::addColumn<double>("ab");
    QTest::newRow("acute") << true << 10.0;
    QTest::newRow("late") << false << 3.0;
  }
  void survivalLiveCurve() {
    QFETCH(bool, acute);
    QFETCH(double, ab);
    PlotFixture f;
    f.acuteEffects = acute;
    f.Active().RBE = 1.1;
    const PlotData data = ComputeSurvivingFractionPlot(f.Input());
    QCOMPARE(data.title, QStringLiteral("Single Fraction Dose-Response"));
    QCOMPARE(data.x.caption, QStringLiteral("Dose (Gy)"));
    QCOMPARE(data.y.caption, QStringLiteral("Surviving Fraction"));

    const double alpha = 0.3, beta = alpha / ab, DT = 2 * ab, rbe = 1.1;
    const double gamma = alpha * (1 + 2 * DT / ab);
    const double n = std::exp(-alpha * DT * (1 + DT / ab)) / std::exp(-gamma * DT);
    const double D0 = 1 / gamma, Dq = D0 * std::log(n);
    // Only curve 0 is enabled: LQ, extrapolation, LQ-L, alpha and beta terms.
    QCOMPARE(data.curves.size(), 5);
    for (const PlotCurve &c : data.curves)
      QCOMPARE(c.points.size(), 101);
    QCOMPARE(data.curves[0].color, f.plot.gLateColor);
    QCOMPARE(data.curves[1].color, f.plot.gAcute2Color);
    QCOMPARE(data.curves[2].color, f.plot.gAcuteColor);
    QCOMPARE(data.curves[3].color, f.plot.gBEDColor[4]);
    QCOMPARE(data.curves[4].color, f.plot.gBEDColor[5]);
    for (int j : {0, 3, 10, 40, 100}) {
      const double D = 0.5 * j;
      const double lq = std::exp(-(alpha * rbe * D + beta * D * D));
      QCOMPARE(data.curves[0].points[j].x(), D);
      QVERIFY(Near(data.curves[0].points[j].y(), lq));
      QVERIFY(Near(data.curves[1].points[j].y(), n * std::exp(-gamma * D)));
      const double lql = D < DT ? lq : std::exp(-(alpha * rbe * DT + beta * DT * DT + gamma * (D - DT)));
      QVERIFY2(Near(data.curves[2].points[j].y(), lql), qPrintable(QString::number(D)));
      QVERIFY(Near(data.curves[3].points[j].y(), std::exp(-alpha * rbe * D)));
      QVERIFY(Near(data.curves[4].points[j].y(), std::exp(-beta * D * D)));
    }

    const QList<IsoEffectClass> curves = SurvivalCurves(f.Input());
    QVERIFY(curves[0].enable);
    QCOMPARE(curves[0].BED, acute ? f.acuteBED : f.lateBED);
    QCOMPARE(curves[0].abRatio, ab);
    QVERIFY(Near(curves[0].gamma, gamma));
    QVERIFY(Near(curves[0].RE1, rbe + DT / ab));

    QCOMPARE(data.legends.size(), 1);
    const QList<PlotLegendLine> &lines = data.legends[0].lines;
    QCOMPARE(lines.size(), 7);
    // Each model line names its curve's model: the LQ-L curve's first, in
    // the acute style it is drawn in, then the LQ curve's.
    QCOMPARE(lines[0].text, QStringLiteral("Model = LQ<sub>") + FormatForSubscript(ab) +
                                QStringLiteral("</sub>-L<sub>") + FormatForSubscript(DT) + QStringLiteral("</sub>"));
    QCOMPARE(lines[1].text, QStringLiteral("Model = LQ"));
    QVERIFY(lines[2].text.endsWith(QStringLiteral(" = ") + FormatNumber(alpha, "##.000") + QStringLiteral("/") +
                                   FormatNumber(beta, "##.000") + QStringLiteral(" = ") + FormatNumber(ab, "##.000")));
    QCOMPARE(lines[3].text, QStringLiteral("D<sub>0</sub> = ") + FormatNumber(D0, "###.00") + QStringLiteral(" Gy"));
    QCOMPARE(lines[4].text, QStringLiteral("D<sub>q</sub> = ") + FormatNumber(Dq, "###.00") + QStringLiteral(" Gy"));
    QCOMPARE(lines[5].text, QStringLiteral("D<sub>T</sub> = ") + FormatNumber(DT, "###.00") + QStringLiteral(" Gy"));
    QCOMPARE(lines[6].text, QStringLiteral("n = ") + FormatNumber(n, "##.00"));
    QCOMPARE(data.legends[0].dyLines, -7.0);
    // With the acute default: D0 0.67 Gy, Dq 8.00 Gy.
    if (acute) {
      QCOMPARE(lines[3].text, QStringLiteral("D<sub>0</sub> = 0.67 Gy"));
      QCOMPARE(lines[4].text, QStringLiteral("D<sub>q</sub> = 8.00 Gy"));
    }
  }

  // The logarithmic Y axis: its decades, its step between them, the top
  // moved up by one decade, and no decade at all.
  void survivalAxes() {
    PlotFixture f;
    PlotData data = ComputeSurvivingFractionPlot(f.Input());
    QCOMPARE(data.y.scale, PlotAxisScale::kLog);
    QCOMPARE(data.y.logTop, 1.0);
    QCOMPARE(data.y.decades, 12);
    QCOMPARE(data.y.ticks.size(), 12 * 5);
    QCOMPARE(Labels(data.y).size(), 12);
    QCOMPARE(Labels(data.y)[0], QStringLiteral("1.0"));
    QCOMPARE(Labels(data.y)[1], FormatNumber(0.1, "-##.0e"));
    // The axis lines go over the curves.
    QVERIFY(data.axisLinesOverCurves);
    // X: a tick every Gy, labels every 5 counted from the left end.
    QCOMPARE(data.x.ticks.size(), 51);
    QCOMPARE(Labels(data.x).first(), QStringLiteral("0.0"));
    QCOMPARE(Labels(data.x).size(), 11);
    f.plot.gPlotFirstX = 3;
    data = ComputeSurvivingFractionPlot(f.Input());
    QCOMPARE(Labels(data.x).mid(0, 3),
             QStringList({QStringLiteral("3.0"), QStringLiteral("8.0"), QStringLiteral("13.0")}));

    f.plot.gNumYLogs = 4;
    f.plot.gPlotN = true;
    data = ComputeSurvivingFractionPlot(f.Input());
    QCOMPARE(data.y.logTop, 10.0);
    QCOMPARE(data.y.ticks.size(), 4 * 9);
    QCOMPARE(Labels(data.y)[0], FormatNumber(10, "-##.0e"));
    QCOMPARE(Labels(data.y)[1], QStringLiteral("1.0"));

    // No decades: no tick, and an axis that still maps.
    f.plot.gNumYLogs = 0;
    data = ComputeSurvivingFractionPlot(f.Input());
    QVERIFY(data.y.ticks.isEmpty());
    QVERIFY(data.y.decades >= 1);
  }

  // Each measured pair is one dot, the first one too; a stored curve with
  // α/β 0 is left out rather than divided by.
  void dataPointsAndStoredCurves() {
    PlotFixture f;
    f.plot.gPlotDataPoints = true;
    PlotData data = ComputeSurvivingFractionPlot(f.Input());
    QCOMPARE(data.markers.size(), 9);
    QCOMPARE(data.markers[0].at, QPointF(0, 1));
    QCOMPARE(data.markers[1].at, QPointF(0.942, 0.8));
    QCOMPARE(data.markers[0].diameter, 7);
    QCOMPARE(data.markers[0].shape, PlotMarker::Shape::kDot);
    for (int k : {1, 2, 5}) {
      f.plot.gXData.clear();
      f.plot.gYData.clear();
      for (int i = 0; i < k; ++i) {
        f.plot.gXData.append(100.0 * (i + 1));
        f.plot.gYData.append(std::pow(0.5, i + 1));
      }
      data = ComputeSurvivingFractionPlot(f.Input());
      QCOMPARE(data.markers.size(), k);
      QCOMPARE(data.markers[0].at, QPointF(1, 0.5));
    }
    f.plot.gPlotDataPoints = false;
    QVERIFY(ComputeSurvivingFractionPlot(f.Input()).markers.isEmpty());

    // A curve never filled but enabled, and one filled.
    f.plot.gIsoEffectPlotData = QList<IsoEffectClass>(kNumIsoEffectCurves);
    f.plot.gIsoEffectPlotData[1].enable = true;
    f.plot.gIsoEffectPlotData[2] = SurvivalCurves(f.Input())[0];
    f.plot.gIsoEffectPlotData[2].plotLQLX = false;
    f.plot.gIsoEffectPlotData[2].plotAlpha = false;
    f.plot.gIsoEffectPlotData[2].plotBeta = false;
    data = ComputeSurvivingFractionPlot(f.Input());
    QCOMPARE(data.curves.size(), 5 + 2);
    QCOMPARE(data.curves[5].points, data.curves[0].points);
    for (const PlotCurve &c : data.curves)
      for (const QPointF &p : c.points)
        QVERIFY(std::isnan(p.y()) || (std::isfinite(p.y()) && p.y() > 0));
    IsoEffectCurves(f.Input()); // no division by the zero α/β
    f.plot.gIsoEffectPlotData[1].plotLQ = true;
    QCOMPARE(PlotPointCount(ComputeIsoEffectPlot(f.Input())), PlotPointCount(ComputeIsoEffectPlot([&] {
               PlotFixture g = f;
               g.plot.gIsoEffectPlotData[1].enable = false;
               return g;
             }()
                                                                                                      .Input())));
  }

  // Total dose at the curve's BED against the dose per fraction on two
  // logarithmic axes; segments into every sample of at least one fraction.
  void isoEffect() {
    PlotFixture f;
    PlotData data = ComputeIsoEffectPlot(f.Input());
    QCOMPARE(data.title, QStringLiteral("Isoeffect Curves"));
    QCOMPARE(data.x.scale, PlotAxisScale::kLog);
    QVERIFY(data.x.reversed);
    QCOMPARE(data.x.logTop, 100.0);
    QCOMPARE(data.x.decades, 2);
    QCOMPARE(data.x.ticks.size(), 18);
    QCOMPARE(Labels(data.x), QStringList({QStringLiteral("100.0"), QStringLiteral("10.0")}));
    QCOMPARE(data.y.logTop, 100.0);
    QCOMPARE(data.y.decades, 12);
    // Each decade written as its value, scientific below 0.1.
    QCOMPARE(Labels(data.y),
             QStringList({u"100.0"_s, u"10.0"_s, u"1.0"_s, u"0.1"_s, u"1.0e-2"_s, u"1.0e-3"_s, u"1.0e-4"_s, u"1.0e-5"_s,
                          u"1.0e-6"_s, u"1.0e-7"_s, u"1.0e-8"_s, u"1.0e-9"_s}));
    for (const PlotTick &t : data.y.ticks)
      if (!t.label.isEmpty())
        QVERIFY2(Near(t.label.toDouble(), t.value), qPrintable(t.label));
    QVERIFY(data.axisLinesOverCurves);

    // The live curve: BED 72 Gy with α/β 10, DT 20, γ/α 5.
    const double bed = f.acuteBED, ab = 10, DT = 20, re1 = 1 + DT / ab, ga = 1 * (1 + 2 * DT / ab);
    QCOMPARE(data.curves.size(), 2);
    const PlotCurve &lq = data.curves[0];
    const PlotCurve &lql = data.curves[1];
    // The first drawn sample is 20 Gy (72/(1 + 2) = 24 Gy, 1.2 fractions),
    // joined from the sample before it, 25 Gy.
    QCOMPARE(lq.points[0].x(), 25.0);
    QVERIFY(Near(lq.points[0].y(), bed / (1 + 25 / ab)));
    for (const QPointF &p : lq.points)
      QVERIFY(Near(p.y(), bed / (1 + p.x() / ab)));
    for (const QPointF &p : lql.points) {
      const double td = p.x() < DT ? bed / (1 + p.x() / ab) : bed / (DT * re1 + ga * (p.x() - DT)) * p.x();
      QVERIFY(Near(p.y(), td));
    }
    // 36 samples from 100 to 1.5 Gy; those from 20 Gy on draw.
    QCOMPARE(lq.points.last().x(), 1.5);
    QCOMPARE(data.labels.size(), 1);
    QCOMPARE(data.labels[0].text, QStringLiteral("10.0"));
    QCOMPARE(data.labels[0].at, lq.points[0]);
    QCOMPARE(data.labels[0].color, f.plot.gLateColor);

    // Curve 0 keeps the enable flag it has.
    f.plot.gIsoEffectPlotData = QList<IsoEffectClass>(kNumIsoEffectCurves);
    QVERIFY(!IsoEffectCurves(f.Input())[0].enable);
    QVERIFY(ComputeIsoEffectPlot(f.Input()).curves.isEmpty());
    f.plot.gIsoEffectPlotData[0].enable = true;
    f.plot.gPlotLegend = false;
    f.plot.gNumXLogs = 0; // no decade: no sample
    data = ComputeIsoEffectPlot(f.Input());
    QVERIFY(data.curves.isEmpty());
    QVERIFY(data.x.ticks.isEmpty());
    QVERIFY(data.x.decades >= 1);
  }

  // 1/TD of the live plan against the dose per fraction; the plot writes
  // no setting, not even its own decade count.
  void reciprocal() {
    PlotFixture f;
    f.acuteEffects = false;
    f.Active().RBE = 1.2;
    PlotData data = ComputeRecipIsoEffectPlot(f.Input());
    QCOMPARE(data.title, QStringLiteral("Isoeffect Curves"));
    QCOMPARE(data.y.caption, QStringLiteral("Reciprocal Total Dose (Gy-1)"));
    QCOMPARE(data.y.low, 0.0);
    QCOMPARE(data.y.span, 1.0 / 200);
    QCOMPARE(data.y.ticks.size(), 11);
    // As many decimals as the step of 0.0005 needs: each label its value.
    QCOMPARE(Labels(data.y), QStringList({u"0"_s, u"0.0005"_s, u"0.0010"_s, u"0.0015"_s, u"0.0020"_s, u"0.0025"_s,
                                          u"0.0030"_s, u"0.0035"_s, u"0.0040"_s, u"0.0045"_s, u"0.0050"_s}));
    QVERIFY(data.writes == PlotStateWrites());
    // The plan's curves (1/TD from 0.014) lie wholly above the axis.
    QCOMPARE(data.note, u"No curve lies within the Y axis 0 – 0.005 Gy⁻¹: widen it in Plot Settings"_s);
    const double bed = f.lateBED, ab = 3, DT = 6, rbe = 1.2, re1 = rbe + DT / ab, ga = 1 + 2 * DT / ab;
    QCOMPARE(data.curves.size(), 2);
    QCOMPARE(data.curves[0].points.size(), 101);
    QCOMPARE(data.curves[0].points[0].y(), rbe / bed);
    for (int i = 0; i < 101; ++i) {
      const double d = 0.5 * i;
      QVERIFY(Near(data.curves[0].points[i].y(), (rbe + d / ab) / bed));
      const double td = d >= DT ? bed / (DT * re1 + ga * (d - DT)) * d : bed / (rbe + d / ab);
      QVERIFY(Near(data.curves[1].points[i].y(), 1 / td));
    }
    // A range whose top reaches the curves: no note; the step of 1/150
    // takes as many decimals as keep each label within a hundredth of it.
    f.plot.gPlotHiY = 50;
    data = ComputeRecipIsoEffectPlot(f.Input());
    QVERIFY(data.note.isEmpty());
    QCOMPARE(Labels(data.y).last(), u"0.020"_s);
    f.plot.gPlotHiY = 150;
    f.plot.gPlotDivisions = 3;
    data = ComputeRecipIsoEffectPlot(f.Input());
    QCOMPARE(Labels(data.y), QStringList({u"0"_s, u"0.00222"_s, u"0.00444"_s, u"0.00667"_s}));
    QCOMPARE(data.note, u"No curve lies within the Y axis 0 – 0.00667 Gy⁻¹: widen it in Plot Settings"_s);
    // No curve switched on: nothing to say.
    f.plot.gPlotLQ = f.plot.gPlotLQL = false;
    QVERIFY(ComputeRecipIsoEffectPlot(f.Input()).note.isEmpty());
    f.plot.gPlotLQ = f.plot.gPlotLQL = true;

    // Ranges that would divide by zero, and a plan without BED.
    f.plot.gPlotLowY = 50;
    f.plot.gPlotHiY = 50;
    f.plot.gPlotDivisions = 0;
    f.lateBED = 0;
    data = ComputeRecipIsoEffectPlot(f.Input());
    QCOMPARE(data.y.span, 1.0);
    QCOMPARE(Labels(data.y), QStringList({QStringLiteral("0")}));
    for (const PlotCurve &c : data.curves)
      for (const QPointF &p : c.points)
        QVERIFY(std::isnan(p.y()));
    f.plot.gPlotDivisions = -1;
    QVERIFY(ComputeRecipIsoEffectPlot(f.Input()).y.ticks.isEmpty());
  }

  // The NTCP curve of the organ fitted to its tolerance dose, against BED
  // and against total dose, for the default course and one whose
  // calculation point lies at 90 % of the prescription. The fit is the
  // tolerance dose as the data give it, at 100 % either way; the curve
  // against total dose follows the course's own percentages.
  void ntcp_data() {
    QTest::addColumn<double>("txPct");
    QTest::newRow("default plan") << 100.0;
    QTest::newRow("Tx 90 % of Rx") << 90.0;
  }
  void ntcp() {
    QFETCH(double, txPct);
    PlotFixture f;
    f.tolerance = {Lung()};
    f.tdIndex = 0;
    f.tdColumn = 5;
    f.plot.gPlotAutoX = true;
    f.Active().doseTxPct = txPct;
    // 4500 cGy in 25 fractions of 180 cGy.
    const double bedRef = 25 * 1.8 * (1 + 1.8 / 3);
    PlotData data = ComputeNTCPPlot(f.Input());
    QCOMPARE(data.x.caption, QStringLiteral("BED Gy<sub>(3.00)</sub>"));
    QCOMPARE(data.y.caption, QStringLiteral("% Normal Tissue Complication Probability (NTCP)"));
    QCOMPARE(data.x.low, std::ceil(std::floor(0.5 * bedRef) / 5) * 5);
    QCOMPARE(data.x.low + data.x.span, std::ceil(std::floor(1.5 * bedRef) / 5) * 5);
    if (txPct == 100) {
      QCOMPARE(data.x.low, 40.0); // BED 72: 36 up to 40, 108 up to 110
      QCOMPARE(data.x.span, 70.0);
    }
    QCOMPARE(data.y.span, 100.0);
    QCOMPARE(data.y.ticks.size(), 21);
    QCOMPARE(data.curves.size(), 1);
    const PlotCurve &curve = data.curves[0];
    QCOMPARE(curve.points.size(), int(2 * data.x.span) + 1);
    for (const QPointF &p : curve.points)
      QVERIFY2(Near(p.y(), 100 * Poisson(0.05, 0.1, bedRef, p.x())), qPrintable(QString::number(p.x())));
    // Six markers; the chosen column's lies on the curve at 5 %.
    QCOMPARE(data.markers.size(), 6);
    QVERIFY(Near(data.markers[0].at.x(), bedRef));
    QCOMPARE(data.markers[0].at.y(), 5.0);
    QCOMPARE(data.markers[3].at.y(), 50.0);
    QCOMPARE(data.markers[2].diameter, 9);
    for (const PlotMarker &m : data.markers)
      QCOMPARE(m.shape, PlotMarker::Shape::kSquareOutline);
    QCOMPARE(data.legends.size(), 1);
    QCOMPARE(data.legends[0].lines[0].text, QStringLiteral("5 Yr Tolerance for 1/3 Lung, a/b=3.00 Gy"));

    // Against total dose: the course's own modality and percentages in 25
    // fractions; at 100 % the curve passes 5 % at 45 Gy given with RxFrac
    // 180.
    f.plot.gPlotNTCPasBED = false;
    data = ComputeNTCPPlot(f.Input());
    QCOMPARE(data.x.caption, QStringLiteral("Total dose (Gy) delivered in 25 fractions"));
    QCOMPARE(data.x.low, 22.0);
    QCOMPARE(data.x.span, 90.0 - 22.0);
    for (const QPointF &p : data.curves[0].points) {
      const double dt = p.x() / 25 * txPct / 100;
      QVERIFY(Near(p.y(), 100 * Poisson(0.05, 0.1, bedRef, 25 * dt * (1 + dt / 3))));
    }
    QCOMPARE(data.markers[0].at.x(), 45.0);
    // The same fit as the NTCP table.
    const NTCPFit fit = FitNTCP(f.Active(), Lung(), 5, 180, f.bio);
    QVERIFY(Near(fit.bed, bedRef));
  }

  // A permanent implant against total dose: each point is the implant at
  // the initial rate that decays to that dose, R0 = D / (1.44·T½), so the
  // curve rises with the dose; it is given in no fractions.
  void ntcpOfAPermanentImplant() {
    PlotFixture f;
    ToleranceClass rectum = Lung();
    rectum.alpha = {0.06, 0.06, 0.06, 0};
    rectum.TD5_5 = {6000, 6000, 6000, 0};
    f.tolerance = {rectum};
    f.tdIndex = 0;
    f.tdColumn = 7;
    RegimenClass &perm = f.Active();
    perm.type = kPerm;
    perm.isotope = 125;
    perm.RBE = 1.4;
    perm.doseRate = 7;
    perm.Thalf = 1.5;
    perm.totalDose = 7 * 1.44 * 59.4 * 24;
    f.plot.gPlotNTCPasBED = false;
    f.plot.gPlotAutoX = false;
    f.plot.gPlotFirstX = 40;
    f.plot.gPlotLastX = 160;
    const PlotData data = ComputeNTCPPlot(f.Input());
    QCOMPARE(data.x.caption, u"Total dose (Gy) of the permanent implant"_s);
    QCOMPARE(data.curves.size(), 1);
    const QList<QPointF> &points = data.curves[0].points;
    QCOMPARE(points.size(), 2 * 120 + 1);
    // By hand: ln 2 rounded as the program's tables round it; 33 reference
    // fractions of 60/33 Gy.
    const double halfLife = 59.4 * 24, lambda = 0.693 / halfLife, mu = 0.693 / 1.5;
    const double dRef = 60.0 / 33, bedRef = 33 * dRef * (1 + dRef / 3);
    for (const QPointF &p : points) {
      const double r = p.x() / (1.44 * halfLife); // Gy/h
      const double bed = r / lambda * (1.4 + r / ((lambda + mu) * 3));
      QVERIFY2(Near(p.y(), 100 * Poisson(0.05, 0.06, bedRef, bed)), qPrintable(QString::number(p.x())));
    }
    QVERIFY(points.front().y() < 1 && points.back().y() > 99);
  }

  // No organ, an index past the table or the TDF model: no plot, and one
  // line that says why. Fraction sizes of 0 are never divided by; the
  // legend of an LQ-L course.
  void ntcpGateAndLegend() {
    PlotFixture f;
    f.tolerance = {Lung()};
    for (int index : {-1, 1}) {
      f.tdIndex = index;
      const PlotData data = ComputeNTCPPlot(f.Input());
      QVERIFY(data.empty);
      QCOMPARE(data.note, u"No organ chosen: choose one in the Normal Tissue Tolerance window"_s);
      QVERIFY(data.curves.isEmpty() && data.legends.isEmpty() && data.x.ticks.isEmpty());
    }
    for (int index : {-1, 0}) {
      f.tdIndex = index;
      f.bio.model = kModelTDF;
      const PlotData data = ComputeNTCPPlot(f.Input());
      QVERIFY(data.empty);
      QCOMPARE(data.note, u"No NTCP under the TDF model: the NTCP plot needs the LQ model"_s);
    }
    f.bio.model = kModelLQ;

    // Tick labels at the title size, the X caption 2 pixels higher than the
    // frame's.
    PlotData plain = ComputeNTCPPlot(f.Input());
    QCOMPARE(plain.tickLabelSize, PlotTextSize::kTitle);
    QCOMPARE(plain.xCaptionLift, 2);
    // Each tolerance marker within the axes is named beside it; those
    // outside are counted in the note.
    const qsizetype named = plain.labels.size();
    QVERIFY(named <= 6);
    if (named == 6)
      QVERIFY(plain.note.isEmpty());
    else if (named == 5)
      QVERIFY2(plain.note.endsWith(u" lies outside the axes: widen them in Plot Settings"_s), qPrintable(plain.note));
    else
      QCOMPARE(plain.note, QString::number(6 - named) +
                               u" of the 6 tolerance doses lie outside the axes: widen them in Plot Settings"_s);
    for (const PlotLabel &l : plain.labels)
      QVERIFY2(l.text.startsWith(u"TD5/5 "_s) || l.text.startsWith(u"TD50/5 "_s), qPrintable(l.text));

    f.tdDosePerFraction = 0;
    f.plot.gPlotNTCPasBED = false;
    PlotData data = ComputeNTCPPlot(f.Input());
    QCOMPARE(data.x.caption, QStringLiteral("Total dose (Gy) delivered in 1 fractions"));
    for (const QPointF &p : data.curves[0].points)
      QVERIFY(std::isfinite(p.y()));

    f.tdDosePerFraction = 180;
    f.Active().type = kSBRT;
    f.bio.lqModeLate = kLQModeLQL;
    f.tdColumn = 9;
    data = ComputeNTCPPlot(f.Input());
    QCOMPARE(data.legends[0].lines[0].text,
             QStringLiteral("5 Yr Tolerance for 2/3 Lung, a/b=3.00 Gy, D<sub>T</sub>=6.00 Gy, k=1.20"));
    f.plot.gPlotLegend = false;
    QVERIFY(ComputeNTCPPlot(f.Input()).legends.isEmpty());
  }

  // The picture's source and destination from the settings, the same in
  // all four plots, and nothing without a picture or an area.
  void backgroundPicture() {
    PlotFixture f;
    QVERIFY(!BackgroundPicture(f.plot));
    f.plot.gPlotPic = true;
    QVERIFY(!BackgroundPicture(f.plot)); // switched on, none loaded
    f.plot.gBkgPicture = QImage(600, 400, QImage::Format_RGB32);
    std::optional<PlotPicture> p = BackgroundPicture(f.plot);
    QVERIFY(p);
    QCOMPARE(p->source, QRect(0, 0, 500, 500));
    QCOMPARE(PictureDestination(*p, QRect(50, 20, 400, 300)), QRect(50, 20, 400, 300));
    f.plot.gDestWidth = 0.5;
    QCOMPARE(PictureDestination(*BackgroundPicture(f.plot), QRect(50, 20, 400, 300)), QRect(50, 20, 200, 300));
    // Truncation toward zero: −10.5 gives −10, 99.9 gives 99.
    f.plot.gDestLeft = -0.1;
    f.plot.gDestWidth = 0.999;
    QCOMPARE(PictureDestination(*BackgroundPicture(f.plot), QRect(0, 0, 105, 100)).left(), -10);
    QCOMPARE(PictureDestination(*BackgroundPicture(f.plot), QRect(0, 0, 100, 100)).width(), 99);

    f.tolerance = {Lung()};
    f.tdIndex = 0;
    p = BackgroundPicture(f.plot);
    QCOMPARE(ComputeSurvivingFractionPlot(f.Input()).picture, p);
    QCOMPARE(ComputeIsoEffectPlot(f.Input()).picture, p);
    QCOMPARE(ComputeRecipIsoEffectPlot(f.Input()).picture, p);
    QCOMPARE(ComputeNTCPPlot(f.Input()).picture, p);
    QVERIFY(!ComputeConstDosePerFracPlot(f.Input()).picture);

    f.plot.gSrcWidth = 0;
    QVERIFY(!BackgroundPicture(f.plot));
    f.plot.gSrcWidth = 500;
    f.plot.gDestHeight = -1;
    QVERIFY(!BackgroundPicture(f.plot));
  }

  // Computing every plot in turn from the open plan changes nothing of the
  // plan, its biology or the plot settings.
  void computingChangesNoSetting() {
    TestEnv env;
    ResetProgramState();
    EditPlan([&](PlanState &p) {
      p.gCourse[0].include = true;
      p.gCourse[0].type = kSBRT;
      p.gCourse[0].doseTxPct = 90;
    });
    EditPlanBio([&](BiologyState &b) { b.gLQModeLate = kLQModeLQL; });
    const double acuteBED = 70, lateBED = 110;
    gTolerance.append(Lung());
    OpenPlan::Get().Tolerance().SetOrgan(0);
    EditPlots([&](PlotState &ps) {
      ps.gPlotDpF = true;
      ps.gPlotDRF = true;
      ps.gPlotDataPoints = true;
      ps.gPlotPic = true;
      ps.gBkgPicture = QImage(10, 10, QImage::Format_RGB32);
      ps.gIsoEffectPlotData[0].enable = false;
      ps.gIsoEffectPlotData[0].abRatio = 0;
      ps.gIsoEffectPlotData[3].enable = true;
      ps.gIsoEffectPlotData[3].abRatio = 2;
      ps.gIsoEffectPlotData[3].BED = 50;
      ps.gIsoEffectPlotData[3].RBE = 1;
      ps.gNumXLogs = 3;
      ps.gPlotYmajorIncr = 0;
    });
    const PlanState plan = PlanNow();
    const BiologyState biology = PlanBio();
    const PlanTotals totals = TotalsNow();
    const PlotState plot = Plots();
    const RefDataState refdata = gRefDataState;
    for (bool asBED : {true, false}) {
      for (int kind = 0; kind < kNumPlotKinds; ++kind) {
        EditPlots([&](PlotState &ps) { ps.gPlotNTCPasBED = asBED; });
        const PlotInput in{
            .courses = std::span<const RegimenClass>(PlanNow().gCourse, kNumCourses),
            .activeCourse = PlanNow().gCourseNum,
            .bio = OpenPlan::Get().DoseBiology(),
            .acuteBED = acuteBED,
            .lateBED = lateBED,
            .TDF = TotalsNow().TDF(),
            .acuteEffects = PlanBio().gAcuteEffects,
            .plot = Plots(),
            .holidays = OpenPlan::Get().Calendar().Holidays(),
            .week = gPrefs.Week(),
            .tolerance =
                std::span<const ToleranceClass>(gTolerance.constData(), static_cast<size_t>(gTolerance.size())),
            .tdIndex = OpenPlan::Get().Tolerance().Value().gTDindex,
            .tdColumn = OpenPlan::Get().Tolerance().Value().gTDColumn,
            .tdDosePerFraction = OpenPlan::Get().Tolerance().Value().gTDDosePerFraction,
            .toleranceShown = true,
        };
        const std::optional<PlotData> data = ComputePlot(kind, in);
        QVERIFY(data);
        if (kind >= kPlotConstDosePerFrac && kind != kPlotESCLQL)
          QVERIFY2(data->writes == PlotStateWrites(), qPrintable(QString::number(kind)));
        EditPlots([&](PlotState &ps) { ps.gPlotNTCPasBED = plot.gPlotNTCPasBED; });
        QVERIFY2(PlanNow() == plan, qPrintable(QString::number(kind)));
        QVERIFY(PlanBio() == biology && TotalsNow() == totals);
        QVERIFY2(Plots() == plot, qPrintable(QString::number(kind)));
        QVERIFY(gRefDataState == refdata);
      }
    }
  }
};

QTEST_MAIN(TestResponsePlots)
#include "test_responseplots.moc"
