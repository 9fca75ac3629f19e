#pragma once

// The dose model: acute/late parameter accessors, course dose quantities, the
// forward BED (or TDF) formulas of every modality, the LQ-L tail quantities,
// the closed-form inverse solvers and the repopulation and late repair
// corrections. Doses of a course are in cGy, BED in Gy, times as the course
// record keeps them. None of these allocates or keeps state: the plots call
// them for every point of every curve. A quantity without a solution is 0.

#include "model/radionuclide.h"
#include "model/regimen.h"

#include <QString>

// ---- Acute and late parameters (true = acute) ----
double GetABRatio(bool acute);
void SetABRatio(double value, bool acute);
double GetDTDose(bool acute);          // 2·α/β while the 2·α/β switch is on
void SetDTDose(double value, bool acute);
double GetDTkFactor(bool acute);
void SetDTkFactor(double value, bool acute);
double GetGARatio(bool acute);
void SetGARatio(double value, bool acute);
int GetLQMode(bool acute);
bool GetUse2AB(bool acute);
bool GetUseTangent(bool acute);
// "LQ" or "LQ-L" for courses that can use LQ-L (SRS, HDR, SBRT, or -1 for
// none in particular), "LQ" for EBRT, LDR and Perm, "" for an unknown type.
QString GetLQModeName(bool acute, int courseType);
double GetBED(bool acute); // plan total
double GetPC(bool acute);  // plan total: acute repopulation or late repair

// ---- Course dose quantities (cGy) ----
// Tissue dose per fraction at the calculation point: RxFrac·doseTxPct/doseRxPct.
double GetDosePerFraction(const RegimenClass &course);
void SetDosePerFraction(RegimenClass &course, double x);
// The RxFrac whose tissue dose per fraction is x.
double CalcRxFraction(const RegimenClass &course, double x);
int GetNumFractions(const RegimenClass &course);
void SetNumFractions(RegimenClass &course, int n);
void SetCourseFrac(RegimenClass &course, int k);

// ---- Course BED (Gy; TDF values under the TDF model) ----
void CalcCourseBED(RegimenClass &course);
double CalcBED(const RegimenClass &course, double x);
// alpha is accepted for the callers' sake and not used.
double CalcBEDSBRT(const RegimenClass &course, double alpha, double x, int lqMode, double DT,
                   double DTk, bool acute);
double CalcBEDLDR(const RegimenClass &course, double x); // one implant
double CalcBEDPerm(const RegimenClass &course, double x);
double GetMu(const RegimenClass &course); // repair rate per hour

// ---- LQ-L tail ----
double CalcDT(double ab);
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
