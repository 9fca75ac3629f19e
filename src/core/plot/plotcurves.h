#pragma once

// The compute functions of the seven plots of BED against the number of
// fractions, dose-response, isoeffect and NTCP, which the table of kinds
// (plot/plotkinds.cpp) points at.
//
// Whoever writes them: each has exactly this signature,
//   PlotData Compute...Plot(const PlotInput &in);
// and lives in
//   src/core/plot/bedvsn.cpp         kinds 2, 3 and 4
//   src/core/plot/responseplots.cpp  kinds 5, 7, 8 and 9
// which replace src/core/plot/plotstubs.cpp (remove it from
// src/CMakeLists.txt then). A function reads only what `in` hands it (never
// module state) and returns the whole curve set: title, axes with their
// ticks, curves, labels, markers, picture and legends (plot/plotdata.h).
// The shared pieces (text sizes, the linear X axis, the automatic and manual
// Y axes, the legend's model line, the working course, the dose model by
// modality, CalcLogStart) are in plot/plothelpers.h; the frame in
// gui/services/plotframe draws the result. Settings a plot writes (stored
// isoeffect curve 0, plot.gNumXLogs, plot.gPlotYmajorIncr) go into PlotData::writes;
// the Graphs window applies them.

#include "plot/plotkinds.h"

PlotData ComputeConstDosePerFracPlot(const PlotInput &in); // kind 2
PlotData ComputeConstTotalDosePlot(const PlotInput &in);   // kind 3
PlotData ComputeConstEffectsPlot(const PlotInput &in);     // kind 4

PlotData ComputeSurvivingFractionPlot(const PlotInput &in); // kind 5
PlotData ComputeIsoEffectPlot(const PlotInput &in);         // kind 7
PlotData ComputeRecipIsoEffectPlot(const PlotInput &in);    // kind 8
PlotData ComputeNTCPPlot(const PlotInput &in);              // kind 9
