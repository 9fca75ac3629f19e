#include "plan/plancalendar.h"

#include "platform/uiseam.h"
#include "schedule/holidayfile.h"
#include "state/globals.h"

MonthCellsInput PlanMonthInput(bool trCalendar, ConstPlanCourses planCourses, const RegimenClass &esc,
                               const QelDate &today, const HolidayLists &lists) {
  const std::span<const RegimenClass> courses =
      trCalendar ? std::span<const RegimenClass>(planCourses) : std::span<const RegimenClass>(&esc, 1);
  return MonthCellsInput{
      .courses = courses,
      .singleCourse = !trCalendar,
      .lists = lists,
      .defaults = gPrefs.Week(),
      .today = today,
      .palette = {.frame = gDarkGrayC,
                  .weekend = gMediumGrayC,
                  .weekday = gLightGrayC,
                  .number = gBlackC,
                  .today = gBrightBlueC},
  };
}

bool LoadPlanHolidayList(CalendarState &calendar) {
  const QString &name = calendar.gHolidaysFileName;
  const bool anotherList = name != calendar.gHolidaysLoadedName;
  calendar.gHolidaysLoadedName = name;
  if (LoadHolidays(calendar.gHolidays, name))
    return true;
  if (anotherList && !HolidayListFileExists(name))
    MsgBox(QStringLiteral("WARNING: The file ") + name +
           QStringLiteral(" in the QelHolidays folder could not be found."));
  return false;
}
