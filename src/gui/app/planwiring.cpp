#include "app/planwiring.h"

#include "plan/openplan.h"
#include "services/planevents.h"
#include "services/printing.h"
#include "services/refresh.h"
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

// The views last, after every event that can change what they show: the
// documents, then the plots. The windows follow the open plan themselves;
// the calendar among them, while it is shown.
template <class... Args>
void RefreshViews(QObject *wiring, void (OpenPlan::*event)(Args...)) {
  OpenPlan &plan = OpenPlan::Get();
  QObject::connect(&plan, event, wiring, [] { UpdateDocuments(nullptr); });
  QObject::connect(&plan, event, wiring, &UpdatePlots);
}

} // namespace

void WirePlanEvents() {
  PlanEvents &hub = PlanEvents::Get();
  OpenPlan &plan = OpenPlan::Get();
  delete Wiring();
  Wiring() = new QObject(&hub);
  QObject *wiring = Wiring();

  // The ESC window shows the course the recompute solved: it is made,
  // hidden, when there is none, except while start-up holds it back; New
  // makes it in any case, so that its presets take the new plan up.
  const auto MakeESCWindow = [] {
    if (!UnbuiltWindowsHeldBack())
      (void)ESCWndw::instance();
  };
  QObject::connect(&plan, &OpenPlan::recomputed, wiring, MakeESCWindow);
  QObject::connect(&plan, &OpenPlan::restored, wiring, MakeESCWindow);
  QObject::connect(&plan, &OpenPlan::newPlan, wiring, [] { (void)ESCWndw::instance(); });

  // After an Open or a New, the windows that keep state of their own from
  // the plan take the new one up, before the views.
  QObject::connect(&plan, &OpenPlan::opened, wiring, [&hub] { emit hub.planReplaced(); });
  QObject::connect(&plan, &OpenPlan::newPlan, wiring, [&hub] { emit hub.planReplaced(); });

  RefreshViews(wiring, &OpenPlan::recomputed);
  RefreshViews(wiring, &OpenPlan::opened);
  RefreshViews(wiring, &OpenPlan::newPlan);
  RefreshViews(wiring, &OpenPlan::restored);
  // The header: the documents and the plots print it.
  RefreshViews(wiring, &OpenPlan::patientChanged);
  RefreshViews(wiring, &OpenPlan::patientDetailsChanged);
  // A renamed course: the documents list it.
  QObject::connect(&plan, &OpenPlan::courseListChanged, wiring, [] { UpdateDocuments(nullptr); });
  // The ESC course solved or changed without a recompute: its document and
  // the plots.
  QObject::connect(&plan, &OpenPlan::escChanged, wiring, [] {
    UpdateDocumentsFrom(kDocESC);
    UpdatePlots();
  });
  // The tolerance selection: the NTCP plot follows.
  QObject::connect(&plan, &OpenPlan::toleranceChanged, wiring, &UpdatePlots);

  // A refresh of the calendar asked for by a view, while it is shown.
  QObject::connect(&hub, &PlanEvents::calendarNeedsRefresh, wiring,
                   [] { RefreshCalendarView(CalendarWndw::exists() ? &CalendarWndw::instance() : nullptr); });
}
