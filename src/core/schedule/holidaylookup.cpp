#include "schedule/holidaylookup.h"

#include "model/regimen.h"
#include "platform/qeldate.h"
#include "schedule/holiday.h"
#include "state/globals.h"

namespace {

constexpr int kDated = 8;

bool IsRecurring(const MyDateClass &e) { return e.schedule >= 0 && e.schedule <= 7; }

bool YearApplies(const MyDateClass &e, int year) { return e.year == 0 || e.year == year; }

int WeekdayOf(int month, int day, int year) { return QelDate::FromYMD(year, month, day).DayOfWeek(); }

// The first dated (or recurring) entry of the list that names the day decides,
// whatever its CLOSED code; -1 when none does.
int FirstMatchCode(const HolidayClass &list, bool dated, int month, int day, int year, int weekday)
{
  for (const MyDateClass &e : list.dateList) {
    if ((e.schedule == kDated) != dated)
      continue;
    if (!dated && !IsRecurring(e))
      continue;
    if (HolidayMatches(e, month, day, year, weekday))
      return e.enabled;
  }
  return -1;
}

bool SameDatedDay(const MyDateClass &e, int year, int month, int day)
{
  return e.schedule == kDated && YearApplies(e, year) && e.month == month && e.day == day;
}

} // namespace

bool HolidayMatches(const MyDateClass &e, int month, int day, int year, int weekday)
{
  if (e.schedule == kDated) // year 0: the same day in every year
    return YearApplies(e, year) && e.month == month && e.day == day;
  if (!IsRecurring(e) || !YearApplies(e, year) || e.month != month)
    return false;
  if (e.schedule == 0)
    return e.day == day;
  if (weekday != e.schedule)
    return false;
  const int n = e.day;
  if (n <= 4)
    return day >= 7 * n - 6 && day <= 7 * n;
  // The last such weekday: a week later is already the next month.
  return QelDate::FromYMD(year, month, day).AddDays(7).Month() != month;
}

int IsAnyHoliday(const RegimenClass &course, int month, int day, int year)
{
  const int weekday = WeekdayOf(month, day, year);
  if (!course.dayEnabled[weekday - 1])
    return 1;
  int code = FirstMatchCode(gHolidays, true, month, day, year, weekday);
  if (code >= 0)
    return code;
  code = FirstMatchCode(gUserHolidays, true, month, day, year, weekday);
  if (code >= 0)
    return code;
  code = FirstMatchCode(gHolidays, false, month, day, year, weekday);
  return code >= 0 ? code : 0;
}

int IsNationalHoliday(int month, int day, int year)
{
  const int weekday = WeekdayOf(month, day, year);
  const int offset = gPrefs.dayEnabled[weekday - 1] ? 0 : 3;
  const int code = FirstMatchCode(gHolidays, false, month, day, year, weekday);
  return (code >= 0 ? code : 0) + offset;
}

bool IsUserHoliday(int month, int day, int year)
{
  for (const MyDateClass &e : gUserHolidays.dateList)
    if (SameDatedDay(e, year, month, day))
      return true;
  return false;
}

QString GetHolidays(int month, int year)
{
  QStringList names;
  for (const MyDateClass &e : gHolidays.dateList)
    if (IsRecurring(e) && e.month == month && YearApplies(e, year))
      names << e.name;
  return names.join(QStringLiteral(", "));
}

void AddHolidayToList(int year, int month, int day, bool add)
{
  QList<MyDateClass> &list = gUserHolidays.dateList;
  qsizetype last = -1;
  for (qsizetype i = 0; i < list.size(); ++i)
    if (SameDatedDay(list.at(i), year, month, day))
      last = i;

  if (add && last < 0) {
    MyDateClass e;
    e.year = year;
    e.month = month;
    e.day = day;
    e.schedule = kDated;
    e.enabled = 1;
    e.name = QStringLiteral("unknown");
    e.comment = QStringLiteral("user defined");
    list.append(e);
  } else if (!add && last >= 0) {
    list.removeAt(last);
  }
  gUserHolidays.numDays = int(list.size());
}

void ClearUserHolidays()
{
  QList<MyDateClass> &list = gUserHolidays.dateList;
  list.removeIf([](const MyDateClass &e) { return e.schedule == kDated; });
  gUserHolidays.numDays = int(list.size());
}
