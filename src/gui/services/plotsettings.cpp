#include "services/plotsettings.h"

#include "state/globals.h"

namespace {

const PlotState *gEdited = nullptr;

} // namespace

const PlotState &PlotSettingsInEffect() { return gEdited ? *gEdited : gPlotState; }

void SetPlotSettingsInEdit(const PlotState *edited) { gEdited = edited; }
