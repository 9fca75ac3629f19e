#include "qeldate.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Julian day number of 1904-01-01, day 0 of the stored seconds.
constexpr qint64 kJulianDay1904 = 2416481;

qint64 FloorDiv(qint64 a, qint64 b) {
  qint64 q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0)))
    --q;
  return q;
}

} // namespace

QelDate QelDate::FromSeconds(double totalSeconds) {
  QelDate d;
  d.mSeconds = totalSeconds;
  return d;
}

QelDate QelDate::FromYMD(int year, int month, int day, int hour, int minute, int second) {
  // Out-of-range parts roll over into the next larger unit (month 13 is
  // January of the next year, day 0 the last day of the month before).
  const qint64 monthIndex = static_cast<qint64>(year) * 12 + (month - 1);
  const int y = static_cast<int>(FloorDiv(monthIndex, 12));
  const int m = static_cast<int>(monthIndex - static_cast<qint64>(y) * 12) + 1;
  // QDate has no year 0 (1 BC follows AD 1), while the roll-over above counts
  // years arithmetically; without the shift month 0 of year 1 would name an
  // invalid QDate, whose Julian day is no number at all.
  const QDate first(y <= 0 ? y - 1 : y, m, 1);
  if (!first.isValid())
    return QelDate();
  const qint64 jd = first.toJulianDay() + (day - 1);
  QelDate d;
  d.mSeconds = static_cast<double>(jd - kJulianDay1904) * kSecondsPerDay + hour * 3600.0 + minute * 60.0 + second;
  return d;
}

QelDate QelDate::FromQDate(const QDate &d) {
  if (!d.isValid())
    return QelDate();
  QelDate out;
  out.mSeconds = static_cast<double>(d.toJulianDay() - kJulianDay1904) * kSecondsPerDay + 12 * 3600.0;
  return out;
}

QelDate QelDate::Today() { return FromQDate(QDate::currentDate()); }

QelDate QelDate::Now() {
  // Only the local wall-clock fields are used; the zone offset never enters.
  const QDateTime now = QDateTime::currentDateTime();
  const QDate date = now.date();
  const QTime time = now.time();
  return FromYMD(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}

bool QelDate::FromSQLText(const QString &text, QelDate *out) {
  static const QRegularExpression re(QStringLiteral(
      R"(^\s*(-?\d{1,4})-(\d{1,2})-(\d{1,2})(?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.\d*)?)?)?\s*$)"));
  const QRegularExpressionMatch m = re.match(text);
  if (!m.hasMatch())
    return false;
  const int year = m.captured(1).toInt();
  const int month = m.captured(2).toInt();
  const int day = m.captured(3).toInt();
  if (!QDate::isValid(year, month, day) || year == 0)
    return false;
  int hour = 12, minute = 0, second = 0; // a bare date is a plan date, at noon
  if (m.hasCaptured(4)) {
    hour = m.captured(4).toInt();
    minute = m.captured(5).toInt();
    second = m.hasCaptured(6) ? m.captured(6).toInt() : 0;
    if (hour > 23 || minute > 59 || second > 59)
      return false;
  }
  if (out)
    *out = FromYMD(year, month, day, hour, minute, second);
  return true;
}

qint64 QelDate::JulianDay() const {
  // Seconds come from files: a NaN or a value of absurd size must not reach
  // the integer conversion, which is undefined for them. The bound is far
  // beyond any real date and still inside QDate's range.
  constexpr double kMaxDays = 1e11;
  const double days = std::floor(mSeconds / kSecondsPerDay);
  if (std::isnan(days))
    return kJulianDay1904;
  return kJulianDay1904 + static_cast<qint64>(std::clamp(days, -kMaxDays, kMaxDays));
}

QDate QelDate::ToQDate() const { return QDate::fromJulianDay(JulianDay()); }

int QelDate::Year() const {
  // Years count arithmetically as in FromYMD: 0 is 1 BC.
  const int y = ToQDate().year();
  return y < 0 ? y + 1 : y;
}
int QelDate::Month() const { return ToQDate().month(); }
int QelDate::Day() const { return ToQDate().day(); }

int QelDate::DayOfWeek() const {
  // Julian day 0 was a Monday, so JD + 1 counts from a Sunday.
  return static_cast<int>(JulianDay() + 1 - FloorDiv(JulianDay() + 1, 7) * 7) + 1;
}

int QelDate::DayOfYear() const { return ToQDate().dayOfYear(); }

namespace {
double SecondsOfDay(double s) {
  if (!std::isfinite(s))
    return 0.0;
  const double r = s - std::floor(s / QelDate::kSecondsPerDay) * QelDate::kSecondsPerDay;
  // Rounding of huge values can give a whole day or a little below zero.
  return std::clamp(r, 0.0, QelDate::kSecondsPerDay - 1.0);
}
} // namespace

int QelDate::Hour() const { return static_cast<int>(SecondsOfDay(mSeconds) / 3600.0); }
int QelDate::Minute() const { return static_cast<int>(SecondsOfDay(mSeconds) / 60.0) % 60; }
int QelDate::Second() const { return static_cast<int>(SecondsOfDay(mSeconds)) % 60; }

QelDate QelDate::AddDays(int days) const { return FromSeconds(mSeconds + days * kSecondsPerDay); }

QelDate QelDate::AtNoon() const {
  return FromSeconds(std::floor(mSeconds / kSecondsPerDay) * kSecondsPerDay + 12 * 3600.0);
}

QString QelDate::SQLText() const {
  return SQLDateText() + QString::asprintf(" %02d:%02d:%02d", Hour(), Minute(), Second());
}

QString QelDate::SQLDateText() const {
  const QDate d = ToQDate();
  return QString::asprintf("%04d-%02d-%02d", Year(), d.month(), d.day());
}

QString QelDate::AbbreviatedText() const {
  static const char *const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const QDate d = ToQDate();
  const int month = d.month();
  if (month < 1 || month > 12)
    return {};
  return QLatin1String(kMonths[month - 1]) + QLatin1Char(' ') + QString::number(d.day()) + QStringLiteral(", ") +
         QString::number(Year());
}

qint64 QelDate::DaysTo(const QelDate &other) const { return other.JulianDay() - JulianDay(); }
