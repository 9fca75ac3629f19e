#include "plan/autosequence.h"

#include "schedule/scheduler.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDay = QelDate::kSecondsPerDay;

bool Counts(const RegimenClass &c) { return c.include && !c.simulation; }

} // namespace

bool MoveStartToOpenDay(RegimenClass &course, const HolidayLists &lists) {
  const double start = course.startDate.TotalSeconds();
  if (!std::isfinite(start))
    return false;
  for (int i = 0; i <= kMaxSearchDays; ++i) {
    const double day = start + i * kDay;
    if (IsAnyHoliday(course, CivilDayOf(day), lists) != 1) {
      course.startDate = QelDate::FromSeconds(day);
      return true;
    }
  }
  return false;
}

void AutoSequenceCourses(PlanCourses courses, const HolidayLists &lists) {
  const auto first = std::find_if(courses.begin(), courses.end(), Counts);
  if (first == courses.end())
    return;
  const RegimenClass *anchor = &*first;
  for (auto c = first + 1; c != courses.end(); ++c) {
    if (!Counts(*c))
      continue;
    const double last = anchor->startDate.TotalSeconds() + (double(anchor->numDays) - 1) * kDay;
    // A start no date at all (a damaged file) gives no day to follow; the
    // course keeps its dates.
    if (!std::isfinite(last))
      continue;
    const int perWeek = std::max(anchor->TxDaysPerWk, 5);
    const double next = GetNextTxDay(*c, last, perWeek, lists);
    // No day to treat it on within the search's reach (every day closed for
    // it): the course keeps its dates, and the next follows it from there.
    if (IsAnyHoliday(*c, CivilDayOf(next), lists) != 1) {
      c->startDate = QelDate::FromSeconds(next);
      c->numDays = CalcNumDays(*c, lists);
    }
    anchor = &*c;
  }
}
