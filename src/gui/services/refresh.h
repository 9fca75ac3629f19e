#pragma once

#include <QList>

class OpenPlan;
class QAbstractButton;
class QWidget;

// After a change, the views of the plan that are on screen are brought up to
// date, in this order: the calendar, the documents, the plots. The event
// hub's wiring runs the documents' and the plots' refresh once at the end of
// the event-loop turn of the events, after the windows; hidden views are left
// alone.

// The calendar window as its refresh sees it.
class CalendarView {
public:
  virtual ~CalendarView() = default;
  virtual bool IsShown() const = 0;
  virtual void BuildCalendarCourseList() = 0;
  virtual void UpdateFields() = 0;
  virtual void UpdateButtons() = 0;
  virtual void UpdateMenus() = 0;
  virtual void Redraw() = 0; // the whole window, background included
};

// The Graphs window as its refresh sees it.
class PlotView {
public:
  virtual ~PlotView() = default;
  virtual bool IsShown() const = 0;
  virtual void UpdateMenu() = 0;  // plot popup from the plot kind chosen
  virtual void UpdatePlots() = 0; // recomputes, redraws, then UpdateDocuments with itself
};

// The refresh of a calendar view, run when the hub asks for one: while it is
// shown, its course list (built again from the plan), fields, buttons and
// menus, then a full redraw. Null does nothing.
void RefreshCalendarView(CalendarView *calendar);
// The refresh of a plot view: while it is shown, its plot popup, then its
// plot. Null does nothing.
void RefreshPlotView(PlotView *plots);

// Refreshes the preview, while it is shown, when the change made in `window`
// can affect its document: the patient database list follows only the
// patient database window, the Graphs page only the Graphs window, every
// other document every window. A window that prints no numbered document
// (or null) counts as "any other window".
void UpdateDocuments(QWidget *window);
// The same, with the number of the document the changing window prints
// (-1 for none).
void UpdateDocumentsFrom(int changedDocument);
// The same for the changes of several windows at once: the preview is
// refreshed once when any of them can affect its document.
void UpdateDocumentsFrom(const QList<int> &changedDocuments);
// Asks the Graphs window for its refresh, through the event hub.
void UpdatePlots();
// Asks the calendar window for its refresh, through the event hub.
void UpdateCalendarWndw();
// Tells the views that read the preferences (the patient database window)
// that the settings in force changed, through the event hub.
void PreferencesChanged();
// Puts a course selector button down exactly when `course` is the plan's
// active course; a button already right is not written.
void Update1CourseBtn(const OpenPlan &plan, QAbstractButton *button, int course);
