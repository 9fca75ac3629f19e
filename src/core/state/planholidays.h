#pragma once

// The holiday lists the open plan is scheduled around: the national list
// gHolidays and the plan's own gUserHolidays.

#include "schedule/holidaylookup.h"
#include "state/globals.h"

inline HolidayLists PlanHolidays() { return HolidayLists{gHolidays, gUserHolidays}; }
