#pragma once

// How every benchmark here compares: two pieces of work run in the same
// process, in rounds; within a round each side runs its work in one timed
// turn, the sides taking turns in alternating order (A then B, then B then
// A), so that a machine that slows down or speeds up during the run weighs
// on both alike. Each round gives one ratio A / B; the figures printed are
// the min, median and max over all rounds, of the ratio and of each side's
// time per repetition, never a lucky best turn of one side alone.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace bench {

constexpr int kMinRounds = 15;

struct Spread {
  double min = 0, median = 0, max = 0;
};

inline Spread SpreadOf(std::vector<double> v) {
  if (v.empty())
    return {};
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

// Per round: each side's time per repetition (seconds) and their ratio.
struct SideBySide {
  std::vector<double> a, b, ratio;
};

template <typename F>
double SecondsOf(F &&f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Runs a and b `reps` times a turn for `rounds` rounds (at least
// kMinRounds), after one untimed turn of each.
template <typename A, typename B>
SideBySide RunSideBySide(int rounds, int reps, A &&a, B &&b) {
  rounds = std::max(rounds, kMinRounds);
  const auto turnA = [&] {
    for (int i = 0; i < reps; ++i)
      a();
  };
  const auto turnB = [&] {
    for (int i = 0; i < reps; ++i)
      b();
  };
  turnA();
  turnB();
  SideBySide out;
  for (int r = 0; r < rounds; ++r) {
    double ta, tb;
    if (r % 2 == 0) {
      ta = SecondsOf(turnA);
      tb = SecondsOf(turnB);
    } else {
      tb = SecondsOf(turnB);
      ta = SecondsOf(turnA);
    }
    out.a.push_back(ta / reps);
    out.b.push_back(tb / reps);
    out.ratio.push_back(ta / tb);
  }
  return out;
}

// Scales seconds for printing: 1e3 for ms, 1e6 for us, 1e9 for ns.
inline void PrintSpread(const char *what, const Spread &s, double scale, const char *unit) {
  std::printf("    %-46s min %10.3f  median %10.3f  max %10.3f %s\n", what, s.min * scale, s.median * scale,
              s.max * scale, unit);
}

// Prints one comparison: each side's time per repetition and the ratio,
// with the goal (a ratio, or 0 for none) the median is held to.
inline void Print(const char *title, const char *nameA, const char *nameB, const SideBySide &r, double scale,
                  const char *unit, double ratioGoal = 0) {
  std::printf("  %s (%zu rounds)\n", title, r.ratio.size());
  PrintSpread(nameA, SpreadOf(r.a), scale, unit);
  PrintSpread(nameB, SpreadOf(r.b), scale, unit);
  const Spread q = SpreadOf(r.ratio);
  std::printf("    %-46s min %10.3f  median %10.3f  max %10.3f", "ratio", q.min, q.median, q.max);
  if (ratioGoal > 0)
    std::printf("  (goal <= %.2f: %s)", ratioGoal, q.median <= ratioGoal ? "met" : "NOT MET");
  std::printf("\n");
  std::fflush(stdout);
}

// A side's median time per repetition against a goal in the same unit.
inline void PrintGoal(const char *what, const std::vector<double> &seconds, double scale, const char *unit,
                      double goal) {
  const Spread s = SpreadOf(seconds);
  std::printf("    %-46s median %.3f %s, goal < %.3f %s: %s\n", what, s.median * scale, unit, goal, unit,
              s.median * scale < goal ? "met" : "NOT MET");
  std::fflush(stdout);
}

} // namespace bench
