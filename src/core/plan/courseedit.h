#pragma once

// The edit rules of a course's dose quantities: what setting one of them
// does to the others under the course's lock and modality, and the steps and
// limits of the arrows beside them. They act on the course they are given and
// read nothing else, so any window can edit any course with them; the window
// shows the quantities the result names again.

#include "model/regimen.h"
#include "model/steprule.h"
#include "schedule/scheduler.h"

#include <QFlags>

// The shown quantities of a course that an edit can change.
enum class CourseField : unsigned {
  TotalDose = 1u << 0,
  Fractions = 1u << 1,
  RxFrac = 1u << 2, // the prescribed dose per fraction (or per implant)
  DoseRate = 1u << 3,
  Time = 1u << 4,       // LDR implant time
  TissueDose = 1u << 5, // the dose per fraction at the calculation point, derived from RxFrac and the percentages
  RBE = 1u << 6,
  DoseRxPct = 1u << 7,
  DoseTxPct = 1u << 8,
};
Q_DECLARE_FLAGS(CourseFields, CourseField)
Q_DECLARE_OPERATORS_FOR_FLAGS(CourseFields)

// What an edit did. `changed` names the quantities, besides the one set, that
// the rule computed and that must be shown again (RxFrac includes what
// TissueDose names). A value taken under a lock that holds it changes nothing,
// yet the plan is still recomputed; `recompute` is false only where the
// quantity does not belong to the course's modality at all. A refused value
// leaves the course as it was.
struct CourseEditResult {
  CourseFields changed;
  bool recompute = true;
  bool refused = false;

  bool operator==(const CourseEditResult &) const = default;
};

// The most fractions a course holds: the schedule's bound (kMaxFractions),
// which a plan file keeps to as well. Every way a count arrives keeps to it:
// a typed count, one a lock derives, the arrows' upper limit. An edit that
// would pass it is refused and changes nothing, so a course never holds a
// count its schedule cannot lay out.
inline constexpr int kMaxLockedFractions = kMaxFractions;

// ---- What a user may set ----

// The quantities of a plan course that a user may set, by its modality and
// its lock; every window that offers them asks here, so that none offers what
// another holds.
// - Fractionated (EBRT, SRS, HDR, SBRT): total dose, fractions and dose per
//   fraction, but not the one the EBRT lock holds.
// - LDR: fractions (implants); dose per implant, dose rate and time, but not
//   the one the LDR lock holds.
// - Perm: the dose rate alone.
// RBE and the two percentages for every modality. The dose per fraction at
// the calculation point follows from the others and is never set. A course
// of no known modality offers nothing.
CourseFields EditableCourseFields(const RegimenClass &course);
inline bool CourseFieldEditable(const RegimenClass &course, CourseField field) {
  return EditableCourseFields(course).testFlag(field);
}

// ---- Setting a quantity (values at least 0, as the fields accept them) ----

// Total dose, by the fractionated lock whatever the modality (the field is
// read-only for implants): fractions held, the dose per fraction follows;
// dose per fraction held, the whole part of total / dose per fraction gives
// the fractions and the total stays as entered (refused when that count
// passes kMaxLockedFractions).
CourseEditResult SetCourseTotalDose(RegimenClass &course, double totalDose);
// Fractions (LDR: implants). Fractionated: total held, the dose per fraction
// follows; dose per fraction held, the total follows. LDR: the count whatever
// the lock, then the implant total. Perm: nothing. A count above
// kMaxLockedFractions is refused.
CourseEditResult SetCourseFractions(RegimenClass &course, int fractions);
// Prescribed dose per fraction or per implant, stored as given. Fractionated:
// total held, the whole part of total / dose gives the fractions (refused
// when that count passes kMaxLockedFractions); fractions held, the total
// follows. LDR: dose rate held, the time follows; time held,
// the dose rate follows; then the implant total. Perm: nothing.
CourseEditResult SetCourseRxFrac(RegimenClass &course, double rxFrac);
// LDR: dose per implant held, the time follows; time held, the dose per
// implant follows; then the implant total. Perm: the total from the initial
// rate. Other modalities have no dose rate: nothing changes and nothing is
// recomputed.
CourseEditResult SetCourseDoseRate(RegimenClass &course, double doseRate);
// LDR implant time, by the LDR lock whatever the modality (the field exists
// only for LDR): dose per implant held, the dose rate follows; dose rate
// held, the dose per implant follows; then the implant total.
CourseEditResult SetCourseTime(RegimenClass &course, double hours);
CourseEditResult SetCourseRBE(RegimenClass &course, double rbe);
// The two percentages refuse 0, which would make the dose per fraction a
// division by zero. The Rx isodose changes only the dose at the calculation
// point; the calculation percentage also gives the total n × d.
CourseEditResult SetCourseDoseRxPct(RegimenClass &course, double percent);
CourseEditResult SetCourseDoseTxPct(RegimenClass &course, double percent);

// ---- Modality and radionuclide ----
// The radionuclides an HDR afterloader holds: Co-60 and Ir-192.
bool IsHDRSource(int massNumber);
// The modality, with the RBE that belongs to it: 1 for the external beams,
// the radionuclide's for the implants. A course switched to HDR whose
// radionuclide no afterloader holds (a new course holds I-125) takes Ir-192,
// so that the HDR course is not given a seed's RBE. Nothing else changes: the
// doses, locks and schedule stay. A code that names no modality is refused.
CourseEditResult SetCourseModality(RegimenClass &course, Modality type);
// The radionuclide and its RBE, whatever the modality; a permanent implant's
// total follows the new half-life. Every shown quantity is named, so that
// each field shows its value in its own format again.
CourseEditResult SetCourseRadionuclide(RegimenClass &course, int massNumber);

// ---- Totals that follow from the other quantities ----
// Fractionated courses and LDR: fractions × dose per fraction at the
// calculation point.
void CalcCourseEBRTTotalDose(RegimenClass &course);
void CalcCourseLDRTotalDose(RegimenClass &course);
// Permanent implant: initial rate × 1.44 × the radionuclide's half-life.
void CalcCoursePermTotalDose(RegimenClass &course);
// The total of whichever of the three the course's modality is; a course of
// no known modality keeps its total.
void CalcCourseTotalDose(RegimenClass &course);

// ---- Arrow steps ----
// Up adds the step and holds at the upper limit, Down subtracts it and holds
// at the lower one; each compares with its own limit only, so a value beyond
// the other limit steps back towards the range. The larger step is the one
// taken while Control is held.
// The rule of a quantity's arrows; the dose rate's steps depend on the
// modality. Fractions step as whole numbers within the same rule. Single
// quantities only; TissueDose has no arrows.
StepRule CourseStepRule(CourseField field, Modality courseType);
// The value one step of the arrows gives the quantity, without storing it:
// the window shows it and applies it as an edit, so the step obeys the lock
// and the bounds like a typed value. Fractions come as whole numbers.
double SteppedCourseValue(const RegimenClass &course, CourseField field, bool up, bool larger);
// Steps the quantity of the course and stores the result.
void StepCourseField(RegimenClass &course, CourseField field, bool up, bool larger);
