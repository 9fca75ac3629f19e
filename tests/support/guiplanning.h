#pragma once

#include "testsupport.h"

#include <QString>
#include <QTemporaryDir>

class QelWndw;

// The planning window as its tests drive it: folders of the test's own (the
// application and preferences folders, and a patients folder the preferences
// point at) and, on request, the window made anew over a new plan.
class PlanningWindowFixture {
public:
  PlanningWindowFixture();
  ~PlanningWindowFixture(); // closes the windows a test left
  PlanningWindowFixture(const PlanningWindowFixture &) = delete;
  PlanningWindowFixture &operator=(const PlanningWindowFixture &) = delete;

  // Closes the planning window and the sheets that belong to it, resets the
  // plan and the other program state, forgets the recorded messages, empties
  // the patients folder and opens the planning window anew.
  QelWndw &Fresh();
  // The demonstration plan written into the patients folder and opened in
  // the planning window w as the user opens a plan: File > Open chosen in
  // its menu, the file dialog answered with the plan. False when the plan
  // could not be written or the item could not be chosen.
  bool OpenDemonstrationPlan(QelWndw &w);
  // The patients folder, and a file in it.
  QString PatientsFolder() const { return mPatients.path(); }
  QString Patients(const QString &name) const;

  TestEnv env;

private:
  QTemporaryDir mPatients;
};

// The plan as a test set it up, shown by the planning window as after a
// click on the active course's button: recomputed, then every control
// written from the plan again.
void ShowPlanInWindow();

// Closes the planning window and the sheets that belong to it, if open.
void ClosePlanningWindows();

// A busy plan: every field of the patient header and every staff name
// filled in, each plan setting that New resets moved off its default, and
// the eight courses with their own names, doses and fractions, seven of them
// included, covering every modality (EBRT, SRS, HDR, LDR, permanent implant,
// SBRT).
void MakeBusyPlan();
// What MakeBusyPlan gives course i.
QString BusyCourseName(int i);
int BusyCourseFractions(int i);
bool BusyCourseIncluded(int i);
