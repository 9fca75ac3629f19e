#include "windows/calendar/calendarengine.h"

// Placeholder bodies: the engine is being built; the calendar window codes
// against this interface meanwhile.

CalendarEngine::CalendarEngine() = default;

void CalendarEngine::ValidateMonths() {}
void CalendarEngine::MonthBack() {}
void CalendarEngine::MonthFwd() {}
void CalendarEngine::SetYear(int) {}
void CalendarEngine::ShowCurrentMonth() {}
void CalendarEngine::FitToPatient() {}
int CalendarEngine::MonthOf(int) const { return month1; }
int CalendarEngine::YearOf(int) const { return year1; }
void CalendarEngine::PaintMonth(int, Graphics &, bool) {}
QString CalendarEngine::MonthHolidaysText(int) const { return {}; }
CalendarEngine::DayClick CalendarEngine::MouseDown(int, int, int, Qt::KeyboardModifiers, RegimenClass &) {
  return DayClick::None;
}
void CalendarEngine::ValidateStartDate(RegimenClass &) {}
void CalendarEngine::AutoSequence() {}
void CalendarEngine::ClearSkipDays() {}
QStringList CalendarEngine::HolidayListNames() { return {QStringLiteral("none")}; }
bool CalendarEngine::SaveHolidaysFile(QWidget *, const QString &) { return false; }
void DrawCalendarPage(Graphics *, int, int, int, int, bool) {}
