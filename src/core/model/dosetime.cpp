#include "model/dose.h"

#include "platform/qeldate.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kDay = QelDate::kSecondsPerDay;

bool Counted(const RegimenClass &c) { return c.include && !c.simulation; }

double RepopRate(const RegimenClass &course, const Biology &bio) {
  if (bio.genericProlif)
    return course.k;
  const double at = course.Alpha * course.Tpot;
  return at > 0 ? DoseConst::kLn2 / at : 0.0;
}

// The day after a course's last treatment day, in days from firstDay.
double EndMark(const RegimenClass &c, double firstDay) {
  return (CourseLastDay(c).TotalSeconds() - firstDay) / kDay + 1;
}

} // namespace

QelDate CourseLastDay(const RegimenClass &course) { return course.startDate.AddDays(std::max(course.numDays, 1) - 1); }

bool CalendarBefore(std::span<const RegimenClass> plan, int a, int b) {
  const QelDate sa = plan[a].startDate, sb = plan[b].startDate;
  return sa < sb || (sa == sb && a < b);
}

int CalcRepopDays(const RegimenClass &course, const Biology &bio) {
  // Checked before the subtraction: a damaged day count must not overflow.
  if (course.numDays <= 0)
    return 0;
  return (bio.inclProlif && course.useTminus1) ? course.numDays - 1 : course.numDays;
}

double CalcAcutePC(const RegimenClass &course, double reference, const Biology &bio) {
  const int h = CalcRepopDays(course, bio);
  double days = 0.0;
  if (reference > 0) {
    const double start = course.startDate.TotalSeconds();
    const double kickOff = reference + course.Tk * kDay;
    const double repopEnd = start + h * kDay;
    if (kickOff < repopEnd) {
      if (kickOff < start)
        days = double(h) + course.gap + 1; // repopulation already running at the start
      else
        days = h - (kickOff - start) / kDay;
    }
  }
  const double rate = RepopRate(course, bio);
  return days > 0 ? DoseKernel::FiniteOrZero(days * rate) : 0.0;
}

double CalcPlanRepopDays(std::span<const RegimenClass> plan, int course, double firstDay, const Biology &bio) {
  const int courses = int(plan.size());
  if (course < 0 || course >= courses || !(firstDay > 0) || !std::isfinite(firstDay))
    return 0.0;
  const RegimenClass &c = plan[course];
  if (std::isnan(c.Tk))
    return 0.0; // no kick-off, as a course on its own has none
  // What the counted courses taken before it already add to the plan's
  // time, and the course that opens the plan, whose "one day less" is the
  // plan's.
  double before = 0;
  int first = -1;
  for (int j = 0; j < courses; ++j) {
    if (j == course || !Counted(plan[j]))
      continue;
    if (CalendarBefore(plan, j, course))
      before = std::max(before, EndMark(plan[j], firstDay));
    if (first < 0 || CalendarBefore(plan, j, first))
      first = j;
  }
  if (Counted(c) && (first < 0 || CalendarBefore(plan, course, first)))
    first = course;
  const RegimenClass &opener = first >= 0 ? plan[first] : c;
  const double lessOne = (bio.inclProlif && opener.useTminus1) ? 1.0 : 0.0;

  // The days from the end of those courses to its own end, counted from its
  // own kick-off on, on the plan's time less that one day.
  const auto repopTime = [lessOne](double t) { return std::max(0.0, t - lessOne); };
  const double from = std::max(repopTime(before), c.Tk);
  const double to = repopTime(std::max(before, EndMark(c, firstDay)));
  return to > from ? to - from : 0.0;
}

double CalcPlanAcutePC(std::span<const RegimenClass> plan, int course, double firstDay, const Biology &bio) {
  const double days = CalcPlanRepopDays(plan, course, firstDay, bio);
  if (!(days > 0))
    return 0.0;
  return DoseKernel::FiniteOrZero(days * RepopRate(plan[course], bio));
}

double CalcLateRepair(const RegimenClass &course, double reference, std::span<const RegimenClass> plan) {
  if (!course.useLateRepair)
    return 0.0;
  double f = -1.0; // seconds to the nearest following course, none yet
  if (reference > 0) {
    const double end = CourseLastDay(course).TotalSeconds() + kDay; // the day after its last day
    // The next counted course by the calendar, whatever its number. The
    // course's own number is skipped: for the equivalent single course,
    // number 0, that leaves the plan's course 1 out of the search.
    const int courses = int(plan.size());
    for (int i = 0; i < courses; ++i) {
      if (i == course.courseNum || !Counted(plan[i]))
        continue;
      const double diff = plan[i].startDate.TotalSeconds() - end;
      if (diff > 0 && (f < 0 || diff < f))
        f = diff;
    }
  }
  const double days = f > 0 ? f / kDay : 0.0;
  double rc = course.LateRepair * days / DoseConst::kDaysPerYear;
  if (rc > 1)
    rc = 1;
  if (rc < 0)
    rc = 0;
  return rc;
}

void CalcCoursePC(RegimenClass &course, double reference, const Biology &bio, std::span<const RegimenClass> plan) {
  course.AcutePC = CalcAcutePC(course, reference, bio);
  course.LateRC = CalcLateRepair(course, reference, plan);
}
