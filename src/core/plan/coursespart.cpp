#include "plan/coursespart.h"

#include "state/globals.h"

QString StaffName(const PlanState &plan, StaffRole role) {
  switch (role) {
  case StaffRole::Doctor: return plan.gDoctorName;
  case StaffRole::Resident: return plan.gResidentName;
  case StaffRole::Planner: return plan.gPlannerName;
  }
  return {};
}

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
