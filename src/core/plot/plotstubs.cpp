// Stand-ins for the plots of plot/plotcurves.h until their own files land:
// each gives its kind's title and captions and nothing more.

#include "plot/plotcurves.h"

namespace {
PlotData Placeholder(PlotKind kind, const PlotInput &) {
  PlotData data;
  if (const PlotKindInfo *info = PlotKindOf(kind)) {
    data.title = info->title;
    data.x.caption = info->xCaption;
    data.y.caption = info->yCaption;
  }
  return data;
}
} // namespace

PlotData ComputeConstDosePerFracPlot(const PlotInput &in) { return Placeholder(kPlotConstDosePerFrac, in); }
PlotData ComputeConstTotalDosePlot(const PlotInput &in) { return Placeholder(kPlotConstTotalDose, in); }
PlotData ComputeConstEffectsPlot(const PlotInput &in) { return Placeholder(kPlotConstEffects, in); }
PlotData ComputeSurvivingFractionPlot(const PlotInput &in) { return Placeholder(kPlotSurvivingFraction, in); }
PlotData ComputeIsoEffectPlot(const PlotInput &in) { return Placeholder(kPlotIsoEffect, in); }
PlotData ComputeRecipIsoEffectPlot(const PlotInput &in) { return Placeholder(kPlotRecipIsoEffect, in); }
PlotData ComputeNTCPPlot(const PlotInput &in) { return Placeholder(kPlotNTCP, in); }
