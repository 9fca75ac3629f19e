#include "plan/plancalendar.h"

#include "platform/uiseam.h"
#include "schedule/holidayfile.h"
#include "state/globals.h"
#include "state/planholidays.h"

MonthCellsInput PlanMonthInput(bool trCalendar, const RegimenClass &esc, const QelDate &today) {
  const std::span<const RegimenClass> courses =
      trCalendar ? std::span<const RegimenClass>(gCourse, kNumCourses) : std::span<const RegimenClass>(&esc, 1);
  return MonthCellsInput{
      .courses = courses,
      .singleCourse = !trCalendar,
      .lists = PlanHolidays(),
      .defaults = gPrefs.Week(),
      .today = today,
      .palette = {.frame = gDarkGrayC,
                  .weekend = gMediumGrayC,
                  .weekday = gLightGrayC,
                  .number = gBlackC,
                  .today = gBrightBlueC},
  };
}

bool LoadPlanHolidayList() {
  const bool anotherList = gHolidaysFileName != gHolidaysLoadedName;
  gHolidaysLoadedName = gHolidaysFileName;
  if (LoadHolidays(gHolidays, gHolidaysFileName))
    return true;
  if (anotherList && !HolidayListFileExists(gHolidaysFileName))
    MsgBox(QStringLiteral("WARNING: The file ") + gHolidaysFileName +
           QStringLiteral(" in the QelHolidays folder could not be found."));
  return false;
}
