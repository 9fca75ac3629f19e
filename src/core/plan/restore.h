#pragma once

#include <QString>

struct PlotState;

// The restore file "QelRestore" in the preferences folder carries the open
// plan from one run to the next. The planning window calls LoadRestore when
// it opens and SaveRestore when it closes.

// Reads the restore file into the plan, its plot settings into `plot`; when
// there is none, creates it from the current plan with those plot settings.
// True when either succeeded.
bool LoadRestore(PlotState &plot);
// Rewrites the restore file from the current plan with the plot settings
// handed in, only when it exists (a file removed while the program runs
// stays removed). True when written.
bool SaveRestore(const PlotState &plot);

// Full path of the restore file; empty when there is no preferences folder.
QString RestoreFilePath();
