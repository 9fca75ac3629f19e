#include "plot/isobedplots.h"

#include "model/dose.h"
#include "plan/plotpart.h"
#include "platform/numberformat.h"
#include "plot/plothelpers.h"
#include "state/globals.h"
#include "state/textcolor.h"

#include <algorithm>

namespace {

const QString kFractionsCaption = QStringLiteral("Number of Fractions");
const QString kDosePerFractionCaption = QStringLiteral("Dose per Fraction (cGy)");

// The frame's common part: text, title, the X axis over the numbers of
// fractions.
PlotData IsoBEDFrame(const PlotInput &in, const QString &title) {
  PlotData data;
  SetPlotText(data, in.plot);
  data.title = title;
  data.x = LinearXAxis(in.plot, kFractionsCaption, QStringLiteral("##"));
  return data;
}

// "Acute BED = 72.00 Gy<sub>10</sub>", with "?" in front of a negative total.
QString BEDLine(bool acute, double bed, double ab) {
  QString s = (bed < 0 ? QStringLiteral("?") : QString()) +
              (acute ? QStringLiteral("Acute BED = ") : QStringLiteral("Late BED = ")) +
              FormatNumber(bed, QStringLiteral("-####.00")) + QStringLiteral(" Gy<sub>") + FormatForSubscript(ab) +
              QStringLiteral("</sub>");
  return s;
}

QString TDFLine(double tdf) {
  QString s = QStringLiteral("TDF = ") + FormatNumber(tdf, QStringLiteral("-####.00")) +
              (tdf < 0 ? QStringLiteral("?") : QString());
  return s;
}

// The legend of the two single-course plots: first baseline 40 pixels below
// the plot's top, a quarter of the plot's width left of its centre.
PlotLegend QuarterLegend() {
  PlotLegend legend;
  legend.xFraction = 0.25;
  legend.dy = 40;
  return legend;
}

PlotCurve BlackCurve() {
  PlotCurve c;
  c.color = gBlackC;
  return c;
}

} // namespace

PlotData ComputeESCPlot(const PlotInput &in) {
  const PlotState &plot = in.plot;
  const Biology &bio = in.bio;
  PlotData data = IsoBEDFrame(in, QStringLiteral("Single Courses Equivalent to IMR"));

  RegimenClass w = PlotWorkingCourse(in);
  const QList<int> counts = PlotFractionCounts(plot);
  PlotCurve acute = StyledCurve(plot.gAcuteColor, plot.gAcuteHeavy, plot.gAcuteDashed, in.acuteEffects);
  PlotCurve late = StyledCurve(plot.gLateColor, plot.gLateHeavy, plot.gLateDashed, !in.acuteEffects);
  acute.points.reserve(counts.size());
  late.points.reserve(counts.size());
  double largestAcute = -1, largestLate = -1;
  const double dtAcute = GetDTDose(true, bio), dtLate = GetDTDose(false, bio);
  for (int n : counts) {
    SetWorkingFractions(w, n, in);
    w.RxFrac = CalcPlotDpF(w, in.acuteBED, w.AcutePC, w.Alpha, bio.abAcute, bio.LQMode(true), dtAcute, bio.DTk(true),
                           true, bio);
    acute.points.append({static_cast<double>(n), w.RxFrac});
    largestAcute = std::max(largestAcute, w.RxFrac);
    w.RxFrac = CalcPlotDpF(w, in.lateBED, w.LateRC, w.Alpha, bio.abLate, bio.LQMode(false), dtLate, bio.DTk(false),
                           false, bio);
    late.points.append({static_cast<double>(n), w.RxFrac});
    largestLate = std::max(largestLate, w.RxFrac);
  }
  data.y = HundredsYAxis(std::max(largestAcute, largestLate), plot, kDosePerFractionCaption, QStringLiteral("###"));

  PlotLegend legend = QuarterLegend();
  if (bio.model == kModelLQ) {
    if (plot.gPlotAcute)
      data.curves.append(acute);
    if (plot.gPlotLate)
      data.curves.append(late);
    if (plot.gPlotAcute) {
      QString model = QStringLiteral("Model = ") + GetPlotModality(w.type, bio.abAcute, dtAcute, true, bio);
      legend.lines.append({model, plot.gAcuteColor});
      legend.lines.append({BEDLine(true, in.acuteBED, bio.abAcute), plot.gAcuteColor});
    }
    legend.lines.append({QString(), gBlackC});
    if (plot.gPlotLate) {
      QString model = QStringLiteral("Model = ") + GetPlotModality(w.type, bio.abLate, dtLate, false, bio);
      legend.lines.append({model, plot.gLateColor});
      legend.lines.append({BEDLine(false, in.lateBED, bio.abLate), plot.gLateColor});
    }
  } else if (bio.model == kModelTDF) {
    PlotCurve tdf = BlackCurve();
    tdf.points = acute.points;
    data.curves.append(tdf);
    QString model = QStringLiteral("Model = ") + GetPlotModality(kSRS, 0, 0, false, bio);
    legend.lines.append({model, gBlackC});
    legend.lines.append({TDFLine(in.TDF), gBlackC});
  }
  if (plot.gPlotLegend && !legend.lines.isEmpty())
    data.legends.append(legend);
  return data;
}

PlotData ComputeBEDPlot(const PlotInput &in) {
  const PlotState &plot = in.plot;
  const Biology &bio = in.bio;
  PlotData data = IsoBEDFrame(in, QStringLiteral("Family of Equivalent BED Curves"));
  data.axisLinesOverCurves = true;

  RegimenClass w = PlotWorkingCourse(in);
  const bool a = in.acuteEffects;
  const double ab = bio.AB(a), dt = GetDTDose(a, bio), dtk = bio.DTk(a);
  const LQMode mode = bio.LQMode(a);

  constexpr int kCurves = 10;
  const QList<int> counts = PlotFractionCounts(plot);
  QList<PlotCurve> curves(kCurves);
  for (int i = 0; i < kCurves; ++i) {
    PlotCurve &c = curves[i];
    c.color = plot.gBEDColor[i];
    c.penWidth = plot.gBEDHeavy[i] ? 3 : 1;
    c.penHeight = 1; // only the width follows the heavy switch here
    c.offset = plot.gBEDHeavy[i] ? 1 : 0;
    c.dashed = plot.gBEDDashed[i];
    c.points.reserve(counts.size());
  }
  double largest = 0;
  for (int n : counts) {
    SetWorkingFractions(w, n, in);
    for (int i = 0; i < kCurves; ++i) {
      const double value = 20.0 * (i + 1);
      w.RxFrac = CalcPlotDpF(w, value, w.GetPC(a), w.Alpha, ab, mode, dt, dtk, a, bio);
      curves[i].points.append({static_cast<double>(n), w.RxFrac});
      largest = std::max(largest, w.RxFrac);
    }
  }
  data.y = HundredsYAxis(largest, plot, kDosePerFractionCaption, QStringLiteral("###"));
  data.curves = curves;

  // Each curve's value is written on it, staggered along the family: curve i
  // at the point before N = first + K + 3i, K a tenth of the X range, when
  // that N is plotted and not the first one.
  const PlotXRange range = BoundedXRange(plot);
  const int k = (range.last - range.first) / 10;
  if (!counts.isEmpty()) {
    for (int i = 0; i < kCurves; ++i) {
      const long long n = static_cast<long long>(range.first) + k + 3LL * i;
      const long long index = n - counts.front();
      if (index < 1 || index >= counts.size())
        continue;
      PlotLabel label;
      label.at = curves[i].points[static_cast<qsizetype>(index - 1)];
      label.text = FormatNumber(20.0 * (i + 1), QStringLiteral("###"));
      label.color = plot.gBEDColor[i];
      label.font = {PlotTextSize::kLabel, true, {}};
      label.align = PlotLabel::Align::kCentred;
      data.labels.append(label);
    }
  }

  PlotLegend legend;
  legend.xFraction = 0.5;
  legend.centreFirstLine = true;
  legend.dy = 20;
  legend.dyTitleAscents = 1;
  if (bio.model == kModelLQ) {
    QString model = QStringLiteral("Model = ") + GetPlotModality(w.type, ab, dt, a, bio);
    QString unit = QStringLiteral("BED Gy<sub>") + FormatForSubscript(ab) + QStringLiteral("</sub>");
    legend.lines = {{model, gBlackC}, {QString(), gBlackC}, {unit, gBlackC}};
  } else if (bio.model == kModelTDF) {
    legend.lines = {{QStringLiteral("Model = TDF"), gBlackC}};
  }
  if (plot.gPlotLegend && !legend.lines.isEmpty())
    data.legends.append(legend);
  return data;
}

PlotData ComputeESCLQLPlot(const PlotInput &in) {
  const PlotState &plot = in.plot;
  const Biology &bio = in.bio;
  PlotData data = IsoBEDFrame(in, QStringLiteral("Single Course Equivalents: LQ vs LQL"));

  RegimenClass w = PlotWorkingCourse(in);
  const bool a = in.acuteEffects;
  const double target = a ? in.acuteBED : in.lateBED;
  const double ab = bio.AB(a), dt = GetDTDose(a, bio), dtk = bio.DTk(a);
  const LQMode mode = bio.LQMode(a);

  const QList<int> counts = PlotFractionCounts(plot);
  PlotCurve lql = StyledCurve(plot.gAcuteColor, plot.gAcuteHeavy, plot.gAcuteDashed, in.acuteEffects);
  PlotCurve lq = StyledCurve(plot.gLateColor, plot.gLateHeavy, plot.gLateDashed, !in.acuteEffects);
  lql.points.reserve(counts.size());
  lq.points.reserve(counts.size());
  double largestLQL = -1, largestLQ = -1;
  for (int n : counts) {
    SetWorkingFractions(w, n, in);
    const double correction = w.GetPC(a);
    w.RxFrac = CalcSBRTDosePerFraction(w, target, correction, w.Alpha, ab, mode, dt, dtk, a, bio);
    lql.points.append({static_cast<double>(n), w.RxFrac});
    largestLQL = std::max(largestLQL, w.RxFrac);
    w.RxFrac = CalcEBRTDosePerFraction(w, target, correction, ab, bio);
    lq.points.append({static_cast<double>(n), w.RxFrac});
    largestLQ = std::max(largestLQ, w.RxFrac);
  }
  data.y = HundredsYAxis(std::max(largestLQL, largestLQ), plot, kDosePerFractionCaption, QStringLiteral("###"));

  PlotLegend legend = QuarterLegend();
  if (bio.model == kModelLQ) {
    if (plot.gPlotAcute)
      data.curves.append(lql);
    if (plot.gPlotLate)
      data.curves.append(lq);
    QString model = QStringLiteral("Model = ") + GetPlotModality(w.type, ab, dt, a, bio);
    legend.lines = {{model, plot.gAcuteColor}, {BEDLine(a, target, ab), plot.gAcuteColor}};
  } else if (bio.model == kModelTDF) {
    PlotCurve tdf = BlackCurve();
    tdf.points = lql.points;
    data.curves.append(tdf);
    QString model = QStringLiteral("Model = ") + GetPlotModality(w.type, ab, dt, a, bio);
    legend.lines = {{model, gBlackC}, {TDFLine(in.TDF), gBlackC}};
  }
  if (plot.gPlotLegend && !legend.lines.isEmpty())
    data.legends.append(legend);
  return data;
}
