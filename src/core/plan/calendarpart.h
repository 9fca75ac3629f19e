#pragma once

// The open plan's calendar settings: the holiday lists it is scheduled
// around, the calendar's font and the patient database's two-week outlook.

#include "platform/qeldate.h"
#include "schedule/holiday.h"
#include "schedule/holidaylookup.h"

#include <QObject>
#include <QString>

struct CalendarState {
  HolidayClass gHolidays;                            // national list
  QString gHolidaysFileName = QStringLiteral("USA"); // without ".txt"; "none" = no national list
  HolidayClass gUserHolidays;                        // the plan's own
  QString gHolidaysLoadedName; // the list name gHolidays was last read for; at start: gHolidaysFileName
  bool gCalendarChanged = false;
  QString gCalendarFontName = QStringLiteral("System");
  qint32 gCalendarFontSizeIndex = 0;
  bool gAuto2WeekOutlook = true;
  double g2WeekOutlookStartDate = 0; // date seconds; at start: those of today at noon

  friend bool operator==(const CalendarState &, const CalendarState &) = default;
};

// The lists a plan with these settings is scheduled around.
inline HolidayLists PlanHolidays(const CalendarState &calendar) {
  return HolidayLists{calendar.gHolidays, calendar.gUserHolidays};
}

// The calendar's font: the settings' font when installed, else "System".
QString CalendarFont(const CalendarState &calendar);
// Point size of the calendar's month drawings: 10 for "Standard" and for a
// size index the Size menu does not hold.
qint32 CalendarLabelSize(const CalendarState &calendar);

class OpenPlan;

class CalendarPart : public QObject {
  Q_OBJECT
public:
  CalendarPart();

  const CalendarState &Value() const { return mValue; }
  HolidayLists Holidays() const { return PlanHolidays(mValue); }

  // The whole group at once (a plan read from a file); changed() when it
  // differs.
  void Assign(const CalendarState &value);
  // The start-up values again, without a signal.
  void Reset();

  // The calendar's font ("System" for none, an empty name too) and its size,
  // an entry of the Size menu (false, and nothing changed, for any other
  // index).
  void SetCalendarFont(const QString &name);
  bool SetCalendarFontSizeIndex(int index);
  // The two-week outlook starts today (on) or on its stored start day (off).
  void SetAutoOutlook(bool on);
  // The first day of the manual two-week outlook.
  void SetOutlookStartDate(const QelDate &day);
  // The calendar was put away with its Hide button; it is shown or laid out
  // anew.
  void NoteCalendarHidden();
  void ClearCalendarChanged();

signals:
  void changed();

private:
  // The plan's own commands change the holiday lists, which a recompute
  // always follows.
  friend class OpenPlan;
  CalendarState &Writable() { return mValue; }
  template <typename T>
  void Set(T CalendarState::*member, const T &value) {
    if (mValue.*member == value)
      return;
    mValue.*member = value;
    emit changed();
  }

  CalendarState mValue;
};
