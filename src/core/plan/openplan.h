#pragma once

// The program's one open plan. It owns what a window may change of the plan
// (its courses, active course, header, the plan's biology, the equivalent
// single course, the user holidays and the totals) and is the only way a
// window changes it: each change is a command here, which applies the plan's
// own rules (the course edit rules, the recompute with the ESC solve, the
// make-up, the automatic sequencing, the tolerance course, New, Open, the
// restore file) and then emits what happened. Windows show the plan by
// reading it and refresh on those signals; none emits a fact of the plan nor
// asks another window to act.
//
// While the windows still read the module state, the groups live where they
// always did (gPlanState, gBiologyState, ...): OpenPlan refers to them, so a
// reader of a global and a reader of OpenPlan see the same plan.

#include "model/biology.h"
#include "model/coursebiology.h"
#include "model/patient.h"
#include "model/regimen.h"
#include "plan/courseedit.h"
#include "plan/escsolve.h"
#include "plan/makeup.h"
#include "plan/normaltissue.h"
#include "plan/recompute.h"

#include <QObject>
#include <QString>

#include <array>

// The header fields of the plan that a window edits as text.
enum class PatientField { Name, ID, Site, Misc, Revision, Stage, Protocol, EmailCC };
// The staff named in the plan's header.
enum class StaffRole { Doctor, Resident, Planner };

class OpenPlan : public QObject {
  Q_OBJECT
public:
  // The program's open plan; it lives as long as the program.
  static OpenPlan &Get();

  // ---- Reading ----
  const RegimenClass &Course(int course) const; // 0..7; an index outside gives the active course
  ConstPlanCourses Courses() const;
  int ActiveCourseIndex() const;
  const RegimenClass &ActiveCourse() const { return Course(ActiveCourseIndex()); }
  const RegimenClass &ESC() const;
  const PatientClass &Patient() const;
  QString StaffName(StaffRole role) const;
  Biology PlanBiology() const;
  // The last recompute's totals.
  const PlanTotals &Totals() const { return mTotals; }
  // The last recompute reached a total that is not a finite number: the plan
  // shown is the one before it.
  bool LastRecomputeRefused() const { return mRefused; }

  // ---- The recompute ----
  // Lays out and computes every course, stores the totals, solves the ESC
  // course for them, then emits recomputed().
  void Recompute();
  // The ESC course solved again for the totals as they stand (no recompute of
  // the courses); emits escChanged().
  void SolveESC();

  // ---- Courses ----
  // The active course; another index than the active one recomputes and
  // emits activeCourseChanged() after recomputed().
  void SetActiveCourse(int course);
  // A dose quantity set by the course edit rules: a refused value changes
  // nothing and emits nothing; otherwise courseEdited(course, what changed,
  // the field set included), then the recompute where the rule asks for one.
  CourseEditResult EditCourse(int course, CourseField field, double value);
  // The same through the arrows' step rule.
  CourseEditResult StepCourse(int course, CourseField field, bool up, bool largerStep);
  void SetCourseType(int course, Modality type);
  void SetCourseIsotope(int course, int isotopeRow);
  void SetCourseEBRTLock(int course, EBRTLock lock);
  void SetCourseLDRLock(int course, LDRLock lock);
  // A new title; an included course's entry in the course lists changes
  // (courseListChanged), nothing is recomputed.
  void SetCourseTitle(int course, const QString &title);
  // The course flags and its treatment week: each recomputes.
  void SetCourseIncluded(int course, bool on);
  void SetCourseSimulation(int course, bool on);
  void SetCoursePlanComplete(int course, bool on);
  void SetCourseBID(int course, bool on);
  void SetCourseDaysPerWeek(int course, int days);
  void SetCourseWeekday(int course, int weekday, bool on); // weekday 0 Sunday .. 6 Saturday
  // Course clipboard: copy, cut (copy, then the course back to its defaults),
  // paste (refused while the clipboard holds nothing), clear.
  bool CopyCourse(int course);
  bool CutCourse(int course);
  bool PasteCourse(int course);
  bool ClearCourse(int course);
  bool ClipboardValid() const;
  // The courses laid out one after another from the first start, around the
  // plan's holidays; recomputes.
  void AutoSequence();

  // ---- Header ----
  void SetPatientField(PatientField field, const QString &text);
  void SetPatientGender(bool male);
  void SetPatientEmailOK(bool ok);
  void SetStaffName(StaffRole role, const QString &name);

  // ---- Make-up and tolerance ----
  // The make-up course: the ESC course loaded with what the plan still owes
  // of the intended course's BED over the chosen fractions, solved, and
  // installed into the make-up course, which becomes the active course; then
  // the automatic sequencing. Every edit is checked first on copies: when one
  // would be refused nothing changes and `why` says why.
  bool ApplyMakeup(const MakeupChoice &choice, QString *why = nullptr);
  // The tolerance course of the chosen organ into the active course.
  ToleranceCourseOutcome InstallToleranceCourse();

  // ---- Whole plans ----
  // New: the plan back to an empty one; recomputes, then newPlan().
  void New();
  // Reads a plan image (a plan file's bytes). Read: the plan is replaced,
  // recomputed, and opened() follows. Damaged: nothing changes, the refusal
  // is reported and openRefused() is all that is emitted.
  bool Open(const QByteArray &planImage);
  // The restore file at start (or the plan as it stands when there is
  // none); recomputes, then restored().
  void Restore();

  // ---- Saved ----
  // The plan was written to a file named fileName / to the database.
  void NoteSaved(const QString &fileName);
  void NoteSavedToDatabase();

  // ---- Biology (the biology sheet and the planning window's biology group) ----

  // The biology sheet's commands, on plan course 0..7 or the ESC course
  // (kESCCourse). The sheet stores each value as it is typed, so the plan is
  // not recomputed until it closes.
  static constexpr int kESCCourse = -1;
  const RegimenClass &BiologyCourse(int course) const;
  void SetCourseBiology(int course, const CourseBiology &biology);
  void SetDTkFactor(bool acute, double factor);
  // The course's biology into every other plan course and the ESC course.
  void CopyBiologyToAll(int course);
  // What Cancel gives back: every course's biology and the slope modifiers.
  struct BiologySnapshot {
    std::array<CourseBiology, kNumCourses + 1> courses; // the plan's courses, then the ESC course
    double dtkAcute = 1, dtkLate = 1;
  };
  BiologySnapshot TakeBiologySnapshot() const;
  void RestoreBiology(const BiologySnapshot &snapshot);
  // The sheet closed; accepted, the plan is recomputed (biologyChanged, then
  // recomputed) or, for the ESC course, the ESC course alone is solved again.
  void BiologySheetClosed(int course, bool accepted);

  // ---- Calendar ----

  // ---- ESC course ----

  // ---- Tolerance selection ----

signals:
  // The recompute has run: schedules, dates, BED, totals and the ESC course
  // stand.
  void recomputed();
  // A course's stored values changed (fields: what to show again).
  void courseEdited(int course, CourseFields fields);
  // A course's entry in the course lists changed without a recompute.
  void courseListChanged();
  void activeCourseChanged();
  // A patient or staff field changed. onlyIfVisible: the calendar's patient
  // line follows only while the calendar is shown (name, ID, site, doctor).
  void patientChanged(bool onlyIfVisible);
  void biologyChanged();
  // The ESC course changed or was solved again without a recompute.
  void escChanged();
  void opened();
  void openRefused();
  void restored();
  void newPlan();
  void planSaved();
  void savedToDatabase();

private:
  OpenPlan() = default;
  RegimenClass *Writable(int course);
  void AfterCourseChange(int course, CourseFields fields, bool recompute);
  PlanTotals mTotals;
  bool mRefused = false;
};
