#include "plan/openplan.h"
#include "plan/plancalendar.h"
#include "plan/planfile.h"
#include "platform/binarystream.h"
#include "platform/textfile.h"
#include "platform/uiseam.h"
#include "schedule/holidaylookup.h"
#include "state/planbiology.h"

#include <utility>

// The open plan's totals and its calendar settings: the recompute that keeps
// the one set of totals, the holiday commands, and the parts the plan file
// holds, gathered for the writer and handed back once the reader has read a
// whole image.

// ---- The recompute ----

bool OpenPlan::RecomputeTotals() {
  mTotals = RecomputePlan(gCourse, ::PlanBiology(), Holidays());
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

// ---- The plan file ----

PlanFileParts OpenPlan::FileParts() const { return {.calendar = mCalendar.Value(), .TDF = mTotals.TDF()}; }

void OpenPlan::TakeFileParts(const PlanFileParts &parts) {
  mCalendar.Assign(parts.calendar);
  mTotals.acuteBED = parts.TDF;
}

QByteArray PlanFileImage() {
  BinaryWriter w;
  SaveFile(&w, OpenPlan::Get().FileParts());
  return w.Data();
}

bool LoadPlanImage(const QByteArray &bytes) {
  BinaryReader r(bytes);
  PlanFileParts parts = OpenPlan::Get().FileParts();
  if (!LoadFile(&r, parts))
    return false;
  OpenPlan::Get().TakeFileParts(parts);
  return true;
}

bool WritePlanFile(const QString &path, QString *error) { return WriteFileAtomically(path, PlanFileImage(), error); }
