#pragma once

// The open plan as the course calendar sees it: what its month grids are
// built from, and its national holiday list.

#include "platform/qeldate.h"
#include "schedule/monthgrid.h"

// What a month of the open plan is built from: in plan mode (trCalendar) the
// plan's eight courses, otherwise the equivalent course gAlt alone; the
// plan's holiday lists, the preference weekdays and the calendar's colours.
MonthCellsInput PlanMonthInput(bool trCalendar, const QelDate &today);

// Reads the national list that gHolidaysFileName names into gHolidays, as a
// new or opened plan brings its list into force. A name whose file is
// missing is kept, with the list empty, and reported: once, so that reading
// the same missing list again says nothing more until a list has loaded. A
// damaged file is reported by the reader. True when the list is in force
// ("none" included).
bool LoadPlanHolidayList();
