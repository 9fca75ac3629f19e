#include "model/dose.h"

#include "platform/qeldate.h"

namespace {
constexpr double kDay = QelDate::kSecondsPerDay;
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
  double rate;
  if (bio.genericProlif) {
    rate = course.k;
  } else {
    const double at = course.Alpha * course.Tpot;
    rate = at > 0 ? DoseConst::kLn2 / at : 0.0;
  }
  return days > 0 ? DoseKernel::FiniteOrZero(days * rate) : 0.0;
}

double CalcLateRepair(const RegimenClass &course, double reference, std::span<const RegimenClass> plan) {
  if (!course.useLateRepair)
    return 0.0;
  double f = -1.0; // seconds to the nearest following course, none yet
  if (reference > 0) {
    const double end = course.startDate.TotalSeconds() + course.numDays * kDay;
    // Course 0 is never a following course: it is the plan's first course.
    const int courses = int(plan.size());
    for (int i = 1; i < courses; ++i) {
      if (i == course.courseNum || !plan[i].include)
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
