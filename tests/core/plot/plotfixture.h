#pragma once

// A plan, its biology and plot settings held by the test, and the plot input
// made of them; nothing here touches the module state.

#include "model/biology.h"
#include "model/regimen.h"
#include "plan/plotpart.h"
#include "plot/plotkinds.h"
#include "refdata/tolerance.h"
#include "schedule/holiday.h"
#include "state/globals.h"

#include <QList>

#include <array>

struct PlotFixture {
  std::array<RegimenClass, kNumCourses> courses;
  int active = 0;
  Biology bio;
  double acuteBED = 0;
  double lateBED = 0;
  bool acuteEffects = true;
  PlotState plot;
  HolidayClass national;
  HolidayClass user;
  QList<ToleranceClass> tolerance;
  int tdIndex = -1;
  int tdColumn = 5;
  double tdDosePerFraction = 180;

  PlotFixture() {
    for (int i = 0; i < kNumCourses; ++i)
      courses[static_cast<size_t>(i)].Init(i, TreatmentWeek());
    // The stored curves of a new plan: sixteen, the first enabled.
    plot.gIsoEffectPlotData = QList<IsoEffectClass>(kNumIsoEffectCurves);
    plot.gIsoEffectPlotData[0].enable = true;
    // The plan's totals of its first course as planned: 30 × 200 cGy.
    acuteBED = 30 * 2 * (1 + 2.0 / 10);
    lateBED = 30 * 2 * (1 + 2.0 / 3);
  }

  RegimenClass &Active() { return courses[static_cast<size_t>(active)]; }

  PlotInput Input() const {
    return PlotInput{
        .courses = std::span<const RegimenClass>(courses.data(), courses.size()),
        .activeCourse = active,
        .bio = bio,
        .acuteBED = acuteBED,
        .lateBED = lateBED,
        .TDF = 0,
        .acuteEffects = acuteEffects,
        .plot = plot,
        .holidays = HolidayLists{national, user},
        .week = TreatmentWeek(),
        .tolerance = std::span<const ToleranceClass>(tolerance.constData(), static_cast<size_t>(tolerance.size())),
        .tdIndex = tdIndex,
        .tdColumn = tdColumn,
        .tdDosePerFraction = tdDosePerFraction,
        .toleranceShown = false,
    };
  }
};
