#pragma once

// While the Plot Settings dialog is open, the plots follow its copies of the
// plot settings and the biology, so every edit shows at once and Cancel
// needs only to drop them: the dialog hands the Graphs window a preview
// value through the views' hub (PlanEvents::plotPreviewChanged), and ends
// it when it closes, after which the plots are the plan's own again.

struct PlotPreview;

// The Graphs window draws from this preview until it is ended.
void PreviewPlots(const PlotPreview &preview);
// The Graphs window draws the plan's own settings and biology again.
void EndPlotPreview();
