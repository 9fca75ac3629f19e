#pragma once

// What the plots of BED against the number of fractions share beyond the
// helpers of every plot: the bound of their point tables and their own Y
// axes. The compute functions themselves are declared in plot/plotcurves.h.

#include "model/regimen.h"
#include "plot/plotdata.h"

#include <QString>

struct PlotState;

// The most points a curve of these plots holds: numbers of fractions 1 to
// 201 of a range starting at 0 or 1. A longer range keeps its axis; its
// curves stop after the 201st number of fractions.
inline constexpr int kMaxBEDPoints = 201;

// The total the constant total dose plot holds (cGy): the course's fractions
// times its prescribed dose per fraction, so that at its own number of
// fractions the plot gives the course's own BED. The course's totalDose is
// the dose at the calculation point and would apply the ratio of the two
// percentages a second time. A permanent implant's total is its totalDose.
double PrescribedTotalDose(const RegimenClass &course);

// The BED axis of the constant dose per fraction and constant total dose
// plots. Automatic: 0 up to the next multiple of 100 above the largest value
// (100 when there is none), labelled in tenths of its top. Manual: the range
// and divisions of the settings.
PlotAxis TenthsBEDAxis(double largest, const PlotState &plot, const QString &caption);

// The BED axis of the constant effects plot. Automatic: as above, with a
// grid line and tick every twentieth of the top and a label every tenth.
PlotAxis TwentiethsBEDAxis(double largest, const PlotState &plot, const QString &caption);
