#include "model/dose.h"

#include "state/globals.h"

#include <cmath>

// ---- Course dose quantities ----

double GetDosePerFraction(const RegimenClass &course) {
  // A percentage of 0 (or below) names no isodose line; give no dose rather
  // than an infinity that would spread through every total.
  if (course.doseRxPct <= 0)
    return 0.0;
  return course.RxFrac * course.doseTxPct / course.doseRxPct;
}

void SetDosePerFraction(RegimenClass &course, double x) { course.RxFrac = x * (course.doseRxPct * 0.01); }

double CalcRxFraction(const RegimenClass &course, double x) {
  if (course.doseTxPct <= 0)
    return 0.0;
  return x * course.doseRxPct / course.doseTxPct;
}

int GetNumFractions(const RegimenClass &course) { return course.numFractions; }

void SetNumFractions(RegimenClass &course, int n) { course.numFractions = n; }

void SetCourseFrac(RegimenClass &course, int k) { course.TxDaysPerWk = k; }

// ---- Course BED ----

double GetMu(const RegimenClass &course) { return course.Thalf > 0 ? 0.693 / course.Thalf : 0.0; }

namespace {

// Whole-course LQ BED from the tissue dose per fraction in Gy.
inline double LQBED(double d, int n, double rbe, double x) {
  return x > 0 ? (d * n) * (rbe + d / x) : (d * n) * rbe;
}

} // namespace

double CalcBED(const RegimenClass &course, double x) {
  const double D = GetDosePerFraction(course);
  const int n = GetNumFractions(course);
  switch (gModel) {
  case 0:
    return LQBED(D * 0.01, n, course.RBE, x);
  case 1: {
    double T = course.numDays;
    const int idx = course.courseNum;
    if (idx > 0 && idx < kNumCourses && course.include && !course.simulation)
      T += gCourse[idx].gap;
    // An overall time of 0 has no time factor (the exponent is negative).
    if (T <= 0)
      return 0.0;
    const double N = n < 1 ? 1.0 : double(n);
    return course.RBE * (((N * 0.001) * std::pow(D, course.TDFdPower)) * std::pow(T / N, course.TDFTNPower));
  }
  default:
    return 0.0;
  }
}

double CalcBEDLDR(const RegimenClass &course, double x) {
  switch (gModel) {
  case 0: {
    const double d = GetDosePerFraction(course) * 0.01;
    const double muT = GetMu(course) * course.time;
    const double g = muT > 0 ? (2.0 / muT) * (1.0 - (1.0 - std::exp(-muT)) / muT) : 0.0;
    return x > 0 ? d * (course.RBE + (d * g) / x) : d * course.RBE;
  }
  case 1: {
    const double lambda = GetIsotopeLambda(course.isotope);
    return course.RBE * (((1.0 - std::exp(course.time * (lambda * -1.35))) / (lambda * 1.35)) *
                         (std::pow(course.doseRate, 1.35) * 0.00476));
  }
  default:
    return 0.0;
  }
}

double CalcBEDPerm(const RegimenClass &course, double x) {
  const double lambda = GetIsotopeLambda(course.isotope);
  switch (gModel) {
  case 0: {
    const double R = course.doseRate * 0.01;
    const double mu = GetMu(course);
    return x > 0 ? (R / lambda) * (course.RBE + R / ((lambda + mu) * x)) : (R / lambda) * course.RBE;
  }
  case 1:
    return course.RBE * ((1.0 / (lambda * 1.35)) * (std::pow(course.doseRate, 1.35) * 0.00476));
  default:
    return 0.0;
  }
}

double CalcBEDSBRT(const RegimenClass &course, double /*alpha*/, double x, int lqMode, double DT, double DTk,
                   bool acute) {
  if (gModel == 1 || (gModel == 0 && lqMode == 0))
    return CalcBED(course, x);
  if (gModel != 0 || lqMode != 1)
    return 0.0;
  const double D = GetDosePerFraction(course);
  const double d = D * 0.01;
  const int n = GetNumFractions(course);
  if (D < 100.0 * DT)
    return LQBED(d, n, course.RBE, x);
  if (x > 0) {
    const double ga = CalcGammaOverAlpha(x, DT, DTk, acute);
    return n * (DT * (course.RBE + DT / x) + ga * (d - DT));
  }
  return 0.0;
}

void CalcCourseBED(RegimenClass &course) {
  switch (course.type) {
  case RegimenClass::kEBRT:
    course.AcuteBED = CalcBED(course, gABAcute);
    course.LateBED = CalcBED(course, gABLate);
    break;
  case RegimenClass::kSRS:
  case RegimenClass::kHDR:
  case RegimenClass::kSBRT:
    course.AcuteBED = CalcBEDSBRT(course, course.Alpha, gABAcute, GetLQMode(true), GetDTDose(true),
                                  GetDTkFactor(true), true);
    course.LateBED = CalcBEDSBRT(course, course.Alpha, gABLate, GetLQMode(false), GetDTDose(false),
                                 GetDTkFactor(false), false);
    break;
  case RegimenClass::kLDR: {
    // Repair between implants is complete, so implants simply add up.
    const int n = GetNumFractions(course);
    course.AcuteBED = n * CalcBEDLDR(course, gABAcute);
    course.LateBED = n * CalcBEDLDR(course, gABLate);
    break;
  }
  case RegimenClass::kPerm:
    course.AcuteBED = CalcBEDPerm(course, gABAcute);
    course.LateBED = CalcBEDPerm(course, gABLate);
    break;
  default:
    // Keeping the old values would apply the corrections again on every
    // recompute and let the results drift.
    course.AcuteBED = 0.0;
    course.LateBED = 0.0;
    return;
  }
  if (gModel == 0 && gInclProlif) {
    course.AcuteBED = course.AcuteBED - course.AcutePC;
    course.LateBED = course.LateBED * (1.0 - course.LateRC);
  }
}
