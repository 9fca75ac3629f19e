// The dose-response, log-log and reciprocal isoeffect and NTCP plots, and the
// background picture behind them.

#include "plot/responseplots.h"

#include "model/dose.h"
#include "plan/normaltissue.h"
#include "plan/plotpart.h"
#include "platform/numberformat.h"
#include "plot/plotcurves.h"
#include "plot/plotgeometry.h"
#include "plot/plothelpers.h"
#include "state/globals.h"
#include "state/textcolor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

PlotCurve Pen(const QColor &color, bool heavy, bool dashed) {
  PlotCurve c;
  c.color = color;
  c.penWidth = heavy ? 3 : 1;
  c.offset = heavy ? 1 : 0;
  c.dashed = dashed;
  return c;
}

// A value a logarithmic axis can place; NaN (a break in the curve) for 0, a
// negative value and one that is not finite.
double LogValue(double v) { return std::isfinite(v) && v > 0 ? v : kNaN; }
double FiniteValue(double v) { return std::isfinite(v) ? v : kNaN; }

int Decades(int count) { return std::clamp(count, 0, kMaxPlotDecades); }

// The ticks between decades: every tenth for a few decades, every fifth for
// more.
int DecadeStep(int decades) { return decades <= 5 ? 1 : 2; }

const RegimenClass &ActiveOrDefault(const PlotInput &in) {
  static const RegimenClass kDefault;
  const RegimenClass *active = in.ActiveCourse();
  return active ? *active : kDefault;
}

// The stored curves, sixteen of them whatever the settings hold.
QList<IsoEffectClass> StoredCurves(const PlotState &plot) {
  QList<IsoEffectClass> curves = plot.gIsoEffectPlotData;
  if (curves.size() > kNumIsoEffectCurves)
    curves.resize(kNumIsoEffectCurves);
  while (curves.size() < kNumIsoEffectCurves)
    curves.append(IsoEffectClass());
  return curves;
}

// A curve whose α/β is 0 (never filled, or taken from a plan without one)
// has no isoeffect dose to divide out.
bool Drawable(const IsoEffectClass &c) { return c.enable && c.abRatio != 0 && std::isfinite(c.abRatio); }

// The frame of the plots drawn over the background picture.
PlotData PictureFrame(const PlotInput &in, PlotKind kind) {
  PlotData data;
  SetPlotText(data, in.plot);
  if (const PlotKindInfo *info = PlotKindOf(kind)) {
    data.title = info->title;
    data.x.caption = info->xCaption;
    data.y.caption = info->yCaption;
  }
  data.picture = BackgroundPicture(in.plot);
  return data;
}

// A logarithmic axis of `decades` decades below top, its ticks at every
// tenth (or fifth) of each decade, a label and major grid line at each
// decade's top and minor grid lines between.
PlotAxis LogAxis(const QString &caption, double top, int typedDecades, bool majorGrid, bool minorGrid,
                 QString (*label)(double)) {
  PlotAxis axis;
  axis.caption = caption;
  axis.scale = PlotAxisScale::kLog;
  axis.logTop = top;
  const int decades = Decades(typedDecades);
  axis.decades = std::max(decades, 1);
  const int step = DecadeStep(decades);
  double T = top;
  for (int g = 1; g <= decades; ++g) {
    for (int j = 10; j >= 2; j -= step) {
      PlotTick t;
      t.value = T * (j * 0.1);
      t.tick = true;
      if (j == 10) {
        t.label = label(t.value);
        t.grid = majorGrid ? PlotGrid::kMajor : PlotGrid::kNone;
      } else {
        t.grid = minorGrid ? PlotGrid::kMinor : PlotGrid::kNone;
      }
      axis.ticks.append(t);
    }
    T = T * 0.1;
  }
  return axis;
}

// ---- Single fraction dose-response ----

struct LiveValues {
  double alpha = 0, ab = 0, beta = 0, DT = 0, k = 0, gamma = 0, D0 = 0, n = 0, Dq = 0;
};

LiveValues Live(const PlotInput &in) {
  const bool acute = in.acuteEffects;
  const Biology &bio = in.bio;
  LiveValues v;
  v.alpha = ActiveOrDefault(in).Alpha;
  v.ab = bio.AB(acute);
  v.beta = v.ab != 0 ? v.alpha / v.ab : 0.0;
  v.DT = GetDTDose(acute, bio);
  v.k = bio.DTk(acute);
  v.gamma = CalcGamma(v.alpha, v.ab, v.DT, v.k, acute, bio);
  v.D0 = CalcD0(v.alpha, v.ab, v.DT, v.k, acute, v.n, bio);
  v.Dq = CalcDQ(v.D0, v.n);
  return v;
}

// The fields both isoeffect plots take from the live plan.
void SetLiveBiology(IsoEffectClass &c, const PlotInput &in, double alpha) {
  const bool acute = in.acuteEffects;
  const Biology &bio = in.bio;
  c.courseNum = in.activeCourse;
  c.BED = acute ? in.acuteBED : in.lateBED;
  c.alpha = alpha;
  c.abRatio = bio.AB(acute);
  c.DT = GetDTDose(acute, bio);
  c.DTk = bio.DTk(acute);
  c.gaRatio = CalcGammaOverAlpha(c.abRatio, c.DT, c.DTk, acute, bio);
  c.RBE = ActiveOrDefault(in).RBE;
  c.RE1 = c.abRatio != 0 ? c.RBE + c.DT / c.abRatio : c.RBE;
  const PlotState &plot = in.plot;
  c.lateColor = plot.gLateColor;
  c.acuteColor = plot.gAcuteColor;
  c.plotLQ = plot.gPlotLQ;
  c.plotLQL = plot.gPlotLQL;
  c.acuteHeavy = plot.gAcuteHeavy;
  c.lateHeavy = plot.gLateHeavy;
  c.acuteDashed = plot.gAcuteDashed;
  c.lateDashed = plot.gLateDashed;
}

// The five survival curves of one stored curve; doses every 0.5 Gy over the
// X range.
void AddSurvivalCurves(PlotData &data, const IsoEffectClass &c, const PlotXRange &range) {
  const double a = c.alpha, b = c.beta, rbe = c.RBE, DT = c.DT, g = c.gamma, n = c.n;
  struct Term {
    bool on;
    PlotCurve curve;
  };
  Term terms[5] = {{c.plotLQ, Pen(c.lateColor, c.lateHeavy, c.lateDashed)},
                   {c.plotLQLX, Pen(c.acute2Color, c.acute2Heavy, c.acute2Dashed)},
                   {c.plotLQL, Pen(c.acuteColor, c.acuteHeavy, c.acuteDashed)},
                   {c.plotAlpha, Pen(c.alphaColor, c.alphaHeavy, c.alphaDashed)},
                   {c.plotBeta, Pen(c.betaColor, c.betaHeavy, c.betaDashed)}};
  const int samples = range.last < range.first ? 0 : 2 * (range.last - range.first) + 1;
  for (Term &t : terms)
    if (t.on)
      t.curve.points.reserve(samples);
  for (int j = 0; j < samples; ++j) {
    const double D = range.first + 0.5 * j;
    const double lq = std::exp(-(a * rbe * D + b * D * D));
    const double lql = D < DT ? lq : std::exp(-(a * rbe * DT + b * DT * DT + g * (D - DT)));
    const double S[5] = {lq, n * std::exp(-g * D), lql, std::exp(-a * rbe * D), std::exp(-b * D * D)};
    for (int i = 0; i < 5; ++i)
      if (terms[i].on)
        terms[i].curve.points.append(QPointF(D, LogValue(S[i])));
  }
  for (Term &t : terms)
    if (t.on)
      data.curves.append(t.curve);
}

// One position per whole Gy, each with its tick; labels counted from the
// left end.
PlotAxis DoseXAxis(const PlotState &plot, const QString &caption) {
  PlotAxis axis;
  axis.caption = caption;
  const PlotXRange r = BoundedXRange(plot);
  axis.low = r.first;
  axis.span = r.last > r.first ? r.last - r.first : 1;
  const int incr = plot.gPlotXmajorIncr;
  for (int i = 0; i < r.Count(); ++i) {
    PlotTick t;
    t.value = r.first + i;
    t.grid = plot.gPlotXmajor ? PlotGrid::kMajor : PlotGrid::kNone;
    t.tick = true;
    if ((incr == 0 ? i : i % incr) == 0)
      t.label = FormatNumber(t.value, "##.0");
    axis.ticks.append(t);
  }
  return axis;
}

// A decade of the isoeffect axes, written as its value: with one decimal
// down to 0.1, in scientific notation below it, where one decimal would
// write 0.0 for every decade.
QString DecadeLabel(double v) {
  return std::abs(v) >= 0.1 * (1 - 1e-9) ? FormatNumber(v, "-###.0") : FormatNumber(v, "-##.0e");
}

QString SurvivalLabel(double v) { return v == 1 ? FormatNumber(v, "-##.0") : FormatNumber(v, "-##.0e"); }

PlotLegend SurvivalLegend(const PlotInput &in, const LiveValues &v) {
  const PlotState &plot = in.plot;
  const PlotFont bold{PlotTextSize::kTitle, true, {}};
  const PlotFont regular{PlotTextSize::kTitle, false, {}};
  PlotLegend legend;
  legend.xFraction = 0;
  legend.dx = 32;
  legend.edge = PlotEdge::kBottom;
  legend.dy = 0;
  legend.dyLines = -7;
  // Each model line in the colour of its curve: the LQ-L curve is drawn in
  // the acute style, the LQ curve in the late style, whatever the course's
  // own model.
  legend.lines.append({QStringLiteral("Model = LQ<sub>") + FormatForSubscript(v.ab) + QStringLiteral("</sub>-L<sub>") +
                           FormatForSubscript(v.DT) + QStringLiteral("</sub>"),
                       plot.gAcuteColor, bold});
  legend.lines.append({QStringLiteral("Model = LQ"), plot.gLateColor, bold});
  // Greek letters where the symbol font is installed, their Latin names
  // otherwise.
  const QString symbol = FontFamilyAvailable(QStringLiteral("Symbol"));
  if (!symbol.isEmpty())
    legend.lines.append({QStringLiteral("α/β = ") + FormatNumber(v.alpha, "##.000") + QStringLiteral("/") +
                             FormatNumber(v.beta, "##.000") + QStringLiteral(" = ") + FormatNumber(v.ab, "##.000"),
                         gBlackC, PlotFont{PlotTextSize::kTitle, false, symbol}});
  else
    legend.lines.append({QStringLiteral("a/b = ") + FormatNumber(v.alpha, "###.000") + QStringLiteral("/") +
                             FormatNumber(v.beta, "##.000") + QStringLiteral(" = ") + FormatNumber(v.ab, "##.000"),
                         gBlackC, regular});
  legend.lines.append(
      {QStringLiteral("D<sub>0</sub> = ") + FormatNumber(v.D0, "###.00") + QStringLiteral(" Gy"), gBlackC, regular});
  legend.lines.append(
      {QStringLiteral("D<sub>q</sub> = ") + FormatNumber(v.Dq, "###.00") + QStringLiteral(" Gy"), gBlackC, regular});
  legend.lines.append(
      {QStringLiteral("D<sub>T</sub> = ") + FormatNumber(v.DT, "###.00") + QStringLiteral(" Gy"), gBlackC, regular});
  legend.lines.append({QStringLiteral("n = ") + FormatNumber(v.n, "##.00"), gBlackC, regular});
  return legend;
}

// ---- Log-log isoeffect ----

// The LQ and LQ-L curves of one stored curve: the total dose at the curve's
// BED against the dose per fraction, 18 samples a decade. A segment is drawn
// into every sample of at least one fraction.
void AddIsoEffectCurves(PlotData &data, const IsoEffectClass &c, double dpfTop, int decades, bool legend) {
  PlotCurve lq = Pen(c.lateColor, c.lateHeavy, c.lateDashed);
  PlotCurve lql = Pen(c.acuteColor, c.acuteHeavy, c.acuteDashed);
  // Index of the last sample each curve holds, to join into the next one.
  int lqLast = -2, lqlLast = -2;
  auto join = [](PlotCurve &curve, int &last, int i, const QPointF &previous, const QPointF &current) {
    if (last != i - 1) {
      if (!curve.points.isEmpty())
        curve.points.append(QPointF(kNaN, kNaN));
      curve.points.append(previous);
    }
    curve.points.append(current);
    last = i;
  };
  bool labelled = false;
  QPointF prevLQ, prevLQL;
  int i = 0;
  double T = dpfTop;
  for (int j = 1; j <= decades; ++j) {
    // The running sum, as added in double precision, gives 18 samples.
    for (double f = 1.0; f >= 0.1; f += -0.05, ++i) {
      const double d = T * f;
      const double tdLQ = c.BED / (c.RBE + d / c.abRatio);
      const double nLQ = tdLQ / d;
      double tdLQL = tdLQ, nLQL = nLQ;
      if (d >= c.DT) {
        nLQL = c.BED / (c.DT * c.RE1 + c.gaRatio * (d - c.DT));
        tdLQL = nLQL * d;
      }
      const QPointF pLQ(d, LogValue(tdLQ)), pLQL(d, LogValue(tdLQL));
      if (i > 0) {
        if (c.plotLQ && nLQ >= 1) {
          join(lq, lqLast, i, prevLQ, pLQ);
          if (legend && !labelled) {
            labelled = true;
            PlotLabel label;
            label.at = prevLQ;
            label.dx = -8;
            label.dyLines = 1;
            label.text = FormatNumber(c.abRatio, "##.0");
            label.color = c.lateColor;
            label.font = PlotFont{PlotTextSize::kLabel, false, {}};
            label.align = PlotLabel::Align::kRight;
            data.labels.append(label);
          }
        }
        if (c.plotLQL && nLQL >= 1)
          join(lql, lqlLast, i, prevLQL, pLQL);
      }
      prevLQ = pLQ;
      prevLQL = pLQL;
    }
    T = T * 0.1;
  }
  if (!lq.points.isEmpty())
    data.curves.append(lq);
  if (!lql.points.isEmpty())
    data.curves.append(lql);
}

// ---- NTCP ----

// Positions every whole X unit from first to last (at most kMaxPlotXSpan of
// them past the first), major every majorStep positions and labelled every
// labelStep positions, counted from the first.
PlotAxis NTCPXAxis(const PlotState &plot, const QString &caption, double first, double last, int majorStep,
                   int labelStep) {
  PlotAxis axis;
  axis.caption = caption;
  axis.low = first;
  const double span = last - first;
  axis.span = span > 0 ? span : 1;
  if (!(last >= first))
    return axis;
  const int count = static_cast<int>(std::min(std::floor(span), double(kMaxPlotXSpan))) + 1;
  for (int i = 0; i < count; ++i) {
    PlotTick t;
    t.value = first + i;
    if ((majorStep == 0 ? i : i % majorStep) == 0) {
      t.grid = plot.gPlotXmajor ? PlotGrid::kMajor : PlotGrid::kNone;
      t.tick = true;
      if ((labelStep == 0 ? i : i % labelStep) == 0)
        t.label = FormatNumber(t.value, "###.0");
    } else {
      if (!plot.gPlotXminor)
        continue;
      t.grid = PlotGrid::kMinor;
    }
    axis.ticks.append(t);
  }
  return axis;
}

// As many decimals as labels `step` apart need: the fewest that write the
// `count` steps of the axis as distinct labels, each within a hundredth of
// a step of its value (0.0005 takes 4: 0.0005, 0.0010, ...).
int StepDecimals(double step, int count) {
  if (!(step > 0) || !std::isfinite(step))
    return 3;
  for (int decimals = 0; decimals < 12; ++decimals) {
    const double unit = std::pow(10.0, -decimals);
    if (unit > step)
      continue;
    bool fits = true;
    for (int j = 1; j <= std::min(count, 50) && fits; ++j) {
      const double v = j * step;
      fits = std::abs(std::round(v / unit) * unit - v) <= 0.01 * step;
    }
    if (fits)
      return decimals;
  }
  return 12;
}

// Whether any point of the curves lies within both axes.
bool AnyPointWithin(const PlotData &data) {
  for (const PlotCurve &c : data.curves)
    for (const QPointF &p : c.points) {
      const double fx = AxisFraction(data.x, p.x()), fy = AxisFraction(data.y, p.y());
      if (fx >= 0 && fx <= 1 && fy >= 0 && fy <= 1)
        return true;
    }
  return false;
}

// The smallest multiple of 5 not below v.
double UpToFive(double v) { return std::ceil(v / 5) * 5; }

} // namespace

// ---- Background picture ----

std::optional<PlotPicture> BackgroundPicture(const PlotState &plot) {
  if (!plot.gPlotPic || plot.gBkgPicture.isNull())
    return std::nullopt;
  const bool destArea = std::isfinite(plot.gDestLeft) && std::isfinite(plot.gDestTop) && plot.gDestWidth > 0 &&
                        plot.gDestHeight > 0 && std::isfinite(plot.gDestWidth) && std::isfinite(plot.gDestHeight);
  if (plot.gSrcWidth <= 0 || plot.gSrcHeight <= 0 || !destArea)
    return std::nullopt;
  PlotPicture p;
  p.image = plot.gBkgPicture;
  p.source = QRect(plot.gSrcLeft, plot.gSrcTop, plot.gSrcWidth, plot.gSrcHeight);
  p.destLeft = plot.gDestLeft;
  p.destTop = plot.gDestTop;
  p.destWidth = plot.gDestWidth;
  p.destHeight = plot.gDestHeight;
  return p;
}

QRect PictureDestination(const PlotPicture &picture, const QRect &plotRect) {
  // Whole pixels by truncation toward zero, kept within what a QRect holds.
  auto px = [](double v) {
    constexpr double kLimit = 1 << 24;
    return static_cast<int>(std::trunc(std::clamp(std::isfinite(v) ? v : 0.0, -kLimit, kLimit)));
  };
  return QRect(px(plotRect.left() + picture.destLeft * plotRect.width()),
               px(plotRect.top() + picture.destTop * plotRect.height()), px(picture.destWidth * plotRect.width()),
               px(picture.destHeight * plotRect.height()));
}

// ---- Stored curve 0 ----

QList<IsoEffectClass> SurvivalCurves(const PlotInput &in) {
  QList<IsoEffectClass> curves = StoredCurves(in.plot);
  const LiveValues v = Live(in);
  const PlotState &plot = in.plot;
  IsoEffectClass &c = curves[0];
  c.enable = true;
  SetLiveBiology(c, in, v.alpha);
  c.beta = v.beta;
  c.n = v.n;
  c.gamma = v.gamma;
  c.late2Color = plot.gLate2Color;
  c.acute2Color = plot.gAcute2Color;
  c.plotLQLX = plot.gPlotLQLX;
  c.plotAlpha = plot.gPlotAlpha;
  c.plotBeta = plot.gPlotBeta;
  c.acute2Heavy = plot.gAcute2Heavy;
  c.late2Heavy = plot.gLate2Heavy;
  c.acute2Dashed = plot.gAcute2Dashed;
  c.late2Dashed = plot.gLate2Dashed;
  c.alphaHeavy = plot.gBEDHeavy[4];
  c.alphaDashed = plot.gBEDDashed[4];
  c.alphaColor = plot.gBEDColor[4];
  c.betaHeavy = plot.gBEDHeavy[5];
  c.betaDashed = plot.gBEDDashed[5];
  c.betaColor = plot.gBEDColor[5];
  return curves;
}

QList<IsoEffectClass> IsoEffectCurves(const PlotInput &in) {
  QList<IsoEffectClass> curves = StoredCurves(in.plot);
  SetLiveBiology(curves[0], in, ActiveOrDefault(in).Alpha);
  return curves;
}

// ---- The plots ----

PlotData ComputeSurvivingFractionPlot(const PlotInput &in) {
  const PlotState &plot = in.plot;
  PlotData data = PictureFrame(in, kPlotSurvivingFraction);
  data.leftMarginAtTitleSize = true;
  data.axisLinesOverCurves = true;
  data.x = DoseXAxis(plot, data.x.caption);
  data.y = LogAxis(data.y.caption, plot.gPlotN ? 10.0 : 1.0, plot.gNumYLogs, plot.gPlotYmajor, plot.gPlotYminor,
                   &SurvivalLabel);

  if (plot.gPlotDataPoints) {
    // Every pair is a measured point, the first one too.
    const qsizetype pairs = std::min(plot.gXData.size(), plot.gYData.size());
    for (qsizetype i = 0; i < pairs; ++i) {
      const QPointF at(FiniteValue(plot.gXData[i] * 0.01), LogValue(plot.gYData[i]));
      if (std::isfinite(at.x()) && std::isfinite(at.y()))
        data.markers.append(PlotMarker{at, 7, gBlackC});
    }
  }

  const PlotXRange range = BoundedXRange(plot);
  for (const IsoEffectClass &c : SurvivalCurves(in))
    if (Drawable(c))
      AddSurvivalCurves(data, c, range);

  if (plot.gPlotLegend)
    data.legends.append(SurvivalLegend(in, Live(in)));
  return data;
}

PlotData ComputeIsoEffectPlot(const PlotInput &in) {
  const PlotState &plot = in.plot;
  PlotData data = PictureFrame(in, kPlotIsoEffect);
  data.leftMarginAtTitleSize = true;
  data.axisLinesOverCurves = true;
  const double dpfTop = CalcLogStart(plot.gIsoEffectDpFmax);
  const double tdTop = CalcLogStart(plot.gIsoEffectTDmax);
  const int xDecades = Decades(plot.gNumXLogs);
  data.x = LogAxis(data.x.caption, dpfTop, plot.gNumXLogs, plot.gPlotXmajor, plot.gPlotXminor, &DecadeLabel);
  data.x.reversed = true;
  data.y = LogAxis(data.y.caption, tdTop, plot.gNumYLogs, plot.gPlotYmajor, plot.gPlotYminor, &DecadeLabel);
  for (const IsoEffectClass &c : IsoEffectCurves(in))
    if (Drawable(c))
      AddIsoEffectCurves(data, c, dpfTop, xDecades, plot.gPlotLegend);
  return data;
}

PlotData ComputeRecipIsoEffectPlot(const PlotInput &in) {
  const PlotState &plot = in.plot;
  const Biology &bio = in.bio;
  const bool acute = in.acuteEffects;
  PlotData data = PictureFrame(in, kPlotRecipIsoEffect);
  data.title = QStringLiteral("Isoeffect Curves");
  data.leftMarginAtTitleSize = true;
  data.axisLinesOverCurves = true;
  data.x = LinearXAxis(plot, data.x.caption, QStringLiteral("##"));

  // The axis always starts at 0; its top is the reciprocal of the manual
  // range's span, one per Gy when that span is empty.
  const double span = plot.gPlotHiY - plot.gPlotLowY;
  const double top = span > 0 && std::isfinite(span) && std::isfinite(1.0 / span) ? 1.0 / span : 1.0;
  data.y.low = 0;
  data.y.span = top;
  const int divisions = std::min(plot.gPlotDivisions, kMaxPlotDivisions);
  const int decimals = divisions > 0 ? StepDecimals(top / divisions, divisions) : 3;
  const QString pattern = QStringLiteral("#.") + QString(decimals, QLatin1Char('0'));
  if (plot.gPlotDivisions >= 0) {
    for (int j = 0; j <= divisions; ++j) {
      PlotTick t;
      t.value = divisions == 0 ? 0.0 : j * (top / divisions);
      t.grid = plot.gPlotYmajor ? PlotGrid::kMajor : PlotGrid::kNone;
      t.tick = true;
      t.label = t.value > 0 ? FormatNumber(t.value, pattern) : QStringLiteral("0");
      data.y.ticks.append(t);
    }
  }

  const double ab = bio.AB(acute);
  const double DT = GetDTDose(acute, bio);
  const double ga = CalcGammaOverAlpha(ab, DT, bio.DTk(acute), acute, bio);
  const double rbe = ActiveOrDefault(in).RBE;
  const double bed = acute ? in.acuteBED : in.lateBED;
  // Without an α/β there is no isoeffect dose to divide out.
  if (ab == 0 || !std::isfinite(ab))
    return data;
  const double re1 = rbe + DT / ab;
  PlotCurve lq = Pen(plot.gLateColor, plot.gLateHeavy, plot.gLateDashed);
  PlotCurve lql = Pen(plot.gAcuteColor, plot.gAcuteHeavy, plot.gAcuteDashed);
  const PlotXRange r = BoundedXRange(plot);
  const int samples = r.last < r.first ? 0 : 2 * (r.last - r.first) + 1;
  for (int i = 0; i < samples; ++i) {
    const double d = r.first + 0.5 * i;
    const double tdLQ = bed / (rbe + d / ab);
    const double tdLQL = d >= DT ? bed / (DT * re1 + ga * (d - DT)) * d : tdLQ;
    lq.points.append(QPointF(d, FiniteValue(1.0 / tdLQ)));
    lql.points.append(QPointF(d, FiniteValue(1.0 / tdLQL)));
  }
  if (plot.gPlotLQ)
    data.curves.append(lq);
  if (plot.gPlotLQL)
    data.curves.append(lql);
  // An ordinary plan (1/TD of 0.014 and more) lies wholly above the
  // default axis: say so rather than show an empty grid.
  if (!data.curves.isEmpty() && !AnyPointWithin(data)) {
    QString topText = FormatNumber(top, pattern);
    while (topText.contains(QLatin1Char('.')) &&
           (topText.endsWith(QLatin1Char('0')) || topText.endsWith(QLatin1Char('.'))))
      topText.chop(1);
    data.note = QStringLiteral("No curve lies within the Y axis 0 – ") + topText +
                QStringLiteral(" Gy⁻¹: widen it in Plot Settings");
  }
  return data;
}

PlotData ComputeNTCPPlot(const PlotInput &in) {
  const PlotState &plot = in.plot;
  const RegimenClass *active = in.ActiveCourse();
  // No organ chosen, or the TDF model: no plot, and a line that says why.
  const bool organChosen = in.tdIndex >= 0 && static_cast<size_t>(in.tdIndex) < in.tolerance.size();
  if (!active || !organChosen || in.bio.model != kModelLQ) {
    PlotData nothing;
    SetPlotText(nothing, plot);
    nothing.empty = true;
    if (in.bio.model == kModelTDF)
      nothing.note = QStringLiteral("No NTCP under the TDF model: the NTCP plot needs the LQ model");
    else if (!organChosen && in.bio.model == kModelLQ)
      nothing.note = QStringLiteral("No organ chosen: choose one in the Normal Tissue Tolerance window");
    return nothing;
  }
  const ToleranceClass &row = in.tolerance[static_cast<size_t>(in.tdIndex)];
  const int column = in.tdColumn;
  // The organ's biology and volume alpha, as the NTCP table takes them.
  const Biology organ = OrganBiology(in.bio, row);
  const NTCPFit fit = FitNTCP(*active, row, column, in.tdDosePerFraction, in.bio);
  const double td = fit.toleranceDose;
  const int N = fit.fractions; // at least 1

  PlotData data = PictureFrame(in, kPlotNTCP);
  data.title.clear(); // the legend line carries it
  data.axisLinesOverCurves = true;
  data.tickLabelSize = PlotTextSize::kTitle;
  data.xCaptionLift = 2;

  // X axis: the organ's late BED, or the total dose in N fractions.
  double first = plot.gPlotFirstX, last = plot.gPlotLastX;
  int majorStep = plot.gPlotXmajorIncr, labelStep = plot.gPlotXmajorIncr;
  if (plot.gPlotAutoX) {
    if (plot.gPlotNTCPasBED) {
      first = UpToFive(std::floor(0.5 * fit.bed));
      last = UpToFive(std::floor(1.5 * fit.bed));
    } else {
      first = std::floor(0.005 * td);
      last = std::floor(0.02 * td);
    }
    majorStep = 5;
    labelStep = 10;
  }
  QString caption;
  if (plot.gPlotNTCPasBED)
    caption = QStringLiteral("BED Gy<sub>(") + FormatNumber(organ.abLate, "###.00") + QStringLiteral(")</sub>");
  else if (active->type == RegimenClass::kPerm) // given in no fractions
    caption = QStringLiteral("Total dose (Gy) of the permanent implant");
  else
    caption = QStringLiteral("Total dose (Gy) delivered in ") + FormatNumber(N, "###") + QStringLiteral(" fractions");
  data.x = NTCPXAxis(plot, caption, first, last, majorStep, labelStep);

  // Y axis: percent.
  if (plot.gPlotAutoY) {
    data.y.low = 0;
    data.y.span = 100;
    for (int v = 0; v <= 100; v += 5)
      data.y.ticks.append(
          {double(v), plot.gPlotYmajor ? PlotGrid::kMajor : PlotGrid::kNone, true, FormatNumber(v, "###.0")});
  } else {
    data.y = ManualYAxis(plot, data.y.caption, QStringLiteral("###"));
  }

  // The curve, every 0.5 Gy of the X range.
  PlotCurve curve;
  curve.color = plot.gLateColor;
  curve.penWidth = plot.gLateHeavy ? 3 : 1;
  curve.dashed = plot.gLateDashed;
  if (last >= first) {
    const int count = static_cast<int>(std::min(std::floor((last - first) / 0.5), 2.0 * kMaxPlotXSpan)) + 1;
    const RegimenClass &course = *active;
    for (int i = 0; i < count; ++i) {
      const double X = first + 0.5 * i;
      double bed = X;
      if (!plot.gPlotNTCPasBED)
        bed = OrganBED(CourseDelivering(course, 100 * X, N), row, organ);
      curve.points.append(QPointF(X, FiniteValue(100 * fit.At(bed))));
    }
  }
  data.curves.append(curve);

  // The organ's six tolerance doses: TD5/5 then TD50/5, one third, two
  // thirds, whole organ. Their sizes alone do not tell them apart: each
  // marker within the axes is named beside it, and those outside are
  // counted in a line, as a plot without a curve says so.
  const auto within = [](const PlotAxis &axis, double v) {
    const double f = AxisFraction(axis, v);
    return f >= -1e-9 && f <= 1 + 1e-9;
  };
  QStringList outside;
  for (int set = 0; set < 2; ++set) {
    for (int v = 0; v < 3; ++v) {
      const int col = kFirstToleranceColumn + 3 * set + v;
      const double x = plot.gPlotNTCPasBED ? FitNTCP(*active, row, col, in.tdDosePerFraction, in.bio).bed
                                           : ToleranceDose(row, col) * 0.01;
      const QPointF at(FiniteValue(x), 100 * ToleranceProbability(col));
      const QString name =
          (set == 0 ? QStringLiteral("TD5/5 ") : QStringLiteral("TD50/5 ")) + ToleranceVolumeLabel(row, col);
      const int side = 2 * v + 5;
      if (std::isfinite(at.x()))
        data.markers.append(PlotMarker{at, side, plot.gLateColor, PlotMarker::Shape::kSquareOutline});
      if (!std::isfinite(at.x()) || !within(data.x, at.x()) || !within(data.y, at.y())) {
        outside << name;
        continue;
      }
      PlotLabel label;
      label.at = at;
      label.dx = 7;        // clear of the largest square, where the volumes' doses coincide
      label.dyLines = 0.3; // about the middle of the text level with the marker
      label.text = name;
      label.color = plot.gLateColor;
      label.font = PlotFont{PlotTextSize::kLabel, false, {}};
      label.align = PlotLabel::Align::kLeft;
      label.sidestep = true;
      data.labels.append(label);
    }
  }
  if (outside.size() == 1)
    data.note = outside.front() + QStringLiteral(" lies outside the axes: widen them in Plot Settings");
  else if (!outside.isEmpty())
    data.note = QString::number(outside.size()) +
                QStringLiteral(" of the 6 tolerance doses lie outside the axes: widen them in Plot Settings");

  if (plot.gPlotLegend) {
    QString text = QStringLiteral("5 Yr Tolerance for ") + ToleranceVolumeLabel(row, column) + QStringLiteral(" ") +
                   row.organ + QStringLiteral(", a/b=") + FormatNumber(organ.abLate, "###.00") + QStringLiteral(" Gy");
    if (AllowsLQL(active->type) && organ.lqModeLate == kLQModeLQL) {
      text += QStringLiteral(", D<sub>T</sub>=") + FormatNumber(organ.dtLate, "###.00") + QStringLiteral(" Gy");
      if (organ.dtkLate != 1)
        text += QStringLiteral(", k=") + FormatNumber(organ.dtkLate, "###.00");
    }
    // One line centred over the plot rectangle, its baseline a descent and
    // 2 pixels above the rectangle.
    PlotLegend legend;
    legend.xFraction = 0.5;
    legend.centreFirstLine = true;
    legend.edge = PlotEdge::kTop;
    legend.dy = -2;
    legend.dyLines = -1;
    legend.dyTitleAscents = 1;
    legend.lines.append({text, gBlackC, PlotFont{PlotTextSize::kTitle, false, {}}});
    data.legends.append(legend);
  }
  return data;
}
