#pragma once

// What the Plot Settings dialog shows while it is open: its copies of the
// plot settings and of the biology the plots are drawn with. The plots are
// drawn from it as they would be after OK: the plan's courses with the
// active one's alpha and RBE from the copy, the plan's biology with the
// copy's alpha/beta, DT and k for the effects shown, and the plan's totals
// recomputed with them.

#include "plan/openplan.h"
#include "plot/plotkinds.h"

#include <array>

struct PlotPreview {
  PlotState plot;
  OpenPlan::PlotBiology biology;

  friend bool operator==(const PlotPreview &, const PlotPreview &) = default;
};

// The plan's biology with the copy's values in place of those the dialog
// shows (the effects the windows work on).
Biology PreviewBiology(const OpenPlan &plan, const OpenPlan::PlotBiology &copy);

// A plot input drawn from a preview, holding the copies it points into; it
// must outlive the plots computed from it and is not copied.
class PreviewPlotInput {
public:
  PreviewPlotInput(const OpenPlan &plan, const PlotPreview &preview, bool toleranceShown = false);
  PreviewPlotInput(const PreviewPlotInput &) = delete;
  PreviewPlotInput &operator=(const PreviewPlotInput &) = delete;

  const PlotInput &Input() const { return mInput; }

private:
  std::array<RegimenClass, kNumCourses> mCourses;
  PlotInput mInput;
};
