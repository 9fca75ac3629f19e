#pragma once

#include <QDate>
#include <QString>

// A wall-clock date and time kept as seconds since 1904-01-01 00:00:00 local
// time, 86400 seconds to every day. Computed through the Julian day number,
// never through a time-zone-aware date-time, so a daylight-saving change
// never moves a date off its clock time. Plan dates are kept at 12:00:00.
class QelDate {
public:
  static constexpr double kSecondsPerDay = 86400.0;

  QelDate() = default; // 1904-01-01 00:00:00
  static QelDate FromSeconds(double totalSeconds);
  // Parts out of range roll over: month 13 is January of the next year, day 0
  // the last day of the month before, hour 24 the next day's midnight. Years
  // count arithmetically, so year 0 (1 BC) comes before year 1.
  static QelDate FromYMD(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);
  static QelDate FromQDate(const QDate &d); // at 12:00:00; an invalid QDate gives QelDate()
  static QelDate Today();                   // today at 12:00:00
  static QelDate Now();                     // the current local wall-clock time
  // "yyyy-MM-dd HH:mm:ss", also a bare "yyyy-MM-dd" (taken at 12:00:00, as
  // plan dates are), a 'T' for the blank, no seconds or fractional seconds;
  // false when it is none of these or not a real date and time.
  static bool FromSQLText(const QString &text, QelDate *out);

  double TotalSeconds() const { return mSeconds; }
  // Seconds that are no number (from a damaged file) read as 1904-01-01.
  int Year() const;
  int Month() const;     // 1..12
  int Day() const;       // 1..31
  int DayOfWeek() const; // 1 = Sunday .. 7 = Saturday
  int DayOfYear() const; // 1..366
  int Hour() const;
  int Minute() const;
  int Second() const;
  qint64 JulianDay() const;
  QDate ToQDate() const;

  QelDate AddDays(int days) const;
  QelDate AtNoon() const;      // the same day at 12:00:00
  QString SQLText() const;     // "yyyy-MM-dd HH:mm:ss"
  QString SQLDateText() const; // "yyyy-MM-dd", the form of a query's day bound
  // The short date of the lists, the same in every locale: "Dec 16, 2026".
  QString AbbreviatedText() const;

  // Whole calendar days from this date to other (other later gives > 0).
  qint64 DaysTo(const QelDate &other) const;

  friend bool operator==(const QelDate &a, const QelDate &b) { return a.mSeconds == b.mSeconds; }
  friend auto operator<=>(const QelDate &a, const QelDate &b) { return a.mSeconds <=> b.mSeconds; }

private:
  double mSeconds = 0.0;
};
