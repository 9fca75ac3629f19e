#include "app/planwiring.h"

#include "plan/openplan.h"
#include "services/planevents.h"
#include "services/refresh.h"
#include "state/globals.h"
#include "widgets/windowadapter.h"
#include "windows/calendar/calendarwndw.h"
#include "windows/esc/escwndw.h"
#include "windows/planning/qelwndw.h"

#include <QPointer>
#include <QScopedValueRollback>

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

// Until the planning and ESC windows run on the open plan's commands, the
// hub and the open plan meet here; the calendar, which already does, hears
// the other windows' facts as the open plan's, and they hear its commands as
// the hub's. A guard keeps each direction from echoing the other.
void WireOpenPlanBridge(PlanEvents &hub, QObject *wiring) {
  static bool fromHub = false;     // a hub fact passed on as the plan's
  static bool fromCommand = false; // a command's signal passed on to the windows
  OpenPlan &plan = OpenPlan::Get();
  const auto pass = [](auto emitOnPlan) {
    return [emitOnPlan](auto... args) {
      if (fromCommand)
        return;
      const QScopedValueRollback<bool> guard(fromHub, true);
      emitOnPlan(args...);
    };
  };
  QObject::connect(&hub, &PlanEvents::courseListChanged, wiring,
                   pass([] { emit OpenPlan::Get().courseListChanged(); }));
  QObject::connect(&hub, &PlanEvents::escChanged, wiring, pass([] { emit OpenPlan::Get().escChanged(); }));
  QObject::connect(&hub, &PlanEvents::patientChanged, wiring,
                   pass([](bool onlyIfVisible) { emit OpenPlan::Get().patientChanged(onlyIfVisible); }));
  QObject::connect(&hub, &PlanEvents::activeCourseChanged, wiring,
                   pass([] { emit OpenPlan::Get().activeCourseChanged(); }));

  // A command's recompute: the planning window shows the courses and runs
  // its own recompute, whose refresh reaches the ESC window and the views.
  QObject::connect(&plan, &OpenPlan::recomputed, wiring, [] {
    if (fromHub || !QelWndw::exists())
      return;
    const QScopedValueRollback<bool> guard(fromCommand, true);
    QelWndw &w = QelWndw::instance();
    w.UpdateAllTreatment();
    w.HandleTRChanged();
  });
  // A command's change of the ESC course (solved already): the ESC window
  // shows it, its preset as the plan now names it, and passes it on.
  QObject::connect(&plan, &OpenPlan::escChanged, wiring, [] {
    if (fromHub)
      return;
    const QScopedValueRollback<bool> guard(fromCommand, true);
    ESCWndw &esc = ESCWndw::instance();
    esc.UpdateAltPresetMenu();
    esc.CourseEditedElsewhere(false);
  });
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

  // The calendar follows the open plan's signals itself.
  WireOpenPlanBridge(hub, wiring);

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
