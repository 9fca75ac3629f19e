#include "services/plotsettings.h"

#include "plan/openplan.h"

namespace {

const PlotState *gEdited = nullptr;

} // namespace

const PlotState &PlotSettingsInEffect() { return gEdited ? *gEdited : OpenPlan::Get().PlotSettings().Value(); }

void SetPlotSettingsInEdit(const PlotState *edited) { gEdited = edited; }
