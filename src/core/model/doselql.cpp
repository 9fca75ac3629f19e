#include "model/dose.h"

#include <cmath>

double CalcDT(double ab) { return 2.0 * ab; }

double CalcGammaOverAlpha(double ab, double DT, double k, bool acute) {
  if (!GetUseTangent(acute))
    return GetGARatio(acute);
  // Without an α/β the LQ curve has no finite slope to follow.
  if (ab == 0)
    return 0.0;
  return k * (1.0 + 2.0 * DT / ab);
}

double CalcGamma(double alpha, double ab, double DT, double k, bool acute) {
  return alpha * CalcGammaOverAlpha(ab, DT, k, acute);
}

double CalcD0(double alpha, double ab, double DT, double k, bool acute, double &n) {
  n = 0.0;
  if (ab == 0)
    return 0.0;
  const double S = std::exp(-alpha * DT * (1.0 + DT / ab));
  const double L1 = std::log(S);
  const double gamma = CalcGamma(alpha, ab, DT, k, acute);
  // The historic value of e, kept so that D0 matches the printed results.
  const double L2 = std::log(S / 2.718281828459);
  if (gamma == 0 || !std::isfinite(L1) || !std::isfinite(L2))
    return 0.0;
  n = S / std::exp(-gamma * DT);
  if (!std::isfinite(n))
    n = 0.0;
  return std::fabs((L1 - L2) / gamma);
}

double CalcDQ(double D0, double n) { return n > 0 ? D0 * std::log(n) : 0.0; }
