#include "plan/openplan.h"
#include "plan/plancalendar.h"
#include "plan/planfile.h"
#include "platform/uiseam.h"
#include "schedule/holidaylookup.h"

#include <utility>

// The open plan's totals and its calendar settings: the recompute that keeps
// the one set of totals, and the holiday commands.

// ---- The recompute ----

bool OpenPlan::RecomputeTotals() {
  mTotals = RecomputePlan(gCourse, PlanBiology(), Holidays());
  mCalendar.ClearCalendarChanged();
  mRefused = mTotals.refused;
  // A recompute runs at every keystroke: one message for a run of refusals.
  if (mRefused && !std::exchange(mToldRefused, true))
    MsgBox(QString::fromLatin1(kRecomputeRefusedMessage));
  if (!mRefused)
    mToldRefused = false;
  return !mRefused;
}

// ---- Holidays and outlook ----

void OpenPlan::SetSkipDay(const QelDate &day, bool skip) {
  ChangeCalendar(
      [&](CalendarState &c) { AddHolidayToList(day.Year(), day.Month(), day.Day(), skip, c.gUserHolidays); });
  Recompute();
}

void OpenPlan::ClearSkipDays() {
  ChangeCalendar([](CalendarState &c) { ClearUserHolidays(c.gUserHolidays); });
  Recompute();
}

void OpenPlan::SetOutlookStartDate(const QelDate &day) {
  mCalendar.SetOutlookStartDate(day);
  emit outlookStartChanged();
}

void OpenPlan::SetHolidayList(const QString &name) {
  ChangeCalendar([&](CalendarState &c) {
    c.gHolidaysFileName = name;
    LoadPlanHolidayList(c);
  });
  Recompute();
}

void OpenPlan::ReloadHolidayList() {
  LoadHolidayList();
  Recompute();
}

bool OpenPlan::LoadHolidayList() {
  bool inForce = false;
  ChangeCalendar([&inForce](CalendarState &c) { inForce = LoadPlanHolidayList(c); });
  return inForce;
}
