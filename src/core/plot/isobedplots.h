#pragma once

// The iso-BED plots: the single courses equivalent to the plan, the family of
// equal-BED curves and the single courses by LQ-L against LQ.

#include "plot/plotkinds.h"

PlotData ComputeESCPlot(const PlotInput &in);    // kind 0
PlotData ComputeBEDPlot(const PlotInput &in);    // kind 1
PlotData ComputeESCLQLPlot(const PlotInput &in); // kind 6
