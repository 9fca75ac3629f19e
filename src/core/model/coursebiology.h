#pragma once

// A course's own biology, the values the biology sheet edits: repopulation,
// repair and TDF exponents. A value of its own so that a window can hold a
// copy of what it edits.

#include "model/regimen.h"

#include <array>
#include <cmath>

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

// What the biology sheet edits at once: every course's own biology (the
// plan's courses, then the equivalent single course, since Copy to All
// Courses reaches them all) and the plan's LQ-L slope modifiers. The sheet's
// rules are on the value, so that the sheet edits a copy by them.
struct CourseBiologies {
  // The course index of the equivalent single course.
  static constexpr int kESC = -1;
  std::array<CourseBiology, kNumCourses + 1> courses{};
  double dtkAcute = 1, dtkLate = 1;

  // Plan course 0..7 or kESC; null for none.
  CourseBiology *Of(int course) {
    if (course == kESC)
      return &courses[kNumCourses];
    return course >= 0 && course < kNumCourses ? &courses[static_cast<size_t>(course)] : nullptr;
  }
  const CourseBiology *Of(int course) const { return const_cast<CourseBiologies *>(this)->Of(course); }
  // Default: nine values back to a new course's; late repair, its switch and
  // the T-1 choice stay.
  void Default(int course) {
    CourseBiology *b = Of(course);
    if (!b)
      return;
    const CourseBiology d;
    const CourseBiology keep = *b;
    *b = d;
    b->LateRepair = keep.LateRepair;
    b->useLateRepair = keep.useLateRepair;
    b->useTminus1 = keep.useTminus1;
  }
  // Copy to All Courses: the course's ten shared values into every other
  // plan course and the equivalent single course; late repair and its
  // switch stay each course's own.
  void CopyToAll(int course) {
    const CourseBiology *from = Of(course);
    if (!from)
      return;
    const CourseBiology source = *from;
    for (CourseBiology &to : courses) {
      CourseBiology copied = source;
      copied.LateRepair = to.LateRepair;
      copied.useLateRepair = to.useLateRepair;
      to = copied;
    }
    // The course itself keeps its own late repair as it stands.
  }
  // The slope modifier of the acute (else late) effects; it divides the
  // tangent, so a factor not above 0 is refused.
  double DTk(bool acute) const { return acute ? dtkAcute : dtkLate; }
  bool SetDTk(bool acute, double factor) {
    if (!(factor > 0) || !std::isfinite(factor))
      return false;
    (acute ? dtkAcute : dtkLate) = factor;
    return true;
  }

  friend bool operator==(const CourseBiologies &, const CourseBiologies &) = default;
};
