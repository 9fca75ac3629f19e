#include "app/planwiring.h"

#include "plan/openplan.h"

#include "services/planevents.h"
#include "services/refresh.h"
#include "state/globals.h"
#include "widgets/windowadapter.h"
#include "windows/calendar/calendarwndw.h"
#include "windows/esc/escwndw.h"

#include <QPointer>

namespace {

// Owns the connections made here, so that wiring again replaces them.
QPointer<QObject> &Wiring() {
  static QPointer<QObject> wiring;
  return wiring;
}

// The views last, in this order, after every event that can change what they
// show. The planning window prints no numbered document: the preview follows
// it as it follows any window.
void RefreshViews(PlanEvents &hub, QObject *wiring, void (PlanEvents::*event)(), bool calendar) {
  if (calendar)
    QObject::connect(&hub, event, wiring, &UpdateCalendarWndw);
  QObject::connect(&hub, event, wiring, [] { UpdateDocuments(nullptr); });
  QObject::connect(&hub, event, wiring, &UpdatePlots);
}

} // namespace

void WirePlanEvents() {
  PlanEvents &hub = PlanEvents::Get();
  delete Wiring();
  Wiring() = new QObject(&hub);
  QObject *wiring = Wiring();

  // The recompute: the ESC course is solved again (its window made, hidden,
  // when there is none), so that the views show it; then the views. While
  // start-up holds the window back, it solves the course as it opens.
  QObject::connect(&hub, &PlanEvents::recomputed, wiring, [] {
    if (!UnbuiltWindowsHeldBack() || ESCWndw::exists())
      ESCWndw::instance().PlanRecomputed();
  });
  RefreshViews(hub, wiring, &PlanEvents::recomputed, true);

  // Open: the planning window has shown the plan (its recompute included);
  // the ESC window, while shown, its presets and course; the other windows
  // take it up, then the preview and the plots.
  QObject::connect(&hub, &PlanEvents::opened, wiring, [] {
    if (ESCWndw::exists())
      ESCWndw::instance().PlanOpened();
  });
  QObject::connect(&hub, &PlanEvents::opened, wiring, [&hub] { emit hub.planReplaced(); });
  RefreshViews(hub, wiring, &PlanEvents::opened, false);

  // New: the planning window has shown the new plan; the ESC window, shown
  // or not, and the other windows take it up, then the calendar, the
  // preview and the plots.
  QObject::connect(&hub, &PlanEvents::newPlan, wiring, [] { ESCWndw::instance().PlanReplaced(); });
  QObject::connect(&hub, &PlanEvents::newPlan, wiring, [&hub] { emit hub.planReplaced(); });
  // A hidden calendar takes the new plan up too, so that showing it shows the
  // new plan (after an Open it keeps what it showed until its next refresh).
  QObject::connect(&hub, &PlanEvents::newPlan, wiring, [] {
    if (CalendarWndw::exists() && !CalendarWndw::instance().IsShown())
      CalendarWndw::instance().RefreshForNewPlan();
  });
  RefreshViews(hub, wiring, &PlanEvents::newPlan, true);

  // The restore file at start: the ESC window's presets and results, then
  // the preview and the plots.
  QObject::connect(&hub, &PlanEvents::restored, wiring, [] {
    if (!UnbuiltWindowsHeldBack() || ESCWndw::exists())
      ESCWndw::instance().PlanReplaced();
  });
  RefreshViews(hub, wiring, &PlanEvents::restored, false);

  // The ESC course changed in another window: its schedule (the calendar),
  // or loaded anew (the make-up).
  QObject::connect(&hub, &PlanEvents::escCourseEdited, wiring,
                   [](bool dropsPreset) { ESCWndw::instance().CourseEditedElsewhere(dropsPreset); });
  QObject::connect(&hub, &PlanEvents::escReplaced, wiring, [] { ESCWndw::instance().CourseReplacedElsewhere(); });

  // The calendar's refresh, while it is shown.
  QObject::connect(&hub, &PlanEvents::calendarNeedsRefresh, wiring,
                   [] { RefreshCalendarView(CalendarWndw::exists() ? &CalendarWndw::instance() : nullptr); });

  // An included course renamed: the calendar shows its title while it shows
  // the plan's courses.
  QObject::connect(&hub, &PlanEvents::courseListChanged, wiring, [] {
    if (CalendarWndw::exists())
      CalendarWndw::instance().UpdateCalendarCourse();
  });
  // The ESC course changed: the calendar follows while it shows that course.
  QObject::connect(&hub, &PlanEvents::escChanged, wiring, [] {
    if (CalendarWndw::exists())
      CalendarWndw::instance().AltUpdateCalendarCourse();
  });
  // A header edit: the calendar's patient line follows, while hidden too
  // unless the edit asks for a shown calendar only.
  QObject::connect(&hub, &PlanEvents::patientChanged, wiring, [](bool onlyIfVisible) {
    if (!CalendarWndw::exists())
      return;
    CalendarWndw &calendar = CalendarWndw::instance();
    if (!onlyIfVisible || calendar.IsShown())
      calendar.UpdatePatientInfo();
  });
  // Another active course: the calendar's course buttons follow while shown.
  QObject::connect(&hub, &PlanEvents::activeCourseChanged, wiring, [] {
    if (CalendarWndw::exists() && CalendarWndw::instance().IsShown())
      CalendarWndw::instance().UpdateButtons();
  });

  // The biology sheet closed with changes: the plan is recomputed.
  QObject::connect(&hub, &PlanEvents::biologyChanged, wiring, [] { OpenPlan::Get().Recompute(); });

  // Another window changed the plan's courses: the plan is recomputed and
  // shown again from its active course.
  QObject::connect(&hub, &PlanEvents::planEdited, wiring,
                   [] { OpenPlan::Get().SetActiveCourse(OpenPlan::Get().ActiveCourseIndex()); });
  // A window asks for another active course (the make-up's installed course).
  QObject::connect(&hub, &PlanEvents::activeCourseRequested, wiring,
                   [](int course) { OpenPlan::Get().SetActiveCourse(course); });

  // What the open plan's commands did, passed on to the hub, so that the
  // windows and views wired above follow them.
  OpenPlan &plan = OpenPlan::Get();
  const auto pass = [&plan, &hub, wiring](auto signal, auto event) {
    QObject::connect(&plan, signal, wiring, [&hub, event] { emit(hub.*event)(); });
  };
  pass(&OpenPlan::recomputed, &PlanEvents::recomputed);
  pass(&OpenPlan::opened, &PlanEvents::opened);
  pass(&OpenPlan::restored, &PlanEvents::restored);
  pass(&OpenPlan::newPlan, &PlanEvents::newPlan);
  pass(&OpenPlan::activeCourseChanged, &PlanEvents::activeCourseChanged);
  pass(&OpenPlan::planSaved, &PlanEvents::planSaved);
  pass(&OpenPlan::savedToDatabase, &PlanEvents::savedToDatabase);
  // A renamed course: the calendar, then the documents.
  pass(&OpenPlan::courseListChanged, &PlanEvents::courseListChanged);
  QObject::connect(&plan, &OpenPlan::courseListChanged, wiring, [] { UpdateDocuments(nullptr); });
  // A header edit: the calendar's patient line, then the documents and plots.
  QObject::connect(&plan, &OpenPlan::patientChanged, wiring, [&hub](bool onlyIfVisible) {
    emit hub.patientChanged(onlyIfVisible);
    UpdateDocuments(nullptr);
    UpdatePlots();
  });
  QObject::connect(&plan, &OpenPlan::patientDetailsChanged, wiring, [] {
    UpdateDocuments(nullptr);
    UpdatePlots();
  });

  // Waiting for its window: savedToDatabase (the database window, while
  // shown, rebuilds its list and week lists).
}
