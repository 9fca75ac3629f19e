#pragma once

// The make-up course: the BED a patient still owes to an originally intended
// course after an interrupted or changed treatment. The intended course is a
// course of the plan left out of the totals and tagged as intended for acute
// or late effects; the courses actually delivered are included, so the
// plan's totals are what has been delivered. The make-up is the equivalent
// single course solved for the difference, installed in a plan course.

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
// The intended course's fractions less those of every other included course
// (simulations too), not below 0.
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
// Loads the equivalent course with the owed BED as its typed target and the
// intended course's modality, percentages and name ("Makeup for ..."); the
// rest of the course (schedule, radionuclide, time, biology) stays.
void LoadMakeupTarget(RegimenClass &esc, const RegimenClass &intended, double owed, int fractions);
// Installs the solved equivalent course in the plan course through the
// course edit rules: it takes the prescription exactly (fractions, dose per
// fraction, percentages; the dose rate, time and radionuclide of an implant),
// the modality, RBE and biology it was solved with, the title and the
// inclusion; its fractions become the quantity held in later edits. Its
// schedule, start, simulation flag and intended tags stay. False when an
// edit rule refused a value: the course is then half made, so callers install
// into a copy.
bool InstallMakeupCourse(RegimenClass &course, const RegimenClass &esc);

// The make-up course as the plan will hold it: the plan course, with the
// equivalent course's solution installed, that starts on the first treatment
// day after the last counting course ends (its own start when no other course
// counts) and whose prescription (dose per fraction or per implant; initial
// dose rate for a permanent implant) is solved so that the plan, recomputed
// with it at those dates and with what they add of repopulation and late
// repair, reaches goal for the effect (Gy of BED; TDF under the TDF model).
// esc is the equivalent course solved for the BED owed; its prescription is
// where the search starts. No course of the plan but the make-up changes.
// None when no prescription that the course edit rules take reaches goal.
std::optional<RegimenClass> SolveMakeupCourse(ConstPlanCourses plan, int makeupCourse, const RegimenClass &esc,
                                              bool acute, double goal, const Biology &bio,
                                              const HolidayLists &holidays);
