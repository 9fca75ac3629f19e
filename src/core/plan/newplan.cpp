#include "plan/newplan.h"

#include "model/regimen.h"
#include "plan/calendarpart.h"
#include "plan/escpart.h"
#include "plan/planbiologypart.h"
#include "plan/planfile.h"
#include "plan/plotpart.h"
#include "platform/qeldate.h"
#include "schedule/holidaylookup.h"
#include "schedule/scheduler.h"
#include "state/globals.h"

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

void SetDefaultAB(RegimenClass &c, BiologyState &biology) {
  const RegimenClass freshCourse;
  c.Alpha = freshCourse.Alpha;
  c.Tpot = freshCourse.Tpot;
  c.Tgap = freshCourse.Tgap;
  c.doseRxPct = freshCourse.doseRxPct;
  c.doseTxPct = freshCourse.doseTxPct;
  if (biology.gAcuteEffects) {
    ResetMembers(biology, &BiologyState::gAcuteName, &BiologyState::gABAcute);
    c.Thalf = freshCourse.Thalf;
  } else {
    ResetMembers(biology, &BiologyState::gLateName, &BiologyState::gABLate);
  }
  for (const DefaultDose &d : kDefaultDoses) {
    if (d.type == c.type && d.acute == biology.gAcuteEffects) {
      c.totalDose = d.totalDose;
      c.numFractions = d.numFractions;
      c.RxFrac = d.RxFrac;
      break;
    }
  }
}

void ResetOpenPlanForNew(PlanFileParts &parts) {
  PlotState &plot = parts.plot;
  BiologyState &biology = parts.biology;
  ESCState &esc = parts.esc;
  ResetMembers(biology, &BiologyState::gInclProlif, &BiologyState::gGenericProlif);
  CalendarState &calendar = parts.calendar;
  PlanState &plan = parts.plan;
  ResetMembers(plan, &PlanState::gFileName, &PlanState::gSavedAsName);
  plan.gPatient.Init();
  ResetMembers(plan, &PlanState::gDoctorName, &PlanState::gResidentName, &PlanState::gPlannerName);
  ResetMembers(esc, &ESCState::gPresetName);

  // The national list the preferences name, also when the closed plan had
  // chosen another; of the plan's own closed days only the dated ones go.
  calendar.gHolidaysFileName = gPrefs.holidays;
  ClearUserHolidays(calendar.gUserHolidays);
  calendar.gCalendarChanged = true;

  ResetMembers(plot, &PlotState::gPlotAcute, &PlotState::gPlotLate, &PlotState::gPlotLowY, &PlotState::gPlotHiY,
               &PlotState::gPlotFirstX, &PlotState::gPlotLastX, &PlotState::gPlotLateFactor, &PlotState::gPlotDivisions,
               &PlotState::gPlotAutoY, &PlotState::gPlotNTCPasBED);
  // Unlike the program's start, a new plan scales both plot axes itself.
  plot.gPlotAutoX = true;
  ResetMembers(biology, &BiologyState::gModel, &BiologyState::gLQModeAcute, &BiologyState::gLQModeLate,
               &BiologyState::gDTkAcute, &BiologyState::gDTkLate, &BiologyState::gGARatioAcute,
               &BiologyState::gGARatioLate, &BiologyState::gUse2ABAcute, &BiologyState::gUse2ABLate,
               &BiologyState::gUseTangentAcute, &BiologyState::gUseTangentLate);
  InitBEDPlotColors(plot);
  ResetMembers(plot, &PlotState::gFontName, &PlotState::gFontSizeIndex);
  ResetMembers(calendar, &CalendarState::gAuto2WeekOutlook);
  calendar.g2WeekOutlookStartDate = QelDate::Today().TotalSeconds();

  SetDefaultAB(plan.gCourse[plan.gCourseNum], biology);
  for (int i = 0; i < kNumCourses; ++i)
    plan.gCourse[i].Init(i, gPrefs.Week());
  plan.gCourse[0].include = true;

  // The equivalent course repeats the first course and follows the plan.
  RegimenClass &alt = esc.gAlt;
  alt.Init(0, gPrefs.Week());
  alt.BID = false;
  alt.totalDose = plan.gCourse[0].totalDose;
  alt.numFractions = plan.gCourse[0].numFractions;
  alt.RxFrac = plan.gCourse[0].RxFrac;
  alt.numDays = CalcNumDays(alt, PlanHolidays(calendar));
  alt.doseRate = 0;
  alt.time = 0;
  alt.matchTR = true;
  alt.autoStart = true;
  alt.targetBED = 0;
  alt.name = QStringLiteral("Equivalent regimen");
  alt.type = kEBRT;
}
