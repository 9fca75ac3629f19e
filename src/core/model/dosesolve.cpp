#include "model/dose.h"

#include <algorithm>
#include <cmath>

using namespace DoseKernel;
using DoseConst::kCGyPerGy;
using DoseConst::kInvTDFDecayPower;
using DoseConst::kTDFDecayPower;
using DoseConst::kTDFDecayScaleSolver;

namespace {

// Larger root of a·x² + b·x − E = 0. With a = 0 there is no quadratic term and
// the answer is 0, as the program has always given it.
inline double LargerRoot(double a, double b, double E) {
  const double l = a == 0 ? 0.0 : 1.0 / (2.0 * a);
  const double D = b * b + 4.0 * a * E;
  const double s = D > 0 ? std::sqrt(D) : 0.0;
  return std::max(l * (-b + s), l * (-b - s));
}

inline double WithCorrection(double target, double correction, const Biology &bio) {
  return bio.inclProlif ? target + correction : target;
}

double EBRTDosePerFraction(const RegimenClass &course, double target, double correction, double ab,
                           const Biology &bio) {
  if (target < 0)
    target = 0;
  const int n = GetNumFractions(course);
  switch (bio.model) {
  case kModelLQ: {
    const double E = (n != 0 && target > 0) ? WithCorrection(target, correction, bio) / n : 0.0;
    // Only an α/β of exactly 0 has no quadratic term to solve.
    const double a = ab != 0 ? 1.0 / ab : 0.0;
    double d = LargerRoot(a, course.RBE, E);
    if (d < 0)
      d = 0;
    return RxFromTissue(course, kCGyPerGy * d);
  }
  case kModelTDF: {
    if (!(target > 0))
      return 0.0;
    const double nn = n < 1 ? 1.0 : double(n);
    const double T = course.numDays;
    if (T <= 0 || course.TDFdPower == 0)
      return 0.0;
    const double F = nn * DoseConst::kTDFFractionScale * std::pow(T / nn, course.TDFTNPower);
    const double denom = course.RBE * F;
    if (!(denom > 0))
      return 0.0;
    double d = FiniteOrZero(std::pow(target / denom, 1.0 / course.TDFdPower));
    if (d < 0)
      d = 0;
    return RxFromTissue(course, d);
  }
  default: return 0.0;
  }
}

// The LDR prescription per implant.
double LDRDosePerImplant(const RegimenClass &course, double target, double correction, double ab, const Biology &bio) {
  if (target < 0)
    target = 0;
  switch (bio.model) {
  case kModelLQ: {
    const int n = GetNumFractions(course);
    const double E = (n > 0 && target > 0) ? WithCorrection(target, correction, bio) / n : 0.0;
    const double g = LDRRepairFactor(RateOfHalfTime(course.Thalf) * course.time);
    const double a = ab != 0 ? g / ab : 0.0;
    double d = LargerRoot(a, course.RBE, E);
    if (d < 0)
      d = 0;
    return RxFromTissue(course, kCGyPerGy * d);
  }
  case kModelTDF: {
    if (!(target > 0))
      return 0.0;
    const double lambda = GetIsotopeLambda(course.isotope);
    const double T = course.time;
    const double O = TDFDecayTime(lambda, T);
    const double denom = kTDFDecayScaleSolver * O * course.RBE;
    // No implant time (or no RBE) means no dose rate reaches the target.
    if (!(denom > 0))
      return 0.0;
    const double R = std::pow(target / denom, kInvTDFDecayPower);
    return RxFromTissue(course, T * R);
  }
  default: return 0.0;
  }
}

// The initial dose rate of a permanent implant, cGy/h (no prescription
// conversion: the implant is prescribed by its rate).
double PermDoseRate(const RegimenClass &course, double target, double correction, double ab, const Biology &bio) {
  if (target < 0)
    target = 0;
  const double lambda = GetIsotopeLambda(course.isotope);
  switch (bio.model) {
  case kModelLQ: {
    const double E = target > 0 ? WithCorrection(target, correction, bio) : 0.0;
    const double mu = RateOfHalfTime(course.Thalf);
    const double a = ab != 0 ? 1.0 / (ab * lambda * (mu + lambda)) : 0.0;
    const double R0 = std::fabs(LargerRoot(a, course.RBE / lambda, E));
    return kCGyPerGy * R0;
  }
  case kModelTDF: {
    if (!(target > 0))
      return 0.0;
    const double F = kTDFDecayScaleSolver / (kTDFDecayPower * lambda);
    const double denom = course.RBE * F;
    if (!(denom > 0))
      return 0.0;
    return FiniteOrZero(std::pow(target / denom, kInvTDFDecayPower));
  }
  default: return 0.0;
  }
}

double SBRTDosePerFraction(const RegimenClass &course, double target, double correction, double ab, LQMode lqMode,
                           double DT, double k, bool acute, const Biology &bio) {
  const int n = GetNumFractions(course);
  if (!(target > 0) || n < 1)
    return 0.0;
  switch (bio.model) {
  case kModelLQ:
    if (!(ab > 0))
      return 0.0;
    if (lqMode == kLQModeLQ)
      return EBRTDosePerFraction(course, target, correction, ab, bio);
    if (lqMode == kLQModeLQL) {
      const double I = WithCorrection(target, correction, bio);
      const double ga = GammaOverAlpha(ab, DT, k, acute, bio);
      if (DT == 0 || ga == 0)
        return 0.0;
      double M = DT * (1.0 + (I / (DT * n) - (course.RBE + DT / ab)) / ga);
      if (M < 0)
        M = 0;
      // The forward formula switches to LQ-L on the tissue dose, so the
      // solution is judged on the tissue dose too; judging the prescription
      // would return a dose whose BED misses the target whenever the Rx and
      // calculation percentages differ.
      if (kCGyPerGy * M < kCGyPerGy * DT)
        return EBRTDosePerFraction(course, target, correction, ab, bio);
      return RxFromTissue(course, kCGyPerGy * M);
    }
    return 0.0;
  case kModelTDF: return EBRTDosePerFraction(course, target, correction, ab, bio);
  default: return 0.0;
  }
}

} // namespace

double CalcEBRTDosePerFraction(const RegimenClass &course, double target, double correction, double ab,
                               const Biology &bio) {
  return FiniteOrZero(EBRTDosePerFraction(course, target, correction, ab, bio));
}

double CalcLDRDosePerFraction(const RegimenClass &course, double target, double correction, double ab,
                              const Biology &bio) {
  return FiniteOrZero(LDRDosePerImplant(course, target, correction, ab, bio));
}

double CalcPermDoseRate(const RegimenClass &course, double target, double correction, double ab, const Biology &bio) {
  return FiniteOrZero(PermDoseRate(course, target, correction, ab, bio));
}

double CalcSBRTDosePerFraction(const RegimenClass &course, double target, double correction, double /*alpha*/,
                               double ab, LQMode lqMode, double DT, double k, bool acute, const Biology &bio) {
  return FiniteOrZero(SBRTDosePerFraction(course, target, correction, ab, lqMode, DT, k, acute, bio));
}
