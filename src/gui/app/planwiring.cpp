#include "app/planwiring.h"

#include "plan/openplan.h"
#include "services/planevents.h"
#include "services/printing.h"
#include "services/refresh.h"
#include "widgets/windowadapter.h"
#include "windows/calendar/calendarwndw.h"
#include "windows/esc/escwndw.h"
#include "windows/plot/plotwndw.h"

#include <QList>
#include <QPointer>

#include <utility>

namespace {

// The views' refresh (the documents, then the plots), asked for by the open
// plan's events and run once when the event-loop turn ends: by then every
// window has followed the events itself, so the views show what the windows
// show, and a command that recomputes seven times repaints them once. It
// also owns the connections made here, so that wiring again replaces them.
class ViewRefresh : public QObject {
public:
  using QObject::QObject;
  // The documents, as a change in the window printing changedDocument (-1:
  // any other window) refreshes them.
  void Documents(int changedDocument) {
    if (!mDocuments.contains(changedDocument))
      mDocuments << changedDocument;
    Schedule();
  }
  void Plots() {
    mPlots = true;
    Schedule();
  }

private:
  void Schedule() {
    if (mScheduled)
      return;
    mScheduled = true;
    QMetaObject::invokeMethod(this, &ViewRefresh::Run, Qt::QueuedConnection);
  }
  void Run() {
    // A view that asks again while refreshing is served at the next turn.
    mScheduled = false;
    const QList<int> documents = std::exchange(mDocuments, {});
    const bool plots = std::exchange(mPlots, false);
    if (!documents.isEmpty())
      UpdateDocumentsFrom(documents);
    if (plots)
      UpdatePlots();
  }

  QList<int> mDocuments;
  bool mPlots = false;
  bool mScheduled = false;
};

QPointer<ViewRefresh> &Wiring() {
  static QPointer<ViewRefresh> wiring;
  return wiring;
}

// The views follow every event that can change what they show: the
// documents, then the plots, once the windows have followed it.
template <class... Args>
void RefreshViews(ViewRefresh *views, void (OpenPlan::*event)(Args...)) {
  OpenPlan &plan = OpenPlan::Get();
  QObject::connect(&plan, event, views, [views] {
    views->Documents(-1);
    views->Plots();
  });
}

} // namespace

void WirePlanEvents() {
  PlanEvents &hub = PlanEvents::Get();
  OpenPlan &plan = OpenPlan::Get();
  delete Wiring();
  Wiring() = new ViewRefresh(&hub);
  ViewRefresh *wiring = Wiring();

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
  QObject::connect(&plan, &OpenPlan::courseListChanged, wiring, [wiring] { wiring->Documents(-1); });
  // The ESC course solved or changed without a recompute: its document and
  // the plots.
  QObject::connect(&plan, &OpenPlan::escChanged, wiring, [wiring] {
    wiring->Documents(kDocESC);
    wiring->Plots();
  });
  // The tolerance selection or table: the NTCP plot follows.
  QObject::connect(&plan.Tolerance(), &TolerancePart::changed, wiring, [wiring] { wiring->Plots(); });

  // A refresh of the calendar asked for by a view, while it is shown.
  QObject::connect(&hub, &PlanEvents::calendarNeedsRefresh, wiring,
                   [] { RefreshCalendarView(CalendarWndw::exists() ? &CalendarWndw::instance() : nullptr); });

  // The Graphs window's refresh, while it is shown.
  QObject::connect(&hub, &PlanEvents::plotsNeedRefresh, wiring,
                   [] { RefreshPlotView(PlotWndw::exists() ? &PlotWndw::instance() : nullptr); });
}
