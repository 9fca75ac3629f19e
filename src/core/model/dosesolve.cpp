#include "model/dose.h"

#include "state/globals.h"

#include <algorithm>
#include <cmath>

namespace {

// The decaying-source TDF constant, one unit in the last place below the
// double nearest 0.00476, as the solvers have always used it.
constexpr double kTDFDecayScale = 0.0047599999999999995;
constexpr double kInv135 = 0.7407407407407407;

// Larger root of a·x² + b·x − E = 0. With a = 0 there is no quadratic term and
// the answer is 0, as the program has always given it.
inline double LargerRoot(double a, double b, double E) {
  const double l = a == 0 ? 0.0 : 1.0 / (2.0 * a);
  const double D = b * b + 4.0 * a * E;
  const double s = D > 0 ? std::sqrt(D) : 0.0;
  return std::max(l * (-b + s), l * (-b - s));
}

inline double WithCorrection(double target, double correction) {
  return gInclProlif ? target + correction : target;
}

inline double FiniteOrZero(double v) { return std::isfinite(v) ? v : 0.0; }

} // namespace

double CalcEBRTDosePerFraction(const RegimenClass &course, double target, double correction, double ab) {
  if (target < 0)
    target = 0;
  const int n = GetNumFractions(course);
  switch (gModel) {
  case 0: {
    const double E = (n != 0 && target > 0) ? WithCorrection(target, correction) / n : 0.0;
    // Only an α/β of exactly 0 has no quadratic term to solve.
    const double a = ab != 0 ? 1.0 / ab : 0.0;
    double d = LargerRoot(a, course.RBE, E);
    if (d < 0)
      d = 0;
    return CalcRxFraction(course, 100.0 * d);
  }
  case 1: {
    if (!(target > 0))
      return 0.0;
    const double nn = n < 1 ? 1.0 : double(n);
    const double T = course.numDays;
    if (T <= 0 || course.TDFdPower == 0)
      return 0.0;
    const double F = nn * 0.001 * std::pow(T / nn, course.TDFTNPower);
    const double denom = course.RBE * F;
    if (!(denom > 0))
      return 0.0;
    double d = FiniteOrZero(std::pow(target / denom, 1.0 / course.TDFdPower));
    if (d < 0)
      d = 0;
    return CalcRxFraction(course, d);
  }
  default:
    return 0.0;
  }
}

double CalcLDRDosePerFraction(const RegimenClass &course, double target, double correction, double ab) {
  if (target < 0)
    target = 0;
  switch (gModel) {
  case 0: {
    const int n = GetNumFractions(course);
    const double E = (n > 0 && target > 0) ? WithCorrection(target, correction) / n : 0.0;
    const double muT = GetMu(course) * course.time;
    const double g = muT > 0 ? (2.0 / muT) * (1.0 - (1.0 - std::exp(-muT)) / muT) : 0.0;
    const double a = ab != 0 ? g / ab : 0.0;
    double d = LargerRoot(a, course.RBE, E);
    if (d < 0)
      d = 0;
    return CalcRxFraction(course, 100.0 * d);
  }
  case 1: {
    if (!(target > 0))
      return 0.0;
    const double lambda = GetIsotopeLambda(course.isotope);
    const double T = course.time;
    const double O = (1.0 - std::exp(-1.35 * lambda * T)) / (1.35 * lambda);
    const double denom = kTDFDecayScale * O * course.RBE;
    // No implant time (or no RBE) means no dose rate reaches the target.
    if (!(denom > 0))
      return 0.0;
    const double R = std::pow(target / denom, kInv135);
    return FiniteOrZero(CalcRxFraction(course, T * R));
  }
  default:
    return 0.0;
  }
}

double CalcPermDoseRate(const RegimenClass &course, double target, double correction, double ab) {
  if (target < 0)
    target = 0;
  const double lambda = GetIsotopeLambda(course.isotope);
  switch (gModel) {
  case 0: {
    const double E = target > 0 ? WithCorrection(target, correction) : 0.0;
    const double mu = GetMu(course);
    const double a = ab != 0 ? 1.0 / (ab * lambda * (mu + lambda)) : 0.0;
    const double R0 = std::fabs(LargerRoot(a, course.RBE / lambda, E));
    return 100.0 * R0;
  }
  case 1: {
    if (!(target > 0))
      return 0.0;
    const double F = kTDFDecayScale / (1.35 * lambda);
    const double denom = course.RBE * F;
    if (!(denom > 0))
      return 0.0;
    return FiniteOrZero(std::pow(target / denom, kInv135));
  }
  default:
    return 0.0;
  }
}

double CalcSBRTDosePerFraction(const RegimenClass &course, double target, double correction, double /*alpha*/,
                               double ab, int lqMode, double DT, double k, bool acute) {
  const int n = GetNumFractions(course);
  if (!(target > 0) || n < 1)
    return 0.0;
  switch (gModel) {
  case 0:
    if (!(ab > 0))
      return 0.0;
    if (lqMode == 0)
      return CalcEBRTDosePerFraction(course, target, correction, ab);
    if (lqMode == 1) {
      const double I = WithCorrection(target, correction);
      const double ga = CalcGammaOverAlpha(ab, DT, k, acute);
      if (DT == 0 || ga == 0)
        return 0.0;
      double M = DT * (1.0 + (I / (DT * n) - (course.RBE + DT / ab)) / ga);
      if (M < 0)
        M = 0;
      // The forward formula switches to LQ-L on the tissue dose, so the
      // solution is judged on the tissue dose too; judging the prescription
      // would return a dose whose BED misses the target whenever the Rx and
      // calculation percentages differ.
      if (100.0 * M < 100.0 * DT)
        return CalcEBRTDosePerFraction(course, target, correction, ab);
      return CalcRxFraction(course, 100.0 * M);
    }
    return 0.0;
  case 1:
    return CalcEBRTDosePerFraction(course, target, correction, ab);
  default:
    return 0.0;
  }
}
