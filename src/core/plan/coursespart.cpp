#include "plan/coursespart.h"

#include "state/globals.h"

PlanState StartPlanState() {
  PlanState plan;
  plan.gPatient.Init();
  // Courses take their colour and the treatment weekdays of the preferences.
  for (int i = 0; i < kNumCourses; ++i)
    plan.gCourse[i].Init(i, gPrefs.Week());
  plan.gRegimenClipboard.Init(0, gPrefs.Week());
  return plan;
}

CoursesPart::CoursesPart() : mValue(StartPlanState()) {}

void CoursesPart::Assign(const PlanState &value) { mValue = value; }

void CoursesPart::Reset() { mValue = StartPlanState(); }
