#pragma once

// With QEL_STARTUP_TRACE set, start-up prints to stderr the milliseconds each
// of its steps took and where it stands since the process began. Unset, a
// mark costs one test of a flag read once.
namespace StartupTrace {

bool On();
// Ends the step running since the previous mark under the name given.
void Mark(const char *step);

} // namespace StartupTrace
