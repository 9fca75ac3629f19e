#pragma once

// The numbers of the dose model, each written once. Several are deliberately
// not their exact values: the published tables and every plan saved so far
// were computed with them, and the exact constants would move results in the
// last digits.
namespace DoseConst {

// ln 2 rounded to three decimals: repair rates, decay constants and the
// repopulation rate 0.693/(α·Tpot) all use this value.
inline constexpr double kLn2 = 0.693;

// e to twelve decimals, as the D0 of the LQ-L tail has always used it.
inline constexpr double kE = 2.718281828459;

inline constexpr double kGyPerCGy = 0.01;
inline constexpr double kCGyPerGy = 100.0;

// Fractionated TDF: TDF = N·0.001·D^dPower·(T/N)^TNPower, D in cGy.
inline constexpr double kTDFFractionScale = 0.001;

// TDF of a decaying source: rate^1.35 · 0.00476 over the decay time.
inline constexpr double kTDFDecayPower = 1.35;
inline constexpr double kTDFDecayScale = 0.00476;
// The inverse solvers have always used the double one unit in the last place
// below 0.00476, and 1/1.35 as this decimal.
inline constexpr double kTDFDecayScaleSolver = 0.0047599999999999995;
inline constexpr double kInvTDFDecayPower = 0.7407407407407407;

inline constexpr double kDaysPerYear = 365.25;
inline constexpr double kHoursPerDay = 24.0;

} // namespace DoseConst
