#pragma once

// The open plan as the course calendar sees it: what its month grids are
// built from, and its national holiday list.

#include "plan/calendarpart.h"
#include "plan/recompute.h"
#include "platform/qeldate.h"
#include "schedule/monthgrid.h"

// What a month of a plan is built from: in plan mode (trCalendar) the plan's
// eight courses, otherwise the equivalent course esc alone (either must
// outlive the input); the plan's holiday lists given, the preference weekdays
// and the calendar's colours.
MonthCellsInput PlanMonthInput(bool trCalendar, ConstPlanCourses planCourses, const RegimenClass &esc,
                               const QelDate &today, const HolidayLists &lists);

// Reads the national list that the settings' gHolidaysFileName names into
// their gHolidays, as a new or opened plan, or a list chosen in the
// calendar, brings its list into force; every read of a list goes through
// here. A name whose file is
// missing is kept, with the list empty, and reported once: when it replaces
// another name, not when the same list is read again (start-up reports the
// list it starts with itself). A damaged file is reported by the reader.
// True when the list is in force ("none" included).
bool LoadPlanHolidayList(CalendarState &calendar);
