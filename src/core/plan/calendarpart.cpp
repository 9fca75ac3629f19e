#include "plan/calendarpart.h"

#include "state/globals.h"
#include "state/textcolor.h"

QString CalendarFont(const CalendarState &calendar) {
  if (FontAvailable(calendar.gCalendarFontName))
    return calendar.gCalendarFontName;
  return QStringLiteral("System");
}

qint32 CalendarLabelSize(const CalendarState &calendar) {
  // A plan file can carry any index; out of the table it means "Standard".
  const qint32 index = calendar.gCalendarFontSizeIndex;
  if (index <= 0 || index >= gFontSizes.size())
    return 10;
  return gFontSizes[index];
}

CalendarPart::CalendarPart() { Reset(); }

void CalendarPart::Reset() {
  mValue = CalendarState();
  // The manual outlook starts at noon of today.
  mValue.g2WeekOutlookStartDate = QelDate::Today().TotalSeconds();
  mValue.gHolidays.Init();
  mValue.gUserHolidays.Init();
  // Start-up reads the list of the name it starts with, and reports it
  // missing itself.
  mValue.gHolidaysLoadedName = mValue.gHolidaysFileName;
}

void CalendarPart::Assign(const CalendarState &value) {
  if (mValue == value)
    return;
  mValue = value;
  emit changed();
}

void CalendarPart::SetCalendarFont(const QString &name) {
  Set(&CalendarState::gCalendarFontName, name.isEmpty() ? QStringLiteral("System") : name);
}

bool CalendarPart::SetCalendarFontSizeIndex(int index) {
  if (index < 0 || index >= gFontSizes.size())
    return false;
  Set(&CalendarState::gCalendarFontSizeIndex, qint32(index));
  return true;
}

void CalendarPart::SetAutoOutlook(bool on) { Set(&CalendarState::gAuto2WeekOutlook, on); }

void CalendarPart::SetOutlookStartDate(const QelDate &day) {
  Set(&CalendarState::g2WeekOutlookStartDate, day.TotalSeconds());
}

void CalendarPart::NoteCalendarHidden() { Set(&CalendarState::gCalendarChanged, true); }

void CalendarPart::ClearCalendarChanged() { Set(&CalendarState::gCalendarChanged, false); }
