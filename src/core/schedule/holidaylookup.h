#pragma once

#include "model/regimen.h"
#include "schedule/holiday.h"

#include <QString>
#include <QtGlobal>

// The two holiday lists a day is looked up in: the national list and the
// plan's own (user) holidays. The lists are referred to, not copied; they
// must outlive the value.
struct HolidayLists {
  const HolidayClass &national;
  const HolidayClass &user;
};

// Whether the department treats a course on a day, from the national list,
// the plan's user holidays and the weekdays of the course or of the
// preferences. Months 1..12, four-digit years.
//
// The lookups keep an index of each list (dated entries by day, rules by
// month), rebuilt on the first lookup after the list changed, so their cost
// does not grow with the number of entries. The first matching entry of the
// list still decides, exactly as a walk through the list would find it.

// 0 an ordinary day, 1 closed for this course (not one of its weekdays, a
// closed holiday or a skip day), 2 an open holiday.
int IsAnyHoliday(const RegimenClass &course, int month, int day, int year, const HolidayLists &lists);
// The CLOSED code of the first recurring national holiday on the day, plus 3
// when the day is not one of the default treatment weekdays.
int IsNationalHoliday(int month, int day, int year, const HolidayClass &national, const TreatmentWeek &defaults);
// True when the day is one of the plan's skip days.
bool IsUserHoliday(int month, int day, int year, const HolidayClass &user);
// Names of the recurring national holidays of a month, joined by ", ".
QString GetHolidays(int month, int year, const HolidayClass &national);
// Adds (once) or removes (the last copy of) a skip day.
void AddHolidayToList(int year, int month, int day, bool add, HolidayClass &user);
// Removes every skip day.
void ClearUserHolidays(HolidayClass &user);

class MyDateClass;
// True when the entry's rule names the date (year filter included for the
// recurring kinds). A dated entry of year 0 stands for its day in every year.
bool HolidayMatches(const MyDateClass &entry, int month, int day, int year, int weekday);

// A day split into its calendar parts once, for callers that test many days
// in a row. Years count arithmetically (0 is 1 BC); weekday 1 = Sunday .. 7.
struct CivilDay {
  int year = 1904;
  int month = 1;
  int day = 1;
  int weekday = 6;
};
// The day holding the given total seconds, through its Julian day number.
CivilDay CivilDayOf(double seconds);
// IsAnyHoliday for a day already split into its parts.
int IsAnyHoliday(const RegimenClass &course, const CivilDay &day, const HolidayLists &lists);
// IsAnyHoliday for a day given by its Julian day number, for walks over many
// days in a row. What the lists say of each day is kept by day number, worked
// out a block of days at a time on the first lookup after the lists changed,
// so a step costs an array read instead of a date split and the lists' index.
int IsAnyHolidayOnDay(const RegimenClass &course, qint64 julianDay, const HolidayLists &lists);
