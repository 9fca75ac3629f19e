#pragma once

#include "platform/qeldate.h"

#include <QColor>

#include <array>

// One day cell of the calendar window's month grids. The calendar engine
// places and colours it each time it builds a month; this record only keeps
// what was decided there.
class CalendarDayClass {
public:
  static constexpr int kCourseColors = 9;

  QelDate d; // the day shown, at 12:00:00
  int n = 0; // index in the window's array of cells
  int X = 0; // position and size within the month grid, pixels
  int Y = 0;
  int width = 0;
  int height = 0;
  QColor fColor = Qt::black; // frame
  QColor bColor = Qt::black; // weekday background
  QColor tColor = Qt::black; // day number on a day without national holiday
  bool enabled = false;      // the cell holds a day of the month shown
  int weekDay = 0;           // column, 0 = Sunday .. 6 = Saturday
  int week = 0;              // row, 0 for the first
  int cColorCount = 0;       // fill colours used from cColor; 0 = bColor
  std::array<QColor, kCourseColors> cColor = MakeBlackColors();
  int holiday = 0; // IsNationalHoliday code of the day
  bool userHoliday = false;

  // Gives the cell its index and today's date, and clears its day marks;
  // position, colours and `enabled` stay as the engine left them.
  void Init(int index);

private:
  static std::array<QColor, kCourseColors> MakeBlackColors();
};
