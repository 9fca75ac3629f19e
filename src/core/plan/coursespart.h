#pragma once

// The plan's courses and header: its eight courses and which one is active,
// the course clipboard, the patient, the staff named in the header, and the
// plan file it was last opened from or saved to. The planning, calendar and
// documents windows show it; the plan file keeps all but the clipboard and
// the file name. Every change of a course goes through the open plan's
// commands, which apply the course rules and tell what changed; the part
// itself only takes a whole plan (a file read, New) and says so.

#include "model/patient.h"
#include "model/regimen.h"

#include <QObject>
#include <QString>

struct PlanState {
  RegimenClass gCourse[kNumCourses]; // the plan's eight courses
  qint32 gCourseNum = 0;             // active course 0..7
  RegimenClass gRegimenClipboard;
  bool gRegimenClipboardValid = false;
  PatientClass gPatient;
  QString gDoctorName;
  QString gResidentName;
  QString gPlannerName;
  QString gFileName;
  // The name the save commands built from the patient fields when the plan
  // was last saved under a name the user typed: while the fields still build
  // it, Save offers the file written (gFileName) again. Empty after an open.
  QString gSavedAsName;

  friend bool operator==(const PlanState &, const PlanState &) = default;
};

// The staff named in the plan's header, and the name each holds.
enum class StaffRole { Doctor, Resident, Planner };
QString StaffName(const PlanState &plan, StaffRole role);

// A fresh program's courses and header: an empty patient, eight courses of
// the preferences' treatment week (as they stand), an empty clipboard.
PlanState StartPlanState();

class CoursesPart {
public:
  // The start-up values (StartPlanState).
  CoursesPart();

  const PlanState &Value() const { return mValue; }
  // The whole group at once (a plan read from a file, New). The part has no
  // signal of its own: the open plan's commands tell every change of the
  // courses and header by their finer signals (courseEdited, patientChanged,
  // opened, ...), and whoever assigns the whole group tells what it did.
  void Assign(const PlanState &value);
  // The start-up values again; the courses take the treatment week of the
  // preferences as they stand.
  void Reset();

private:
  // The open plan's commands edit the courses in place.
  friend class OpenPlan;
  PlanState &Writable() { return mValue; }

  PlanState mValue;
};
