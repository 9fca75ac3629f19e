#include "services/plotsettings.h"

#include "plot/plotpreview.h"
#include "services/planevents.h"

void PreviewPlots(const PlotPreview &preview) { emit PlanEvents::Get().plotPreviewChanged(preview); }

void EndPlotPreview() { emit PlanEvents::Get().plotPreviewChanged(std::nullopt); }
