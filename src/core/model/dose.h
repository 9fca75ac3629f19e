#pragma once

// The dose model: course dose quantities, the forward BED (or TDF) formulas
// of every modality, the LQ-L tail quantities, the closed-form inverse
// solvers and the repopulation and late repair corrections. Each is a
// function of the course and the Biology it is handed, never of the open
// plan's settings, so a window may compute with a changed copy. Doses of a
// course are in cGy, BED in Gy, times as the course record keeps them. None
// of these allocates or keeps state: the plots call them for every point of
// every curve. A quantity without a solution, or
// without a finite one, is 0: no function here returns an infinity or a NaN
// for finite input.

#include "model/biology.h"
#include "model/dosekernel.h"
#include "model/radionuclide.h"
#include "model/regimen.h"

#include <QString>

#include <span>

// ---- Acute and late parameters (true = acute) ----
// The transition dose: 2·α/β while the 2·α/β switch is on, else the stored DT.
inline double GetDTDose(bool acute, const Biology &bio) {
  return DoseKernel::FiniteOrZero(DoseKernel::TransitionDose(acute, bio));
}
inline bool GetUseTangent(bool acute, const Biology &bio) { return bio.UseTangent(acute); }
// "LQ" or "LQ-L" for courses that allow LQ-L (SRS, HDR, SBRT, or kNoModality
// for none in particular), "LQ" for EBRT, LDR and Perm, "" for an unknown type.
QString GetLQModeName(bool acute, Modality courseType, const Biology &bio);

// ---- Course dose quantities (cGy) ----
// Tissue dose per fraction at the calculation point: RxFrac·doseTxPct/doseRxPct.
inline double GetDosePerFraction(const RegimenClass &course) {
  return DoseKernel::FiniteOrZero(DoseKernel::TissueDose(course));
}
inline void SetDosePerFraction(RegimenClass &course, double x) {
  course.RxFrac = DoseKernel::FiniteOrZero(x * (course.doseRxPct * DoseConst::kGyPerCGy));
}
// The RxFrac whose tissue dose per fraction is x.
inline double CalcRxFraction(const RegimenClass &course, double x) {
  return DoseKernel::FiniteOrZero(DoseKernel::RxFromTissue(course, x));
}
inline int GetNumFractions(const RegimenClass &course) { return course.numFractions; }
inline void SetNumFractions(RegimenClass &course, int n) { course.numFractions = n; }
inline void SetCourseFrac(RegimenClass &course, int k) { course.TxDaysPerWk = k; }

// ---- Course BED (Gy; TDF values under the TDF model) ----
// Both effects of a course into its AcuteBED and LateBED, corrections
// applied; always inlined, so that loops over many courses stay tight. It
// reads from bio only what the course's formula needs (the α/β values, and
// the LQ-L tail only for a hypofractionated course past its transition
// dose), so a course at a time costs at most about 1.5 times the formulas
// written out by hand (bench_dose).
[[gnu::always_inline]] inline void CalcCourseBED(RegimenClass &course, const Biology &bio) {
  DoseKernel::CourseBED(course, bio);
}
// The same with the biology worked out once for a loop over many courses;
// the same bits as the form above.
[[gnu::always_inline]] inline void CalcCourseBED(RegimenClass &course, const DoseKernel::CourseBEDTerms &terms) {
  DoseKernel::CourseBED(course, terms);
}
double CalcBED(const RegimenClass &course, double x, const Biology &bio);
// alpha is accepted for the callers' sake and not used.
double CalcBEDSBRT(const RegimenClass &course, double alpha, double x, LQMode lqMode, double DT, double DTk, bool acute,
                   const Biology &bio);
double CalcBEDLDR(const RegimenClass &course, double x, const Biology &bio); // one implant
double CalcBEDPerm(const RegimenClass &course, double x, const Biology &bio);
// Repair rate per hour.
inline double GetMu(const RegimenClass &course) {
  return DoseKernel::FiniteOrZero(DoseKernel::RateOfHalfTime(course.Thalf));
}

// ---- LQ-L tail ----
inline double CalcDT(double ab) { return DoseKernel::FiniteOrZero(2.0 * ab); }
double CalcGammaOverAlpha(double ab, double DT, double k, bool acute, const Biology &bio);
double CalcGamma(double alpha, double ab, double DT, double k, bool acute, const Biology &bio);
// D0 of the tail in Gy; n receives the extrapolation number.
double CalcD0(double alpha, double ab, double DT, double k, bool acute, double &n, const Biology &bio);
double CalcDQ(double D0, double n);

// ---- Inverse solvers: the prescription that reaches a target BED/TDF ----
// correction is added to the target while the biology's repopulation switch
// (inclProlif) is on.
double CalcEBRTDosePerFraction(const RegimenClass &course, double target, double correction, double ab,
                               const Biology &bio);
double CalcLDRDosePerFraction(const RegimenClass &course, double target, double correction, double ab,
                              const Biology &bio);
double CalcPermDoseRate(const RegimenClass &course, double target, double correction, double ab,
                        const Biology &bio); // cGy/h
double CalcSBRTDosePerFraction(const RegimenClass &course, double target, double correction, double alpha, double ab,
                               LQMode lqMode, double DT, double k, bool acute, const Biology &bio);

// ---- Time corrections; reference is a date in total seconds, 0 = none ----
// plan holds the plan's courses by index: late repair runs until the nearest
// counted course of the plan (included, no simulation) that starts after
// this one ends, whatever its number.
int CalcRepopDays(const RegimenClass &course, const Biology &bio);
// A course on its own, its kick-off counted from reference: what the plots
// and the equivalent single course charge, and a course left out of the plan.
double CalcAcutePC(const RegimenClass &course, double reference, const Biology &bio);                    // Gy
double CalcLateRepair(const RegimenClass &course, double reference, std::span<const RegimenClass> plan); // 0..1
void CalcCoursePC(RegimenClass &course, double reference, const Biology &bio, std::span<const RegimenClass> plan);

// ---- Repopulation of a plan, counted by the calendar ----
// A course's last treatment day: a course of no days (an implant of a few
// hours) ends on the day it starts, never before.
QelDate CourseLastDay(const RegimenClass &course);
// Whether course a of plan comes before course b in the order the calendar
// takes a plan's courses: by start date, on the same day by number.
bool CalendarBefore(std::span<const RegimenClass> plan, int a, int b);
// The plan's time runs from firstDay (seconds) to the last end of its counted
// courses, one day less when the course that opens the plan counts "T - 1".
// The counted courses are taken by start date, on the same day by number, and
// each is charged the days it adds to that time, from its own kick-off
// (firstDay + Tk) on: a day is charged once, whatever the numbering, and the
// shares add up to the plan's repopulation. An included simulation is charged
// what it would add after the counted courses taken before it, and changes
// no other course's share.
double CalcPlanRepopDays(std::span<const RegimenClass> plan, int course, double firstDay, const Biology &bio);
double CalcPlanAcutePC(std::span<const RegimenClass> plan, int course, double firstDay, const Biology &bio); // Gy
