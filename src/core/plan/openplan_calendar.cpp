#include "plan/openplan.h"

#include "model/dose.h"
#include "plan/autosequence.h"
#include "plan/courseedit.h"
#include "plan/plancalendar.h"
#include "plan/planfile.h"
#include "platform/uiseam.h"
#include "schedule/holidaylookup.h"
#include "schedule/scheduler.h"

#include <utility>

// The open plan's totals and its calendar: the recompute that keeps the one
// set of totals, the holiday commands and the calendar's edits of a course's
// treatment week and start.

// ---- The recompute ----

bool OpenPlan::RecomputeTotals() {
  mTotals = RecomputePlan(Plan().gCourse, DoseBiology(), mCalendar.Holidays());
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

void OpenPlan::SetHolidayList(const QString &name) {
  ChangeCalendar([&](CalendarState &c) {
    c.gHolidaysFileName = name;
    LoadPlanHolidayList(c);
  });
  Recompute();
}

bool OpenPlan::LoadHolidayList() {
  bool inForce = false;
  ChangeCalendar([&inForce](CalendarState &c) { inForce = LoadPlanHolidayList(c); });
  return inForce;
}

// ---- Calendar ----

namespace {

// A preset name no preset carries: the ESC course follows no preset.
const QString kCalendarDroppedPreset = QStringLiteral(" none");

} // namespace

void OpenPlan::EditESCCourse(const std::function<void(RegimenClass &)> &edit) {
  RegimenClass esc = mESC.Course();
  edit(esc);
  mESC.SetCourse(esc);
}

bool OpenPlan::EditCalendarCourse(int course, const std::function<void(RegimenClass &)> &edit) {
  if (course == kCalendarESC)
    EditESCCourse(edit);
  else if (RegimenClass *c = Writable(course))
    edit(*c);
  return course == kCalendarESC || Writable(course);
}

void OpenPlan::AfterCalendarWeekChange(int course) {
  EditCalendarCourse(course, [this](RegimenClass &c) {
    // A start on a day the course no longer treats moves to its next open day.
    MoveStartToOpenDay(c, mCalendar.Holidays());
    c.numDays = CalcNumDays(c, mCalendar.Holidays());
  });
  if (course == kCalendarESC)
    SolveESC();
  else
    AfterCourseChange(course, {}, true);
}

void OpenPlan::SetCalendarDaysPerWeek(int course, int days) {
  if (days < 1 || days > 7 || !EditCalendarCourse(course, [this, days](RegimenClass &c) {
        SetCourseFrac(c, days);
        // The length from the start the course has now, before the start may move.
        c.numDays = CalcNumDays(c, mCalendar.Holidays());
      }))
    return;
  AfterCalendarWeekChange(course);
}

void OpenPlan::SetCalendarWeekday(int course, int weekday, bool on) {
  if (weekday < 0 || weekday > 6 ||
      !EditCalendarCourse(course, [=](RegimenClass &c) { c.SetDayEnabled(weekday, on, gPrefs.Week()); }))
    return;
  AfterCalendarWeekChange(course);
}

void OpenPlan::SetCalendarStandardWeek(int course) {
  if (!EditCalendarCourse(course, [this](RegimenClass &c) { c.InitTxDays(gPrefs.Week()); }))
    return;
  AfterCalendarWeekChange(course);
}

void OpenPlan::SetCalendarESCBID(bool on) {
  EditESCCourse([this, on](RegimenClass &esc) {
    esc.BID = on;
    // The same fractions on half as many treatment days.
    esc.numDays = CalcNumDays(esc, mCalendar.Holidays());
  });
  mESC.SetPresetName(kCalendarDroppedPreset);
  SolveESC();
}

void OpenPlan::SetCalendarESCFractions(int fractions) {
  EditESCCourse(
      [fractions](RegimenClass &esc) { SetNumFractions(esc, std::clamp(fractions, 1, kMaxLockedFractions)); });
  mESC.SetPresetName(kCalendarDroppedPreset);
  SolveESC();
}

void OpenPlan::SetCalendarStartDate(int course, const QelDate &day) {
  if (!EditCalendarCourse(course, [this, &day](RegimenClass &c) {
        c.startDate = day.AtNoon();
        MoveStartToOpenDay(c, mCalendar.Holidays());
        CalcNumDays(c, mCalendar.Holidays());
      }))
    return;
  if (course != kCalendarESC)
    emit courseEdited(course, {});
  Recompute();
}
