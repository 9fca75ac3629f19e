#pragma once

#include "model/regimen.h"
#include "platform/qeldate.h"
#include "schedule/calendarday.h"
#include "schedule/holidaylookup.h"

#include <QColor>

#include <span>

// The month grids of the course calendar: a month laid out as day cells on a
// grid of seven columns (Sunday first) under a header band, each cell
// carrying its day, its national holiday code, its skip-day mark and the
// colours of the courses treated that day. The same cells serve the window's
// canvases and the printed page; drawing them is the user interface's part.
//
// Day arithmetic goes through QelDate (the Julian day number), like every
// other date of the program.

// The years a grid is built for. Months outside them are never shown, so no
// month title ever names a month whose cells were not built.
inline constexpr int kFirstGridYear = 1899;
inline constexpr int kLastGridYear = 2099;

// Geometry of a month, in the units of the surface it is drawn on.
inline constexpr int kMonthCells = 42; // cells a month owns (the hit test looks at all of them)
inline constexpr int kGridDays = 38;   // of which the build places the first 38
inline constexpr int kCellPitch = 32;  // neighbouring cells share their border line
inline constexpr int kCellSize = 33;
inline constexpr int kMonthHeader = 32;               // title and weekday initials above row 0
inline constexpr int kMonthSide = 7 * kCellPitch + 1; // 225 across and down
// A day shows at most this many course colours, in course order.
inline constexpr int kMaxDayColors = 7;

// Gregorian: divisible by 4 and not by 100, or by 400.
bool IsLeapYr(int year);
// Whether the month (1..12) of the year lies within the grid years.
bool IsGridMonth(int month, int year);
// Days of the month (1..12); 0 for a month outside 1..12.
int DaysInMonth(int month, int year);
// The column (0 Sunday .. 6 Saturday) of the first day of the month; -1 for
// a month outside the grid years.
int FirstColumnOfMonth(int month, int year);

// A month (1..12) of a year, stepped by whole months.
struct MonthYear {
  int month = 1;
  int year = 2000;

  MonthYear Next() const;
  MonthYear Previous() const;
  // Months counted from January of year 0, for comparing and clamping.
  qint64 Index() const { return qint64(year) * 12 + (month - 1); }
  static MonthYear FromIndex(qint64 index);

  friend bool operator==(const MonthYear &, const MonthYear &) = default;
};
// The first of `shown` consecutive months, moved as little as needed for all
// of them to lie within the grid years. A month outside 1..12 rolls over
// into the year (13 is January of the next).
MonthYear ClampFirstShownMonth(MonthYear first, int shown);

// Where grid place j (0..37) of a month lies: its column and row, and the
// top-left corner of its cell relative to the month's own top-left corner.
struct CellPlace {
  int column = 0;
  int row = 0;
  int x = 0;
  int y = 0;
};
CellPlace GridCellPlace(int j);

// The cell of a month hit by a point in the month's coordinates: the first,
// in index order, that holds a day of the month and whose box holds the
// point strictly inside on all four sides. A point on the line two days
// share belongs to the day on its left or above. -1 when none is hit.
int HitMonthCell(std::span<const CalendarDayClass, kMonthCells> cells, int x, int y);

// The colours the build gives the cells.
struct MonthPalette {
  QColor frame;   // every cell's frame
  QColor weekend; // Sunday and Saturday columns
  QColor weekday; // Monday to Friday
  QColor number;  // day numbers
  QColor today;   // the day number of `today`
};

// What a month is built from.
struct MonthCellsInput {
  // Plan mode: the plan's courses, each included one colouring the days of
  // its fractions (those within its start and length) with its own colour. Single-course mode (the equivalent
  // course): the one course given, whose days take its colour in every
  // entry, while untreated days keep the weekday colour.
  std::span<const RegimenClass> courses;
  bool singleCourse = false;
  HolidayLists lists;
  TreatmentWeek defaults; // the weekdays the department treats on
  QelDate today;
  MonthPalette palette;
};

// Fills the first 38 cells of a month: position and size, and for the days
// of the month their date (at 12:00:00), holiday code, skip-day mark and
// colours. A place before the first or after the last day is marked as no
// day of the month and keeps its date. False, and nothing changed, for a
// month outside the grid years.
bool BuildMonthCells(std::span<CalendarDayClass, kMonthCells> cells, int month, int year, const MonthCellsInput &in);
