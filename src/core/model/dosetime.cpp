#include "model/dose.h"

#include "state/globals.h"

namespace {
constexpr double kDay = QelDate::kSecondsPerDay;
}

int CalcRepopDays(const RegimenClass &course) {
  // Checked before the subtraction: a damaged day count must not overflow.
  if (course.numDays <= 0)
    return 0;
  return (gInclProlif && course.useTminus1) ? course.numDays - 1 : course.numDays;
}

double CalcAcutePC(const RegimenClass &course, double reference) {
  const int h = CalcRepopDays(course);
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
  double rate;
  if (gGenericProlif) {
    rate = course.k;
  } else {
    const double at = course.Alpha * course.Tpot;
    rate = at > 0 ? DoseConst::kLn2 / at : 0.0;
  }
  return days > 0 ? DoseKernel::FiniteOrZero(days * rate) : 0.0;
}

double CalcLateRepair(const RegimenClass &course, double reference) {
  if (!course.useLateRepair)
    return 0.0;
  double f = -1.0; // seconds to the nearest following course, none yet
  if (reference > 0) {
    const double end = course.startDate.TotalSeconds() + course.numDays * kDay;
    // Course 0 is never a following course: it is the plan's first course.
    for (int i = 1; i < kNumCourses; ++i) {
      if (i == course.courseNum || !gCourse[i].include)
        continue;
      const double diff = gCourse[i].startDate.TotalSeconds() - end;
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

void CalcCoursePC(RegimenClass &course, double reference) {
  course.AcutePC = CalcAcutePC(course, reference);
  course.LateRC = CalcLateRepair(course, reference);
}
