#include "plan/openplan.h"

// The open plan's put-backs of a refused entry: one command each, so that
// the plan, the windows and the views see one change back rather than the
// steps of the entry undone one by one.

void OpenPlan::PutBackCourse(int course, const RegimenClass &record) {
  RegimenClass *c = Writable(course);
  if (!c || *c == record)
    return;
  *c = record;
  emit courseEdited(course, ~CourseFields());
  Recompute();
}

void OpenPlan::PutBackPlanBiology(const BiologyState &biology) {
  if (mBiology.Value() == biology)
    return;
  mBiology.Assign(biology);
  AfterPlanBiologyChange();
}

void OpenPlan::PutBackESC(const ESCState &esc) {
  if (mESC.Value() == esc)
    return;
  mESC.Assign(esc);
  SolveESC();
}
