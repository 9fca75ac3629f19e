#include "plan/newplan.h"

#include "model/regimen.h"
#include "plan/calendarpart.h"
#include "platform/qeldate.h"
#include "schedule/holidaylookup.h"
#include "schedule/scheduler.h"
#include "state/globals.h"
#include "state/textcolor.h"

namespace {

// Gives the listed members of a state group the values the group starts
// with, so New and the program's start cannot disagree on a default.
template <class Group, class... T>
void ResetMembers(Group &group, T Group::*...members) {
  const Group fresh;
  ((group.*members = fresh.*members), ...);
}

// The dose SetDefaultAB gives a course, by modality and effect shown; a
// course without an entry keeps its dose.
struct DefaultDose {
  Modality type;
  bool acute;
  double totalDose;
  int numFractions;
  double RxFrac;
};
constexpr DefaultDose kDefaultDoses[] = {
    {kEBRT, true, 6000, 30, 200}, {kEBRT, false, 4500, 25, 180}, {kHDR, true, 6000, 30, 200},
    {kHDR, false, 4500, 25, 180}, {kLDR, true, 6000, 30, 200},   {kLDR, false, 4500, 25, 180},
    {kPerm, true, 6000, 30, 200}, {kPerm, false, 4500, 25, 180}, {kSRS, true, 2000, 5, 400},
    {kSRS, false, 2000, 5, 400},  {kSBRT, true, 2000, 2, 1000},
};

} // namespace

void SetDefaultAB(RegimenClass &c) {
  const RegimenClass freshCourse;
  c.Alpha = freshCourse.Alpha;
  c.Tpot = freshCourse.Tpot;
  c.Tgap = freshCourse.Tgap;
  c.doseRxPct = freshCourse.doseRxPct;
  c.doseTxPct = freshCourse.doseTxPct;
  if (gAcuteEffects) {
    ResetMembers(gBiologyState, &BiologyState::gAcuteName, &BiologyState::gABAcute);
    c.Thalf = freshCourse.Thalf;
  } else {
    ResetMembers(gBiologyState, &BiologyState::gLateName, &BiologyState::gABLate);
  }
  for (const DefaultDose &d : kDefaultDoses) {
    if (d.type == c.type && d.acute == gAcuteEffects) {
      c.totalDose = d.totalDose;
      c.numFractions = d.numFractions;
      c.RxFrac = d.RxFrac;
      break;
    }
  }
}

void ResetOpenPlanForNew(CalendarState &calendar) {
  ResetMembers(gBiologyState, &BiologyState::gInclProlif, &BiologyState::gGenericProlif);
  ResetMembers(gPlanState, &PlanState::gFileName);
  gPatient.Init();
  ResetMembers(gPlanState, &PlanState::gDoctorName, &PlanState::gResidentName, &PlanState::gPlannerName,
               &PlanState::gPresetName);

  // The national list the preferences name, also when the closed plan had
  // chosen another; of the plan's own closed days only the dated ones go.
  calendar.gHolidaysFileName = gPrefs.holidays;
  ClearUserHolidays(calendar.gUserHolidays);
  calendar.gCalendarChanged = true;

  ResetMembers(gPlotState, &PlotState::gPlotAcute, &PlotState::gPlotLate, &PlotState::gPlotLowY, &PlotState::gPlotHiY,
               &PlotState::gPlotFirstX, &PlotState::gPlotLastX, &PlotState::gPlotLateFactor, &PlotState::gPlotDivisions,
               &PlotState::gPlotAutoY, &PlotState::gPlotNTCPasBED);
  // Unlike the program's start, a new plan scales both plot axes itself.
  gPlotAutoX = true;
  ResetMembers(gBiologyState, &BiologyState::gModel, &BiologyState::gLQModeAcute, &BiologyState::gLQModeLate,
               &BiologyState::gDTkAcute, &BiologyState::gDTkLate, &BiologyState::gGARatioAcute,
               &BiologyState::gGARatioLate, &BiologyState::gUse2ABAcute, &BiologyState::gUse2ABLate,
               &BiologyState::gUseTangentAcute, &BiologyState::gUseTangentLate);
  InitBEDPlotColors();
  ResetMembers(gPlotState, &PlotState::gFontName, &PlotState::gFontSizeIndex);
  ResetMembers(calendar, &CalendarState::gAuto2WeekOutlook);
  calendar.g2WeekOutlookStartDate = QelDate::Today().TotalSeconds();

  SetDefaultAB(gCourse[gCourseNum]);
  for (int i = 0; i < kNumCourses; ++i)
    gCourse[i].Init(i, gPrefs.Week());
  gCourse[0].include = true;

  // The equivalent course repeats the first course and follows the plan.
  gAlt.Init(0, gPrefs.Week());
  gAlt.BID = false;
  gAlt.totalDose = gCourse[0].totalDose;
  gAlt.numFractions = gCourse[0].numFractions;
  gAlt.RxFrac = gCourse[0].RxFrac;
  gAlt.numDays = CalcNumDays(gAlt, PlanHolidays(calendar));
  gAlt.doseRate = 0;
  gAlt.time = 0;
  gAlt.matchTR = true;
  gAlt.autoStart = true;
  gAlt.targetBED = 0;
  gAlt.name = QStringLiteral("Equivalent regimen");
  gAlt.type = kEBRT;
}
