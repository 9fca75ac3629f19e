#pragma once

// The ten plots of the Graphs window and the values each is computed from.
//
// A plot is a compute function: it takes a PlotInput, which carries every
// value the plot may read (the plan's courses and totals, a Biology, the plot
// settings, the holiday lists its working course is scheduled around, the
// tolerance window's choice), and returns the curve set. It never reads or
// writes module state: a plot that must change a setting returns the change
// in PlotData::writes. Working courses are copies made inside the function.

#include <QList>
#include <QString>

#include <optional>
#include <span>

#include "model/biology.h"
#include "model/regimen.h"
#include "plan/planbiologypart.h"
#include "plan/tolerancepart.h"
#include "plot/plotdata.h"
#include "refdata/tolerance.h"
#include "schedule/holidaylookup.h"

class OpenPlan;

struct PlotState;

// By the Graphs window's plot popup, the value of PlotState::gWhichPlot.
enum PlotKind : int {
  kPlotESC = 0,               // "Single Courses Equivalent to IMR"
  kPlotBEDFamily = 1,         // "Family of Equivalent BED Curves"
  kPlotConstDosePerFrac = 2,  // "Constant Dose/Fraction"
  kPlotConstTotalDose = 3,    // "Constant Total Dose"
  kPlotConstEffects = 4,      // "Constant Acute and Late Reactions"
  kPlotSurvivingFraction = 5, // "Single Fraction Dose-Response"
  kPlotESCLQL = 6,            // "Single courses LQ-L vs LQ"
  kPlotIsoEffect = 7,         // "Log-log isoeffect"
  kPlotRecipIsoEffect = 8,    // "Reciprocal isoeffect"
  kPlotNTCP = 9,              // "Normal Tissue Complication Probability"
};
inline constexpr int kNumPlotKinds = 10;

// Everything a plot is computed from. The references must outlive the call.
struct PlotInput {
  std::span<const RegimenClass> courses; // the plan's courses
  int activeCourse = 0;                  // the active course; outside the courses: the first one
  Biology bio;
  // The plan's totals over its included courses (TDF values under the TDF
  // model) and the effect the windows work on.
  double acuteBED = 0;
  double lateBED = 0;
  double TDF = 0;
  bool acuteEffects = true;
  const PlotState &plot;
  HolidayLists holidays;
  TreatmentWeek week; // the preference weekdays a new working course takes

  // The NTCP plot: the tolerance table and the tolerance window's choice.
  std::span<const ToleranceClass> tolerance = {};
  int tdIndex = -1;
  int tdColumn = 5;
  double tdDosePerFraction = 180; // cGy
  bool toleranceShown = false;

  // The active course, or the first one when the index names none; null for
  // a plan without courses.
  const RegimenClass *ActiveCourse() const {
    if (courses.empty())
      return nullptr;
    if (activeCourse < 0 || static_cast<size_t>(activeCourse) >= courses.size())
      return &courses.front();
    return &courses[static_cast<size_t>(activeCourse)];
  }
};

using PlotCompute = PlotData (*)(const PlotInput &);

struct PlotKindInfo {
  PlotKind kind;
  QString menuText; // the plot popup's text
  QString title;    // the title line, when it is a fixed text
  QString xCaption;
  QString yCaption;
  QString xUnit; // of the axis values
  QString yUnit;
  PlotCompute compute;
};

// The plan's values (its totals, biology, tolerance selection and holiday
// lists among them) drawn with its own plot settings, or with those handed in
// (a dialog's edited copy); the tolerance window tells whether it is shown.
PlotInput PlanPlotInput(const OpenPlan &plan, bool toleranceShown = false);
PlotInput PlanPlotInput(const OpenPlan &plan, const PlotState &plot, bool toleranceShown = false);

// The table of kinds, in the order of the plot popup.
const QList<PlotKindInfo> &PlotKinds();
// The entry of a kind; null for a number that names no kind.
const PlotKindInfo *PlotKindOf(int kind);
// The curve set of plot `kind`; nothing for a number that names no kind
// (a plan file may bring any), which draws no plot at all.
std::optional<PlotData> ComputePlot(int kind, const PlotInput &in);
