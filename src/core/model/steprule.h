#pragma once

// What a pair of up/down arrows does to a value: one step (the larger one
// while Control is held), each direction holding at its own limit only, so a
// value beyond the other limit steps back towards the range. Every field with
// arrows steps through this one rule; the tables of steps live with the
// quantities (course fields, ESC fields, organ values, plot settings).

#include <QtGlobal>

struct StepRule {
  double step = 1, largerStep = 5, lower = 0, upper = 0;
  bool operator==(const StepRule &) const = default;
};

inline double Stepped(double value, const StepRule &rule, bool up, bool larger) {
  const double step = larger ? rule.largerStep : rule.step;
  if (up) {
    value += step;
    return value > rule.upper ? rule.upper : value;
  }
  value -= step;
  return value < rule.lower ? rule.lower : value;
}

// A count stepped in 64 bits, so that one near the end of the int range holds
// at the limit rather than overflowing first.
inline qint64 SteppedCount(qint64 count, const StepRule &rule, bool up, bool larger) {
  const qint64 step = qint64(larger ? rule.largerStep : rule.step);
  qint64 n = count + (up ? step : -step);
  if (up && n > qint64(rule.upper))
    n = qint64(rule.upper);
  if (!up && n < qint64(rule.lower))
    n = qint64(rule.lower);
  return n;
}
