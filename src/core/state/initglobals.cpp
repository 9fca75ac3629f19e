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

void ResetPlan() {
  gPlanState = PlanState();
  gPatient.Init();
  // Courses take their colour and the treatment weekdays of the preferences,
  // so the preferences must have been reset before.
  for (int i = 0; i < kNumCourses; ++i)
    gCourse[i].Init(i, gPrefs.Week());
  gRegimenClipboard.Init(0, gPrefs.Week());
}

} // namespace

void InitGlobals() {
  // Preferences first: the courses created last take their weekdays from them.
  ResetPreferences();
  ResetPrinting();
  ResetReferenceData();
  ResetPlan();
}
