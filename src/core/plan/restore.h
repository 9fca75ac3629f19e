#pragma once

#include <QString>

struct BiologyState;

// The restore file "QelRestore" in the preferences folder carries the open
// plan from one run to the next. The planning window calls LoadRestore when
// it opens and SaveRestore when it closes.

// Reads the restore file into the plan (its biology into *biology); when
// there is none, creates it from the current plan. True when either succeeded.
bool LoadRestore(BiologyState *biology);
// Rewrites the restore file from the current plan, only when it exists
// (a file removed while the program runs stays removed). True when written.
bool SaveRestore(const BiologyState &biology);

// Full path of the restore file; empty when there is no preferences folder.
QString RestoreFilePath();
