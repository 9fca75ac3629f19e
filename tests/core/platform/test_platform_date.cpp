#include "platform/qeldate.h"

#include <QtTest>

#include <limits>

class TestPlatformDate : public QObject {
  Q_OBJECT
private slots:
  void epoch();
  void knownDates_data();
  void knownDates();
  void weekdayMatchesCalendar();
  void daylightSavingDaysStayAtNoon();
  void rollOverAndDayArithmetic();
  void fractionalSeconds();
  void yearZeroAndDamagedSeconds();
  void sqlTextWritten();
  void sqlTextRead_data();
  void sqlTextRead();
  void abbreviatedText_data();
  void abbreviatedText();
  void todayAndNow();
};

void TestPlatformDate::epoch() {
  const QelDate zero;
  QCOMPARE(zero.TotalSeconds(), 0.0);
  QCOMPARE(zero.SQLText(), QStringLiteral("1904-01-01 00:00:00"));
  QCOMPARE(zero.DayOfWeek(), 6); // a Friday
  QCOMPARE(QelDate::FromYMD(1904, 1, 1).TotalSeconds(), 43200.0);
  QCOMPARE(QelDate::FromQDate(QDate(1904, 1, 1)).TotalSeconds(), 43200.0);
  QCOMPARE(QelDate::FromYMD(1904, 1, 1, 0, 0, 1).TotalSeconds(), 1.0);
  QCOMPARE(QelDate::FromQDate(QDate()), QelDate());
}

void TestPlatformDate::knownDates_data() {
  // Seconds worked out apart from this code: days since 1904-01-01 times
  // 86400, plus 43200 for noon.
  QTest::addColumn<int>("year");
  QTest::addColumn<int>("month");
  QTest::addColumn<int>("day");
  QTest::addColumn<double>("seconds");
  QTest::addColumn<int>("weekday");
  QTest::addColumn<int>("dayOfYear");
  QTest::newRow("spring forward") << 2024 << 3 << 10 << 3792916800.0 << 1 << 70;
  QTest::newRow("fall back") << 2024 << 11 << 3 << 3813480000.0 << 1 << 308;
  QTest::newRow("leap day") << 2000 << 2 << 29 << 3034670400.0 << 3 << 60;
  QTest::newRow("before 1904") << 1903 << 12 << 31 << -43200.0 << 5 << 365;
  QTest::newRow("past 32-bit time") << 2038 << 1 << 19 << 4230360000.0 << 3 << 19;
  QTest::newRow("2100 is no leap year") << 2100 << 3 << 1 << 6190430400.0 << 2 << 60;
  QTest::newRow("1970") << 1970 << 1 << 1 << 2082888000.0 << 5 << 1;
}

void TestPlatformDate::knownDates() {
  QFETCH(int, year);
  QFETCH(int, month);
  QFETCH(int, day);
  QFETCH(double, seconds);
  QFETCH(int, weekday);
  QFETCH(int, dayOfYear);
  const QelDate d = QelDate::FromYMD(year, month, day);
  QCOMPARE(d.TotalSeconds(), seconds);
  QCOMPARE(QelDate::FromQDate(QDate(year, month, day)), d);
  const QelDate back = QelDate::FromSeconds(seconds);
  QCOMPARE(back.Year(), year);
  QCOMPARE(back.Month(), month);
  QCOMPARE(back.Day(), day);
  QCOMPARE(back.Hour(), 12);
  QCOMPARE(back.Minute(), 0);
  QCOMPARE(back.Second(), 0);
  QCOMPARE(back.DayOfWeek(), weekday);
  QCOMPARE(back.DayOfYear(), dayOfYear);
  QCOMPARE(back.ToQDate(), QDate(year, month, day));
  QCOMPARE(back.JulianDay(), QDate(year, month, day).toJulianDay());
}

void TestPlatformDate::weekdayMatchesCalendar() {
  // Qt counts Monday = 1 .. Sunday = 7; the program counts Sunday = 1.
  QelDate d = QelDate::FromYMD(1903, 11, 1);
  for (int i = 0; i < 800; ++i, d = d.AddDays(1))
    QCOMPARE(d.DayOfWeek(), d.ToQDate().dayOfWeek() % 7 + 1);
}

void TestPlatformDate::daylightSavingDaysStayAtNoon() {
  const QelDate spring = QelDate::FromYMD(2024, 3, 10);
  const QelDate next = spring.AddDays(1);
  QCOMPARE(next, QelDate::FromYMD(2024, 3, 11));
  QCOMPARE(next.SQLText(), QStringLiteral("2024-03-11 12:00:00"));
  QCOMPARE(next.TotalSeconds() - spring.TotalSeconds(), 86400.0);

  const QelDate fall = QelDate::FromYMD(2024, 11, 3).AddDays(1);
  QCOMPARE(fall.SQLText(), QStringLiteral("2024-11-04 12:00:00"));

  // A year of single steps crosses both changes and never leaves noon.
  QelDate d = QelDate::FromYMD(2024, 1, 1);
  for (int i = 0; i < 366; ++i)
    d = d.AddDays(1);
  QCOMPARE(d.SQLText(), QStringLiteral("2025-01-01 12:00:00"));

  // The hour that does not exist on the clock that night still reads back.
  QCOMPARE(QelDate::FromYMD(2024, 3, 10, 2, 30, 0).SQLText(), QStringLiteral("2024-03-10 02:30:00"));
}

void TestPlatformDate::rollOverAndDayArithmetic() {
  QCOMPARE(QelDate::FromYMD(2024, 13, 1), QelDate::FromYMD(2025, 1, 1));
  QCOMPARE(QelDate::FromYMD(2024, 3, 0), QelDate::FromYMD(2024, 2, 29));
  QCOMPARE(QelDate::FromYMD(2024, 0, 15), QelDate::FromYMD(2023, 12, 15));
  QCOMPARE(QelDate::FromYMD(2024, 1, 32), QelDate::FromYMD(2024, 2, 1));
  QCOMPARE(QelDate::FromYMD(2024, 12, 31, 24, 0, 0), QelDate::FromYMD(2025, 1, 1, 0, 0, 0));

  const QelDate a = QelDate::FromYMD(2024, 3, 9, 23, 59, 59);
  const QelDate b = QelDate::FromYMD(2024, 3, 11, 0, 0, 1);
  QCOMPARE(a.DaysTo(b), qint64(2));
  QCOMPARE(b.DaysTo(a), qint64(-2));
  QCOMPARE(a.AtNoon(), QelDate::FromYMD(2024, 3, 9));
  QCOMPARE(b.AtNoon().SQLText(), QStringLiteral("2024-03-11 12:00:00"));
  QCOMPARE(QelDate::FromYMD(1903, 12, 31, 18, 0, 0).AtNoon().TotalSeconds(), -43200.0);
  QCOMPARE(QelDate::FromYMD(2024, 3, 1).AddDays(-1), QelDate::FromYMD(2024, 2, 29));
  QVERIFY(a < b);
}

void TestPlatformDate::fractionalSeconds() {
  const QelDate d = QelDate::FromSeconds(3792916800.75);
  QCOMPARE(d.TotalSeconds(), 3792916800.75);
  QCOMPARE(d.Second(), 0);
  QCOMPARE(d.SQLText(), QStringLiteral("2024-03-10 12:00:00"));
  const QelDate before = QelDate::FromSeconds(-0.5); // 1903-12-31 23:59:59.5
  QCOMPARE(before.SQLText(), QStringLiteral("1903-12-31 23:59:59"));
}

void TestPlatformDate::yearZeroAndDamagedSeconds() {
  // Rolling back from January of year 1 lands in year 0 (1 BC), a leap year.
  QCOMPARE(QelDate::FromYMD(1, 0, 1), QelDate::FromYMD(0, 12, 1));
  QCOMPARE(QelDate::FromYMD(0, 12, 31).AddDays(1), QelDate::FromYMD(1, 1, 1));
  QCOMPARE(QelDate::FromYMD(1, 1, 1).TotalSeconds() - QelDate::FromYMD(0, 1, 1).TotalSeconds(), 366 * 86400.0);
  QCOMPARE(QelDate::FromYMD(0, 3, 1).Year(), 0);
  QCOMPARE(QelDate::FromYMD(-1, 6, 15).Year(), -1);
  QCOMPARE(QelDate::FromYMD(0, 2, 29).Month(), 2);

  // Seconds read from a damaged file: every field stays a real date and time.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  QCOMPARE(QelDate::FromSeconds(nan).SQLText(), QStringLiteral("1904-01-01 00:00:00"));
  for (double s : {nan, inf, -inf, 1e300, -1e300, 9.3e18}) {
    const QelDate d = QelDate::FromSeconds(s);
    QVERIFY2(d.ToQDate().isValid(), qPrintable(QString::number(s)));
    QVERIFY(d.DayOfWeek() >= 1 && d.DayOfWeek() <= 7);
    QVERIFY(d.Month() >= 1 && d.Month() <= 12);
    QVERIFY(d.Hour() >= 0 && d.Hour() <= 23);
    QVERIFY(d.Minute() >= 0 && d.Minute() <= 59);
    QVERIFY(d.Second() >= 0 && d.Second() <= 59);
  }
}

void TestPlatformDate::sqlTextWritten() {
  QCOMPARE(QelDate::FromYMD(2024, 3, 5, 8, 7, 6).SQLText(), QStringLiteral("2024-03-05 08:07:06"));
  QCOMPARE(QelDate::FromYMD(2024, 3, 5).SQLDateText(), QStringLiteral("2024-03-05"));
  // Queries bound a day by its bare text: a stored date of that day sorts
  // after it and before the next day's.
  const QString stored = QelDate::FromYMD(2024, 3, 5).SQLText();
  QVERIFY(stored > QelDate::FromYMD(2024, 3, 5).SQLDateText());
  QVERIFY(stored < QelDate::FromYMD(2024, 3, 6).SQLDateText());
}

void TestPlatformDate::sqlTextRead_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<QString>("expected");
  QTest::newRow("full") << "2024-03-05 08:07:06" << true << "2024-03-05 08:07:06";
  QTest::newRow("bare date at noon") << "2024-03-05" << true << "2024-03-05 12:00:00";
  QTest::newRow("T separator") << "2024-03-10T02:30:00" << true << "2024-03-10 02:30:00";
  QTest::newRow("fraction of a second") << "2024-03-05 08:07:06.250" << true << "2024-03-05 08:07:06";
  QTest::newRow("no seconds") << "2024-03-05 08:07" << true << "2024-03-05 08:07:00";
  QTest::newRow("blanks around") << " 2024-03-05 " << true << "2024-03-05 12:00:00";
  QTest::newRow("single digits") << "2024-3-5" << true << "2024-03-05 12:00:00";
  QTest::newRow("leap day") << "2024-02-29 00:00:00" << true << "2024-02-29 00:00:00";
  QTest::newRow("empty") << "" << false << "";
  QTest::newRow("not a date") << "next Tuesday" << false << "";
  QTest::newRow("no such day") << "2023-02-29" << false << "";
  QTest::newRow("month 13") << "2024-13-01" << false << "";
  QTest::newRow("hour 25") << "2024-03-05 25:00:00" << false << "";
  QTest::newRow("trailing text") << "2024-03-05 12:00:00 x" << false << "";
}

void TestPlatformDate::sqlTextRead() {
  QFETCH(QString, text);
  QFETCH(bool, ok);
  QFETCH(QString, expected);
  QelDate d = QelDate::FromYMD(1999, 9, 9);
  QCOMPARE(QelDate::FromSQLText(text, &d), ok);
  if (ok)
    QCOMPARE(d.SQLText(), expected);
  else
    QCOMPARE(d, QelDate::FromYMD(1999, 9, 9)); // untouched on failure
}

void TestPlatformDate::abbreviatedText_data() {
  QTest::addColumn<QelDate>("date");
  QTest::addColumn<QString>("expected");
  QTest::newRow("one-digit day") << QelDate::FromYMD(2026, 1, 5) << "Jan 5, 2026";
  QTest::newRow("last month, last day") << QelDate::FromYMD(2026, 12, 31) << "Dec 31, 2026";
  QTest::newRow("leap day") << QelDate::FromYMD(2024, 2, 29) << "Feb 29, 2024";
  QTest::newRow("spring forward") << QelDate::FromYMD(2026, 3, 8) << "Mar 8, 2026";
  QTest::newRow("fall back, late evening") << QelDate::FromYMD(2026, 11, 1, 23, 59, 59) << "Nov 1, 2026";
  QTest::newRow("just after midnight") << QelDate::FromYMD(2026, 5, 1, 0, 0, 1) << "May 1, 2026";
  QTest::newRow("rolled over from month 13") << QelDate::FromYMD(2025, 13, 1) << "Jan 1, 2026";
  QTest::newRow("epoch") << QelDate() << "Jan 1, 1904";
  QTest::newRow("damaged seconds") << QelDate::FromSeconds(std::numeric_limits<double>::quiet_NaN()) << "Jan 1, 1904";
  QTest::newRow("three-digit year") << QelDate::FromYMD(999, 9, 9) << "Sep 9, 999";
}

void TestPlatformDate::abbreviatedText() {
  QFETCH(QelDate, date);
  QFETCH(QString, expected);
  QCOMPARE(date.AbbreviatedText(), expected);
  // The lists show the same text whatever the user's language.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const QString german = date.AbbreviatedText();
  QLocale::setDefault(saved);
  QCOMPARE(german, expected);
}

void TestPlatformDate::todayAndNow() {
  const QDate before = QDate::currentDate();
  const QelDate today = QelDate::Today();
  const QelDate now = QelDate::Now();
  const QDate after = QDate::currentDate();
  QVERIFY(today.ToQDate() == before || today.ToQDate() == after);
  QCOMPARE(today, today.AtNoon());
  QVERIFY(now.ToQDate() == before || now.ToQDate() == after);
  const int clock = QTime::currentTime().msecsSinceStartOfDay() / 1000;
  const int got = now.Hour() * 3600 + now.Minute() * 60 + now.Second();
  QVERIFY(std::abs(clock - got) <= 2 || std::abs(clock - got) >= 86398);
}

QTEST_GUILESS_MAIN(TestPlatformDate)
#include "test_platform_date.moc"
