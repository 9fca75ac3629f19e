/*
 * Derives the slope of the LQ-L tail and the quantities that follow from it; CalcDQ takes a D0 and
 * n such as CalcD0 yields.
 */
#include "model/dose.h"

#include <cmath>

using DoseKernel::FiniteOrZero;

double CalcGammaOverAlpha(double ab, double DT, double k, bool acute, const Biology &bio) {
  return FiniteOrZero(DoseKernel::GammaOverAlpha(ab, DT, k, acute, bio));
}

double CalcGamma(double alpha, double ab, double DT, double k, bool acute, const Biology &bio) {
  return FiniteOrZero(alpha * DoseKernel::GammaOverAlpha(ab, DT, k, acute, bio));
}

double CalcD0(double alpha, double ab, double DT, double k, bool acute, double &n, const Biology &bio) {
  n = 0.0;
  if (ab == 0)
    return 0.0;
  const double S = std::exp(-alpha * DT * (1.0 + DT / ab));
  const double L1 = std::log(S);
  const double gamma = alpha * DoseKernel::GammaOverAlpha(ab, DT, k, acute, bio);
  // The historic value of e, kept so that D0 matches the printed results.
  const double L2 = std::log(S / DoseConst::kE);
  // A large α·DT underflows S to 0 and makes its logarithm infinite; n then keeps the 0 set above.
  if (gamma == 0 || !std::isfinite(L1) || !std::isfinite(L2))
    return 0.0;
  n = FiniteOrZero(S / std::exp(-gamma * DT));
  // L1 − L2 is ln(kE), practically 1, so γ = 0.5 gives a D0 of about 2 Gy.
  return FiniteOrZero(std::fabs((L1 - L2) / gamma));
}

double CalcDQ(double D0, double n) { return n > 0 ? FiniteOrZero(D0 * std::log(n)) : 0.0; }
