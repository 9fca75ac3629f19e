#pragma once

// The open plan's biology as a test sets it up and reads it: read through
// the part, changed through its Assign, as a plan read from a file is. The
// recompute on the open plan's own biology, as the program's callers hand
// it. (The plan file, restore and database row take
// the open plan's parts: see testsupport.h.)

#include "plan/newplan.h"
#include "plan/normaltissue.h"
#include "plan/openplan.h"
#include "plan/patientrows.h"
#include "plan/planbiology.h"
#include "plan/planbiologypart.h"
#include "plan/planfile.h"
#include "plan/recompute.h"
#include "plan/restore.h"
#include "plot/plotkinds.h"

inline const BiologyState &PlanBio() { return OpenPlan::Get().PlanBiology().Value(); }

// edit changes a copy of the plan's biology, which then replaces it.
template <typename Edit>
void EditPlanBio(Edit &&edit) {
  BiologyState biology = PlanBio();
  edit(biology);
  OpenPlan::Get().PlanBiology().Assign(biology);
}

inline bool RecomputeOpenPlan(PlanTotals *totals = nullptr) {
  const bool ok = OpenPlan::Get().RecomputeTotals();
  if (totals)
    *totals = OpenPlan::Get().Totals();
  return ok;
}
// The recompute run on the open plan's courses in place (their schedules
// and BED written into them), its totals handed back rather than kept by
// the plan.
inline PlanTotals RecomputeCourses() {
  PlanState plan = OpenPlan::Get().Courses().Value();
  const PlanTotals totals =
      RecomputePlan(plan.gCourse, OpenPlan::Get().DoseBiology(), OpenPlan::Get().Calendar().Holidays());
  OpenPlan::Get().Courses().Assign(plan);
  return totals;
}
inline void SetDefaultAB(RegimenClass &course) {
  EditPlanBio([&](BiologyState &b) { SetDefaultAB(course, b); });
}
