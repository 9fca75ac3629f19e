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
#include "windows/plot/plotwndw.h"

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

// Until the planning window runs on the open plan's commands, its facts
// reach the open plan's listeners from the hub, and the open plan's own
// recomputes (a command of another window) reach it. `fromHub` and
// `fromCommand` keep either direction from answering the other.
bool fromHub = false;
bool fromCommand = false;

template <class... Args>
void PassOn(PlanEvents &hub, QObject *wiring, void (PlanEvents::*hubSignal)(Args...),
            void (OpenPlan::*planSignal)(Args...)) {
  QObject::connect(&hub, hubSignal, wiring, [planSignal](Args... args) {
    if (fromCommand)
      return;
    const QScopedValueRollback<bool> guard(fromHub, true);
    (OpenPlan::Get().*planSignal)(args...);
  });
}

} // namespace

void WirePlanEvents() {
  PlanEvents &hub = PlanEvents::Get();
  delete Wiring();
  Wiring() = new QObject(&hub);
  QObject *wiring = Wiring();

  OpenPlan &plan = OpenPlan::Get();
  // A recompute of the open plan's own (another window's command): the
  // planning window shows the active course and recomputes, which reaches
  // the views through the hub.
  QObject::connect(&plan, &OpenPlan::recomputed, wiring, [] {
    if (fromHub || !QelWndw::exists())
      return;
    const QScopedValueRollback<bool> guard(fromCommand, true);
    QelWndw::instance().SetActiveCourse(OpenPlan::Get().ActiveCourseIndex());
  });

  // The planning window's recompute: the ESC course is solved again and the
  // open plan's listeners hear it (the ESC window made, hidden, when there is
  // none, except while start-up holds it back); then the views.
  QObject::connect(&hub, &PlanEvents::recomputed, wiring, [] {
    if (!fromCommand) {
      const QScopedValueRollback<bool> guard(fromHub, true);
      OpenPlan::Get().SolveESCOnly();
      emit OpenPlan::Get().recomputed();
    }
    if (!UnbuiltWindowsHeldBack())
      (void)ESCWndw::instance();
  });
  PassOn(hub, wiring, &PlanEvents::courseListChanged, &OpenPlan::courseListChanged);
  PassOn(hub, wiring, &PlanEvents::patientChanged, &OpenPlan::patientChanged);
  PassOn(hub, wiring, &PlanEvents::activeCourseChanged, &OpenPlan::activeCourseChanged);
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
  RefreshViews(hub, wiring, &PlanEvents::newPlan, true);

  // The restore file at start: the ESC window's presets and results, then
  // the preview and the plots.
  QObject::connect(&hub, &PlanEvents::restored, wiring, [] {
    if (!UnbuiltWindowsHeldBack())
      (void)ESCWndw::instance();
    emit OpenPlan::Get().restored();
  });
  RefreshViews(hub, wiring, &PlanEvents::restored, false);

  // The ESC course solved or changed without a recompute: the calendar,
  // while it shows that course, the preview and the plots.
  QObject::connect(&plan, &OpenPlan::escChanged, wiring, [] {
    UpdateDocumentsFrom(kDocESC);
    UpdatePlots();
  });
  // The tolerance selection changed: the NTCP plot follows.
  QObject::connect(&plan, &OpenPlan::toleranceChanged, wiring, &UpdatePlots);

  // The calendar's refresh, while it is shown.
  QObject::connect(&hub, &PlanEvents::calendarNeedsRefresh, wiring,
                   [] { RefreshCalendarView(CalendarWndw::exists() ? &CalendarWndw::instance() : nullptr); });

  // The Graphs window's refresh, while it is shown.
  QObject::connect(&hub, &PlanEvents::plotsNeedRefresh, wiring,
                   [] { RefreshPlotView(PlotWndw::exists() ? &PlotWndw::instance() : nullptr); });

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
