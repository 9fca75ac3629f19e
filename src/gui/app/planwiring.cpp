#include "app/planwiring.h"

#include "model/dose.h"
#include "plan/escsolve.h"
#include "plan/openplan.h"
#include "services/planevents.h"
#include "services/printing.h"
#include "services/refresh.h"
#include "state/globals.h"
#include "state/planbiology.h"
#include "state/planholidays.h"
#include "widgets/windowadapter.h"
#include "windows/calendar/calendarwndw.h"
#include "windows/esc/escwndw.h"
#include "windows/planning/qelwndw.h"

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

  OpenPlan &plan = OpenPlan::Get();
  // Until the planning window's recompute, New, Open and restore run through
  // OpenPlan, they reach OpenPlan's listeners (the ESC window) from here,
  // each where the ESC window took them before: the recompute's ESC solve
  // and recomputed(), newPlan(), opened(), restored(). The other way, a
  // recompute of OpenPlan's own (the make-up, the tolerance course) has the
  // planning window show the active course and recompute. `bridging` keeps
  // the two from answering each other.
  static bool bridging = false;
  QObject::connect(&plan, &OpenPlan::recomputed, wiring, [] {
    if (bridging || !QelWndw::exists())
      return;
    bridging = true;
    QelWndw::instance().SetActiveCourse(OpenPlan::Get().ActiveCourseIndex());
    bridging = false;
  });

  // The recompute: the ESC course is solved again, so that the views show
  // it (its window made, hidden, when there is none, except while start-up
  // holds it back); then the views.
  QObject::connect(&hub, &PlanEvents::recomputed, wiring, [] {
    if (!bridging) {
      bridging = true;
      ::SolveESC(gAlt, GetBED(gAcuteEffects), gAcuteEffects, PlanBiology(), gCourse, PlanHolidays());
      emit OpenPlan::Get().recomputed();
      bridging = false;
    }
    if (!UnbuiltWindowsHeldBack())
      (void)ESCWndw::instance();
  });
  RefreshViews(hub, wiring, &PlanEvents::recomputed, true);

  // Open: the planning window has shown the plan (its recompute included);
  // the ESC window, while shown, its presets and course; the other windows
  // take it up, then the preview and the plots.
  QObject::connect(&hub, &PlanEvents::opened, wiring, [] { emit OpenPlan::Get().opened(); });
  QObject::connect(&hub, &PlanEvents::opened, wiring, [&hub] { emit hub.planReplaced(); });
  RefreshViews(hub, wiring, &PlanEvents::opened, false);

  // New: the planning window has shown the new plan; the ESC window, shown
  // or not, and the other windows take it up, then the calendar, the
  // preview and the plots.
  QObject::connect(&hub, &PlanEvents::newPlan, wiring, [] {
    (void)ESCWndw::instance();
    emit OpenPlan::Get().newPlan();
  });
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
    if (!UnbuiltWindowsHeldBack())
      (void)ESCWndw::instance();
    emit OpenPlan::Get().restored();
  });
  RefreshViews(hub, wiring, &PlanEvents::restored, false);

  // The ESC course's schedule changed in the calendar (until the calendar
  // runs its ESC edits through OpenPlan): the preset goes unless the change
  // keeps it, and the course is solved again.
  QObject::connect(&hub, &PlanEvents::escCourseEdited, wiring, [](bool dropsPreset) {
    (void)ESCWndw::instance();
    // A name no preset carries chooses none.
    if (dropsPreset)
      OpenPlan::Get().ChooseESCPreset(QStringLiteral(" none"));
    else
      OpenPlan::Get().SolveESC();
  });

  // The ESC course solved or changed without a recompute: the calendar,
  // while it shows that course, the preview and the plots.
  QObject::connect(&plan, &OpenPlan::escChanged, wiring, [&hub] { emit hub.escChanged(); });
  QObject::connect(&plan, &OpenPlan::escChanged, wiring, [] {
    UpdateDocumentsFrom(kDocESC);
    UpdatePlots();
  });
  // The tolerance selection changed: the NTCP plot follows.
  QObject::connect(&plan, &OpenPlan::toleranceChanged, wiring, &UpdatePlots);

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
  QObject::connect(&hub, &PlanEvents::biologyChanged, wiring, [] {
    if (QelWndw::exists())
      QelWndw::instance().BiologyChanged();
  });

  // Another window changed the plan's courses: the planning window shows them
  // and recomputes (which refreshes the views).
  QObject::connect(&hub, &PlanEvents::planEdited, wiring, [] {
    if (!QelWndw::exists())
      return;
    QelWndw &w = QelWndw::instance();
    w.UpdateAllTreatment();
    w.HandleTRChanged();
  });
  // A window asks for another active course (the make-up's installed course).
  QObject::connect(&hub, &PlanEvents::activeCourseRequested, wiring, [](int course) {
    if (QelWndw::exists() && course >= 0 && course < kNumCourses)
      QelWndw::instance().SetActiveCourse(course);
  });

  // A file save names the planning window after the file.
  QObject::connect(&hub, &PlanEvents::planSaved, wiring, [] {
    if (QelWndw::exists())
      QelWndw::instance().setWindowTitle(QStringLiteral("Qel: ") + gFileName);
  });

  // Waiting for its window: savedToDatabase (the database window, while
  // shown, rebuilds its list and week lists).
}
