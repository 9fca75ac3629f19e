#include "plot/plothelpers.h"

#include "model/dose.h"
#include "plan/plotpart.h"
#include "platform/numberformat.h"
#include "schedule/scheduler.h"
#include "state/globals.h"
#include "state/textcolor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
// A position of the Size menu that a table holds; 0 ("Standard") otherwise.
int SizeIndex(int sizeIndex, const QList<qint32> &table) {
  return sizeIndex > 0 && sizeIndex < table.size() ? sizeIndex : 0;
}
} // namespace

int LabelSize(int sizeIndex) {
  const int i = SizeIndex(sizeIndex, gFontSizes);
  return i == 0 ? 10 : gFontSizes[i];
}

int SubscriptSize(int sizeIndex) {
  const int i = SizeIndex(sizeIndex, gSubscriptSizes);
  return i == 0 ? 9 : gSubscriptSizes[i];
}

int TitleSize(int sizeIndex) {
  const int i = SizeIndex(sizeIndex, gTitleSizes);
  return i == 0 ? 12 : gTitleSizes[i];
}

QString GetPlotFont(const QString &fontName) { return FontAvailable(fontName) ? fontName : QStringLiteral("System"); }

void SetPlotText(PlotData &data, const PlotState &plot) {
  data.fontName = GetPlotFont(plot.gFontName);
  data.labelSize = LabelSize(plot.gFontSizeIndex);
  data.titleSize = TitleSize(plot.gFontSizeIndex);
  data.subscriptSize = SubscriptSize(plot.gFontSizeIndex);
  data.majorGridColor = plot.gMajorGridColor;
  data.minorGridColor = plot.gMinorGridColor;
  data.background = gWhiteC;
  data.textColor = gBlackC;
}

double CalcPlotBED(const RegimenClass &course, double alpha, double abRatio, LQMode lqMode, double dtDose,
                   double dtkFactor, bool acute, const Biology &bio) {
  if (AllowsLQL(course.type))
    return CalcBEDSBRT(course, alpha, abRatio, lqMode, dtDose, dtkFactor, acute, bio);
  return CalcBED(course, abRatio, bio);
}

double CalcPlotDpF(const RegimenClass &course, double bed, double /*pc*/, double alpha, double abRatio, LQMode lqMode,
                   double dtDose, double dtkFactor, bool acute, const Biology &bio) {
  const double correction = course.GetPC(acute);
  if (AllowsLQL(course.type))
    return CalcSBRTDosePerFraction(course, bed, correction, alpha, abRatio, lqMode, dtDose, dtkFactor, acute, bio);
  return CalcEBRTDosePerFraction(course, bed, correction, abRatio, bio);
}

QString GetPlotModality(Modality type, double abRatio, double dtDose, bool acute, const Biology &bio) {
  if (bio.model == kModelTDF)
    return QStringLiteral("TDF");
  if (bio.model != kModelLQ)
    return QString();
  if (!AllowsLQL(type))
    return QStringLiteral("LQ");
  switch (bio.LQMode(acute)) {
  case kLQModeLQ: return QStringLiteral("LQ");
  case kLQModeLQL: {
    QString s = QStringLiteral("LQ<sub>") + FormatForSubscript(abRatio) + QStringLiteral("</sub>-L<sub>") +
                FormatForSubscript(dtDose) + QStringLiteral("</sub>");
    return s;
  }
  }
  return QString();
}

double CalcLogStart(double x) {
  if (!(x > 0) || !std::isfinite(x))
    return 1;
  const double r = std::pow(10.0, std::ceil(std::log(x) / std::log(10.0)));
  return std::isfinite(r) && r > 0 ? r : 1;
}

RegimenClass PlotWorkingCourse(const PlotInput &in, bool implantsAsEBRT) {
  RegimenClass w;
  w.Init(0, in.week);
  if (const RegimenClass *active = in.ActiveCourse())
    active->Copy(w, true);
  w.include = true;
  w.simulation = false;
  // A course plotted on its own has no course before it, so no gap.
  w.gap = 0;
  if (implantsAsEBRT && IsImplant(w.type))
    w.type = kEBRT;
  return w;
}

void SetWorkingFractions(RegimenClass &course, int n, const PlotInput &in) {
  course.numFractions = n;
  CalcCourseDays(course, in.holidays);
  CalcCoursePC(course, course.startDate.TotalSeconds(), in.bio, in.courses);
}

PlotXRange BoundedXRange(const PlotState &plot) {
  PlotXRange r{plot.gPlotFirstX, plot.gPlotLastX};
  const std::int64_t span = static_cast<std::int64_t>(r.last) - r.first;
  if (span > kMaxPlotXSpan)
    r.last = r.first + kMaxPlotXSpan;
  return r;
}

QList<int> PlotFractionCounts(const PlotState &plot) {
  const PlotXRange r = BoundedXRange(plot);
  QList<int> counts;
  const int from = std::max(r.first, 1);
  if (r.last >= from) {
    counts.reserve(r.last - from + 1);
    for (int n = from; n <= r.last; ++n)
      counts.append(n);
  }
  return counts;
}

PlotAxis LinearXAxis(const PlotState &plot, const QString &caption, const QString &labelFormat) {
  PlotAxis axis;
  axis.caption = caption;
  const PlotXRange r = BoundedXRange(plot);
  axis.low = r.first;
  axis.span = r.last > r.first ? r.last - r.first : 1;
  if (r.Count() == 0)
    return axis;
  axis.ticks.reserve(r.Count());
  const int incr = plot.gPlotXmajorIncr;
  for (int v = r.first; v <= r.last; ++v) {
    const int rem = incr == 0 ? v : v % incr;
    PlotTick t;
    t.value = v;
    if (rem != 0) {
      if (!plot.gPlotXminor)
        continue;
      t.grid = PlotGrid::kMinor;
    } else {
      t.grid = plot.gPlotXmajor ? PlotGrid::kMajor : PlotGrid::kNone;
      t.tick = true;
      t.label = FormatNumber(v, labelFormat);
    }
    axis.ticks.append(t);
  }
  return axis;
}

double AutoTopHundreds(double largest) {
  if (!std::isfinite(largest) || largest < 0)
    largest = 0;
  return std::floor(largest * 0.01) * 100 + 100;
}

PlotAxis ManualYAxis(const PlotState &plot, const QString &caption, const QString &labelFormat) {
  PlotAxis axis;
  axis.caption = caption;
  double low = plot.gPlotLowY, span = plot.gPlotHiY - plot.gPlotLowY;
  if (!std::isfinite(low))
    low = 0;
  if (!std::isfinite(span) || span == 0)
    span = 1;
  axis.low = low;
  axis.span = span;
  const int divisions = std::clamp(plot.gPlotDivisions, 1, kMaxPlotDivisions);
  axis.ticks.reserve(divisions + 1);
  for (int j = 0; j <= divisions; ++j) {
    const double v = low + j * span / divisions;
    axis.ticks.append({v, plot.gPlotYmajor ? PlotGrid::kMajor : PlotGrid::kNone, true, FormatNumber(v, labelFormat)});
  }
  return axis;
}

PlotAxis HundredsYAxis(double largest, const PlotState &plot, const QString &caption, const QString &labelFormat) {
  if (!plot.gPlotAutoY)
    return ManualYAxis(plot, caption, labelFormat);
  PlotAxis axis;
  axis.caption = caption;
  const double top = AutoTopHundreds(largest);
  axis.low = 0;
  axis.span = top;
  // A runaway value must not lay out millions of labels.
  double step = 100;
  while (top / step > kMaxPlotDivisions)
    step *= 10;
  const double count = std::floor(top / step);
  axis.ticks.reserve(static_cast<qsizetype>(count) + 1);
  for (double k = 0; k <= count; ++k) {
    const double v = k * step;
    axis.ticks.append({v, plot.gPlotYmajor ? PlotGrid::kMajor : PlotGrid::kNone, true, FormatNumber(v, labelFormat)});
  }
  return axis;
}

PlotCurve StyledCurve(const QColor &color, bool heavy, bool dashed, bool chosenEffect) {
  PlotCurve c;
  c.color = color;
  c.penWidth = heavy ? 3 : (chosenEffect ? 2 : 1);
  c.offset = heavy ? 1 : 0;
  c.dashed = dashed;
  return c;
}
