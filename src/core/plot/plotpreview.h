#pragma once

// What the Plot Settings dialog shows while it is open: its copies of the
// plot settings and of the biology the plots are drawn with. The plots are
// drawn from it as they would be after OK: the plan's courses with the
// active one's alpha and RBE from the copy, the plan's biology with the
// copy's alpha/beta, DT and k for the effects shown, and the plan's totals
// recomputed with them. The tolerance window hands the plots its copies of
// the tolerance table and the choice in it the same way, so that the NTCP
// plot follows the window while it is open.

#include "plan/openplan.h"
#include "plot/plotkinds.h"

#include <array>
#include <optional>

// The tolerance window's copies of the choice and the table.
struct TolerancePreview {
  ToleranceSelectionState chosen;
  QList<ToleranceClass> table;
  friend bool operator==(const TolerancePreview &, const TolerancePreview &) = default;
};

struct PlotPreview {
  PlotState plot;
  PlotBiology biology;
  std::optional<TolerancePreview> tolerance = std::nullopt;

  friend bool operator==(const PlotPreview &, const PlotPreview &) = default;
};

// The plan's biology with the copy's values in place of those the dialog
// shows (the effects the windows work on).
Biology PreviewBiology(const OpenPlan &plan, const PlotBiology &copy);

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
  QList<ToleranceClass> mTolerance;
  PlotInput mInput;
};
