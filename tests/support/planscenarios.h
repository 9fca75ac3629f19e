#pragma once

// Whole plans with what the recompute must make of them, for the tests of the
// recompute and of the planning window that shows it. The expected values are
// worked out here from the dose formulas and the calendar (no holiday list is
// loaded, so a course runs Monday to Friday), not through the dose model.

#include "platform/qeldate.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QtNumeric>

#include <functional>
#include <optional>

// A day of 2026.
QelDate Day(int month, int day);
// An EBRT course on weekdays, Monday to Friday, into the open plan.
void Ebrt(int i, int fractions, double perFraction, const QelDate &start, bool include = true);
// LQ: n d (1 + d / (α/β)), d in cGy, the BED in Gy.
double LQ(int n, double dCGy, double ab);
// A permanent implant: (R0 / λ) (1 + R0 / ((μ + λ) α/β)), with the
// program's 0.693 for ln 2 in both rates; the rate in cGy/h.
double Perm(double rateCGyH, double halfLifeH, double repairHalfH, double ab);

struct ScenarioCourse {
  int course;
  int days;
  int gap;
  int sequence;
  QelDate start, end;
  double acute, late; // Gy (or TDF)
  // Checked where given: the corrections are computed whether or not they
  // are applied.
  double acutePC = qQNaN(), lateRC = qQNaN();
  // The planning window's course list, where it shows more than the
  // numbers: the days with the repopulating days, the correction.
  QString shownDays = QString(), shownCorrection = QString();
  // A permanent implant's days and end, which the list does not show as a
  // count of days.
  bool daysShown = true;
};

// What the planning window shows of the whole plan: the totals row's texts,
// the line of the dose in days, the BED box and the formula line. An empty
// text of the totals row is not checked where the plan has a date or a
// count to show there.
struct ScenarioShown {
  QString totalDose = QString(), fractions = QString(), start = QString(), end = QString(), days = QString(),
          acute = QString(), late = QString(), correction = QString();
  QString label = QString(), boxMain = QString(), boxSecond = QString(), formula = QString();
  QColor boxColour = QColor(0, 0, 0);
};

struct Scenario {
  const char *name;
  std::function<void()> setup;
  QList<ScenarioCourse> courses;
  double totalDose;
  int fractions;
  QelDate start, end;
  int days;
  double acute, late, acutePC = qQNaN(), lateRC = qQNaN();
  // The window's texts, for the plans the planning window's test shows.
  std::optional<ScenarioShown> shown = std::nullopt;
};

// The plans, each set up on a plan of eight courses left out.
QList<Scenario> Scenarios();
