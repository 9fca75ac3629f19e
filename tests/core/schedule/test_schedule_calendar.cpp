/*
 * Checks how treatment courses are laid out on the calendar: the next treatment day, fraction
 * dates, course length, earliest start and the day cell. Helpers build a course on a weekday mask,
 * close days in two shared holiday lists, and walk GetNextTxDay from date to date, so tests can
 * state results as ISO dates. CalcNumDays is the central call: it fills fractionDate in the course
 * it is given and returns the span in calendar days, counting both ends. The shared lists are
 * emptied before each test and each data row, so a closed day must be set up by the test that
 * needs it.
 */
#include "testsupport.h"

#include "model/regimen.h"
#include "platform/qeldate.h"
#include "schedule/calendarday.h"
#include "schedule/holiday.h"
#include "schedule/holidaylookup.h"
#include "schedule/scheduler.h"
#include "state/globals.h"

#include <QElapsedTimer>
#include <QtTest>
#include <limits>

namespace {

// The plan's holiday lists the schedule functions under test are given.
HolidayClass planNational;
HolidayClass planUser;
// Called again at each use, so a layout sees the edits made to either list since the last call.
HolidayLists PlanLists() { return {planNational, planUser}; }

constexpr int kMonToFri = 0b0111110; // bit 0 = Sunday

// Dates given without a time stand at noon, which the daylight saving test relies on when it
// expects hour 12 for each fraction.
double Noon(const QString &iso) { return QelDate::FromQDate(QDate::fromString(iso, Qt::ISODate)).TotalSeconds(); }

QString Iso(double seconds) { return QelDate::FromSeconds(seconds).ToQDate().toString(Qt::ISODate); }

// Builds an external beam course whose enabled weekdays come from the mask, with index 0 as
// Sunday. The count of enabled days is stored separately, so it has to be computed after the loop
// has set the flags.
RegimenClass Course(int weekdayMask = kMonToFri) {
  RegimenClass c;
  c.Init(0, gPrefs.Week());
  c.type = RegimenClass::kEBRT;
  for (int i = 0; i < 7; ++i)
    c.dayEnabled[i] = (weekdayMask >> i) & 1;
  c.numEnabledDays = c.CalcEnabledDays();
  return c;
}

// Adds a start and a fraction count to a Monday to Friday course. perWeek is stored as given, even
// 0, because one test checks that the layout itself turns 0 into 5.
RegimenClass Course(const QString &start, int fractions, int perWeek = 5, bool bid = false) {
  RegimenClass c = Course();
  c.startDate = QelDate::FromSeconds(Noon(start));
  c.numFractions = fractions;
  c.TxDaysPerWk = perWeek;
  c.BID = bid;
  return c;
}

// Appends a one-day entry to the plan's national list. A value of 1 closes the day; 2 lists it as
// a holiday that is still open for treatment.
void CloseDay(const QString &iso, int closed = 1) {
  const QDate d = QDate::fromString(iso, Qt::ISODate);
  MyDateClass e;
  e.year = d.year();
  e.month = d.month();
  e.day = d.day();
  e.schedule = 0;
  e.enabled = closed;
  planNational.dateList << e;
}

// Each step starts from the day the last one returned, so a moved date also shifts the ones after
// it. With k as 2 from Monday 2015-03-02 the walk gives Thursday the 5th, then Monday the 9th,
// then Thursday the 12th.
QStringList Steps(const RegimenClass &c, const QString &from, int k, int count) {
  QStringList out;
  double day = Noon(from);
  for (int i = 0; i < count; ++i) {
    day = GetNextTxDay(c, day, k, PlanLists());
    out << Iso(day);
  }
  return out;
}

} // namespace

class TestScheduleCalendar : public QObject {
  Q_OBJECT

  TestEnv *env = nullptr;

private slots:
  // Qt Test runs this before every test function and again for every data row. The holiday lists
  // are file globals that outlive the test object's environment, so without the two Init calls the
  // day closed in one courseLength row would lengthen the rows after it.
  void init() {
    env = new TestEnv;
    ResetProgramState();
    planNational.Init();
    planUser.Init();
  }
  void cleanup() {
    delete env;
    env = nullptr;
  }

  // March 2015: Monday the 2nd, Saturday the 7th.
  void weeklyPatterns_data() {
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("expected");
    auto dates = [](const QString &s) { return s.split(QLatin1Char(' ')); };
    QTest::newRow("1/wk") << kMonToFri << 1 << QStringLiteral("2015-03-02")
                          << dates(QStringLiteral("2015-03-09 2015-03-16"));
    // Twice a week alternates between two weekdays: Monday pairs with Thursday, Tuesday with
    // Friday. A start on Wednesday joins the Tuesday and Friday pair at its first step.
    QTest::newRow("2/wk from Mon") << kMonToFri << 2 << "2015-03-02"
                                   << dates(QStringLiteral("2015-03-05 2015-03-09 2015-03-12"));
    QTest::newRow("2/wk from Tue") << kMonToFri << 2 << "2015-03-03"
                                   << dates(QStringLiteral("2015-03-06 2015-03-10 2015-03-13"));
    QTest::newRow("2/wk from Wed") << kMonToFri << 2 << "2015-03-04"
                                   << dates(QStringLiteral("2015-03-06 2015-03-10 2015-03-13"));
    QTest::newRow("3/wk from Mon") << kMonToFri << 3 << "2015-03-02"
                                   << dates(QStringLiteral("2015-03-04 2015-03-06 2015-03-09"));
    QTest::newRow("3/wk from Tue") << kMonToFri << 3 << "2015-03-03"
                                   << dates(QStringLiteral("2015-03-05 2015-03-09 2015-03-11"));
    // Four a week uses Monday to Thursday and leaves Friday out, so the step after Thursday the
    // 5th is Monday the 9th.
    QTest::newRow("4/wk") << kMonToFri << 4 << "2015-03-02"
                          << dates(QStringLiteral("2015-03-03 2015-03-04 2015-03-05 2015-03-09"));
    QTest::newRow("4/wk from Fri") << kMonToFri << 4 << QStringLiteral("2015-03-06")
                                   << dates(QStringLiteral("2015-03-09"));
    // With five weekdays enabled, 0 and anything from 5 up all mean every enabled day; a larger
    // number can't add days the mask has switched off.
    for (int k : {0, 5, 6, 7, 9})
      QTest::addRow("%d/wk on Mon-Fri", k)
          << kMonToFri << k << QStringLiteral("2015-03-02")
          << dates(QStringLiteral("2015-03-03 2015-03-04 2015-03-05 2015-03-06 2015-03-09"));
    // From a weekend the first step is the coming Monday, whatever the weekly count here.
    for (int k : {2, 3, 4}) {
      QTest::addRow("%d/wk from Sat", k) << kMonToFri << k << QStringLiteral("2015-03-07")
                                         << dates(QStringLiteral("2015-03-09"));
      QTest::addRow("%d/wk from Sun", k) << kMonToFri << k << QStringLiteral("2015-03-08")
                                         << dates(QStringLiteral("2015-03-09"));
    }
    // A pattern day that the mask switches off is replaced by an enabled one: Thursday the 5th is
    // not available, so the step from Monday lands on Friday the 6th.
    QTest::newRow("2/wk on Mon Wed Fri") << 0b0101010 << 2 << "2015-03-02"
                                         << dates(QStringLiteral("2015-03-06 2015-03-09 2015-03-13"));
    // The weekly count limits the enabled days. Saturday the 7th is enabled but would be a sixth
    // day, so the walk goes from Friday to Monday.
    QTest::newRow("5/wk on Mon-Sat") << 0b1111110 << 5 << "2015-03-02"
                                     << dates(QStringLiteral("2015-03-03 2015-03-04 2015-03-05 2015-03-06 2015-03-09"));
    // Bit 3, Wednesday, is off, so Saturday the 7th is used to reach five days: Monday, Tuesday,
    // Thursday, Friday and Saturday. Sunday stays free although it is enabled.
    QTest::newRow("5/wk, Wed off") << 0b1110111 << 5 << "2015-03-02"
                                   << dates(QStringLiteral("2015-03-03 2015-03-05 2015-03-06 2015-03-07 2015-03-09"));
    QTest::newRow("6/wk every day") << 0b1111111 << 6 << "2015-03-02"
                                    << dates(QStringLiteral(
                                           "2015-03-03 2015-03-04 2015-03-05 2015-03-06 2015-03-07 2015-03-09"));
    QTest::newRow("5/wk every day") << 0b1111111 << 5 << QStringLiteral("2015-03-05")
                                    << dates(QStringLiteral("2015-03-06 2015-03-09"));
    QTest::newRow("7/wk every day") << 0b1111111 << 7 << QStringLiteral("2015-03-06")
                                    << dates(QStringLiteral("2015-03-07 2015-03-08"));
    // Both weekend days are enabled, but once a week means seven days on, from Saturday to
    // Saturday, and not the next enabled day.
    QTest::newRow("1/wk weekends") << 0b1000001 << 1 << QStringLiteral("2015-03-07")
                                   << dates(QStringLiteral("2015-03-14 2015-03-21"));
  }
  void weeklyPatterns() {
    QFETCH(int, mask);
    QFETCH(int, k);
    QFETCH(QString, from);
    QFETCH(QStringList, expected);
    QCOMPARE(Steps(Course(mask), from, k, int(expected.size())), expected);
  }

  void closedDaysMoveTheSteps() {
    const RegimenClass c = Course();
    CloseDay(QStringLiteral("2015-03-05"));
    // Thursday the 5th is closed, so the first step moves to Friday the 6th. The walk then carries
    // on from Friday, giving Tuesday the 10th and Friday the 13th, and does not return to the
    // Monday and Thursday pair.
    QCOMPARE(Steps(c, QStringLiteral("2015-03-02"), 2, 3),
             QStringLiteral("2015-03-06 2015-03-10 2015-03-13").split(u' '));
    CloseDay(QStringLiteral("2015-03-09"));
    QCOMPARE(Steps(c, QStringLiteral("2015-03-02"), 1, 1), QStringList{QStringLiteral("2015-03-10")});
    // An open holiday is a treatment day.
    CloseDay(QStringLiteral("2015-03-16"), 2);
    QCOMPARE(Steps(c, QStringLiteral("2015-03-13"), 5, 1), QStringList{QStringLiteral("2015-03-16")});

    // A skip day where a fixed step lands, and one in a search's way.
    AddHolidayToList(2015, 3, 25, true, planUser);
    // Three a week from Monday the 23rd would land on Wednesday the 25th. The skip day pushes it
    // to Thursday, and the step from there is Monday the 30th.
    QCOMPARE(Steps(c, QStringLiteral("2015-03-23"), 3, 2), QStringLiteral("2015-03-26 2015-03-30").split(u' '));
    QCOMPARE(Steps(c, QStringLiteral("2015-03-24"), 5, 1), QStringList{QStringLiteral("2015-03-26")});

    // A course treated at weekends only, once a week, with the next
    // Saturday closed: no weekday can take it; the next open day does.
    const RegimenClass weekends = Course(0b1000001);
    AddHolidayToList(2015, 4, 11, true, planUser);
    QCOMPARE(Steps(weekends, QStringLiteral("2015-04-04"), 1, 1), QStringList{QStringLiteral("2015-04-12")});
  }

  // The lists handed in decide, not the plan's: a window may schedule a
  // course around other lists while the plan's stay as they are.
  void listsHandedInDecide() {
    const RegimenClass c = Course();
    HolidayClass national;
    HolidayClass user;
    national.Init();
    user.Init();
    CloseDay(QStringLiteral("2015-03-05")); // in the plan's national list only
    AddHolidayToList(2015, 3, 10, true, user);
    const HolidayLists lists{national, user};
    // The two sets disagree on purpose: the 5th is closed only in the plan's set and the 10th only
    // in the local one. Each date is asked of both, so a function that read the globals would fail
    // in one of the pairs.
    QCOMPARE(IsAnyHoliday(c, 3, 5, 2015, lists), 0);
    QCOMPARE(IsAnyHoliday(c, 3, 5, 2015, PlanLists()), 1);
    QCOMPARE(IsAnyHoliday(c, 3, 10, 2015, lists), 1);
    QCOMPARE(IsAnyHoliday(c, 3, 10, 2015, PlanLists()), 0);
    QVERIFY(planUser.dateList.isEmpty());

    // Three fractions from Wednesday the 4th, daily on weekdays: Thursday the
    // 5th is closed in one set of lists only.
    RegimenClass course = Course();
    course.startDate = QelDate::FromYMD(2015, 3, 4);
    course.numFractions = 3;
    QCOMPARE(CalcNumDays(course, lists), 3);
    // Without Thursday the fractions fall on Wednesday the 4th, Friday the 6th and Monday the 9th,
    // which spans 6 days. The local set keeps all three in a row, so it gives 3.
    QCOMPARE(CalcNumDays(course, PlanLists()), 6);
    // The national rules of a month and the default weekdays come from the
    // arguments too.
    national.dateList << planNational.dateList.first();
    national.dateList.last().name = QStringLiteral("Closed");
    QCOMPARE(GetHolidays(3, 2015, national), QStringLiteral("Closed"));
    QCOMPARE(IsNationalHoliday(3, 5, 2015, national, TreatmentWeek{}), 1);
    TreatmentWeek noThursday;
    noThursday.dayEnabled[4] = false;
    // The 12th is a Thursday with no list entry. The result 3 comes from the switched-off weekday,
    // and differs from the 1 that a closed list entry gives.
    QCOMPARE(IsNationalHoliday(3, 12, 2015, national, noThursday), 3);
  }

  // The scheduler keeps what the lists say of each day between courses; an
  // edit of a list, however it is made, must move the next layout at once.
  void listEditsReachTheNextLayout() {
    RegimenClass c = Course(QStringLiteral("2015-03-02"), 10); // Monday, two weeks of weekdays
    QCOMPARE(CalcNumDays(c, PlanLists()), 12);
    AddHolidayToList(2015, 3, 4, true, planUser);
    // Ten weekdays from Monday the 2nd end on Friday the 13th, 12 days. Losing one weekday moves
    // the last fraction over the weekend to Monday the 16th, hence 15.
    QCOMPARE(CalcNumDays(c, PlanLists()), 15);
    AddHolidayToList(2015, 3, 4, false, planUser);
    QCOMPARE(CalcNumDays(c, PlanLists()), 12);

    CloseDay(QStringLiteral("2015-03-10"));
    QCOMPARE(CalcNumDays(c, PlanLists()), 15);
    // This changes an entry in place, so the list keeps its length. Anything remembered about a
    // list must therefore depend on its contents and not just on the number of entries.
    planNational.dateList.last().enabled = 2; // the closed day opens
    QCOMPARE(CalcNumDays(c, PlanLists()), 12);
    planNational.dateList.last().enabled = 1;
    QCOMPARE(CalcNumDays(c, PlanLists()), 15);
    // Fraction 6 is on Monday the 9th and fraction 7 would be on the closed 10th, so it moves to
    // the 11th. This also shows that the dates were laid out again, not only the length.
    QCOMPARE(Iso(c.fractionDate[7]), QStringLiteral("2015-03-11"));

    // Whole lists swapped: the plan's and another set handed in turn.
    const HolidayClass saved = planNational;
    planNational.Init();
    QCOMPARE(CalcNumDays(c, PlanLists()), 12);
    HolidayClass user;
    user.Init();
    // Alternating between two sets checks that days remembered for one are not reused for the
    // other, and that handing in the first again gives its own answer.
    const HolidayLists savedLists{saved, user};
    QCOMPARE(CalcNumDays(c, savedLists), 15);
    QCOMPARE(CalcNumDays(c, PlanLists()), 12);
    planNational = saved;
    QCOMPARE(CalcNumDays(c, PlanLists()), 15);
  }

  void timeOfDayIsKept() {
    const RegimenClass c = Course();
    const double morning = QelDate::FromYMD(2015, 3, 6, 8, 30).TotalSeconds();
    const QelDate next = QelDate::FromSeconds(GetNextTxDay(c, morning, 5, PlanLists()));
    QCOMPARE(next, QelDate::FromYMD(2015, 3, 9, 8, 30));
  }

  void searchesAlwaysEnd() {
    // No treatment weekday at all: every day is closed for the course.
    const RegimenClass none = Course(0);
    const double from = Noon(QStringLiteral("2015-03-02"));
    const double next = GetNextTxDay(none, from, 5, PlanLists());
    QVERIFY(next > from);

    // Ten years of skip days in the way.
    RegimenClass c = Course(QStringLiteral("2015-03-02"), 5);
    // The skip days begin the day after the start and run to the end of 2025. Both the single step
    // and the five-fraction layout have to get past them within the time limit.
    for (QDate d(2015, 3, 3); d < QDate(2026, 1, 1); d = d.addDays(1))
      AddHolidayToList(d.year(), d.month(), d.day(), true, planUser);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(GetNextTxDay(c, from, 2, PlanLists()) > from);
    QVERIFY(CalcNumDays(c, PlanLists()) >= 5);
    QVERIFY(timer.elapsed() < 30000);
  }

  void courseLength_data() {
    QTest::addColumn<QString>("closedDay");
    QTest::addColumn<int>("fractions");
    QTest::addColumn<int>("perWeek");
    QTest::addColumn<bool>("bid");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("lastDate");
    QTest::newRow("30 fx, 5/wk") << "" << 30 << 5 << false << 40 << "2015-04-10";
    QTest::newRow("closed Wednesday") << "2015-03-04" << 30 << 5 << false << 43 << "2015-04-13";
    // Thirty fractions at two a day need 15 weekdays, which is three weeks ending on Friday the
    // 20th: 19 days.
    QTest::newRow("twice daily") << "" << 30 << 5 << true << 19 << "2015-03-20";
    QTest::newRow("twice daily, odd") << "" << 5 << 5 << true << 3 << "2015-03-04";
    QTest::newRow("0 per week is 5") << "" << 30 << 0 << false << 40 << "2015-04-10";
    QTest::newRow("3/wk") << "" << 6 << 3 << false << 12 << "2015-03-13";
    // A course with no fractions still occupies its start day, so it has length 1 and one dated
    // slot.
    QTest::newRow("no fractions") << "" << 0 << 5 << false << 1 << "2015-03-02";
  }
  void courseLength() {
    QFETCH(QString, closedDay);
    QFETCH(int, fractions);
    QFETCH(int, perWeek);
    QFETCH(bool, bid);
    QFETCH(int, days);
    QFETCH(QString, lastDate);
    if (!closedDay.isEmpty())
      CloseDay(closedDay);
    RegimenClass c = Course(QStringLiteral("2015-03-02"), fractions, perWeek, bid);
    // The value -1 is one the layout does not produce, so the checks below can tell slots it
    // wrote, even with 0, from slots it left alone.
    c.fractionDate.fill(-1);
    QCOMPARE(CalcNumDays(c, PlanLists()), days);
    QCOMPARE(c.TxDaysPerWk, perWeek < 1 ? 5 : perWeek);
    QCOMPARE(c.fractionDate[0], 0.0);
    QCOMPARE(c.fractionDate[1], Noon(QStringLiteral("2015-03-02")));
    // Slots are numbered from 1. The layout dates at least one treatment day, which is one slot,
    // or two when treated twice daily, even for zero fractions.
    const int last = qMax(fractions, bid ? 2 : 1);
    QCOMPARE(Iso(c.fractionDate[last]), lastDate);
    // A twice-daily day holds two fraction slots, also for an odd count.
    const int firstUndated = (bid && last % 2 == 1) ? last + 2 : last + 1;
    QCOMPARE(c.fractionDate[firstUndated], 0.0);
    QCOMPARE(c.fractionDate[200], -1.0); // never written
  }

  void courseLengthDetails() {
    RegimenClass bid = Course(QStringLiteral("2015-03-02"), 30, 5, true);
    CalcNumDays(bid, PlanLists());
    QCOMPARE(bid.fractionDate[2], bid.fractionDate[1]);
    QCOMPARE(Iso(bid.fractionDate[3]), QStringLiteral("2015-03-03"));
    // Fraction 29 opens the 15th treatment day, since each day takes two fractions; that is the
    // third Friday.
    QCOMPARE(Iso(bid.fractionDate[29]), QStringLiteral("2015-03-20"));

    // A closed day moves both fractions of a twice-daily day.
    CloseDay(QStringLiteral("2015-03-03"));
    CalcNumDays(bid, PlanLists());
    QCOMPARE(Iso(bid.fractionDate[3]), QStringLiteral("2015-03-04"));
    QCOMPARE(Iso(bid.fractionDate[4]), QStringLiteral("2015-03-04"));
    // The closed 3rd has to go before the cases below, or it would lengthen the 250-fraction
    // course as well.
    planNational.dateList.clear();

    // Only fractions 1..199 get dates; the length counts every fraction.
    RegimenClass many = Course(QStringLiteral("2015-03-02"), 250);
    // 250 fractions at five a week fill 50 weeks. The first 49 count in full and the last only
    // from Monday to Friday, so 49 * 7 + 5 = 348 days.
    QCOMPARE(CalcNumDays(many, PlanLists()), 49 * 7 + 5);
    QVERIFY(many.fractionDate[199] > 0);
    QCOMPARE(many.fractionDate[200], 0.0);

    // The start day counts even when it is closed.
    RegimenClass onSunday = Course(QStringLiteral("2015-03-01"), 2);
    // Sunday the 1st is outside the weekday mask yet takes fraction 1, and fraction 2 follows on
    // Monday.
    QCOMPARE(CalcNumDays(onSunday, PlanLists()), 2);
  }

  void daylightSavingChange() {
    // 2024-03-10 and 2024-11-03 move the clocks in New York.
    for (const QString &start : {QStringLiteral("2024-03-04"), QStringLiteral("2024-10-28")}) {
      RegimenClass c = Course(start, 15);
      // Fifteen weekdays from a Monday end on the third Friday, 19 calendar days later counting
      // both ends. A clock change in between must not alter that count.
      QCOMPARE(CalcNumDays(c, PlanLists()), 19);
      for (int i = 1; i <= 15; ++i) {
        const QelDate d = QelDate::FromSeconds(c.fractionDate[i]);
        QCOMPARE(d.Hour(), 12);
        QCOMPARE(d.Minute(), 0);
        QCOMPARE(d.Second(), 0);
        // DayOfWeek counts from 1 for Sunday, so 2 to 6 is Monday to Friday. The dayEnabled array
        // counts from 0, so the two can't be mixed without an offset.
        QVERIFY(d.DayOfWeek() >= 2 && d.DayOfWeek() <= 6);
      }
      QCOMPARE(QelDate::FromSeconds(c.fractionDate[6]), QelDate::FromSeconds(Noon(start)).AddDays(7));
    }
  }

  void damagedCoursesEnd() {
    QElapsedTimer timer;
    timer.start();
    // Walking two billion fractions one by one would not end in reasonable time. Only a length
    // beyond 200 days is asked for, together with the time limit.
    RegimenClass huge = Course(QStringLiteral("2015-03-02"), 2000000000);
    huge.TxDaysPerWk = 1000;
    const int days = CalcNumDays(huge, PlanLists());
    QVERIFY(days > 200);
    QVERIFY(timer.elapsed() < 30000);

    RegimenClass none = Course(QStringLiteral("2015-03-02"), 30);
    // The flags and their stored count are cleared together so that they agree. Even with no
    // enabled weekday, 30 fractions may not share days, so the length is at least 30.
    none.dayEnabled.fill(false);
    none.numEnabledDays = 0;
    QVERIFY(CalcNumDays(none, PlanLists()) >= 30);

    // A start that is no date lays out nothing and gives no wild length.
    for (double start : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1e300}) {
      RegimenClass broken = Course(QStringLiteral("2015-03-02"), 30);
      broken.startDate = QelDate::FromSeconds(start);
      QCOMPARE(CalcNumDays(broken, PlanLists()), 1);
      QCOMPARE(broken.fractionDate[1], 0.0);
    }
  }

  void courseDaysByModality_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("fractions");
    QTest::addColumn<double>("time");
    QTest::addColumn<int>("isotope");
    QTest::addColumn<int>("days");
    QTest::newRow("EBRT") << int(RegimenClass::kEBRT) << 30 << 0.0 << 125 << 40;
    QTest::newRow("SBRT") << int(RegimenClass::kSBRT) << 5 << 0.0 << 125 << 5;
    // Each 72 hour implant takes 3 days and the 14 day gap lies only between implants: 3 + 14 + 3
    // = 20. A single implant has no gap and gives 3.
    QTest::newRow("LDR 2 x 72 h") << int(RegimenClass::kLDR) << 2 << 72.0 << 125 << 20;
    QTest::newRow("LDR 1 x 72 h") << int(RegimenClass::kLDR) << 1 << 72.0 << 125 << 3;
    QTest::newRow("LDR none") << int(RegimenClass::kLDR) << 0 << 72.0 << 125 << 0;
    QTest::newRow("Perm I-125") << int(RegimenClass::kPerm) << 1 << 0.0 << 125 << 86;
    QTest::newRow("Perm Pd-103") << int(RegimenClass::kPerm) << 1 << 0.0 << 103 << 24;
    // A type that matches no modality leaves numDays as it was, so the 77 set beforehand is
    // expected back.
    QTest::newRow("unknown type") << 9 << 30 << 0.0 << 125 << 77;
  }
  void courseDaysByModality() {
    QFETCH(int, type);
    QFETCH(int, fractions);
    QFETCH(double, time);
    QFETCH(int, isotope);
    QFETCH(int, days);
    RegimenClass c = Course(QStringLiteral("2015-03-02"), fractions);
    c.type = Modality(type);
    c.time = time;
    c.Tgap = 14;
    c.isotope = isotope;
    c.numDays = 77;
    CalcCourseDays(c, PlanLists());
    QCOMPARE(c.numDays, days);
  }

  void earliestStart() {
    EditPlan([&](PlanState &p) {
      for (int i = 0; i < kNumCourses; ++i)
        p.gCourse[i].startDate = QelDate::FromYMD(2015, 6, 10 + i);
      p.gCourse[2].include = true;
      p.gCourse[5].include = true;
      p.gCourse[5].startDate = QelDate::FromYMD(2015, 2, 1, 9, 15);
    });
    // Of the included courses, 2 starts on June 12 and 5 on February 1 at 9:15, so the earliest is
    // February 1. The argument names a course to leave out; -1 leaves none out, while 5 in the
    // next check leaves June 12.
    QCOMPARE(QelDate::FromSeconds(CalcMinStartDay(-1, PlanNow().gCourse)), QelDate::FromYMD(2015, 2, 1));
    QCOMPARE(QelDate::FromSeconds(CalcMinStartDay(5, PlanNow().gCourse)), QelDate::FromYMD(2015, 6, 12));
    EditPlan([&](PlanState &p) { p.gCourse[2].startDate = QelDate::FromYMD(2015, 2, 1); });
    QCOMPARE(QelDate::FromSeconds(CalcMinStartDay(-1, PlanNow().gCourse)), QelDate::FromYMD(2015, 2, 1));

    // Nothing included: any course that is no simulation; one marked
    // complete was given, so it counts like the others.
    EditPlan([&](PlanState &p) {
      p.gCourse[2].include = p.gCourse[5].include = false;
      p.gCourse[0].simulation = true;
      p.gCourse[1].planComplete = true;
      p.gCourse[0].startDate = QelDate::FromYMD(2013, 6, 3);
      p.gCourse[1].startDate = QelDate::FromYMD(2014, 1, 1);
    });
    // Course 0 starts earlier, in 2013, but is a simulation and is passed over. Course 1 is next
    // and counts although it is marked complete.
    QCOMPARE(QelDate::FromSeconds(CalcMinStartDay(-1, PlanNow().gCourse)), QelDate::FromYMD(2014, 1, 1));

    EditPlan([&](PlanState &p) {
      for (int i = 0; i < kNumCourses; ++i)
        p.gCourse[i].simulation = true;
    });
    // With only simulations left there is no start to choose, and the answer falls back to today.
    QCOMPARE(QelDate::FromSeconds(CalcMinStartDay(-1, PlanNow().gCourse)), QelDate::Today());
  }

  void dayCell() {
    CalendarDayClass cell;
    QCOMPARE(cell.cColor[8], QColor(Qt::black));
    QCOMPARE(cell.cColorCount, 0);
    cell.Init(5);
    QCOMPARE(cell.n, 5);
    QCOMPARE(cell.d, QelDate::Today());
    QCOMPARE(cell.d.Hour(), 12);
    QCOMPARE(cell.cColorCount, 1);
    QVERIFY(!cell.enabled);

    cell.X = 40;
    cell.enabled = true;
    cell.bColor = Qt::red;
    cell.holiday = 4;
    cell.userHoliday = true;
    cell.cColorCount = 3;
    cell.d = QelDate::FromYMD(2000, 1, 1);
    // A second Init resets what belongs to the day: number, date, holiday marks and colour count.
    // Position, enabled state and background colour survive, so code that reuses a cell must set
    // those itself.
    cell.Init(7);
    QCOMPARE(cell.n, 7);
    QCOMPARE(cell.d, QelDate::Today());
    QCOMPARE(cell.cColorCount, 1);
    QCOMPARE(cell.holiday, 0);
    QVERIFY(!cell.userHoliday);
    QCOMPARE(cell.X, 40);
    QVERIFY(cell.enabled);
    QCOMPARE(cell.bColor, QColor(Qt::red));
  }

  // A plan crowded with skip days and very long courses: laying the courses
  // out used to freeze the calendar for half a minute. The dates must be
  // those a short list of the skip days that matter gives.
  void manySkipDaysAndLongCourses() {
    // Every third day from 2000-01-03 for 100,000 days in a row.
    const QDate firstSkip(2000, 1, 3);
    // Works out skip days by arithmetic, independent of the list and its lookup, so it can check
    // the layout's result. A day counts when its distance from the first skip is a multiple of 3
    // and within the 100,000 entries.
    const auto isSkip = [&](double seconds) {
      const qint64 n = firstSkip.daysTo(QelDate::FromSeconds(seconds).ToQDate());
      return n >= 0 && n % 3 == 0 && n / 3 < 100000;
    };
    for (int i = 0; i < 100000; ++i) {
      const QDate d = firstSkip.addDays(3 * i);
      AddHolidayToList(d.year(), d.month(), d.day(), true, planUser);
    }
    // Confirms that every call added its own entry, so the timing below really runs against the
    // full list.
    QCOMPARE(planUser.dateList.size(), 100000);
    CloseDay(QStringLiteral("2015-12-25"));

    // Indexed by course number in the loop below, so it needs at least kNumCourses entries.
    static constexpr int kMasks[] = {kMonToFri, 0b1111111, 0b0101010, 0b1111110,
                                     0b1000001, kMonToFri, 0b0011100, 0b1110111};
    EditPlan([&](PlanState &p) {
      for (int i = 0; i < kNumCourses; ++i) {
        RegimenClass &c = p.gCourse[i];
        c = Course(kMasks[i]);
        c.startDate = QelDate::FromSeconds(Noon(QStringLiteral("2015-03-02"))).AddDays(i);
        c.numFractions = 20000;
        c.TxDaysPerWk = 1 + i % 7;
        c.BID = i == 5;
      }
    });
    // Started after the lists and courses are built, so only the layout is measured.
    QElapsedTimer timer;
    timer.start();
    EditPlan([&](PlanState &p) {
      for (RegimenClass &c : p.gCourse)
        CalcCourseDays(c, PlanLists());
    });
    const qint64 ms = timer.elapsed();
    QVERIFY2(ms < TimeBudgetMs(2000), qPrintable(QStringLiteral("laying out the courses took %1 ms").arg(ms)));

    const QList<MyDateClass> all = planUser.dateList;
    for (int i = 0; i < kNumCourses; ++i) {
      const RegimenClass &c = PlanNow().gCourse[i];
      QVERIFY(c.numDays > 1000 && c.numDays <= kMaxCourseDays);
      // Fraction 1 is left out because a start day counts even when closed: course 1 starts on
      // 2015-03-03, 5538 days after the first skip, which is a multiple of 3.
      for (int f = 2; f < RegimenClass::kFractionDates - 1; ++f)
        QVERIFY2(!isSkip(c.fractionDate[f]), qPrintable(QStringLiteral("course %1 fraction %2").arg(i).arg(f)));

      // The same start with only the skip days near its first 199 fractions.
      RegimenClass shortCourse = c;
      shortCourse.numFractions = 199;
      // The 30 extra days keep the skip days just after the last dated fraction in the short list.
      // Later ones can't affect the first 199 dates.
      const QDate until = QelDate::FromSeconds(c.fractionDate[199]).ToQDate().addDays(30);
      planUser.dateList.clear();
      for (const MyDateClass &e : all)
        if (QDate(e.year, e.month, e.day) <= until)
          planUser.dateList << e;
      QVERIFY(planUser.dateList.size() < 3000);
      CalcCourseDays(shortCourse, PlanLists());
      // The full list goes back before the comparisons, as the next course filters from it and
      // needs its own cut-off date.
      planUser.dateList = all;
      for (int f = 1; f < RegimenClass::kFractionDates - 1; ++f)
        QCOMPARE(Iso(shortCourse.fractionDate[f]), Iso(c.fractionDate[f]));
    }
  }
};

// Runs the tests without a GUI application; the colours compared in dayCell are plain values that
// need no display.
QTEST_GUILESS_MAIN(TestScheduleCalendar)
#include "test_schedule_calendar.moc"
