#pragma once

#include "model/doseconst.h"

#include <QString>

// The fixed table of brachytherapy sources, keyed by mass number. A code
// outside the table reads as "?" with the I-125 half-life and RBE 1.
QString GetIsotopeName(int code);

// Half-life in hours. Kept as the products of the published units (years of
// 365.25 days), evaluated in double, so the hours match the printed values.
inline double GetIsotopeThalf(int code) {
  using DoseConst::kDaysPerYear;
  using DoseConst::kHoursPerDay;
  switch (code) {
  case 60: return 5.26 * kDaysPerYear * kHoursPerDay;
  case 103: return 17.0 * kHoursPerDay;
  case 125: return 59.4 * kHoursPerDay;
  case 137: return 30.0 * kDaysPerYear * kHoursPerDay;
  case 192: return 73.8 * kHoursPerDay;
  case 198: return 2.7 * kHoursPerDay;
  case 222: return 3.83 * kHoursPerDay;
  case 226: return 1600.0 * kDaysPerYear * kHoursPerDay;
  default: return 59.4 * kHoursPerDay;
  }
}

// Per hour, the rounded ln 2 over the half-life.
inline double GetIsotopeLambda(int code) {
  const double t = GetIsotopeThalf(code);
  return t > 0 ? DoseConst::kLn2 / t : 0.0;
}

inline double GetIsotopeRBE(int code) {
  switch (code) {
  case 103: return 1.9;
  case 125: return 1.4;
  default: return 1.0;
  }
}
