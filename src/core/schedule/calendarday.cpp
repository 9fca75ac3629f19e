/*
 * Supplies the all-black fill colours a day cell starts with and resets its index, date and marks.
 */
#include "schedule/calendarday.h"

std::array<QColor, CalendarDayClass::kCourseColors> CalendarDayClass::MakeBlackColors() {
  std::array<QColor, kCourseColors> colors;
  colors.fill(QColor(Qt::black));
  return colors;
}

void CalendarDayClass::Init(int index) {
  n = index;
  d = QelDate::Today();
  cColorCount = 1;
  holiday = 0;
  userHoliday = false;
}
