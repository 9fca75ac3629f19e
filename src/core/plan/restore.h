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

// Start-up defers the creation of a missing restore file until the planning
// window has been painted: writing it waits for the disk to confirm, which
// neither the first paint nor a turn of the event loop need wait for. While
// deferred, LoadRestore that finds no file makes its content at once from
// the plan with the parts handed in, and CreateDeferredRestoreFile writes it
// on a thread of its own; SaveRestore counts it as there. Every read or
// write of the restore file waits for that thread first.
// DeferRestoreFileCreation(false) ends the deferral, waits for a write under
// way and drops what was not written.
void DeferRestoreFileCreation(bool defer);
// Starts writing the restore file that LoadRestore found missing while its
// creation was deferred, unless one has been written since, and ends the
// deferral. A failed write is told as LoadRestore's, through the event loop
// of the message boxes. False when there is no preferences folder.
bool CreateDeferredRestoreFile();

// While another Qel of this user keeps the restore file (false), this one
// reads it but neither creates nor rewrites it: LoadRestore then leaves a
// missing file missing, and SaveRestore writes nothing and returns false.
void SetRestoreFileWritable(bool writable);
bool RestoreFileWritable();

// Full path of the restore file; empty when there is no preferences folder.
QString RestoreFilePath();
