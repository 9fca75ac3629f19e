#include "plot/plotkinds.h"

#include "plan/openplan.h"
#include "plot/isobedplots.h"
#include "plot/plotcurves.h"
#include "state/globals.h"

const QList<PlotKindInfo> &PlotKinds() {
  static const QList<PlotKindInfo> kinds = {
      {kPlotESC, QStringLiteral("Single Courses Equivalent to IMR"), QStringLiteral("Single Courses Equivalent to IMR"),
       QStringLiteral("Number of Fractions"), QStringLiteral("Dose per Fraction (cGy)"), QString(),
       QStringLiteral("cGy"), &ComputeESCPlot},
      {kPlotBEDFamily, QStringLiteral("Family of Equivalent BED Curves"),
       QStringLiteral("Family of Equivalent BED Curves"), QStringLiteral("Number of Fractions"),
       QStringLiteral("Dose per Fraction (cGy)"), QString(), QStringLiteral("cGy"), &ComputeBEDPlot},
      {kPlotConstDosePerFrac, QStringLiteral("Constant Dose/Fraction"), QString(),
       QStringLiteral("Number of Fractions"), QStringLiteral("Biologically Effective Dose (BED)"), QString(),
       QStringLiteral("Gy"), &ComputeConstDosePerFracPlot},
      {kPlotConstTotalDose, QStringLiteral("Constant Total Dose"), QString(), QStringLiteral("Number of Fractions"),
       QStringLiteral("Biologically Effective Dose (BED)"), QString(), QStringLiteral("Gy"),
       &ComputeConstTotalDosePlot},
      {kPlotConstEffects, QStringLiteral("Constant Acute and Late Reactions"), QString(),
       QStringLiteral("Number of Fractions"), QStringLiteral("Biologically Effective Dose (BED)"), QString(),
       QStringLiteral("Gy"), &ComputeConstEffectsPlot},
      {kPlotSurvivingFraction, QStringLiteral("Single Fraction Dose-Response"),
       QStringLiteral("Single Fraction Dose-Response"), QStringLiteral("Dose (Gy)"),
       QStringLiteral("Surviving Fraction"), QStringLiteral("Gy"), QString(), &ComputeSurvivingFractionPlot},
      {kPlotESCLQL, QStringLiteral("Single courses LQ-L vs LQ"), QStringLiteral("Single Course Equivalents: LQ vs LQL"),
       QStringLiteral("Number of Fractions"), QStringLiteral("Dose per Fraction (cGy)"), QString(),
       QStringLiteral("cGy"), &ComputeESCLQLPlot},
      {kPlotIsoEffect, QStringLiteral("Log-log isoeffect"), QStringLiteral("Isoeffect Curves"),
       QStringLiteral("Dose/Fraction (Gy)"), QStringLiteral("Total Dose (Gy)"), QStringLiteral("Gy"),
       QStringLiteral("Gy"), &ComputeIsoEffectPlot},
      {kPlotRecipIsoEffect, QStringLiteral("Reciprocal isoeffect"), QString(), QStringLiteral("Dose/Fraction (Gy)"),
       QStringLiteral("Reciprocal Total Dose (Gy-1)"), QStringLiteral("Gy"), QStringLiteral("1/Gy"),
       &ComputeRecipIsoEffectPlot},
      {kPlotNTCP, QStringLiteral("Normal Tissue Complication Probability"), QString(), QString(),
       QStringLiteral("% Normal Tissue Complication Probability (NTCP)"), QString(), QStringLiteral("%"),
       &ComputeNTCPPlot},
  };
  return kinds;
}

const PlotKindInfo *PlotKindOf(int kind) {
  const QList<PlotKindInfo> &kinds = PlotKinds();
  if (kind < 0 || kind >= kinds.size())
    return nullptr;
  return &kinds[kind];
}

std::optional<PlotData> ComputePlot(int kind, const PlotInput &in) {
  const PlotKindInfo *info = PlotKindOf(kind);
  if (!info)
    return std::nullopt;
  return info->compute(in);
}

PlotInput PlanPlotInput(const OpenPlan &plan, bool toleranceShown) {
  return PlanPlotInput(plan, plan.Plot().Value(), toleranceShown);
}

PlotInput PlanPlotInput(const OpenPlan &plan, const PlotState &plot, bool toleranceShown) {
  const ToleranceSelectionState &tolerance = plan.Tolerance().Value();
  return PlotInput{
      .courses = plan.CourseList(),
      .activeCourse = plan.ActiveCourseIndex(),
      .bio = plan.DoseBiology(),
      .acuteBED = plan.Totals().acuteBED,
      .lateBED = plan.Totals().lateBED,
      .TDF = plan.Totals().TDF(),
      .acuteEffects = plan.PlanBiology().Value().gAcuteEffects,
      .plot = plot,
      .holidays = plan.Calendar().Holidays(),
      .week = gPrefs.Week(),
      .tolerance = std::span<const ToleranceClass>(gTolerance.constData(), static_cast<size_t>(gTolerance.size())),
      .tdIndex = tolerance.gTDindex,
      .tdColumn = tolerance.gTDColumn,
      .tdDosePerFraction = tolerance.gTDDosePerFraction,
      .toleranceShown = toleranceShown,
  };
}
