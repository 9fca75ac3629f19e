#pragma once

#include "plan/openplan.h"
#include "schedule/calendarday.h"
#include "schedule/holidayfile.h"
#include "schedule/monthgrid.h"

#include <QString>
#include <QStringList>
#include <Qt>

#include <array>
#include <span>

class Graphics;
struct PageFrame;
class QWidget;
class RegimenClass;

// The month grids behind the calendar window's four month canvases: which
// months are shown, the day cells of each, their drawing, the clicks on
// days, the automatic sequencing of courses and the holiday files. The
// window owns one and forwards its canvases' paint and mouse events, its
// navigation buttons and its holiday controls here. What a click changes of
// the plan goes through the open plan's commands, which recompute; the
// window redraws.
//
// Months are numbered k = 1..4 as the canvases Calendar1..Calendar4 are.
// The computations themselves (the grid, the course colours of a day, the
// sequencing, the holiday files) live in the core; the engine keeps the
// window's state and draws.
class CalendarEngine {
public:
  static constexpr int kMonths = 4;
  static constexpr int kCellsPerMonth = 42;
  static constexpr int kCells = 170;
  static_assert(kCellsPerMonth == kMonthCells);

  // The engine shows and changes the plan it is handed.
  explicit CalendarEngine(OpenPlan &plan);
  ~CalendarEngine();
  CalendarEngine(const CalendarEngine &) = delete;
  CalendarEngine &operator=(const CalendarEngine &) = delete;

  // ---- Shown months (month 1..12) ----
  int month1 = 1, year1 = 2000;
  int month2 = 2, year2 = 2000;
  int month3 = 3, year3 = 2000;
  int month4 = 4, year4 = 2000;
  // Months 2..4 follow month 1. Month 1 is first held where all four months
  // lie within the years a grid is built for (kFirstGridYear..kLastGridYear),
  // so a title never names a month whose cells were not built.
  void ValidateMonths();
  // One month back or forward; nothing at the ends of the grid years.
  void MonthBack();
  void MonthFwd();
  // The year typed or stepped, held to 1904..2040; the months follow.
  void SetYear(int year);
  static int PinYear(int year);
  // "Near Future": today's month first.
  void ShowCurrentMonth();
  // "Fit to Patient": the month of the plan's earliest start first.
  void FitToPatient();
  // Month k (1..4) as (month, year).
  int MonthOf(int k) const;
  int YearOf(int k) const;

  // ---- Cells and drawing ----
  std::array<CalendarDayClass, kCells> calendarDay;
  // The day the window was opened; its number is drawn in bright blue.
  QelDate today;
  // The 42 cells month k (1..4) owns; cells 168 and 169 belong to no month.
  std::span<CalendarDayClass, kCellsPerMonth> MonthCells(int k);
  // Builds the cells of calendar k for its month in the window's mode
  // (trCalendar true: the plan's courses; false: the ESC course) and draws
  // the month over the whole canvas.
  void PaintMonth(int k, Graphics &g, bool trCalendar);
  // Fills the cells of calendar k for month/year.
  void BuildCalendar(int k, int month, int year, bool trCalendar);
  // Draws the cells of calendar k, last built for month/year, with the
  // month's top-left corner at (monthLeft, monthTop); the title is centred
  // on areaWidth. markClickedDay frames clickedDay (the window does, paper
  // does not).
  void DrawCalendar(Graphics &g, int monthLeft, int monthTop, int areaWidth, int k, int month, int year,
                    bool markClickedDay) const;
  // The names of month k's national holidays, for the line under it.
  QString MonthHolidaysText(int k) const;

  // ---- Day clicks ----
  enum class DayClick { None, SkipDayToggled, OutlookStartSet, CourseStartSet };
  // A press at (x, y) in calendar k with the keyboard's modifiers, through
  // the open plan's commands: Shift toggles the day's skip mark, Control
  // (standing for Command) sets the two-week outlook's start, a plain click
  // makes the day the start of `course` (a plan course, or
  // OpenPlan::kESCCourse), moved on to a day it can be treated on. A skip
  // mark and a start recompute the plan; a press on no day of the month
  // changes nothing. The caller redraws.
  DayClick MouseDown(int k, int x, int y, Qt::KeyboardModifiers modifiers, int course);
  QelDate clickedDay;
  bool clickedDayValid = false;
  int courseDayCounter = 0;
  // Applies a pending clicked start to `course`.
  void UpdateCourseDays(int course);

  // ---- Holiday lists ----
  // "none", then the list names of the holiday folder.
  static QStringList HolidayListNames();
  // Save dialog on the holiday folder, then writes the national list; what
  // came of it (a file that cannot be written is reported).
  static HolidaySaveOutcome SaveHolidaysFile(const OpenPlan &plan, QWidget *parent, const QString &suggestedName);

  // ---- Printed calendar ----
  // The one-page calendar of the shown months into the page of `frame`, by the
  // page protocol of services/printing.h. The page builds cells of its own,
  // so the canvases' cells stay as their last paint left them.
  void DrawPage(Graphics *g, const PageFrame &frame, bool trCalendar) const;
  // The engine whose months the printed calendar shows: the first made of
  // those alive (the calendar window's), or null.
  static const CalendarEngine *Shown();

private:
  void SetFirstMonth(MonthYear first);
  OpenPlan &mPlan;
};

// The printed one-page course calendar (the preview's document 2), drawn by
// the page protocol of services/printing.h; trCalendar is the calendar
// window's mode, which the printing path passes. It shows the months of the
// calendar window's engine, or, while there is none, the four months from
// today's.
void DrawCalendarPage(OpenPlan &plan, Graphics *g, const PageFrame &frame, bool trCalendar);
