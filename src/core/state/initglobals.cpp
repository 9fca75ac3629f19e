#include "state/globals.h"

PlotState::PlotState() = default;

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

void ResetPlots() {
  gPlotState = PlotState();
  for (int i = 0; i < kNumIsoEffectCurves; ++i)
    gIsoEffectPlotData.append(IsoEffectClass());
  gPlotDataIndex = 0;
  gIsoEffectPlotData[gPlotDataIndex].enable = true;
}

void ResetPrinting() { gPrintState = PrintState(); }

void ResetReferenceData() { gRefDataState = RefDataState(); }

void ResetBiology() { gBiologyState = BiologyState(); }

void ResetPlan() {
  gPlanState = PlanState();
  gPatient.Init();
  gTempHolidays.Init();
  // Courses take their colour and the treatment weekdays of the preferences,
  // so the preferences must have been reset before.
  for (int i = 0; i < kNumCourses; ++i) {
    gCourse[i].Init(i, gPrefs.Week());
    gTempCourse[i].Init(i, gPrefs.Week());
  }
  gRegimenClipboard.Init(0, gPrefs.Week());
  gAlt.Init(0, gPrefs.Week());
  gAlt.name = QStringLiteral("Equivalent regimen");
  gAlt.bColor = gWhiteC;
}

} // namespace

void InitGlobals() {
  // Preferences first: the courses created last take their weekdays from them.
  ResetPreferences();
  ResetPlots();
  ResetPrinting();
  ResetReferenceData();
  ResetBiology();
  ResetPlan();
}
