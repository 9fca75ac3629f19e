#include "plot/isobedplots.h"

#include "plot/plothelpers.h"

PlotData ComputeESCPlot(const PlotInput &) { return {}; }
PlotData ComputeBEDPlot(const PlotInput &) { return {}; }
PlotData ComputeESCLQLPlot(const PlotInput &) { return {}; }
