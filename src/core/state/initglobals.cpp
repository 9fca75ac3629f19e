#include "state/globals.h"

namespace {

// Each reset assigns its group a fresh instance, which carries every default,
// and then creates what a default cannot hold.

void ResetPreferences() {
  gPrefsState = PrefsState();
  gPrefs.Init();
  gRVPrefs.Init();
  gDoctors.Init();
  gResidents.Init();
  gPlanners.Init();
  // gWindowsStates stays all 0: the start sequence sets it from the screen.
}

void ResetPrinting() { gPrintState = PrintState(); }

void ResetReferenceData() { gRefDataState = RefDataState(); }

} // namespace

void InitGlobals() {
  ResetPreferences();
  ResetPrinting();
  ResetReferenceData();
}
