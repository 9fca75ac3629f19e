#pragma once

#include <functional>

class QAbstractButton;
class QWidget;

// After a change, the window that made it brings the views of the plan that
// are on screen up to date, in this order: UpdateCalendarWndw,
// UpdateDocuments, UpdatePlots. Hidden views are left alone.

// The calendar window as the refresh sees it; it registers an accessor that
// returns it, creating it hidden when needed.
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

// The Graphs window as the refresh sees it.
class PlotView {
public:
  virtual ~PlotView() = default;
  virtual bool IsShown() const = 0;
  virtual void UpdateMenu() = 0;  // plot popup from gWhichPlot
  virtual void UpdatePlots() = 0; // recomputes, redraws, then UpdateDocuments with itself
};

void SetCalendarView(std::function<CalendarView *()> accessor);
void SetPlotView(std::function<PlotView *()> accessor);

// Refreshes the preview, while it is shown, when the change made in `window`
// can affect its document: the patient database list follows only the
// patient database window, the Graphs page only the Graphs window, every
// other document every window. A window that prints no numbered document
// (or null) counts as "any other window".
void UpdateDocuments(QWidget *window);
// The same, with the number of the document the changing window prints
// (-1 for none).
void UpdateDocumentsFrom(int changedDocument);
// While the Graphs window is shown: its plot popup, then its plot.
void UpdatePlots();
// While the calendar window is shown: its course list (marked dirty first),
// fields, buttons and menus, then a full redraw.
void UpdateCalendarWndw();
// Puts a course selector button down exactly when `course` is the active
// course; a button already right is not written.
void Update1CourseBtn(QAbstractButton *button, int course);
