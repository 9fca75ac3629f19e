#include "services/refresh.h"

#include "plan/openplan.h"
#include "services/planevents.h"
#include "services/printing.h"
#include "state/globals.h"

#include <QAbstractButton>
#include <QWidget>

void UpdateDocumentsFrom(const QList<int> &changedDocuments) {
  PreviewView *preview = Preview();
  if (!preview || !preview->IsShown())
    return;
  // The patient database list and the Graphs page follow only their own
  // windows; every other document follows every change.
  const int shown = NormalizedDocument(preview->ShownDocument());
  const bool ownWindowOnly = shown == kDocPatientDatabase || shown == kDocGraphs;
  if (ownWindowOnly && !changedDocuments.contains(shown))
    return;
  preview->Validate();
  preview->UpdateWindow();
}

void UpdateDocumentsFrom(int changedDocument) { UpdateDocumentsFrom(QList<int>{changedDocument}); }

void UpdateDocuments(QWidget *window) {
  const auto *printable = dynamic_cast<const PrintableWindow *>(window);
  UpdateDocumentsFrom(printable ? printable->PrintedDocumentNumber() : -1);
}

void UpdatePlots() { emit PlanEvents::Get().plotsNeedRefresh(); }

void UpdateCalendarWndw() { emit PlanEvents::Get().calendarNeedsRefresh(); }

void RefreshPlotView(PlotView *plots) {
  if (!plots || !plots->IsShown())
    return;
  plots->UpdateMenu();
  plots->UpdatePlots();
}

void RefreshCalendarView(CalendarView *calendar) {
  if (!calendar || !calendar->IsShown())
    return;
  calendar->BuildCalendarCourseList();
  calendar->UpdateFields();
  calendar->UpdateButtons();
  calendar->UpdateMenus();
  calendar->Redraw();
}

void Update1CourseBtn(const OpenPlan &plan, QAbstractButton *button, int course) {
  if (!button)
    return;
  const bool down = course == plan.ActiveCourseIndex();
  if (button->isChecked() != down)
    button->setChecked(down);
}

void PreferencesChanged() { emit PlanEvents::Get().preferencesChanged(); }
