#pragma once

// The dose model's formulas as the literature writes them, solved for the
// dose that gives a BED (or a TDF): written out here from their definitions,
// never taken from the program, so that a test's expected prescription is
// worked out independently of what it checks. Doses per fraction in Gy
// unless named otherwise; times of implants in hours, of courses in days.
// ln 2 is taken as 0.693, as the model takes it.

#include "model/radionuclide.h" // the radionuclides' half-lives: data, not formula

#include <cmath>

// Tissue dose per fraction whose LQ BED over n fractions is B:
// the root of n d (RBE + d / (α/β)) = B.
inline double LQDose(double B, int n, double rbe, double ab) {
  return ab / 2.0 * (-rbe + std::sqrt(rbe * rbe + 4.0 * B / (n * ab)));
}
// The same at RBE 1.
inline double LQDose(double B, int n, double ab) { return LQDose(B, n, 1.0, ab); }

// Tissue dose per fraction at or above DT whose LQ-L BED over n fractions is
// B: linear beyond DT with γ/α = k (1 + 2 DT / (α/β)), the tangent to the LQ
// curve at DT when k is 1.
inline double LQLDose(double B, int n, double rbe, double ab, double DT, double k = 1.0) {
  const double ga = k * (1.0 + 2.0 * DT / ab);
  return DT + (B / n - DT * (rbe + DT / ab)) / ga;
}

// The incomplete-repair factor g of a continuous implant of T hours with a
// repair half-time of Th hours: g = 2 / μT (1 − (1 − e^−μT) / μT).
inline double RepairFactor(double T, double Th) {
  const double muT = 0.693 / Th * T;
  return 2.0 / muT * (1.0 - (1.0 - std::exp(-muT)) / muT);
}

// Dose per implant whose LQ BED over n implants of repair factor g is B:
// the root of n D (RBE + g D / (α/β)) = B.
inline double LDRDose(double B, int n, double rbe, double ab, double g) {
  return ab / (2.0 * g) * (-rbe + std::sqrt(rbe * rbe + 4.0 * g * B / (n * ab)));
}

// The decay constant (per hour) of a radionuclide of the program's table.
inline double Lambda(int isotope) { return 0.693 / GetIsotopeThalf(isotope); }

// Initial rate (Gy/h) of a permanent implant whose LQ BED is B:
// the root of (R0 / λ) (RBE + R0 / ((λ + μ) α/β)) = B.
inline double PermRate(double B, double rbe, double ab, double lambda, double mu) {
  const double a = 1.0 / (lambda * ab * (lambda + mu));
  const double b = rbe / lambda;
  return (-b + std::sqrt(b * b + 4.0 * a * B)) / (2.0 * a);
}

// Dose per fraction (cGy) whose fractionated TDF over n fractions in `days`
// days is B: TDF = 10^−3 RBE n d^1.538 (days / n)^−0.169.
inline double TDFDose(double B, int n, int days, double rbe, double dPower = 1.538, double tnPower = -0.169) {
  return std::pow(B / (rbe * n * 0.001 * std::pow(double(days) / n, tnPower)), 1.0 / dPower);
}

// Rate (cGy/h) whose decaying-source TDF over T hours is B:
// TDF = 4.76·10^−3 RBE R^1.35 (1 − e^−1.35 λ T) / (1.35 λ); over the whole
// decay when T is 0.
inline double TDFRate(double B, double rbe, double lambda, double T) {
  const double O = T > 0 ? (1.0 - std::exp(-1.35 * lambda * T)) / (1.35 * lambda) : 1.0 / (1.35 * lambda);
  return std::pow(B / (rbe * 0.00476 * O), 1.0 / 1.35);
}

// The Poisson complication probability of a BED, fitted so that the
// reference BED gives probability p: N0 = −ln p · e^(α BEDref), and
// NTCP = exp(−N0 e^(−α BED)).
inline double Poisson(double p, double alpha, double bedRef, double bed) {
  const double n0 = -std::log(p) * std::exp(alpha * bedRef);
  return std::exp(-n0 * std::exp(-alpha * bed));
}
