#pragma once

#include <QObject>

// The one place where the windows hear what happened to the plan. A window
// never calls another: it emits here what it did, and the application wires
// the other windows and the views to these signals, once, in the order their
// refreshes must run (app/planwiring.cpp).
//
// Each event is emitted by the code that made the change, after its own
// controls show it. The view signals at the end are emitted by the wiring
// (and by UpdateCalendarWndw and UpdatePlots): windows that show the plan
// connect to them.
class PlanEvents : public QObject {
  Q_OBJECT
public:
  // The hub; it lives as long as the program.
  static PlanEvents &Get();

signals:
  // ---- What happened ----
  // The central recompute has run: schedules, dates, BED and totals stand.
  void recomputed();
  // An Open has finished and the planning window shows the plan: the file
  // was read, or found damaged and the plan kept as it was.
  void opened();
  // At start, the planning window shows the plan of the restore file (or,
  // when that could not be read, the plan it starts with).
  void restored();
  // New: the plan was reset to a new one (not an Open).
  void newPlan();
  // A course's entry in the course lists changed without a recompute (an
  // included course was renamed).
  void courseListChanged();
  // Another course became the active one.
  void activeCourseChanged();
  // A patient or staff field of the header changed. onlyIfVisible: the
  // calendar's patient line follows only while the calendar is shown (name,
  // ID, site, doctor); otherwise it follows also while hidden (resident,
  // planner, gender).
  void patientChanged(bool onlyIfVisible);
  // The biology sheet closed with changed parameters.
  void biologyChanged();
  // The plan was written to a file; gFileName names it.
  void planSaved();
  // The plan's row was written to the patient database.
  void savedToDatabase();
  // Another window changed the equivalent single course gAlt (its fractions,
  // twice-daily flag or treatment week): the ESC window solves again, shows
  // the course and passes the change on (escChanged). A change of the
  // fractions or of the twice-daily flag drops its preset; a change of the
  // treatment week keeps it (dropsPreset false).
  void escCourseEdited(bool dropsPreset = true);
  // Another window loaded the ESC course anew and solved it (the make-up's
  // calculation): the ESC window shows all of it again, its preset kept.
  void escReplaced();
  // The ESC course was solved or changed: the calendar, while it shows the
  // ESC course, the preview and the plots follow. The plan is not recomputed.
  void escChanged();
  // Another window changed the plan's courses (a course's schedule, its
  // start, a course installed): the planning window shows the active course
  // again and runs the central recompute.
  void planEdited();
  // A window asks the planning window to make course `course` (0..7) the
  // active one, which recomputes the plan (the make-up installing its course).
  void activeCourseRequested(int course);

  // ---- What the other windows and the views do about it ----
  // After an Open or a New, before the views: windows that keep state of
  // their own from the plan take the new one up (the database window's week
  // lists). The ESC window, which follows New and Open differently, is wired
  // to those events themselves.
  void planReplaced();
  // The calendar window, while shown, rebuilds its course list, fields,
  // buttons and menus and redraws.
  void calendarNeedsRefresh();
  // The Graphs window, while shown, updates its plot menu and redraws.
  void plotsNeedRefresh();

private:
  PlanEvents() = default;
};
