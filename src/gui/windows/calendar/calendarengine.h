#pragma once

#include "schedule/calendarday.h"

#include <QString>
#include <QStringList>
#include <Qt>

#include <array>

class Graphics;
class QWidget;
class RegimenClass;

// The month grids behind the calendar window's four month canvases: which
// months are shown, the day cells of each, their drawing, the clicks on
// days, the automatic sequencing of courses and the holiday files. The
// window owns one and forwards its canvases' paint and mouse events, its
// navigation buttons and its holiday controls here; what the engine changes
// in the plan it reports, and the window then recomputes and redraws.
class CalendarEngine {
public:
  static constexpr int kMonths = 4;
  static constexpr int kCellsPerMonth = 42;
  static constexpr int kCells = 170;

  CalendarEngine();

  // ---- Shown months (month 1..12) ----
  int month1 = 1, year1 = 2000;
  int month2 = 2, year2 = 2000;
  int month3 = 3, year3 = 2000;
  int month4 = 4, year4 = 2000;
  // Months 2..4 follow month 1.
  void ValidateMonths();
  void MonthBack();
  void MonthFwd();
  // The year typed or stepped, held to 1904..2040; the months follow.
  void SetYear(int year);
  // "Near Future": today's month first.
  void ShowCurrentMonth();
  // "Fit to Patient": the month of the plan's earliest start first.
  void FitToPatient();
  // Month k (1..4) as (month, year).
  int MonthOf(int k) const;
  int YearOf(int k) const;

  // ---- Cells and drawing ----
  std::array<CalendarDayClass, kCells> calendarDay;
  // Builds the cells of calendar k for its month in the window's mode
  // (trCalendar true: the plan's courses; false: the ESC course) and draws
  // the month over the whole canvas.
  void PaintMonth(int k, Graphics &g, bool trCalendar);
  // The names of month k's national holidays, for the line under it.
  QString MonthHolidaysText(int k) const;

  // ---- Day clicks ----
  enum class DayClick { None, SkipDayToggled, OutlookStartSet, CourseStartSet };
  // A press at (x, y) in calendar k with the keyboard's modifiers: Shift
  // toggles the day's skip mark, Control (standing for Command) sets the
  // two-week outlook's start, a plain click makes the day the start of
  // `course`. The caller recomputes and redraws.
  DayClick MouseDown(int k, int x, int y, Qt::KeyboardModifiers modifiers, RegimenClass &course);
  QelDate clickedDay;
  bool clickedDayValid = false;

  // ---- Plan operations ----
  // Moves `course`'s start to its first open day (bounded search).
  static void ValidateStartDate(RegimenClass &course);
  // Lays the included, non-simulation courses of the plan end to end.
  static void AutoSequence();
  // Removes every skip day of the plan.
  static void ClearSkipDays();

  // ---- Holiday lists ----
  // "none", then the list names of the holiday folder.
  static QStringList HolidayListNames();
  // Save dialog on the holiday folder, then writes the national list; false
  // when the user cancels or the file cannot be written (reported).
  static bool SaveHolidaysFile(QWidget *parent, const QString &suggestedName);
};

// The printed one-page course calendar (the preview's document 2), drawn by
// the page protocol of services/printing.h; trCalendar is the calendar
// window's mode, which the printing path passes.
void DrawCalendarPage(Graphics *g, int x, int y, int w, int h, bool trCalendar);
