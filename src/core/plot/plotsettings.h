#pragma once

// The rules of the plot settings as the Plot Settings dialog edits them: the
// arrows' steps of its fields, the values Defaults puts back, which typed
// values it refuses, the caption of the X range, the stored isoeffect
// curves taken from and given back to the live settings, and the background
// picture fitted to the plot. All of it works on a PlotState handed in (the
// dialog's copy), never on the module state.

#include "model/isoeffect.h"
#include "model/steprule.h"
#include "plot/plotkinds.h"
#include "state/plotfiles.h"

#include <QString>

struct PlotState;

// The arrows of the dialog's fields: step, step with Control, lower and
// upper limit. Alpha and alpha/beta take the finer step with Control.
namespace PlotSteps {
inline constexpr StepRule kFirstX{1, 5, 0, 100};
inline constexpr StepRule kLastX{1, 5, 1, 100};
inline constexpr StepRule kXmajorIncr{1, 5, 1, 1000};
inline constexpr StepRule kLowY{1, 5, 0, 10000};
inline constexpr StepRule kDivisions{1, 5, 2, 100};
inline constexpr StepRule kLateFactor{0.01, 0.05, 0.01, 2};
inline constexpr StepRule kAlpha{0.01, 0.001, 0.001, 99};
inline constexpr StepRule kABRatio{0.01, 0.001, 0.001, 30};
inline constexpr StepRule kDT{0.1, 0.5, 0.1, 99};
inline constexpr StepRule kDTk{0.01, 0.05, 0.01, 5};
inline constexpr StepRule kNumYLogs{1, 5, 1, 99};
inline constexpr StepRule kNumXLogs{1, 5, 1, 99};
inline constexpr StepRule kSrcOffset{1, 5, -1000, 1000};
inline constexpr StepRule kSrcSize{1, 5, 100, 2000};
inline constexpr StepRule kDestOffset{0.001, 0.005, -1, 1};
inline constexpr StepRule kDestSize{0.001, 0.005, 0.1, 10};
} // namespace PlotSteps

// The top of the manual Y range steps by decades: 1 (5), a tenth of that
// below 10, and on the way down a hundredth below 1; the test is on the
// value before the step.
StepRule HiYStepRule(double hiY, bool up);

// Defaults: the curve switches, the X and Y ranges, the divisions, the
// reduction factor and the two Automatic choices; nothing else.
void ResetPlotDefaults(PlotState &plot);

// A range whose two ends are one value draws nothing but a line, and one of
// no divisions or increment never ends its ticks: such settings are refused.
bool XRangeAcceptable(qint32 first, qint32 last);
bool YRangeAcceptable(double low, double high);

// The caption of the X range for the plot shown; `current` for a kind that
// names no caption.
QString XRangeCaption(int whichPlot, bool ntcpAsBED, const QString &current);

// The stored curve made of the live settings: the plan's biology for the
// effects shown, the active course's alpha and RBE, the plan's total BED,
// and the styles and switches of the settings `in` carries; enabled.
IsoEffectClass StoredCurveFromLive(const PlotInput &in);
// A curve that can be given back: one stored from live settings, whose
// alpha/beta, DT, k and RBE are finite numbers above 0 and alpha a finite
// number not below 0. A curve never stored holds zeros.
bool CurveRecoverable(const IsoEffectClass &curve);
// The styles and switches of a stored curve put back into the settings.
void RecoverCurveStyles(const IsoEffectClass &curve, PlotState &plot);
// The chosen curve's index within 0..15, written back.
int ClampedCurveIndex(PlotState &plot);

// The background picture fitted to the plot: the whole picture (500 by 500
// without one) into the whole plot area.
void FitBackgroundPicture(PlotState &plot);

// The background picture's settings (source and destination rectangles) of
// the plot settings handed in, and back.
PictureSettings PictureSettingsOf(const PlotState &plot);
void ApplyPictureSettings(const PictureSettings &settings, PlotState &plot);
