#include "model/radionuclide.h"

namespace {

// Half-lives are kept as the products of their published units (years of
// 365.25 days), evaluated in double, so the hours match the printed values.

double HalfLifeHours(int code) {
  switch (code) {
  case 60: return 5.26 * 365.25 * 24.0;
  case 103: return 17.0 * 24.0;
  case 125: return 59.4 * 24.0;
  case 137: return 30.0 * 365.25 * 24.0;
  case 192: return 73.8 * 24.0;
  case 198: return 2.7 * 24.0;
  case 222: return 3.83 * 24.0;
  case 226: return 1600.0 * 365.25 * 24.0;
  default: return 59.4 * 24.0;
  }
}

} // namespace

QString GetIsotopeName(int code) {
  switch (code) {
  case 60: return QStringLiteral("Co-60");
  case 103: return QStringLiteral("Pd-103");
  case 125: return QStringLiteral("I-125");
  case 137: return QStringLiteral("Cs-137");
  case 192: return QStringLiteral("Ir-192");
  case 198: return QStringLiteral("Au-198");
  case 222: return QStringLiteral("Rn-222");
  case 226: return QStringLiteral("Ra-226");
  default: return QStringLiteral("?");
  }
}

double GetIsotopeThalf(int code) { return HalfLifeHours(code); }

double GetIsotopeLambda(int code) {
  const double t = HalfLifeHours(code);
  return t > 0 ? 0.693 / t : 0.0;
}

double GetIsotopeRBE(int code) {
  switch (code) {
  case 103: return 1.9;
  case 125: return 1.4;
  default: return 1.0;
  }
}
