#pragma once

// A course's own biology, the values the biology sheet edits: repopulation,
// repair and TDF exponents. A value of its own so that a window can hold
// what it edits and a snapshot to put back.

#include "model/regimen.h"

struct CourseBiology {
  double Alpha = 0.3; // 1/Gy
  double Tpot = 5;    // days
  double Thalf = 1.5; // h
  double k = 0.1;     // Gy/day
  double Tk = 28;     // days
  double Tgap = 14;   // days
  bool useK = true;
  bool useTminus1 = true;
  double TDFdPower = 1.538;
  double TDFTNPower = -0.169;
  double LateRepair = 0; // per year
  bool useLateRepair = false;

  friend bool operator==(const CourseBiology &, const CourseBiology &) = default;
};

inline CourseBiology CourseBiologyOf(const RegimenClass &c) {
  return {c.Alpha, c.Tpot,       c.Thalf,     c.k,          c.Tk,         c.Tgap,
          c.useK,  c.useTminus1, c.TDFdPower, c.TDFTNPower, c.LateRepair, c.useLateRepair};
}

inline void ApplyCourseBiology(const CourseBiology &b, RegimenClass &c) {
  c.Alpha = b.Alpha;
  c.Tpot = b.Tpot;
  c.Thalf = b.Thalf;
  c.k = b.k;
  c.Tk = b.Tk;
  c.Tgap = b.Tgap;
  c.useK = b.useK;
  c.useTminus1 = b.useTminus1;
  c.TDFdPower = b.TDFdPower;
  c.TDFTNPower = b.TDFTNPower;
  c.LateRepair = b.LateRepair;
  c.useLateRepair = b.useLateRepair;
}

// The ten values the biology sheet's Copy to All Courses carries: late repair
// stays each course's own.
inline void CopySharedBiology(const CourseBiology &b, RegimenClass &c) {
  const double lateRepair = c.LateRepair;
  const bool useLateRepair = c.useLateRepair;
  ApplyCourseBiology(b, c);
  c.LateRepair = lateRepair;
  c.useLateRepair = useLateRepair;
}
