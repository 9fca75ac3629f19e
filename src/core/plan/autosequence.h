#pragma once

// Placing courses on the calendar: a course's start moved to a day it can be
// treated on, and the plan's courses laid end to end.

#include "model/regimen.h"
#include "plan/recompute.h"
#include "schedule/holidaylookup.h"

#include <optional>

// Moves the course's start forward, a day at a time, to the first day that
// is not closed for it (one of its weekdays, no closed national holiday or
// skip day); an open holiday is a day it can start on. The search looks at
// most kMaxSearchDays ahead: a course for which every day is closed keeps
// its start, and the result is false. The time of day stays.
bool MoveStartToOpenDay(RegimenClass &course, const HolidayLists &lists);

// Lays the counting courses (included, not simulations) end to end in course
// order: the first keeps its start and length; each later one starts on its
// first treatment day after the last day of the one placed before it, found
// with that course's weekly rule of at least five fractions a week, and its
// fractions are laid out again from there. Courses that do not count keep
// their dates and do not break the chain. Completed courses move like the
// others, and no gap is left. A course closed on every day the search looks
// at keeps its dates.
void AutoSequenceCourses(PlanCourses courses, const HolidayLists &lists);

// The first treatment day of the course after the last day of the counting
// course that ends last (the course itself left out), by the rule the
// sequencing follows: that course's weekly rule of at least five fractions a
// week, the course's own weekdays and closed days. None when no other course
// counts, or when every day the search looks at is closed for the course.
std::optional<QelDate> StartAfterLastCourse(ConstPlanCourses courses, int course, const HolidayLists &lists);
