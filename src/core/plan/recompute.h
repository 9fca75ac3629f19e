#pragma once

// The plan recompute: from the eight courses as they stand, each course's
// length, its gap, dates and sequence code, its repopulation and late-repair
// corrections and its BED, and the plan's totals. It keeps no state between
// calls; every call recomputes all eight courses. A course counts in the
// totals while it is included and not a simulation.
//
// Time is counted by the calendar: the repopulation is that of the plan's
// overall time, each day charged once to the counted course that adds it,
// and the gaps, the late repair and the TDF time follow the dates, so the
// numbering of the courses never changes a BED.

#include "model/biology.h"
#include "model/regimen.h"
#include "platform/qeldate.h"
#include "schedule/holidaylookup.h"
#include "state/globals.h"

#include <span>

struct BiologyState;

using PlanCourses = std::span<RegimenClass, kNumCourses>;
using ConstPlanCourses = std::span<const RegimenClass, kNumCourses>;

// What the recompute sums over the counting courses, and the plan's dates.
struct PlanTotals {
  QelDate minStartDate; // the plan's first day, at noon (see PlanMinStartDay)
  QelDate maxEndDate;   // the last end, at noon; the zero date when no course counts
  double acuteBED = 0;  // Gy; under the TDF model the summed TDF
  double lateBED = 0;
  double acutePC = 0;   // Gy, repopulation of the plan's overall time
  double lateRC = 0;    // late repair, a fraction per course
  double totalDose = 0; // cGy
  qint32 totalNumFractions = 0;
  qint32 totalDays = 0; // elapsed days from the first start to the last end, both counted; 0 when none counts
  // True when a sum above came out as no number (NaN or infinite): each
  // course's results are finite, but sums of courses whose values nothing
  // checked can still overflow. Nothing of that kind is ever handed on: the
  // sums are then all 0, so a caller that shows the totals shows finite
  // numbers; it learns of the refusal here and says so instead of showing
  // them as a result.
  bool refused = false;

  // The totals of a program just started, before any recompute: both dates
  // today at noon, every sum 0.
  static PlanTotals AtStart();
  // Under the TDF model the acute column sums TDF values.
  double TDF() const { return acuteBED; }
  // The BED total of the effects named (true: acute) and their correction:
  // repopulation (acute) or late repair.
  double BED(bool acute) const { return acute ? acuteBED : lateBED; }
  double PC(bool acute) const { return acute ? acutePC : lateRC; }

  friend bool operator==(const PlanTotals &, const PlanTotals &) = default;
};

// The message the open plan shows when its recompute refuses.
inline constexpr const char *kRecomputeRefusedMessage =
    "The plan's totals cannot be computed: a course holds values beyond what the dose model can compute. "
    "Check the courses' doses and the biology settings.";

// The whole recompute, in the order each step needs: lengths, schedule,
// corrections and BED, elapsed days, sums. The courses are updated in place;
// they are scheduled around the holiday lists given and computed with the
// biology given.
PlanTotals RecomputePlan(PlanCourses courses, const Biology &bio, const HolidayLists &holidays);

// ---- Its steps, for windows that need one of them ----
// Every course's start at noon, then its length in days by modality.
void CalcCourseLengths(PlanCourses courses, const HolidayLists &holidays);
// Gaps (free days after the latest end among the counting courses that
// started before it, by start date and on the same day by number), start and
// end dates at noon, and sequence codes (0 sequential, 1 overlapping another
// included course, 2 within one). Reads the lengths.
void CalcCourseSchedule(PlanCourses courses);
// The plan's first day: the earliest start at noon among the included
// courses that are no simulations, else among all courses that are none,
// else today; the course of index skipCourse (-1 for none) left out. Seconds.
// A course marked complete counts like any other.
double PlanMinStartDay(ConstPlanCourses courses, int skipCourse);
// The latest end at noon among the counting courses, skipCourse left out
// (a course of 0 days ends on its start); the zero date at noon when none
// counts. Seconds.
double CalcMaxEndDay(ConstPlanCourses courses, int skipCourse);
// Each course's corrections and BED: an included course is charged its share
// of the plan's repopulation, counted by the calendar from the plan's first
// day (CalcPlanAcutePC), and its late repair runs to the next counted course
// by date; a course left out stands alone, its kick-off counted from its own
// start. Then the BED and correction sums of the counting courses, with the
// plan's first day and last end, into totals.
void CalcTreatmentBED(PlanCourses courses, const Biology &bio, PlanTotals &totals);
// Rewrites every course's end date from its start and length (a course of
// 0 days ends on its start) and returns the elapsed days.
qint32 CalcTotalDays(PlanCourses courses);
