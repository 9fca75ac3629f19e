#include "plan/autosequence.h"

#include "schedule/scheduler.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDay = QelDate::kSecondsPerDay;

bool Counts(const RegimenClass &c) { return c.include && !c.simulation; }

// The day of the anchor's last fraction.
double LastDay(const RegimenClass &anchor) {
  return anchor.startDate.TotalSeconds() + (double(anchor.numDays) - 1) * kDay;
}

// The first treatment day of c after the anchor's last day; none when the
// anchor has no date at all (a damaged file) or every day is closed for c.
std::optional<double> NextStart(const RegimenClass &anchor, const RegimenClass &c, const HolidayLists &lists) {
  const double last = LastDay(anchor);
  if (!std::isfinite(last))
    return std::nullopt;
  const int perWeek = std::max(anchor.TxDaysPerWk, 5);
  const double next = GetNextTxDay(c, last, perWeek, lists);
  if (IsAnyHoliday(c, CivilDayOf(next), lists) == 1)
    return std::nullopt;
  return next;
}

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
    // A start no date at all (a damaged file) gives no day to follow, and
    // a course closed on every day the search reaches has none to start
    // on: the course keeps its dates. The next follows it from there.
    if (!std::isfinite(LastDay(*anchor)))
      continue;
    if (const std::optional<double> next = NextStart(*anchor, *c, lists)) {
      c->startDate = QelDate::FromSeconds(*next);
      c->numDays = CalcNumDays(*c, lists);
    }
    anchor = &*c;
  }
}

std::optional<QelDate> StartAfterLastCourse(ConstPlanCourses courses, int course, const HolidayLists &lists) {
  const RegimenClass *anchor = nullptr;
  for (int i = 0; i < kNumCourses; ++i) {
    const RegimenClass &c = courses[static_cast<size_t>(i)];
    if (i == course || !Counts(c) || !std::isfinite(LastDay(c)))
      continue;
    if (!anchor || LastDay(c) > LastDay(*anchor))
      anchor = &c;
  }
  if (!anchor || course < 0 || course >= kNumCourses)
    return std::nullopt;
  const std::optional<double> next = NextStart(*anchor, courses[static_cast<size_t>(course)], lists);
  if (!next)
    return std::nullopt;
  return QelDate::FromSeconds(*next);
}
