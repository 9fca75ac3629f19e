#include "services/refresh.h"

#include "services/printing.h"
#include "state/globals.h"

#include <QAbstractButton>
#include <QWidget>

namespace {

std::function<CalendarView *()> &CalendarAccessor() {
  static std::function<CalendarView *()> accessor;
  return accessor;
}

std::function<PlotView *()> &PlotAccessor() {
  static std::function<PlotView *()> accessor;
  return accessor;
}

} // namespace

void SetCalendarView(std::function<CalendarView *()> accessor) { CalendarAccessor() = std::move(accessor); }
void SetPlotView(std::function<PlotView *()> accessor) { PlotAccessor() = std::move(accessor); }

void UpdateDocumentsFrom(int changedDocument) {
  PreviewView *preview = Preview();
  if (!preview || !preview->IsShown())
    return;
  const int shown = NormalizedDocument(gWhichPreview);
  if ((shown == kDocPatientDatabase || shown == kDocGraphs) && changedDocument != shown)
    return;
  preview->Validate();
  preview->UpdateWindow();
}

void UpdateDocuments(QWidget *window) {
  const auto *printable = dynamic_cast<const PrintableWindow *>(window);
  UpdateDocumentsFrom(printable ? printable->PrintedDocumentNumber() : -1);
}

void UpdatePlots() {
  PlotView *plots = PlotAccessor() ? PlotAccessor()() : nullptr;
  if (!plots || !plots->IsShown())
    return;
  plots->UpdateMenu();
  plots->UpdatePlots();
}

void UpdateCalendarWndw() {
  CalendarView *calendar = CalendarAccessor() ? CalendarAccessor()() : nullptr;
  if (!calendar || !calendar->IsShown())
    return;
  gCalendarListDirty = true;
  calendar->BuildCalendarCourseList();
  calendar->UpdateFields();
  calendar->UpdateButtons();
  calendar->UpdateMenus();
  calendar->Redraw();
}

void Update1CourseBtn(QAbstractButton *button, int course) {
  if (!button)
    return;
  const bool down = course == gCourseNum;
  if (button->isChecked() != down)
    button->setChecked(down);
}
