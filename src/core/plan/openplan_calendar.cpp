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
  if (course == kESCCourse)
    EditESCCourse(edit);
  else if (RegimenClass *c = Writable(course))
    edit(*c);
  return course == kESCCourse || Writable(course);
}

void OpenPlan::AfterCalendarWeekChange(int course) {
  EditCalendarCourse(course, [this](RegimenClass &c) {
    // A start on a day the course no longer treats moves to its next open day.
    MoveStartToOpenDay(c, mCalendar.Holidays());
    c.numDays = CalcNumDays(c, mCalendar.Holidays());
  });
  if (course == kESCCourse)
    SolveESC();
  else
    AfterCourseChange(course, {}, true);
}

void OpenPlan::SetCalendarWeek(int course, const WeekChange &change) {
  std::function<void(RegimenClass &)> edit;
  switch (change.kind) {
  case WeekChange::DaysPerWeek:
    if (change.value < 1 || change.value > 7)
      return;
    edit = [this, days = change.value](RegimenClass &c) {
      SetCourseFrac(c, days);
      // The length from the start the course has now, before the start may move.
      c.numDays = CalcNumDays(c, mCalendar.Holidays());
    };
    break;
  case WeekChange::Weekday:
    if (change.value < 0 || change.value > 6)
      return;
    edit = [change](RegimenClass &c) { c.SetDayEnabled(change.value, change.on, gPrefs.Week()); };
    break;
  case WeekChange::Standard: edit = [](RegimenClass &c) { c.InitTxDays(gPrefs.Week()); }; break;
  }
  if (!EditCalendarCourse(course, edit))
    return;
  AfterCalendarWeekChange(course);
}

void OpenPlan::SetCalendarESC(CalendarESCField field, int value) {
  switch (field) {
  case CalendarESCField::BID:
    EditESCCourse([this, on = value != 0](RegimenClass &esc) {
      esc.BID = on;
      // The same fractions on half as many treatment days.
      esc.numDays = CalcNumDays(esc, mCalendar.Holidays());
    });
    break;
  case CalendarESCField::Fractions:
    EditESCCourse([value](RegimenClass &esc) { SetNumFractions(esc, std::clamp(value, 1, kMaxLockedFractions)); });
    break;
  }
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
  if (course != kESCCourse)
    emit courseEdited(course, {});
  Recompute();
}
