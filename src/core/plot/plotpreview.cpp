#include "plot/plotpreview.h"

#include "plan/recompute.h"

#include <algorithm>

Biology PreviewBiology(const OpenPlan &plan, const PlotBiology &copy) {
  Biology bio = plan.DoseBiology();
  const bool acute = plan.PlanBiology().Value().gAcuteEffects;
  (acute ? bio.abAcute : bio.abLate) = copy.abRatio;
  (acute ? bio.dtAcute : bio.dtLate) = copy.DT;
  (acute ? bio.dtkAcute : bio.dtkLate) = copy.DTk;
  return bio;
}

namespace {

std::array<RegimenClass, kNumCourses> PreviewCourses(const OpenPlan &plan, const PlotBiology &copy) {
  std::array<RegimenClass, kNumCourses> courses;
  const ConstPlanCourses planCourses = plan.CourseList();
  std::copy(planCourses.begin(), planCourses.end(), courses.begin());
  const int active = plan.ActiveCourseIndex();
  if (active >= 0 && active < kNumCourses) {
    courses[size_t(active)].Alpha = copy.alpha;
    courses[size_t(active)].RBE = copy.RBE;
  }
  return courses;
}

} // namespace

PreviewPlotInput::PreviewPlotInput(const OpenPlan &plan, const PlotPreview &preview, bool toleranceShown)
    : mCourses(PreviewCourses(plan, preview.biology)), mInput(PlanPlotInput(plan, preview.plot, toleranceShown)) {
  mInput.courses = mCourses;
  mInput.bio = PreviewBiology(plan, preview.biology);
  if (preview.tolerance) {
    mTolerance = preview.tolerance->table;
    mInput.tolerance = std::span<const ToleranceClass>(mTolerance.constData(), static_cast<size_t>(mTolerance.size()));
    mInput.tdIndex = preview.tolerance->chosen.gTDindex;
    mInput.tdColumn = preview.tolerance->chosen.gTDColumn;
    mInput.tdDosePerFraction = preview.tolerance->chosen.gTDDosePerFraction;
  }
  // The totals the plan would hold after OK; the plan's own while the copy
  // changes nothing they depend on.
  if (!(preview.biology == plan.ShownPlotBiology())) {
    const PlanTotals totals = RecomputePlan(PlanCourses(mCourses), mInput.bio, mInput.holidays);
    mInput.acuteBED = totals.acuteBED;
    mInput.lateBED = totals.lateBED;
    mInput.TDF = totals.TDF();
  }
}
