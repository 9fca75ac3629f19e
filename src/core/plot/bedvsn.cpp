// The plots of BED against the number of fractions: the active course given
// in N fractions of its dose per fraction, its total dose given in N
// fractions, and the dose per fraction that holds one effect at the plan's
// total BED with the other effect's BED at it.

#include "plot/bedvsn.h"

#include "model/dose.h"
#include "plan/plotpart.h"
#include "platform/numberformat.h"
#include "plot/plotcurves.h"
#include "plot/plothelpers.h"
#include "state/globals.h"
#include "state/textcolor.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kFractionsCaption = QStringLiteral("Number of Fractions");
const QString kBEDCaption = QStringLiteral("Biologically Effective Dose (BED)");

// The numbers of fractions a curve holds: those above 0 of the X range, at
// most kMaxBEDPoints of them.
QList<int> CurveFractions(const PlotState &plot) {
  QList<int> counts = PlotFractionCounts(plot);
  if (counts.size() > kMaxBEDPoints)
    counts.resize(kMaxBEDPoints);
  return counts;
}

PlotCurve Pen(const QColor &color, bool heavy, bool dashed) {
  PlotCurve c;
  c.color = color;
  c.penWidth = heavy ? 3 : 1;
  c.offset = heavy ? 1 : 0;
  c.dashed = dashed;
  return c;
}

double Finite(double v) { return std::isfinite(v) ? v : 0.0; }

// The BED of the working course as it stands, for one effect.
double EffectBED(const RegimenClass &work, bool acute, const Biology &bio) {
  return Finite(CalcPlotBED(work, work.Alpha, bio.AB(acute), bio.LQMode(acute), GetDTDose(acute, bio), bio.DTk(acute),
                            acute, bio));
}

// The prescribed dose per fraction at which the working course, in its
// number of fractions, reaches `bed` for one effect.
double EffectDpF(const RegimenClass &work, double bed, bool acute, const Biology &bio) {
  return Finite(CalcPlotDpF(work, bed, work.GetPC(acute), work.Alpha, bio.AB(acute), bio.LQMode(acute),
                            GetDTDose(acute, bio), bio.DTk(acute), acute, bio));
}

QString ModelText(Modality type, bool acute, const Biology &bio) {
  return GetPlotModality(type, bio.AB(acute), GetDTDose(acute, bio), acute, bio);
}

// The two curves of the constant dose per fraction and constant total dose
// plots, N against the acute and the late BED.
struct EffectCurves {
  QList<QPointF> acute;
  QList<QPointF> late;
  double largest = -1; // of both, whether or not their curves are shown
};

// setDoses gives the working course its doses for N fractions.
template <typename SetDoses>
EffectCurves ComputeEffectCurves(const PlotInput &in, SetDoses setDoses) {
  const Biology &bio = in.bio;
  RegimenClass work = PlotWorkingCourse(in);
  EffectCurves out;
  const QList<int> counts = CurveFractions(in.plot);
  out.acute.reserve(counts.size());
  out.late.reserve(counts.size());
  for (int n : counts) {
    SetWorkingFractions(work, n, in);
    setDoses(work, n);
    const double a = EffectBED(work, true, bio);
    const double l = EffectBED(work, false, bio);
    out.acute.append(QPointF(n, a));
    out.late.append(QPointF(n, l));
    out.largest = std::max({out.largest, a, l});
  }
  return out;
}

// The legend of the frame: each shown effect's model and α/β, an empty line
// between them.
PlotLegend EffectsLegend(const PlotInput &in, Modality type) {
  const PlotState &plot = in.plot;
  const Biology &bio = in.bio;
  PlotLegend legend;
  legend.xFraction = 0.5;
  legend.edge = PlotEdge::kTop;
  legend.dy = 40;
  const PlotFont font{PlotTextSize::kTitle, true, {}};
  if (plot.gPlotAcute) {
    legend.lines.append({QStringLiteral("Acute model = ") + ModelText(type, true, bio), plot.gAcuteColor, font});
    legend.lines.append({QStringLiteral("alpha/beta = ") + FormatNumber(bio.abAcute, "##.0"), plot.gAcuteColor, font});
  }
  legend.lines.append({QString(), plot.gAcuteColor, font});
  if (plot.gPlotLate) {
    legend.lines.append({QStringLiteral("Late model = ") + ModelText(type, false, bio), plot.gLateColor, font});
    legend.lines.append({QStringLiteral("alpha/beta = ") + FormatNumber(bio.abLate, "##.0"), plot.gLateColor, font});
  }
  return legend;
}

// Curves and legend of the constant dose per fraction and constant total
// dose plots; the TDF model has one black curve and names its model in
// tdfFont.
void AddEffectCurves(PlotData &data, const PlotInput &in, const EffectCurves &curves, Modality type,
                     const PlotFont &tdfFont) {
  const PlotState &plot = in.plot;
  if (in.bio.model == kModelLQ) {
    if (plot.gPlotAcute) {
      PlotCurve c = Pen(plot.gAcuteColor, plot.gAcuteHeavy, plot.gAcuteDashed);
      c.points = curves.acute;
      data.curves.append(c);
    }
    if (plot.gPlotLate) {
      PlotCurve c = Pen(plot.gLateColor, plot.gLateHeavy, plot.gLateDashed);
      c.points = curves.late;
      data.curves.append(c);
    }
    if (plot.gPlotLegend && (plot.gPlotAcute || plot.gPlotLate))
      data.legends.append(EffectsLegend(in, type));
  } else if (in.bio.model == kModelTDF) {
    PlotCurve c = Pen(gBlackC, false, false);
    c.points = curves.acute;
    data.curves.append(c);
    if (plot.gPlotLegend) {
      PlotLegend legend;
      legend.xFraction = 0.5;
      legend.edge = PlotEdge::kTop;
      legend.dy = 40;
      legend.lines.append({QStringLiteral("Model = TDF"), gBlackC, tdfFont});
      data.legends.append(legend);
    }
  }
}

PlotData EffectsFrame(const PlotInput &in, const QString &title) {
  PlotData data;
  SetPlotText(data, in.plot);
  data.title = title;
  data.x = LinearXAxis(in.plot, kFractionsCaption, QStringLiteral("##"));
  return data;
}

// The linear BED axis from 0 to the automatic top, positions every
// 1/`steps` of it, labelled every `labelEvery` positions.
PlotAxis AutoBEDAxis(double largest, const PlotState &plot, const QString &caption, int steps, int labelEvery) {
  PlotAxis axis;
  axis.caption = caption;
  const double top = AutoTopHundreds(largest);
  axis.low = 0;
  axis.span = top;
  axis.ticks.reserve(steps + 1);
  const double fraction = 1.0 / steps;
  for (int j = 0; j <= steps; ++j) {
    const double v = j * fraction * top;
    PlotTick t;
    t.value = v;
    t.grid = plot.gPlotYmajor ? PlotGrid::kMajor : PlotGrid::kNone;
    t.tick = true;
    if (j % labelEvery == 0)
      t.label = FormatNumber(v, "###.0");
    axis.ticks.append(t);
  }
  return axis;
}

// The repopulation line of the constant effects legend. Without the generic
// rate the line names the rate the corrections take from α and Tpot.
QString RepopulationLine(const RegimenClass &work, const Biology &bio) {
  const QString tk = QStringLiteral(" Gy/day, Tk = ") + FormatNumber(work.Tk, "##.0") + QStringLiteral(" days");
  if (bio.genericProlif)
    return QStringLiteral("Repopulation settings: k = ") + FormatNumber(work.k, "##.00") + tk;
  const double at = work.Alpha * work.Tpot;
  const double rate = at > 0 ? Finite(std::log(2.0) / at) : 0.0;
  return QStringLiteral("Repopulation settings: k = ln 2/(alpha Tpot) = ") + FormatNumber(rate, "##.00") + tk +
         QStringLiteral(", Tpot = ") + FormatNumber(work.Tpot, "##.0") + QStringLiteral(" days");
}

// One block of the constant effects legend: the late block describes the
// late curves (acute effects held), the acute block the acute curves.
PlotLegend ConstEffectsBlock(const PlotInput &in, const RegimenClass &work, bool lateBlock) {
  const PlotState &plot = in.plot;
  const Biology &bio = in.bio;
  const PlotFont bold{PlotTextSize::kLabel, true, {}};
  const PlotFont regular{PlotTextSize::kLabel, false, {}};
  const QString acuteModel = QStringLiteral("Acute model = ") + ModelText(work.type, true, bio);
  const QString lateModel = QStringLiteral("Late model = ") + ModelText(work.type, false, bio);

  PlotLegend block;
  block.xFraction = 0.1;
  if (lateBlock) {
    block.edge = PlotEdge::kTop;
    block.dy = 4;
    block.dyLines = 1;
  } else {
    block.edge = PlotEdge::kBottom;
    block.dy = 0;
    block.dyLines = -5;
  }
  block.lines.append({lateBlock ? lateModel : acuteModel, gBlackC, bold});
  block.lines.append({lateBlock ? acuteModel : lateModel, gBlackC, bold});
  block.lines.append({lateBlock ? QStringLiteral("Late reactions for constant acute effects")
                                : QStringLiteral("Acute effects for constant late reactions"),
                      gBlackC, bold});
  if (bio.inclProlif)
    block.lines.append({RepopulationLine(work, bio), gBlackC, regular});
  // The plan's totals are TDF values under the TDF model: no BED to hold.
  const bool bed = bio.model == kModelLQ;
  if (lateBlock) {
    if (bed)
      block.lines.append({QStringLiteral("Acute BED = constant for all fractionations ") +
                              FormatNumber(in.acuteBED, "###.0") + QStringLiteral(" Gy<sub>") +
                              FormatForSubscript(bio.abAcute) + QStringLiteral("</sub>"),
                          gBlackC, regular});
    block.lines.append(
        {QStringLiteral("Late alpha/beta = ") + FormatNumber(bio.abLate, "##.0"), plot.gLateColor, regular});
  } else {
    if (bed)
      block.lines.append({QStringLiteral("Late BED = constant for all fractionations ") +
                              FormatNumber(in.lateBED, "###.0") + QStringLiteral(" Gy<sub>") +
                              FormatForSubscript(bio.abLate) + QStringLiteral("</sub>"),
                          gBlackC, regular});
    block.lines.append(
        {QStringLiteral("Acute alpha/beta = ") + FormatNumber(bio.abAcute, "##.0"), plot.gAcuteColor, regular});
  }
  return block;
}

} // namespace

double PrescribedTotalDose(const RegimenClass &course) {
  // A permanent implant has no dose per fraction: its total is the dose its
  // initial rate gives.
  if (course.type == kPerm)
    return Finite(course.totalDose);
  return Finite(GetNumFractions(course) * course.RxFrac);
}

PlotAxis TenthsBEDAxis(double largest, const PlotState &plot, const QString &caption) {
  if (!plot.gPlotAutoY)
    return ManualYAxis(plot, caption, QStringLiteral("###.0"));
  return AutoBEDAxis(largest, plot, caption, 10, 1);
}

PlotAxis TwentiethsBEDAxis(double largest, const PlotState &plot, const QString &caption) {
  if (!plot.gPlotAutoY)
    return ManualYAxis(plot, caption, QStringLiteral("###.0"));
  return AutoBEDAxis(largest, plot, caption, 20, 2);
}

PlotData ComputeConstDosePerFracPlot(const PlotInput &in) {
  const RegimenClass *active = in.ActiveCourse();
  const double d0 = active ? GetDosePerFraction(*active) : 0.0;
  PlotData data =
      EffectsFrame(in, QStringLiteral("Dose/fraction = ") + FormatNumber(d0, "###.0") + QStringLiteral(" cGy"));
  // RxFrac, and the percentages with it, stay as copied: every N has the
  // course's dose per fraction.
  const EffectCurves curves =
      ComputeEffectCurves(in, [](RegimenClass &work, int n) { work.totalDose = n * work.RxFrac; });
  data.y = TenthsBEDAxis(curves.largest, in.plot, kBEDCaption);
  AddEffectCurves(data, in, curves, PlotWorkingCourse(in).type, PlotFont{PlotTextSize::kTitle, true, {}});
  return data;
}

PlotData ComputeConstTotalDosePlot(const PlotInput &in) {
  const RegimenClass *active = in.ActiveCourse();
  const double total = active ? PrescribedTotalDose(*active) : 0.0;
  PlotData data =
      EffectsFrame(in, QStringLiteral("Total Dose = ") + FormatNumber(total, "####.0") + QStringLiteral(" cGy"));
  // N counts from 1, so the division always has a divisor. The percentages
  // stay as copied: each fraction carries the course's ratio of calculation
  // point to prescription, once.
  const EffectCurves curves = ComputeEffectCurves(in, [total](RegimenClass &work, int n) {
    work.RxFrac = total / n;
    work.totalDose = n * GetDosePerFraction(work);
  });
  data.y = TenthsBEDAxis(curves.largest, in.plot, kBEDCaption);
  AddEffectCurves(data, in, curves, PlotWorkingCourse(in).type, PlotFont{PlotTextSize::kLabel, false, {}});
  return data;
}

PlotData ComputeConstEffectsPlot(const PlotInput &in) {
  const PlotState &plot = in.plot;
  const Biology &bio = in.bio;
  PlotData data = EffectsFrame(in, QString()); // the legend carries the titles
  // Each curve holds one effect's BED at the plan's total, which the TDF
  // model does not give: no curve, no unit, and a line that says why.
  const bool lq = bio.model == kModelLQ;
  if (!lq)
    data.note = QStringLiteral("No curves under the TDF model: they hold a BED constant, which needs the LQ model");
  if (lq && plot.gPlotLate)
    data.captionNotes.append(
        {QStringLiteral("Gy(") + FormatNumber(bio.abLate, "##.0") + QStringLiteral(")"), plot.gLateColor, true});
  if (lq && plot.gPlotAcute)
    data.captionNotes.append(
        {QStringLiteral("Gy(") + FormatNumber(bio.abAcute, "##.0") + QStringLiteral(")"), plot.gAcuteColor, false});

  RegimenClass work = PlotWorkingCourse(in);
  const double factor = plot.gPlotLateFactor;
  const QList<int> counts = lq ? CurveFractions(plot) : QList<int>();
  QList<QPointF> lateCurve, lateReduced, acuteCurve, acuteReduced;
  QList<double> acuteDpF, lateDpF;
  double largest = 0; // the axis never starts below 0
  auto withDpF = [&work](int n, double dpf) {
    work.RxFrac = dpf;
    work.totalDose = n * dpf;
  };
  for (int n : counts) {
    SetWorkingFractions(work, n, in);
    // Acute held at the plan's total: the late BED it gives, and at F times
    // the dose per fraction.
    const double a = EffectDpF(work, in.acuteBED, true, bio);
    acuteDpF.append(a);
    withDpF(n, a);
    const double late = EffectBED(work, false, bio);
    withDpF(n, factor * work.RxFrac);
    const double lateR = EffectBED(work, false, bio);
    // Late held: the acute BED.
    const double l = EffectDpF(work, in.lateBED, false, bio);
    lateDpF.append(l);
    withDpF(n, l);
    const double acute = EffectBED(work, true, bio);
    withDpF(n, factor * work.RxFrac);
    const double acuteR = EffectBED(work, true, bio);

    lateCurve.append(QPointF(n, late));
    lateReduced.append(QPointF(n, lateR));
    acuteCurve.append(QPointF(n, acute));
    acuteReduced.append(QPointF(n, acuteR));
    largest = std::max({largest, late, lateR, acute, acuteR});
  }
  data.y = TwentiethsBEDAxis(largest, plot, kBEDCaption);

  if (bio.model == kModelLQ) {
    // Vertices at the nearest whole pixels; each label is drawn as its point
    // is reached, in the colour of the effect its dose per fraction holds
    // constant. The late curves go on with the dash phase the acute curves
    // left.
    auto curve = [&data](const QColor &color, bool heavy, bool dashed, const QList<QPointF> &points, bool late) {
      PlotCurve c = Pen(color, heavy, dashed);
      c.points = points;
      c.roundVertices = true;
      c.continuePhase = late;
      data.curves.append(c);
      return &data.curves.last();
    };
    auto addLabels = [&plot](PlotCurve *c, const QList<double> &dpf, const QColor &color) {
      if (!plot.gPlotDpF)
        return;
      c->pointLabels.reserve(c->points.size());
      for (qsizetype i = 0; i < c->points.size(); ++i) {
        PlotLabel label;
        label.at = c->points[i];
        label.dy = -40;
        label.text = FormatNumber(dpf[i], "####");
        label.color = color;
        label.font = PlotFont{PlotTextSize::kLabel, false, {}};
        label.align = PlotLabel::Align::kRotatedUp;
        c->pointLabels.append(label);
      }
    };
    if (plot.gPlotAcute && plot.gPlotDRF)
      curve(plot.gAcute2Color, plot.gAcute2Heavy, plot.gAcute2Dashed, acuteReduced, false);
    if (plot.gPlotAcute)
      addLabels(curve(plot.gAcuteColor, plot.gAcuteHeavy, plot.gAcuteDashed, acuteCurve, false), lateDpF,
                plot.gLateColor);
    if (plot.gPlotLate && plot.gPlotDRF)
      curve(plot.gLate2Color, plot.gLate2Heavy, plot.gLate2Dashed, lateReduced, true);
    if (plot.gPlotLate)
      addLabels(curve(plot.gLateColor, plot.gLateHeavy, plot.gLateDashed, lateCurve, true), acuteDpF, plot.gAcuteColor);
  }

  if (plot.gPlotLegend) {
    if (plot.gPlotLate)
      data.legends.append(ConstEffectsBlock(in, work, true));
    if (plot.gPlotAcute)
      data.legends.append(ConstEffectsBlock(in, work, false));
  }
  return data;
}
