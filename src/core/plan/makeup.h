#pragma once

// The make-up course: the BED a patient still owes to an originally intended
// course after an interrupted or changed treatment. The intended course is a
// course of the plan left out of the totals and tagged as intended for acute
// or late effects; the courses actually delivered are included, so the
// plan's totals are what has been delivered. The make-up is a copy of the
// intended course, given after the last course delivered, whose dose alone
// is solved so that the plan delivers the intended BED. The equivalent
// single course plays no part in it.

#include "model/biology.h"
#include "model/regimen.h"
#include "plan/recompute.h"
#include "schedule/holidaylookup.h"

#include <QString>

#include <optional>
#include <span>

using MakeupCourses = std::span<const RegimenClass, kNumCourses>;

// The choices of a make-up calculation (course indexes 0..7).
struct MakeupChoice {
  bool makeupAcute = true; // match the intended acute BED (false: late)
  int intendedCourseNum = 7;
  int makeupCourseNum = 7;
  int makeupFractions = 0;

  bool operator==(const MakeupChoice &) const = default;
};

// ---- Defaults drawn from the plan ----
// Acute when only acute tags are set, late when only late ones are; the
// effect shown (acuteEffects) when neither or both kinds are.
bool InitMakeupAcute(MakeupCourses courses, bool acuteEffects);
// The first course tagged as intended for the effect; course 8 when none is.
int InitIntendedCourse(MakeupCourses courses, bool acute);
// The course after the last included one; course 8 when the last included
// course is course 7 or 8, or none is included.
int InitMakeupCourse(MakeupCourses courses);
// The intended course's fractions less those of every other course given
// (included and no simulation), not below 0; a permanent implant's make-up
// is one implant.
int InitNumFractions(MakeupCourses courses, int intended);
// All four, each from those before it.
MakeupChoice DefaultMakeup(MakeupCourses courses, bool acuteEffects);

// ---- The BED owed ----
// The intended course's BED of the effect (a TDF value under the TDF model).
double IntendedBED(const RegimenClass &intended, bool acute);
// What the plan has delivered: its total of the effect.
inline double DeliveredBED(bool acute, double acuteTotal, double lateTotal) { return acute ? acuteTotal : lateTotal; }
// Intended less delivered; 0 when nothing is owed.
double OwedBED(const RegimenClass &intended, bool acute, double acuteTotal, double lateTotal);

// Whether the make-up can be installed: something is owed, the course that
// receives it is neither the intended course nor one already delivered
// (included), and it gets at least one fraction.
bool MakeupCanCalculate(MakeupCourses courses, const MakeupChoice &choice, double owed);
// Why the make-up cannot be installed in the course chosen for it: it is
// the intended course, it is included, or it gets no fractions; empty when
// none of these holds.
QString MakeupCourseRefusal(MakeupCourses courses, const MakeupChoice &choice);

// ---- The calculation ----
// The make-up before its dose is solved: a copy of the intended course (its
// modality, radionuclide, RBE, percentages, treatment week and twice-daily
// flag, implant time and time between implants, and its whole biology) in
// the slot of the course that receives it, whose index and colour it keeps.
// It is named "Makeup for " + the intended course's name and included; it
// carries no intended tags, no simulation or completion mark and no stored
// complication probability; it has the given fractions (implants), which
// later edits hold. Its dose and dates are still the intended course's.
RegimenClass MakeupCourseOf(const RegimenClass &intended, const RegimenClass &slot, int fractions);

// The make-up as the plan will hold it: MakeupCourseOf the choice, starting
// on the first treatment day after the last course delivered ends (the
// intended course's start when none was), its fractions laid out from
// there, and its dose (per fraction; per implant at the intended implant
// time; a permanent implant's initial dose rate) solved so that the plan,
// recomputed with it at its dates and with the repopulation and late repair
// they add, delivers the intended course's BED of the chosen effect (a TDF
// value under the TDF model). No course of the plan but the make-up changes.
// None for a choice of no course, or when no dose reaches the intended BED.
std::optional<RegimenClass> SolveMakeupCourse(ConstPlanCourses plan, const MakeupChoice &choice, const Biology &bio,
                                              const HolidayLists &holidays);
