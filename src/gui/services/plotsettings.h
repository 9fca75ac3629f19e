#pragma once

// The plot settings the plots are drawn from. While the Plot Settings
// dialog is open, the plots follow the copy it edits, so every edit shows at
// once and Cancel needs only to drop the copy; otherwise they are the plan's
// own (the open plan's plot part).

class PlotPart;
struct PlotState;

// Those of a plan's plot part.
const PlotState &PlotSettingsInEffect(const PlotPart &plot);
// The copy being edited, or null when the dialog has closed. The dialog
// names its copy when it opens and clears it when it closes.
void SetPlotSettingsInEdit(const PlotState *edited);
