#pragma once

// What every plot shares: its text sizes and font, its way into the dose
// model for one point of a curve, the model label of its legends, the top of
// a logarithmic axis, the working course it varies, and the frame's linear X
// axis and Y axes as ticks.

#include <QList>
#include <QString>

#include "model/biology.h"
#include "model/regimen.h"
#include "plot/plotdata.h"
#include "plot/plotkinds.h"

struct PlotState;

// ---- Text ----

// The Size menu's positions run 0 ("Standard") to 11; a position outside
// them counts as 0.
int LabelSize(int sizeIndex);
int SubscriptSize(int sizeIndex);
int TitleSize(int sizeIndex);
// fontName when a font of that name is installed, else "System".
QString GetPlotFont(const QString &fontName);
// The font and the three sizes of the settings into data.
void SetPlotText(PlotData &data, const PlotState &plot);

// ---- Dose model by modality (SRS, HDR and SBRT through the LQ-L forms) ----

// BED (Gy) of the course as it stands, for one effect.
double CalcPlotBED(const RegimenClass &course, double alpha, double abRatio, LQMode lqMode, double dtDose,
                   double dtkFactor, bool acute, const Biology &bio);
// The prescribed dose per fraction (cGy) at which the course, in its number
// of fractions, reaches `bed` for one effect, with the course's own
// correction of that effect; pc is accepted for the callers' sake and not
// read. 0 when there is no positive solution.
double CalcPlotDpF(const RegimenClass &course, double bed, double pc, double alpha, double abRatio, LQMode lqMode,
                   double dtDose, double dtkFactor, bool acute, const Biology &bio);
// "LQ", the LQ-L label with α/β and DT as subscripts, "TDF" or "".
QString GetPlotModality(Modality type, double abRatio, double dtDose, bool acute, const Biology &bio);
// The power of ten at which a logarithmic axis holding x ends: 10 to the
// ceiling of log10 x. 1 for x of 0 or below, or not finite.
double CalcLogStart(double x);

// ---- The working course ----

// A new course 0 holding a copy of the active course, name kept, included
// and not simulated; with implantsAsEBRT an LDR or Perm course becomes EBRT.
RegimenClass PlotWorkingCourse(const PlotInput &in, bool implantsAsEBRT = true);
// The course given n fractions, its length laid out from its start date by
// its schedule and its corrections worked out from its own start.
void SetWorkingFractions(RegimenClass &course, int n, const PlotInput &in);

// ---- X range ----

// The most X positions a plot lays out: a longer typed range is cut to its
// first kMaxPlotXSpan units, so that no range can stall a redraw.
inline constexpr int kMaxPlotXSpan = 1000;

struct PlotXRange {
  int first = 0;
  int last = 0; // below first: no positions
  int Count() const { return last < first ? 0 : last - first + 1; }
};
// plot.gPlotFirstX .. plot.gPlotLastX, bounded as above.
PlotXRange BoundedXRange(const PlotState &plot);
// The numbers of fractions a plot computes: those of the X range above 0.
QList<int> PlotFractionCounts(const PlotState &plot);

// ---- Axes ----

// The linear X axis over the bounded range: a position per whole X value,
// major where X is a multiple of plot.gPlotXmajorIncr (with 0, X = 0 only), its
// label formatted with labelFormat; minor positions without tick or label.
// The scale runs from first to last (a range of one value spans 1).
PlotAxis LinearXAxis(const PlotState &plot, const QString &caption, const QString &labelFormat);

// The automatic top of the iso-BED plots: the next multiple of 100 above
// the largest value (Floor(M × 0.01) × 100 + 100); a plot without any point
// (largest below 0) and a value that is not finite give 100.
double AutoTopHundreds(double largest);
// A Y axis from 0 to AutoTopHundreds(largest), labelled every 100 (more
// sparsely for a top beyond a thousand labels), or the manual range of the
// settings; labels formatted with labelFormat.
PlotAxis HundredsYAxis(double largest, const PlotState &plot, const QString &caption, const QString &labelFormat);
// The manual Y range: plot.gPlotLowY .. plot.gPlotHiY in plot.gPlotDivisions steps, labels
// at every step. A span of 0 (or not finite) draws 1 unit; divisions below 1
// count as 1 and above 1000 as 1000.
PlotAxis ManualYAxis(const PlotState &plot, const QString &caption, const QString &labelFormat);
inline constexpr int kMaxPlotDivisions = 1000;

// ---- Curve styles ----

// The pen of a curve of the acute or late style in the iso-BED plots: 3
// pixels shifted by 1 when heavy, else 2 for the chosen effect and 1 for
// the other.
PlotCurve StyledCurve(const QColor &color, bool heavy, bool dashed, bool chosenEffect);
