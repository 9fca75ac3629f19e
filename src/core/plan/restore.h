#pragma once

#include <QString>

struct PlanFileParts;

// The restore file "QelRestore" in the preferences folder carries the open
// plan from one run to the next. The planning window calls LoadRestore when
// it opens and SaveRestore when it closes.

// Reads the restore file into the plan, its parts into `parts`; when there
// is none, creates it from the current plan with those parts. True when
// either succeeded.
bool LoadRestore(PlanFileParts &parts);
// Rewrites the restore file from the current plan with the parts handed in,
// only when it exists (a file removed while the program runs stays removed).
// True when written.
bool SaveRestore(const PlanFileParts &parts);

// While another Qel of this user keeps the restore file (false), this one
// reads it but neither creates nor rewrites it: LoadRestore then leaves a
// missing file missing, and SaveRestore writes nothing and returns false.
void SetRestoreFileWritable(bool writable);
bool RestoreFileWritable();

// Full path of the restore file; empty when there is no preferences folder.
QString RestoreFilePath();
