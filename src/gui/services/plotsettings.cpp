#include "services/plotsettings.h"

#include "plan/openplan.h"

namespace {

const PlotState *gEdited = nullptr;

} // namespace

const PlotState &PlotSettingsInEffect(const PlotPart &plot) { return gEdited ? *gEdited : plot.Value(); }

void SetPlotSettingsInEdit(const PlotState *edited) { gEdited = edited; }
