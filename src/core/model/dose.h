#pragma once

// The dose model: acute/late parameter accessors, course dose quantities, the
// forward BED (or TDF) formulas of every modality, the LQ-L tail quantities,
// the closed-form inverse solvers and the repopulation and late repair
// corrections. Doses of a course are in cGy, BED in Gy, times as the course
// record keeps them. None of these allocates or keeps state: the plots call
// them for every point of every curve. A quantity without a solution, or
// without a finite one, is 0: no function here returns an infinity or a NaN
// for finite input.

#include "model/dosekernel.h"
#include "model/radionuclide.h"
#include "model/regimen.h"
#include "state/globals.h"

#include <QString>

// ---- Acute and late parameters (true = acute) ----
inline double GetABRatio(bool acute) { return acute ? gABAcute : gABLate; }
inline void SetABRatio(double value, bool acute) { (acute ? gABAcute : gABLate) = value; }
// 2·α/β while the 2·α/β switch is on.
inline double GetDTDose(bool acute) { return DoseKernel::FiniteOrZero(DoseKernel::TransitionDose(acute)); }
void SetDTDose(double value, bool acute);
inline double GetDTkFactor(bool acute) { return acute ? gDTkAcute : gDTkLate; }
inline void SetDTkFactor(double value, bool acute) { (acute ? gDTkAcute : gDTkLate) = value; }
inline double GetGARatio(bool acute) { return acute ? gGARatioAcute : gGARatioLate; }
inline void SetGARatio(double value, bool acute) { (acute ? gGARatioAcute : gGARatioLate) = value; }
inline int GetLQMode(bool acute) { return acute ? gLQModeAcute : gLQModeLate; }
inline bool GetUse2AB(bool acute) { return acute ? gUse2ABAcute : gUse2ABLate; }
inline bool GetUseTangent(bool acute) { return DoseKernel::UseTangent(acute); }
// "LQ" or "LQ-L" for courses that can use LQ-L (SRS, HDR, SBRT, or -1 for
// none in particular), "LQ" for EBRT, LDR and Perm, "" for an unknown type.
QString GetLQModeName(bool acute, int courseType);
inline double GetBED(bool acute) { return acute ? gAcuteBED : gLateBED; } // plan total
// Plan total: acute repopulation or late repair.
inline double GetPC(bool acute) { return acute ? gAcutePC : gLateRC; }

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
void CalcCourseBED(RegimenClass &course);
double CalcBED(const RegimenClass &course, double x);
// alpha is accepted for the callers' sake and not used.
double CalcBEDSBRT(const RegimenClass &course, double alpha, double x, int lqMode, double DT,
                   double DTk, bool acute);
double CalcBEDLDR(const RegimenClass &course, double x); // one implant
double CalcBEDPerm(const RegimenClass &course, double x);
// Repair rate per hour.
inline double GetMu(const RegimenClass &course) {
  return DoseKernel::FiniteOrZero(DoseKernel::RateOfHalfTime(course.Thalf));
}

// ---- LQ-L tail ----
inline double CalcDT(double ab) { return DoseKernel::FiniteOrZero(2.0 * ab); }
double CalcGammaOverAlpha(double ab, double DT, double k, bool acute);
double CalcGamma(double alpha, double ab, double DT, double k, bool acute);
// D0 of the tail in Gy; n receives the extrapolation number.
double CalcD0(double alpha, double ab, double DT, double k, bool acute, double &n);
double CalcDQ(double D0, double n);

// ---- Inverse solvers: the prescription that reaches a target BED/TDF ----
// correction is added to the target while gInclProlif is on.
double CalcEBRTDosePerFraction(const RegimenClass &course, double target, double correction, double ab);
double CalcLDRDosePerFraction(const RegimenClass &course, double target, double correction, double ab);
double CalcPermDoseRate(const RegimenClass &course, double target, double correction, double ab); // cGy/h
double CalcSBRTDosePerFraction(const RegimenClass &course, double target, double correction, double alpha,
                               double ab, int lqMode, double DT, double k, bool acute);

// ---- Time corrections; reference is a date in total seconds, 0 = none ----
int CalcRepopDays(const RegimenClass &course);
double CalcAcutePC(const RegimenClass &course, double reference);     // Gy
double CalcLateRepair(const RegimenClass &course, double reference);  // 0..1
void CalcCoursePC(RegimenClass &course, double reference);
