#include "plan/recompute.h"

#include "model/dose.h"
#include "schedule/scheduler.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

bool Counts(const RegimenClass &c) { return c.include && !c.simulation; }

// Each course's results are finite (the dose model gives 0 for one that is
// not), but their sums can still overflow for courses whose values no
// reader or field checked. The last guard: such totals are never handed on.
void RefuseNonFinite(PlanTotals &t) {
  bool refused = false;
  for (double x : {t.acuteBED, t.lateBED, t.acutePC, t.lateRC, t.totalDose})
    refused = refused || !std::isfinite(x);
  if (!refused)
    return;
  t.refused = true;
  t.acuteBED = t.lateBED = t.acutePC = t.lateRC = t.totalDose = 0;
}

} // namespace

PlanTotals PlanTotals::AtStart() {
  PlanTotals t;
  t.minStartDate = t.maxEndDate = QelDate::Today();
  return t;
}

PlanTotals RecomputePlan(PlanCourses courses, const Biology &bio, const HolidayLists &holidays) {
  // Every length first: the gaps, sequence codes and the plan's last end all
  // read them, so a single pass leaves the final state.
  CalcCourseLengths(courses, holidays);
  CalcCourseSchedule(courses);
  PlanTotals totals;
  CalcTreatmentBED(courses, bio, totals);
  totals.totalDays = CalcTotalDays(courses);
  // Every course's count is bounded when it is read or typed, so the plan's
  // total always fits.
  static_assert(qint64(kNumCourses) * kMaxFractions <= std::numeric_limits<qint32>::max());
  for (const RegimenClass &c : courses) {
    if (!Counts(c))
      continue;
    totals.totalDose += c.totalDose;
    // A permanent implant is given at once: the list shows it no fractions,
    // and its leftover count must not swell the plan's.
    if (c.type != RegimenClass::kPerm)
      totals.totalNumFractions += GetNumFractions(c);
  }
  RefuseNonFinite(totals);
  return totals;
}

void CalcCourseLengths(PlanCourses courses, const HolidayLists &holidays) {
  // Lengths count whole days from the start, so taking the start to noon
  // first changes none.
  for (RegimenClass &c : courses) {
    c.startDate = c.startDate.AtNoon();
    CalcCourseDays(c, holidays);
  }
}

void CalcCourseSchedule(PlanCourses courses) {
  // Gaps: the free days between a course and the latest end of the counting
  // courses that started before it, by the calendar, whatever their numbers;
  // the repopulation of those days is the course's, and TDF adds them to its
  // time.
  for (int i = 0; i < kNumCourses; ++i) {
    RegimenClass &c = courses[i];
    c.gap = 0;
    if (!c.include)
      continue;
    std::optional<QelDate> latest;
    for (int n = 0; n < kNumCourses; ++n) {
      if (n == i || !Counts(courses[n]) || !CalendarBefore(courses, n, i))
        continue;
      const QelDate end = CourseLastDay(courses[n]);
      if (!latest || *latest < end)
        latest = end;
    }
    if (latest) {
      const double g = std::round((c.startDate.TotalSeconds() - latest->TotalSeconds()) / gSecondsPerDay) - 1;
      if (g > 0)
        c.gap = int(std::min<double>(g, kMaxCourseDays));
    }
  }

  for (RegimenClass &c : courses) {
    c.startDate = c.startDate.AtNoon();
    c.endDate = c.numDays < 1 ? c.startDate : c.startDate.AddDays(c.numDays - 1).AtNoon();
  }

  // Sequence: a course lying within another included course is concomitant;
  // one that only overlaps others is overlapping.
  for (int i = 0; i < kNumCourses; ++i) {
    RegimenClass &c = courses[i];
    c.sequence = kSequential;
    if (!c.include)
      continue;
    int score = 0;
    for (int j = 0; j < kNumCourses; ++j) {
      const RegimenClass &o = courses[j];
      if (j == i || !o.include)
        continue;
      if (c.startDate < o.startDate) {
        if (c.endDate >= o.startDate)
          score += 1;
      } else if (c.startDate <= o.endDate) {
        score += c.endDate <= o.endDate ? 1000 : 1;
      }
    }
    if (score > 0)
      c.sequence = score < 1000 ? kOverlapping : kConcomitant;
  }
}

double PlanMinStartDay(ConstPlanCourses courses, int skipCourse) { return CalcMinStartDay(skipCourse, courses); }

double CalcMaxEndDay(ConstPlanCourses courses, int skipCourse) {
  double latest = 0;
  bool any = false;
  for (int j = 0; j < kNumCourses; ++j) {
    const RegimenClass &c = courses[j];
    if (j == skipCourse || !Counts(c))
      continue;
    const double end = CourseLastDay(c).TotalSeconds();
    if (!any || end > latest)
      latest = end;
    any = true;
  }
  return QelDate::FromSeconds(any ? latest : 0).AtNoon().TotalSeconds();
}

void CalcTreatmentBED(PlanCourses courses, const Biology &bio, PlanTotals &totals) {
  totals.minStartDate = QelDate::FromSeconds(PlanMinStartDay(courses, -1));
  totals.maxEndDate = QelDate::FromSeconds(CalcMaxEndDay(courses, -1));
  const double minStart = totals.minStartDate.TotalSeconds();
  const DoseKernel::CourseBEDTerms terms(bio);
  // Every share is taken from the courses' dates and lengths alone, so the
  // order in which the courses are visited changes nothing.
  for (int i = 0; i < kNumCourses; ++i) {
    RegimenClass &c = courses[i];
    if (c.include) {
      // Counted by the calendar from the plan's first day.
      c.AcutePC = CalcPlanAcutePC(courses, i, minStart, bio);
      c.LateRC = CalcLateRepair(c, minStart, courses);
    } else {
      // A course left out stands alone, its kick-off counted from its own
      // start: what it would have been worth as given is what a make-up
      // owes against.
      CalcCoursePC(c, c.startDate.TotalSeconds(), bio, courses);
    }
    CalcCourseBED(c, terms);
  }
  totals.acuteBED = totals.lateBED = totals.acutePC = totals.lateRC = 0;
  for (const RegimenClass &c : courses) {
    if (!Counts(c))
      continue;
    totals.acuteBED += c.AcuteBED;
    totals.lateBED += c.LateBED;
    totals.acutePC += c.AcutePC;
    totals.lateRC += c.LateRC;
  }
}

qint32 CalcTotalDays(PlanCourses courses) {
  for (RegimenClass &c : courses)
    c.endDate = CourseLastDay(c);
  double first = 0, last = 0;
  bool any = false;
  for (const RegimenClass &c : courses) {
    if (!Counts(c))
      continue;
    if (!any || c.startDate.TotalSeconds() < first)
      first = c.startDate.TotalSeconds();
    if (!any || c.endDate.TotalSeconds() > last)
      last = c.endDate.TotalSeconds();
    any = true;
  }
  return any ? qint32(std::lround((last - first) / gSecondsPerDay)) + 1 : 0;
}
