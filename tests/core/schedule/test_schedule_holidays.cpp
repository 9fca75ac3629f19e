/*
 * Runs the holiday rules, the day lookups and the holiday list's text, file and binary forms under
 * Qt Test. Most tests fill the two file-scope lists or a local one, call the schedule functions
 * and compare codes: 0 for no holiday, 1 for closed, 2 for a holiday that stays open. init()
 * empties the shared lists before each test, so a test sees just the entries it adds. The lookups
 * are also held against a plain walk through the same lists, over random lists that are edited
 * between rounds. The shipped USA list is checked against dates worked out from the calendar.
 */
#include "testsupport.h"
#include "workcount.h"

#include "model/regimen.h"
#include "platform/binarystream.h"
#include "platform/qeldate.h"
#include "platform/textfile.h"
#include "platform/textparse.h"
#include "schedule/holiday.h"
#include "schedule/holidayfile.h"
#include "schedule/holidaylookup.h"
#include "state/globals.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

#include <limits>

namespace {

// The plan's holiday lists the schedule functions under test are given.
HolidayClass planNational;
// Of this list the lookups use the dated entries (schedule 8); a recurring entry put here does not
// make a holiday.
HolidayClass planUser;
// Called afresh for each lookup, so a test can edit the lists between two lookups and pass them on
// as they then stand.
HolidayLists PlanLists() { return {planNational, planUser}; }

// The arguments follow the columns of a holidays text line. Schedule 0 is a fixed day of the
// month, 1 to 7 a weekday (1 = Sunday) with day as its number in the month, 8 a dated day. The
// closed code ends up in the field named enabled.
MyDateClass Entry(int year, int month, int day, int schedule, int closed, const QString &name = QString(),
                  const QString &comment = QString()) {
  MyDateClass e;
  e.year = year;
  e.month = month;
  e.day = day;
  e.schedule = schedule;
  e.enabled = closed;
  e.name = name;
  e.comment = comment;
  return e;
}

// A course treated on the weekdays named by the mask, bit 0 = Sunday.
RegimenClass Course(int weekdayMask = 0b0111110) {
  // The default mask 0b0111110 sets bits 1 to 5, Monday to Friday; 0b1111110 adds bit 6, Saturday.
  RegimenClass c;
  c.Init(0, gPrefs.Week());
  for (int i = 0; i < 7; ++i)
    c.dayEnabled[i] = (weekdayMask >> i) & 1;
  // The count has to be taken after the loop, or it would not belong to the weekdays just written.
  c.numEnabledDays = c.CalcEnabledDays();
  return c;
}

// Replaces the file if it exists. The QFile closes as the function returns, so the bytes are on
// disk before the caller loads them. An empty result means the file could not be opened.
QByteArray WriteFile(const QString &path, const QByteArray &bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly))
    return {};
  f.write(bytes);
  return bytes;
}

// Three entries of different kinds: a weekday rule for every year, a fixed day bound to 2015 with
// an empty comment, and one with the odd year -5 and code 7, which the reader has to keep as they
// are. The m1 line renames January alone.
const char *const kSample = "Qel Holidays\n"
                            "// comment\n"
                            "m1\tJanvier\n"
                            "0\t11\t4\t5\t1\tThanksgiving\tfourth Thursday\n"
                            "2015\t7\t4\t0\t2\tIndependence Day\t\n"
                            "-5\t12\t25\t0\t7\tChristmas\tnote\n";

// The lookups as a plain walk through the lists, written from the rules
// alone (QDate arithmetic, no index): the reference for the indexed lookups.
namespace naive {

// Qt counts Monday as 1 and Sunday as 7, so Sunday gives 7 % 7 + 1 = 1 and Saturday 6 % 7 + 1 = 7.
int Weekday(const QDate &d) { return d.dayOfWeek() % 7 + 1; } // 1 = Sunday

// Tests one entry against one date. Year 0 fits every year, and the schedule decides how the day
// field is read.
bool Matches(const MyDateClass &e, const QDate &d) {
  const bool yearOk = e.year == 0 || e.year == d.year();
  if (e.schedule == 8)
    return yearOk && e.month == d.month() && e.day == d.day();
  // Schedule 8 has returned by now, so what this turns away is a number without a meaning, such as
  // -1 or 9, along with a wrong year or month.
  if (e.schedule < 0 || e.schedule > 7 || !yearOk || e.month != d.month())
    return false;
  if (e.schedule == 0)
    return e.day == d.day();
  if (Weekday(d) != e.schedule)
    return false;
  // Day 1 to 4 asks for the nth such weekday. The 22nd gives (22 - 1) / 7 + 1 = 4, the fourth. The
  // result is at least 1, so a day of 0 or below matches nothing.
  if (e.day <= 4)
    return (d.day() - 1) / 7 + 1 == e.day;
  // Day 5 and above means the last such weekday: a week later would be past the month's end. For
  // May 2016, 30 + 7 = 37 is above 31, while 23 + 7 = 30 is not.
  return d.day() + 7 > d.daysInMonth();
}

// Looks at one kind of entry, dated or recurring, and gives the code of the first that matches, or
// -1 for none. A matching entry whose own code is -1 looks like no match to the caller, yet still
// hides later entries of its kind in the same list.
int First(const HolidayClass &list, bool dated, const QDate &d) {
  for (const MyDateClass &e : list.dateList)
    if ((e.schedule == 8) == dated && Matches(e, d))
      return e.enabled;
  return -1;
}

// The order is the rule: a weekday without treatment closes the day at once, then come dated
// national entries, dated user entries and last the recurring national ones.
int AnyHoliday(const RegimenClass &c, const QDate &d) {
  if (!c.dayEnabled[Weekday(d) - 1])
    return 1;
  // A code of 0 counts as an answer here, so a disabled dated entry ends the search and keeps the
  // day open.
  for (const HolidayClass *list : {&planNational, &planUser})
    if (const int code = First(*list, true, d); code >= 0)
      return code;
  // Both no match and a negative code come out as 0, no holiday.
  return qMax(First(planNational, false, d), 0);
}

// Adds 3 on a weekday that the preferences leave out, so one number carries both facts: a free
// Saturday gives 0 + 3 = 3, a closed holiday on it 1 + 3 = 4.
int NationalHoliday(const QDate &d) {
  return qMax(First(planNational, false, d), 0) + (gPrefs.dayEnabled[Weekday(d) - 1] ? 0 : 3);
}

// The code is not looked at: a dated user entry marks its day even when its code is 0.
bool UserHoliday(const QDate &d) {
  for (const MyDateClass &e : planUser.dateList)
    if (e.schedule == 8 && Matches(e, d))
      return true;
  return false;
}

// Gathers the names in list order. Codes play no part, so a disabled entry is named too, while
// dated entries are left out.
QString MonthNames(int month, int year) {
  QStringList names;
  for (const MyDateClass &e : planNational.dateList)
    if (e.schedule >= 0 && e.schedule <= 7 && e.month == month && (e.year == 0 || e.year == year))
      names << e.name;
  return names.join(QStringLiteral(", "));
}

} // namespace naive

// Draws an entry that is often valid but now and then out of range, so that the lookups are also
// tried on numbers the file readers would drop.
MyDateClass RandomEntry(QRandomGenerator &rng, bool dated) {
  // Repeats are weights: year 0 and 2015 each come up in two of six draws.
  static const int years[] = {0, 2014, 2015, 2016, 2015, 0};
  static const int codes[] = {1, 1, 1, 2, 0, -1, 7};
  // The upper bound is exclusive, giving -1 to 9: both ends are schedules without meaning, and 8
  // can turn up here even when dated is false.
  const int schedule = dated ? 8 : rng.bounded(-1, 10);
  // Weekday rules get -1 to 7, covering the counts that match nothing, the nth weekday and the
  // last one. Other schedules get 0 to 32, one step beyond a month at both ends.
  const int day = (schedule >= 1 && schedule <= 7) ? rng.bounded(-1, 8) : rng.bounded(0, 33);
  // Nine draws in ten take a month from 1 to 12; the tenth takes 0 to 13, which lets in the two
  // invalid neighbours.
  return Entry(years[rng.bounded(6)], rng.bounded(10) ? rng.bounded(1, 13) : rng.bounded(0, 14), day, schedule,
               codes[rng.bounded(7)], QStringLiteral("h") + QString::number(rng.bounded(1000)));
}

} // namespace

// Each private slot is a test, apart from init and cleanup, and a slot ending in _data supplies
// the rows for the slot of the same name. The environment belongs to the test that is running and
// goes away with it.
class TestScheduleHolidays : public QObject {
  Q_OBJECT

  TestEnv *env = nullptr;

private slots:
  // Qt Test calls this before each test function and again for each data row, so neither list
  // entries nor recorded messages pass from one row to the next.
  void init() {
    env = new TestEnv;
    ResetProgramState();
    planNational.Init();
    planUser.Init();
  }
  // Runs after a failed test as well, so the environment is released whichever way the test ended.
  void cleanup() {
    delete env;
    env = nullptr;
  }

  // Init() writes month names 0 to 12 and leaves slot 13 as it was; index 0 holds a question mark
  // for a month that does not exist.
  void initRestoresListAndMonthNames() {
    HolidayClass list;
    list.monthName[13] = QStringLiteral("kept");
    list.monthName[5] = QStringLiteral("Mai");
    list.dateList << Entry(0, 1, 1, 0, 1);
    list.numDays = 1;
    list.Init();
    QCOMPARE(list.numDays, 0);
    QVERIFY(list.dateList.isEmpty());
    QCOMPARE(list.monthName[0], QStringLiteral("?"));
    QCOMPARE(list.monthName[1], QStringLiteral("January"));
    QCOMPARE(list.monthName[5], QStringLiteral("May"));
    QCOMPARE(list.monthName[12], QStringLiteral("December"));
    QCOMPARE(list.monthName[13], QStringLiteral("kept"));

    MyDateClass e = Entry(2015, 11, 4, 5, 2, QStringLiteral("n"), QStringLiteral("c"));
    // For a single entry Init() clears just the date and sets the code to 1; schedule, name and
    // comment stay.
    e.Init();
    QCOMPARE(e, Entry(0, 0, 0, 5, 1, QStringLiteral("n"), QStringLiteral("c")));
    QCOMPARE(MyDateClass().enabled, 0); // a new entry is disabled
  }

  // Each row holds a rule, a date and the verdict. The failing rows mostly differ from a match in
  // one respect, so a row that breaks points to the condition at fault.
  void ruleMatching_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("schedule");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("matches");
    // Fourth Thursday of November, November 2012 having five Thursdays.
    QTest::newRow("thanksgiving 2012") << 0 << 11 << 4 << 5 << QDate(2012, 11, 22) << true;
    // (29 - 1) / 7 + 1 = 5, so this Thursday is the last of its month but not the fourth.
    QTest::newRow("fifth thursday 2012") << 0 << 11 << 4 << 5 << QDate(2012, 11, 29) << false;
    QTest::newRow("thanksgiving 2015") << 0 << 11 << 4 << 5 << QDate(2015, 11, 26) << true;
    QTest::newRow("third thursday") << 0 << 11 << 4 << 5 << QDate(2015, 11, 19) << false;
    // Last Monday of May, with five and with four Mondays in the month.
    QTest::newRow("last monday 2016") << 0 << 5 << 5 << 2 << QDate(2016, 5, 30) << true;
    QTest::newRow("fourth monday 2016") << 0 << 5 << 5 << 2 << QDate(2016, 5, 23) << false;
    // With four Mondays the last is also the fourth: 25 + 7 = 32 is beyond May's 31 days.
    QTest::newRow("last monday 2015") << 0 << 5 << 5 << 2 << QDate(2015, 5, 25) << true;
    QTest::newRow("n=6 is last too") << 0 << 5 << 6 << 2 << QDate(2016, 5, 30) << true;
    QTest::newRow("first monday") << 0 << 9 << 1 << 2 << QDate(2024, 9, 2) << true;
    QTest::newRow("first monday, wrong week") << 0 << 9 << 1 << 2 << QDate(2024, 9, 9) << false;
    // June 27, 2016 is the last Monday of June, so the month alone rules it out.
    QTest::newRow("wrong month") << 0 << 5 << 5 << 2 << QDate(2016, 6, 27) << false;
    // Year filter of recurring rules.
    QTest::newRow("fixed, its year") << 2015 << 7 << 4 << 0 << QDate(2015, 7, 4) << true;
    QTest::newRow("fixed, other year") << 2015 << 7 << 4 << 0 << QDate(2016, 7, 4) << false;
    QTest::newRow("fixed, every year") << 0 << 7 << 4 << 0 << QDate(1999, 7, 4) << true;
    // The date is the fourth Thursday of its November; just the year 2012 in the rule keeps it
    // from matching.
    QTest::newRow("weekday rule, other year") << 2012 << 11 << 4 << 5 << QDate(2015, 11, 26) << false;
    // Dated days; year 0 stands for every year.
    QTest::newRow("dated") << 2015 << 3 << 4 << 8 << QDate(2015, 3, 4) << true;
    QTest::newRow("dated, other year") << 2015 << 3 << 4 << 8 << QDate(2016, 3, 4) << false;
    QTest::newRow("dated, year 0") << 0 << 3 << 4 << 8 << QDate(2030, 3, 4) << true;
    QTest::newRow("unknown schedule") << 0 << 3 << 4 << 9 << QDate(2015, 3, 4) << false;
  }
  void ruleMatching() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, schedule);
    QFETCH(QDate, date);
    QFETCH(bool, matches);
    // HolidayMatches takes the weekday from its caller, counted from 1 = Sunday, so it has to be
    // worked out from the same date that is passed in.
    const int weekday = QelDate::FromQDate(date).DayOfWeek();
    // The date goes in as month, day, year, whereas Entry starts with the year.
    QCOMPARE(HolidayMatches(Entry(year, month, day, schedule, 1), date.month(), date.day(), date.year(), weekday),
             matches);
  }

  // Shows how the course's weekdays and the entry codes combine. All three entries are recurring
  // fixed days of March 2015.
  void anyHolidayFollowsWeekdaysAndCodes() {
    planNational.dateList << Entry(0, 3, 7, 0, 2, QStringLiteral("open on Saturday")) // 2015-03-07 Saturday
                          << Entry(0, 3, 4, 0, 1, QStringLiteral("closed Wednesday"))
                          << Entry(0, 3, 5, 0, 2, QStringLiteral("open Thursday"));
    const RegimenClass weekdays = Course();
    QCOMPARE(IsAnyHoliday(weekdays, 3, 7, 2015, PlanLists()), 1); // not a treatment weekday beats an open holiday
    // A Sunday without an entry is still closed, because the course does not treat on it.
    QCOMPARE(IsAnyHoliday(weekdays, 3, 8, 2015, PlanLists()), 1);
    QCOMPARE(IsAnyHoliday(weekdays, 3, 4, 2015, PlanLists()), 1);
    QCOMPARE(IsAnyHoliday(weekdays, 3, 5, 2015, PlanLists()), 2);
    QCOMPARE(IsAnyHoliday(weekdays, 3, 6, 2015, PlanLists()), 0);
    // With Saturday among the treatment days the weekday test no longer answers first, and the
    // code 2 of March 7 comes through.
    const RegimenClass withSaturday = Course(0b1111110);
    QCOMPARE(IsAnyHoliday(withSaturday, 3, 14, 2015, PlanLists()), 0);
    QCOMPARE(IsAnyHoliday(withSaturday, 3, 7, 2015, PlanLists()), 2);

    // This lookup goes by the week in the preferences instead of a course's, and adds 3 on a day
    // outside it: 0 becomes 3 and 1 becomes 4.
    QCOMPARE(IsNationalHoliday(3, 4, 2015, planNational, gPrefs.Week()), 1);
    QCOMPARE(IsNationalHoliday(3, 5, 2015, planNational, gPrefs.Week()), 2);
    QCOMPARE(IsNationalHoliday(3, 6, 2015, planNational, gPrefs.Week()), 0);
    QCOMPARE(IsNationalHoliday(3, 14, 2015, planNational, gPrefs.Week()), 3); // Saturday without holiday
    // Added after earlier lookups, so the next answer also shows that the changed list is taken
    // into account.
    planNational.dateList << Entry(0, 3, 21, 0, 1);
    QCOMPARE(IsNationalHoliday(3, 21, 2015, planNational, gPrefs.Week()), 4); // closed holiday on a Saturday
  }

  // Takes the order of the sources pair by pair, with a day of its own for each case so that the
  // entries do not disturb one another.
  void firstMatchDecidesInFixedOrder() {
    const RegimenClass c = Course();
    // A dated national entry closes its day, but is no holiday for the
    // calendar's marks and list of names.
    planNational.dateList << Entry(2015, 3, 10, 8, 1, QStringLiteral("dated"));
    QCOMPARE(IsAnyHoliday(c, 3, 10, 2015, PlanLists()), 1);
    // The same entry that closed the day for the course a line earlier gives 0 here, since this
    // lookup and the list of names use recurring entries.
    QCOMPARE(IsNationalHoliday(3, 10, 2015, planNational, gPrefs.Week()), 0);
    QCOMPARE(GetHolidays(3, 2015, planNational), QString());

    // A disabled dated national entry wins over a user holiday on that day.
    planNational.dateList << Entry(2015, 3, 11, 8, 0);
    // The user's entry would give 1 by itself; the 0 expected next comes from the national entry,
    // which is asked first.
    AddHolidayToList(2015, 3, 11, true, planUser);
    QCOMPARE(IsAnyHoliday(c, 3, 11, 2015, PlanLists()), 0);

    // A user holiday wins over a recurring open holiday.
    planNational.dateList << Entry(0, 3, 12, 0, 2);
    AddHolidayToList(2015, 3, 12, true, planUser);
    QCOMPARE(IsAnyHoliday(c, 3, 12, 2015, PlanLists()), 1);

    // Of two recurring entries the earlier one decides.
    planNational.dateList << Entry(0, 3, 13, 0, 2) << Entry(0, 3, 13, 0, 1);
    QCOMPARE(IsAnyHoliday(c, 3, 13, 2015, PlanLists()), 2);
    QCOMPARE(IsNationalHoliday(3, 13, 2015, planNational, gPrefs.Week()), 2);
    // Code 0 on a recurring entry is an answer as well: it stops the search, and the closing entry
    // behind it is not reached.
    planNational.dateList << Entry(0, 3, 16, 0, 0) << Entry(0, 3, 16, 0, 1);
    QCOMPARE(IsAnyHoliday(c, 3, 16, 2015, PlanLists()), 0);
  }

  // Follows a user's skip day through adding, looking up, removing and clearing.
  void userHolidays() {
    const RegimenClass c = Course();
    AddHolidayToList(2015, 3, 4, true, planUser);
    // Adding a day that is already listed changes nothing, hence the single entry below.
    AddHolidayToList(2015, 3, 4, true, planUser);
    QCOMPARE(planUser.dateList.size(), 1);
    QCOMPARE(planUser.numDays, 1);
    // An added day is a dated entry, schedule 8, with code 1 and fixed texts for name and comment.
    QCOMPARE(planUser.dateList.first(),
             Entry(2015, 3, 4, 8, 1, QStringLiteral("unknown"), QStringLiteral("user defined")));
    QVERIFY(IsUserHoliday(3, 4, 2015, planUser));
    QVERIFY(!IsUserHoliday(3, 4, 2016, planUser));
    QCOMPARE(IsAnyHoliday(c, 3, 4, 2015, PlanLists()), 1);
    // This lookup receives the national list alone, so a user's day does not show in it.
    QCOMPARE(IsNationalHoliday(3, 4, 2015, planNational, gPrefs.Week()), 0);

    AddHolidayToList(2015, 3, 5, false, planUser); // not listed: nothing happens
    QCOMPARE(planUser.dateList.size(), 1);

    // Two copies of a day: removing takes the later one only.
    planUser.dateList << Entry(2015, 3, 4, 8, 1, QStringLiteral("second"));
    AddHolidayToList(2015, 3, 4, false, planUser);
    QCOMPARE(planUser.dateList.size(), 1);
    // The copy named second was added last and is the one that went, so the day itself is still
    // marked.
    QCOMPARE(planUser.dateList.first().name, QStringLiteral("unknown"));
    QVERIFY(IsUserHoliday(3, 4, 2015, planUser));

    // An entry of year 0 (older plan files) marks its day every year, and a
    // click on that day can take it away again.
    planUser.dateList << Entry(0, 7, 1, 8, 1);
    QVERIFY(IsUserHoliday(7, 1, 2020, planUser));
    QCOMPARE(IsAnyHoliday(c, 7, 1, 2020, PlanLists()), 1);
    // The year 0 entry already covers July 1, 2020, so nothing is added and the size stays 2.
    AddHolidayToList(2020, 7, 1, true, planUser);
    QCOMPARE(planUser.dateList.size(), 2);
    // What is removed is the year 0 entry itself, so the mark disappears from every year, as the
    // check for 2021 shows.
    AddHolidayToList(2020, 7, 1, false, planUser);
    QVERIFY(!IsUserHoliday(7, 1, 2021, planUser));

    // Schedule 0 is not a dated day, so clearing the user's holidays has to leave this entry in
    // place and count it.
    planUser.dateList << Entry(0, 1, 1, 0, 1, QStringLiteral("not a skip day"));
    ClearUserHolidays(planUser);
    QCOMPARE(planUser.dateList.size(), 1);
    QCOMPARE(planUser.numDays, 1);
    // Emptying the list directly leaves numDays at 1; the call that follows brings the count back
    // in step even though there is nothing to remove.
    planUser.dateList.clear();
    ClearUserHolidays(planUser);
    QCOMPARE(planUser.numDays, 0);
  }

  // Names come in list order, filtered by the entry's year. Thanksgiving has code 0 here and is
  // still named, while the dated entry is not.
  void monthHolidayNames() {
    planNational.dateList << Entry(0, 11, 11, 0, 2, QStringLiteral("Veterans Day"))
                          << Entry(2016, 11, 1, 0, 1, QStringLiteral("Only 2016"))
                          << Entry(2015, 11, 20, 8, 1, QStringLiteral("Dated"))
                          << Entry(0, 11, 4, 5, 0, QStringLiteral("Thanksgiving"));
    QCOMPARE(GetHolidays(11, 2015, planNational), QStringLiteral("Veterans Day, Thanksgiving"));
    QCOMPARE(GetHolidays(11, 2016, planNational), QStringLiteral("Veterans Day, Only 2016, Thanksgiving"));
    QCOMPARE(GetHolidays(10, 2015, planNational), QString());
    // The user's list is not handed to GetHolidays, so its entries cannot appear among the names.
    planUser.dateList << Entry(0, 10, 1, 0, 1, QStringLiteral("user"));
    QCOMPARE(GetHolidays(10, 2015, planNational), QString());
  }

  // Reads the sample, checks the written lines one by one, then reads them back and expects equal
  // lists and month names.
  void textRoundTrip() {
    HolidayClass list;
    list.Init();
    QVERIFY(list.Read(QString::fromLatin1(kSample)));
    QCOMPARE(list.numDays, 3);
    QCOMPARE(list.monthName[1], QStringLiteral("Janvier"));
    // Year -5 and code 7 have no special meaning to the rules, yet they are within range and must
    // survive unchanged.
    QCOMPARE(list.dateList.at(2), Entry(-5, 12, 25, 0, 7, QStringLiteral("Christmas"), QStringLiteral("note")));

    const QStringList lines = list.Write();
    QCOMPARE(lines.first(), QStringLiteral("Qel Holidays"));
    // The line for month n stands at index n + 2, and the entries begin at index 28, after the
    // fixed lines.
    QCOMPARE(lines.at(3), QStringLiteral("m1\tJanvier"));
    QCOMPARE(lines.at(28), QStringLiteral("0\t11\t4\t5\t1\tThanksgiving\tfourth Thursday"));
    QCOMPARE(lines.at(29), QStringLiteral("2015\t7\t4\t0\t2\tIndependence Day\t"));
    QCOMPARE(lines.at(30), QStringLiteral("-5\t12\t25\t0\t7\tChristmas\tnote"));

    HolidayClass back;
    back.Init();
    // Joined with a bare carriage return, the line end that SaveHolidays writes.
    QVERIFY(back.Read(lines.join(QLatin1Char('\r'))));
    QCOMPARE(back.dateList, list.dateList);
    QCOMPARE(back.monthName, list.monthName);
  }

  // Even without entries 28 lines are written, indexes 0 to 27. textRoundTrip counts on this when
  // it looks for its first entry at index 28.
  void emptyListWritesTheFixedPreamble() {
    HolidayClass list;
    list.Init();
    const QStringList lines = list.Write();
    QCOMPARE(lines.size(), 28);
    QCOMPARE(lines.at(14), QStringLiteral("m12\tDecember"));
    QCOMPARE(lines.at(22).size(), 64);
    QCOMPARE(lines.last(), QStringLiteral("// data begins here:"));
  }

  void lineEnds_data() {
    QTest::addColumn<QString>("lineEnd");
    QTest::newRow("CR") << QStringLiteral("\r");
    QTest::newRow("LF") << QStringLiteral("\n");
    QTest::newRow("CR LF") << QStringLiteral("\r\n");
  }
  // Reads the same sample with each kind of line end. With CR LF, a carriage return left on a line
  // would stay in its last field, so the comment of the third entry would differ.
  void lineEnds() {
    QFETCH(QString, lineEnd);
    HolidayClass expected;
    expected.Init();
    QVERIFY(expected.Read(QString::fromLatin1(kSample)));
    HolidayClass list;
    list.Init();
    QVERIFY(list.Read(QString::fromLatin1(kSample).replace(QLatin1Char('\n'), lineEnd)));
    QCOMPARE(list.dateList, expected.dateList);
    QCOMPARE(list.monthName, expected.monthName);
  }

  // Separates what the reader puts up with from what it drops. A bad line costs just that line:
  // Read() still succeeds and the good lines after it are kept.
  void lenientAndStrictLines() {
    HolidayClass list;
    list.Init();
    // Accepted are a header in lower case inside a sentence, a capital M, six fields without a
    // comment and a surplus eighth field. Dropped are months 0 and 13, days 0 and 32 and schedules
    // -1 and 9. An empty month name leaves June as it was.
    const QString text = QStringLiteral("this is a qel holidays list\n"
                                        " // not a comment\n"
                                        "M5\tMai\n"
                                        "m13\tNope\n"
                                        "m6\t\n"
                                        "0\t0\t1\t0\t1\tmonth 0\n"
                                        "0\t13\t1\t0\t1\tmonth 13\n"
                                        "0\t1\t0\t0\t1\tday 0\n"
                                        "0\t1\t32\t0\t1\tday 32\n"
                                        "0\t1\t1\t-1\t1\tmodifier -1\n"
                                        "0\t1\t1\t9\t1\tmodifier 9\n"
                                        "\n"
                                        "0\t11.9\t4\t5\t1\tsix fields\n"
                                        "0\t11\t4\t5\t1\tsix fields\n"
                                        "0\t1\t1\t0\t1\tname\tcomment\textra\n");
    QVERIFY(list.Read(text));
    QCOMPARE(list.monthName[5], QStringLiteral("Mai"));
    QCOMPARE(list.monthName[6], QStringLiteral("June"));
    QCOMPARE(list.dateList.size(), 3); // duplicates are kept
    QCOMPARE(list.dateList.at(0), Entry(0, 11, 4, 5, 1, QStringLiteral("six fields")));
    // The month written as 11.9 was cut to 11, which makes both entries equal.
    QCOMPARE(list.dateList.at(1), list.dateList.at(0));
    QCOMPARE(list.dateList.at(2).comment, QStringLiteral("comment"));
  }

  void damagedHeader_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("word only") << QStringLiteral("Holidays\n0\t1\t1\t0\t1\tx\n")
                               << QStringLiteral("The Qel holidays file appears to be damaged. 'Holidays' 0");
    QTest::newRow("empty") << QString() << QStringLiteral("The Qel holidays file appears to be damaged. '' 0");
  }
  // A text without a proper header is refused as a whole. The entry added beforehand must be gone
  // afterwards, and the user gets one beep and one message that quotes the first line.
  void damagedHeader() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    HolidayClass list;
    list.Init();
    list.dateList << Entry(0, 1, 1, 0, 1);
    QVERIFY(!list.Read(text));
    QVERIFY(list.dateList.isEmpty());
    QCOMPARE(list.numDays, 0);
    QCOMPARE(env->ui.beeps, 1);
    QCOMPARE(env->ui.messages, QStringList{message});
  }

  // A list is found by its name with or without the .txt ending.
  void loadByName() {
    QDir().mkpath(env->AppPath(QStringLiteral("QelHolidays")));
    WriteFile(env->AppPath(QStringLiteral("QelHolidays/Test.txt")), kSample);

    for (const QString &name : {QStringLiteral("Test"), QStringLiteral("Test.txt")}) {
      planNational.dateList.clear();
      QVERIFY2(LoadHolidays(planNational, name), qPrintable(name));
      QCOMPARE(planNational.numDays, 3);
      QCOMPARE(planNational.monthName[1], QStringLiteral("Janvier"));
    }
    // The word none is not a file but the choice of no holidays, in either case. Loading it
    // succeeds and also restores the month names, after the sample had renamed January.
    for (const QString &name : {QStringLiteral("none"), QStringLiteral("NONE")}) {
      QVERIFY(LoadHolidays(planNational, name));
      QVERIFY(planNational.dateList.isEmpty());
      QCOMPARE(planNational.monthName[1], QStringLiteral("January"));
    }
    // Fills the list again, so that the failed load below has something to clear.
    QVERIFY(LoadHolidays(planNational, QStringLiteral("Test")));
    // The name itself is acceptable, so the failure that follows is due to the absent file, and it
    // passes without a message.
    QVERIFY(IsValidHolidayListName(QStringLiteral("Missing")));
    QVERIFY(!LoadHolidays(planNational, QStringLiteral("Missing")));
    QVERIFY(planNational.dateList.isEmpty()); // a failed load leaves the list empty
    QVERIFY(env->ui.messages.isEmpty());
  }

  // A line longer than any holidays line (20 MiB without a line end, after
  // the header or in place of it) makes the file damaged, at once, without
  // reading the rest: the list stays empty, whatever it held.
  void loadRefusesAHugeLine_data() {
    QTest::addColumn<QByteArray>("head");
    QTest::newRow("after the header") << QByteArray("Qel Holidays\n0\t1\t1\t0\t1\tNew Year\n");
    // With no header in front, the long run of tabs is itself the first line, so the limit has to
    // hold there too.
    QTest::newRow("in place of the header") << QByteArray();
  }
  void loadRefusesAHugeLine() {
    QFETCH(QByteArray, head);
    QDir().mkpath(env->AppPath(QStringLiteral("QelHolidays")));
    QFile f(env->AppPath(QStringLiteral("QelHolidays/Huge.txt")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(head + QByteArray(20 * 1024 * 1024, '\t'));
    f.close();
    // Put in before the load so that an empty list afterwards proves it was cleared.
    planNational.dateList << Entry(0, 7, 4, 0, 1);
    // The counter belongs to this thread and keeps running, so the cost of the load is the
    // difference between two readings.
    const qint64 readBefore = BytesReadByThisThread();
    QVERIFY(!LoadHolidays(planNational, QStringLiteral("Huge")));
    // Given up on within the longest line a text file may hold, the rest
    // never read.
    const qint64 read = BytesReadByThisThread() - readBefore;
    // Four times the line limit leaves room for buffering, and the test can still tell an early
    // stop from reading the whole file.
    QVERIFY2(read < 4 * kMaxTextLineBytes, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
    QVERIFY(planNational.dateList.isEmpty());
    QCOMPARE(planNational.numDays, 0);
    QCOMPARE(env->ui.beeps, 1);
    QCOMPARE(env->ui.messages, QStringList{QStringLiteral("The Qel holidays file appears to be damaged.")});
  }

  void loadRefusesNamesOutsideTheFolder_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << QStringLiteral("../Secret");
    QTest::newRow("nested parent") << QStringLiteral("QelHolidays/../../Secret");
    QTest::newRow("absolute") << QStringLiteral("/tmp/Secret");
    QTest::newRow("backslash") << QStringLiteral("..\\Secret");
    QTest::newRow("hidden") << QStringLiteral(".Secret");
    QTest::newRow("dots") << QStringLiteral("..");
  }
  // Names that lead out of the folder or are hidden must be turned down by the name check and by
  // the load itself.
  void loadRefusesNamesOutsideTheFolder() {
    QFETCH(QString, name);
    // A valid holidays file right beside the folder, where "../" would reach.
    QDir().mkpath(env->AppPath(QStringLiteral("QelHolidays")));
    // Both files are valid lists. Were they absent, a load could fail for lack of a file and the
    // test would pass without proving that the name was refused.
    WriteFile(env->AppPath(QStringLiteral("Secret.txt")), kSample);
    WriteFile(env->AppPath(QStringLiteral("QelHolidays/.Secret.txt")), kSample);
    QVERIFY(!IsValidHolidayListName(name));
    QVERIFY(!LoadHolidays(planNational, name));
    QVERIFY(planNational.dateList.isEmpty());
  }

  // Samples well-known days of 2024 from the shipped list, with their codes: 1 for closed, 2 for
  // kept open.
  void shippedUnitedStatesList() {
    env->InstallShippedData(QStringLiteral("QelHolidays"));
    QVERIFY(LoadHolidays(planNational, QStringLiteral("USA")));
    QCOMPARE(planNational.numDays, 11 + 106); // eleven yearly holidays, the observed days to 2099
    QVERIFY(env->ui.messages.isEmpty());
    QCOMPARE(IsNationalHoliday(11, 28, 2024, planNational, gPrefs.Week()), 1); // Thanksgiving
    QCOMPARE(IsNationalHoliday(11, 21, 2024, planNational, gPrefs.Week()), 0);
    QCOMPARE(IsNationalHoliday(5, 27, 2024, planNational, gPrefs.Week()), 1); // Memorial Day
    QCOMPARE(IsNationalHoliday(1, 15, 2024, planNational, gPrefs.Week()), 2); // Martin Luther King Jr. Day, open
    QCOMPARE(IsNationalHoliday(12, 25, 2024, planNational, gPrefs.Week()), 1);
    QCOMPARE(GetHolidays(11, 2024, planNational), QStringLiteral("Veterans Day, Thanksgiving Day"));
    QCOMPARE(planNational.monthName[9], QStringLiteral("September"));
  }

  // Every weekday of 2024..2027 against the federal holidays as the
  // government observes them: a holiday on a Saturday is kept on the Friday
  // before, one on a Sunday on the Monday after.
  void shippedUnitedStatesListMatchesTheFederalCalendar() {
    env->InstallShippedData(QStringLiteral("QelHolidays"));
    QVERIFY(LoadHolidays(planNational, QStringLiteral("USA")));
    // Days with code 1. July 4, 2026 is a Saturday and appears as July 3; July 4, 2027 is a Sunday
    // and appears as July 5; New Year 2028 is a Saturday and appears as December 31, 2027.
    const char *const closedDays[] = {"2024-01-01", "2024-05-27", "2024-07-04", "2024-09-02", "2024-11-28",
                                      "2024-12-25", "2025-01-01", "2025-05-26", "2025-07-04", "2025-09-01",
                                      "2025-11-27", "2025-12-25", "2026-01-01", "2026-05-25", "2026-07-03",
                                      "2026-09-07", "2026-11-26", "2026-12-25", "2027-01-01", "2027-05-31",
                                      "2027-07-05", "2027-09-06", "2027-11-25", "2027-12-24", "2027-12-31"};
    // Days with code 2, holidays on which treatment goes on. They follow the same shift: June 19,
    // 2027 is a Saturday and appears as June 18.
    const char *const openDays[] = {"2024-01-15", "2024-02-19", "2024-06-19", "2024-10-14", "2024-11-11",
                                    "2025-01-20", "2025-02-17", "2025-06-19", "2025-10-13", "2025-11-11",
                                    "2026-01-19", "2026-02-16", "2026-06-19", "2026-10-12", "2026-11-11",
                                    "2027-01-18", "2027-02-15", "2027-06-18", "2027-10-11", "2027-11-11"};
    QHash<QDate, int> expected;
    for (const char *iso : closedDays)
      expected.insert(QDate::fromString(QLatin1String(iso), Qt::ISODate), 1);
    for (const char *iso : openDays)
      expected.insert(QDate::fromString(QLatin1String(iso), Qt::ISODate), 2);

    int holidays = 0;
    for (QDate d(2024, 1, 1); d.year() <= 2027; d = d.addDays(1)) {
      // Weekends are skipped because the lookup adds 3 there, which would not compare with the
      // plain codes in the table.
      if (d.dayOfWeek() > 5)
        continue;
      const int code = IsNationalHoliday(d.month(), d.day(), d.year(), planNational, gPrefs.Week());
      // A date absent from the table expects 0, so a holiday too many fails just like a missing
      // one.
      QVERIFY2(code == expected.value(d, 0), qPrintable(d.toString(Qt::ISODate)));
      holidays += code != 0;
    }
    // The loop visits weekdays only, so a table date on a weekend would go unchecked. Equal
    // counts, 25 closed and 20 open days, show that each one was visited.
    QCOMPARE(holidays, int(expected.size()));

    const RegimenClass c = Course();
    QCOMPARE(IsAnyHoliday(c, 7, 3, 2026, PlanLists()), 1);
    QCOMPARE(IsAnyHoliday(c, 12, 31, 2027, PlanLists()), 1);
    QCOMPARE(IsAnyHoliday(c, 7, 2, 2026, PlanLists()), 0);
    QVERIFY(GetHolidays(7, 2026, planNational).contains(QStringLiteral("Independence Day (observed)")));
    // July 4, 2025 is a Friday, so no observed day is needed that month.
    QVERIFY(!GetHolidays(7, 2025, planNational).contains(QStringLiteral("observed")));
  }

  // Every observed day of a fixed-date holiday, as far as the calendar builds
  // its months, worked out from the rule and found in the shipped list with
  // the holiday's closed code and name; the list holds no other dated line.
  void shippedUnitedStatesListObservesEveryYearTheCalendarShows() {
    env->InstallShippedData(QStringLiteral("QelHolidays"));
    QVERIFY(LoadHolidays(planNational, QStringLiteral("USA")));
    // Holidays on a fixed date for every year can fall on a weekend; those set by a weekday rule
    // cannot, and need no observed day.
    QList<MyDateClass> fixed;
    int dated = 0;
    for (const MyDateClass &e : planNational.dateList) {
      if (e.year == 0 && e.schedule == 0)
        fixed.append(e);
      // Counts the lines bound to a year, to be compared with the number worked out below.
      dated += e.year != 0;
    }
    QCOMPARE(fixed.size(), 5); // New Year, Juneteenth, Independence, Veterans, Christmas
    int observed = 0;
    // A New Year's Day on a Saturday of 2100 is observed in 2099.
    for (int year = 2026; year <= 2100; ++year) {
      for (const MyDateClass &e : fixed) {
        const QDate date(year, e.month, e.day);
        QDate kept;
        if (date.dayOfWeek() == Qt::Saturday)
          kept = date.addDays(-1);
        else if (date.dayOfWeek() == Qt::Sunday)
          kept = date.addDays(1);
        // A holiday on a weekday leaves kept null, which is not a valid date, and an observed day
        // after 2099 lies outside the list.
        if (!kept.isValid() || kept.year() > 2099)
          continue;
        ++observed;
        const QString where = kept.toString(Qt::ISODate);
        // The observed day has to carry the code of its holiday, so one that stays open does so on
        // the observed day too.
        QVERIFY2(IsNationalHoliday(kept.month(), kept.day(), kept.year(), planNational, gPrefs.Week()) == e.enabled,
                 qPrintable(where));
        QVERIFY2(GetHolidays(kept.month(), kept.year(), planNational).contains(e.name + QStringLiteral(" (observed)")),
                 qPrintable(where));
      }
    }
    // Each computed day was found above, so equal counts mean that the list has no further dated
    // lines.
    QCOMPARE(dated, observed);
    // A course planned late in the century is not treated on them.
    const RegimenClass c = Course();
    QCOMPARE(IsAnyHoliday(c, 7, 5, 2094, PlanLists()), 1); // July 4, 2094 is a Sunday
    // Christmas 2099 is a Friday, so the day before it is an ordinary Thursday.
    QCOMPARE(IsAnyHoliday(c, 12, 24, 2099, PlanLists()), 0);
  }

  // Saves the sample, inspects the bytes and loads the file again by name.
  void saveAndLoadBack() {
    planNational.Read(QString::fromLatin1(kSample));
    const QString folder = env->AppPath(QStringLiteral("QelHolidays"));
    QDir().mkpath(folder);
    QVERIFY(SaveHolidays(planNational, folder + QStringLiteral("/Mine.txt")));
    QFile f(folder + QStringLiteral("/Mine.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("Qel Holidays\r// lines"));
    // Lines end in a bare carriage return, with no line feed anywhere in the file.
    QVERIFY(!bytes.contains('\n'));
    // Copied first, because the load below replaces the contents of planNational.
    const QList<MyDateClass> saved = planNational.dateList;
    QVERIFY(LoadHolidays(planNational, QStringLiteral("Mine")));
    QCOMPARE(planNational.dateList, saved);

    QVERIFY(!SaveHolidays(planNational, QString())); // the user gave no file
    QVERIFY(env->ui.messages.isEmpty());
    // The missing folder is not created. A failed write shows one message that names the file,
    // unlike the call without a file name above, which stays silent.
    QVERIFY(!SaveHolidays(planNational, folder + QStringLiteral("/no/such/folder/x.txt")));
    QCOMPARE(env->ui.messages.size(), 1);
    QVERIFY(env->ui.messages.first().contains(QStringLiteral("x.txt")));
  }

  // The binary block holds the dated entries, so the recurring rule in the middle of the list is
  // left out when writing.
  void userBlockRoundTrip() {
    HolidayClass list;
    list.Init();
    list.dateList << Entry(2015, 3, 4, 8, 1, QStringLiteral("unknown"), QStringLiteral("user defined"))
                  << Entry(0, 11, 4, 5, 1, QStringLiteral("recurring, not written"))
                  << Entry(2016, 12, 31, 8, 2, QString::fromUtf8("Silvester \u00e9"), QString());
    BinaryWriter w;
    list.WriteBinary(w);
    // A reader of its own looks at the leading count, leaving the reader below to start from the
    // beginning.
    BinaryReader header(w.Data());
    QCOMPARE(header.ReadInt32(), 2);

    HolidayClass back;
    back.Init();
    back.dateList << Entry(2015, 3, 4, 8, 1, QStringLiteral("already there"));
    BinaryReader r(w.Data());
    // Reading appends to the list: the one entry already there plus two from the block make 3,
    // even though the first two share a date.
    QVERIFY(back.ReadBinary(r, 174));
    QVERIFY(r.AtEnd());
    QCOMPARE(back.numDays, 3);
    QCOMPARE(back.dateList.at(1), list.dateList.at(0));
    QCOMPARE(back.dateList.at(2), list.dateList.at(2));

    HolidayClass empty;
    empty.Init();
    BinaryWriter we;
    empty.WriteBinary(we);
    // An empty list is written as a 32-bit count of zero and nothing more.
    QCOMPARE(we.Data(), QByteArray(4, '\0'));
    BinaryReader re(we.Data());
    QVERIFY(empty.ReadBinary(re, 174));
    QVERIFY(empty.dateList.isEmpty());
  }

  void userBlockOldLayoutAndBadEntries() {
    // Version 105..108: no year field; a bad entry is read past and dropped.
    BinaryWriter w;
    w.WriteInt32(3);
    for (const auto &e : {Entry(0, 13, 1, 8, 1, QStringLiteral("month 13")), Entry(0, 2, 0, 8, 1),
                          Entry(0, 7, 1, 8, 1, QStringLiteral("kept"), QStringLiteral("c"))}) {
      w.WriteInt32(e.month);
      w.WriteInt32(e.day);
      w.WriteInt32(e.schedule);
      w.WriteInt32(e.enabled);
      w.WritePString(e.name);
      w.WritePString(e.comment);
    }
    // Reading this number afterwards proves that the reader stopped exactly at the end of the
    // block, with the dropped entries consumed in full, texts included.
    w.WriteInt32(12345); // what follows the block
    HolidayClass list;
    list.Init();
    BinaryReader r(w.Data());
    QVERIFY(list.ReadBinary(r, 108));
    QCOMPARE(list.dateList.size(), 1);
    // Without a year field the entry gets year 0 and so applies to every year.
    QCOMPARE(list.dateList.first(), Entry(0, 7, 1, 8, 1, QStringLiteral("kept"), QStringLiteral("c")));
    QCOMPARE(r.ReadInt32(), 12345);
  }

  void hostileUserBlock_data() {
    QTest::addColumn<QByteArray>("bytes");
    BinaryWriter huge;
    // The count claims over two thousand million entries with four bytes behind it, so it must be
    // refused by what the stream can hold.
    huge.WriteInt32(0x7fffffff);
    huge.WriteInt32(2015);
    QTest::newRow("huge count") << huge.Data();

    BinaryWriter shortStream;
    // Two entries are announced and written, then 30 bytes are cut from the end. An entry is
    // longer than that, so the first is whole and the second breaks off.
    shortStream.WriteInt32(2);
    for (int i = 0; i < 2; ++i) {
      shortStream.WriteInt32(2015);
      shortStream.WriteInt32(3);
      shortStream.WriteInt32(4 + i);
      shortStream.WriteInt32(8);
      shortStream.WriteInt32(1);
      shortStream.WritePString(QStringLiteral("a long enough name to pass the count check"));
      shortStream.WritePString(QString());
    }
    QTest::newRow("cut short") << shortStream.Data().left(shortStream.Data().size() - 30);
    // Two bytes are too few for the count. The length is given because the text would otherwise
    // end at its first zero byte.
    QTest::newRow("no count") << QByteArray("\0\0", 2);
  }
  // Reading is all or nothing: after a failure the list and its count are as before, even if a
  // complete entry came ahead of the break.
  void hostileUserBlock() {
    QFETCH(QByteArray, bytes);
    HolidayClass list;
    list.Init();
    list.dateList << Entry(2014, 1, 2, 8, 1, QStringLiteral("mine"));
    list.numDays = 1;
    const QList<MyDateClass> before = list.dateList;
    BinaryReader r(bytes);
    QVERIFY(!list.ReadBinary(r, 174));
    QVERIFY(!r.Ok());
    QCOMPARE(list.dateList, before);
    QCOMPARE(list.numDays, 1);
  }

  // Random national and user lists, edited between rounds in every way the
  // program and its tests edit them: every lookup answers as a walk through
  // the lists would, so the index is never stale and the first entry still
  // decides.
  void indexedLookupsAgreeWithAWalk() {
    // The fixed seed gives the same numbers on each run, so a failing round can be repeated.
    QRandomGenerator rng(2102);
    const RegimenClass everyDay = Course(0b1111111);
    const RegimenClass weekdays = Course(0b0111110);
    // Four passes through the six kinds of edit. The lists carry over from round to round until
    // case 0 starts them afresh, so the edits pile up.
    for (int round = 0; round < 24; ++round) {
      switch (round % 6) {
      case 0: // fresh lists
        planNational.Init();
        planUser.Init();
        for (int i = rng.bounded(60); i > 0; --i)
          planNational.dateList << RandomEntry(rng, rng.bounded(4) == 0);
        for (int i = rng.bounded(80); i > 0; --i)
          planUser.dateList << RandomEntry(rng, rng.bounded(8) != 0);
        break;
      case 1: // skip days clicked on and off
        for (int i = 0; i < 40; ++i) {
          const QDate d = QDate(2014, 1, 1).addDays(rng.bounded(3 * 365));
          AddHolidayToList(d.year(), d.month(), d.day(), rng.bounded(3) != 0, planUser);
        }
        break;
      case 2: // entries changed in place
        // The size of the list stays the same here, so an index that watched nothing but the
        // number of entries would go stale.
        for (auto *list : {&planNational.dateList, &planUser.dateList}) {
          for (int i = 0; i < 10 && !list->isEmpty(); ++i) {
            MyDateClass &e = (*list)[rng.bounded(int(list->size()))];
            e.enabled = rng.bounded(-1, 3);
            e.day = rng.bounded(1, 29);
          }
        }
        break;
      case 3: { // a list replaced by a copy of an earlier one
        // The lookup after the added day makes sure the changed list has been used before the
        // earlier copy returns, so answers from the changed list must not linger.
        const HolidayClass saved = planUser;
        AddHolidayToList(2015, 6, 15, true, planUser);
        QVERIFY(IsUserHoliday(6, 15, 2015, planUser));
        planUser = saved;
        // Moves every remaining entry up by one place, which would mislead an index holding old
        // positions.
        if (!planNational.dateList.isEmpty())
          planNational.dateList.removeFirst();
        break;
      }
      case 4:
        ClearUserHolidays(planUser);
        // A new first entry takes precedence over the entries behind it that match the same day.
        planNational.dateList.prepend(RandomEntry(rng, false));
        break;
      // Copies of the first five entries go to the end. As the earlier of two equal entries
      // decides, the answers must not change.
      default: planUser.dateList.append(planUser.dateList.mid(0, 5)); break;
      }
      for (QDate d(2014, 1, 1); d <= QDate(2016, 12, 31); d = d.addDays(1)) {
        const int m = d.month(), day = d.day(), y = d.year();
        // The course treating every day lets the codes through on all dates; the weekday course
        // adds the rule that an untreated day is closed.
        if (IsAnyHoliday(everyDay, m, day, y, PlanLists()) != naive::AnyHoliday(everyDay, d) ||
            IsAnyHoliday(weekdays, m, day, y, PlanLists()) != naive::AnyHoliday(weekdays, d) ||
            IsNationalHoliday(m, day, y, planNational, gPrefs.Week()) != naive::NationalHoliday(d) ||
            IsUserHoliday(m, day, y, planUser) != naive::UserHoliday(d))
          QFAIL(qPrintable(QStringLiteral("round %1, %2").arg(round).arg(d.toString(Qt::ISODate))));
        // The overload taking a CivilDay has to agree with the one taking month, day and year.
        const CivilDay civil = CivilDayOf(QelDate::FromQDate(d).TotalSeconds());
        QCOMPARE(IsAnyHoliday(weekdays, civil, PlanLists()), naive::AnyHoliday(weekdays, d));
        // The scheduler's lookup by day number keeps codes between calls:
        // every edit of the lists above must reach it too.
        QCOMPARE(IsAnyHolidayOnDay(weekdays, d.toJulianDay(), PlanLists()), naive::AnyHoliday(weekdays, d));
        QCOMPARE(IsAnyHolidayOnDay(everyDay, d.toJulianDay(), PlanLists()), naive::AnyHoliday(everyDay, d));
      }
      // Months 0 and 13 are asked for because RandomEntry can produce them. No entry is bound to
      // 2017, so that year shows the rules of year 0 alone.
      for (int y : {2014, 2015, 2016, 2017})
        for (int m = 0; m <= 13; ++m)
          QCOMPARE(GetHolidays(m, y, planNational), naive::MonthNames(m, y));
    }
  }

  // CivilDayOf must split seconds into year, month, day and weekday exactly as QelDate does, also
  // for values that are no sensible date.
  void civilDayAgreesWithTheDateValue() {
    QRandomGenerator rng(1904);
    // Covers both sides of zero and of a day's 86400 seconds, very large values, and NaN and the
    // infinities.
    QList<double> seconds{0.0,  -1.0,  43200.0, 86399.0, 86400.0, -86400.0, 1e11,   -1e11,
                          1e13, -1e13, 1e300,   -1e300,  qQNaN(), qInf(),   -qInf()};
    // The factor 2e11 spreads the odd draws over plus or minus 1e11 seconds, 2e14 the even ones
    // over plus or minus 1e14.
    for (int i = 0; i < 20000; ++i)
      seconds << (rng.generateDouble() - 0.5) * (i % 2 ? 2e11 : 2e14);
    // Takes each day from late 1999 to March 2001, through February 29, 2000 and two turns of the
    // year.
    for (QDate d(1999, 12, 20); d < QDate(2001, 3, 10); d = d.addDays(1))
      seconds << QelDate::FromQDate(d).TotalSeconds();
    for (const double s : seconds) {
      const QelDate date = QelDate::FromSeconds(s);
      const CivilDay c = CivilDayOf(s);
      if (c.year != date.Year() || c.month != date.Month() || c.day != date.Day() || c.weekday != date.DayOfWeek())
        QFAIL(qPrintable(
            QStringLiteral("%1 seconds: %2-%3-%4 (%5)").arg(s).arg(c.year).arg(c.month).arg(c.day).arg(c.weekday)));
    }
  }

  // Numbers no holiday rule can mean, in the holidays text file and in the
  // user block of a plan file: the entry is dropped like one with month 13,
  // and no lookup overflows on what is left or on what a caller put in.
  void hostileRuleNumbers_data() {
    // The numbers are kept as text so that values too large for an int can reach the text reader
    // as written.
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("schedule");
    QTest::addColumn<QString>("closed");
    QTest::addColumn<bool>("kept");
    QTest::newRow("ordinary") << "2015"
                              << "3"
                              << "4"
                              << "8"
                              << "1" << true;
    QTest::newRow("year -5, CLOSED 7") << "-5"
                                       << "3"
                                       << "4"
                                       << "8"
                                       << "7" << true;
    QTest::newRow("year INT_MAX") << "2147483647"
                                  << "3"
                                  << "4"
                                  << "8"
                                  << "1" << false;
    QTest::newRow("year INT_MIN") << "-2147483648"
                                  << "3"
                                  << "4"
                                  << "8"
                                  << "1" << false;
    QTest::newRow("year huge") << "1e300"
                               << "3"
                               << "4"
                               << "8"
                               << "1" << false;
    QTest::newRow("year beyond bound") << "1000001"
                                       << "3"
                                       << "4"
                                       << "8"
                                       << "1" << false;
    // Together with the row before, this sets the limit: a year of size 1000000 is still kept,
    // 1000001 is not.
    QTest::newRow("year at bound") << "-1000000"
                                   << "3"
                                   << "4"
                                   << "8"
                                   << "1" << true;
    QTest::newRow("CLOSED INT_MAX") << "2015"
                                    << "3"
                                    << "4"
                                    << "8"
                                    << "2147483647" << false;
    QTest::newRow("CLOSED INT_MIN") << "2015"
                                    << "3"
                                    << "4"
                                    << "8"
                                    << "-2147483648" << false;
    QTest::newRow("CLOSED huge") << "2015"
                                 << "3"
                                 << "4"
                                 << "8"
                                 << "-1e999" << false;
    QTest::newRow("month INT_MIN") << "2015"
                                   << "-2147483648"
                                   << "4"
                                   << "8"
                                   << "1" << false;
    QTest::newRow("day INT_MAX") << "2015"
                                 << "3"
                                 << "2147483647"
                                 << "8"
                                 << "1" << false;
    QTest::newRow("day NaN") << "2015"
                             << "3"
                             << "nan"
                             << "8"
                             << "1" << false;
    QTest::newRow("schedule INT_MAX") << "2015"
                                      << "3"
                                      << "4"
                                      << "2147483647"
                                      << "1" << false;
  }
  // Sends the same five numbers through the text reader, the binary reader and the lookups; both
  // readers must agree on whether the entry is kept.
  void hostileRuleNumbers() {
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(QString, schedule);
    QFETCH(QString, closed);
    QFETCH(bool, kept);
    const QStringList fields{year, month, day, schedule, closed, QStringLiteral("name"), QStringLiteral("note")};

    HolidayClass text;
    text.Init();
    QVERIFY(text.Read(QStringLiteral("Qel Holidays\n") + fields.join(QLatin1Char('\t')) + QStringLiteral("\n")));
    QCOMPARE(text.dateList.size(), kept ? 1 : 0);

    // The same numbers in a user block, between two good entries.
    const MyDateClass parsed = [&] {
      // The block can carry only 32-bit numbers, so the texts pass through PrefixInt first, and
      // the resulting ints must still lead to the same verdict.
      MyDateClass e = Entry(0, 0, 0, 0, 0, QStringLiteral("name"), QStringLiteral("note"));
      e.year = PrefixInt(year);
      e.month = PrefixInt(month);
      e.day = PrefixInt(day);
      e.schedule = PrefixInt(schedule);
      e.enabled = PrefixInt(closed);
      return e;
    }();
    BinaryWriter w;
    w.WriteInt32(3);
    // The good entry after the questionable one must come out as the last, which shows that a
    // dropped entry is read past to its end.
    for (const MyDateClass &e : {Entry(2015, 1, 5, 8, 1), parsed, Entry(2015, 1, 6, 8, 1)}) {
      for (qint32 v : {e.year, e.month, e.day, e.schedule, e.enabled})
        w.WriteInt32(v);
      w.WritePString(e.name);
      w.WritePString(e.comment);
    }
    HolidayClass block;
    block.Init();
    BinaryReader r(w.Data());
    QVERIFY(block.ReadBinary(r, 174));
    QVERIFY(r.AtEnd());
    QCOMPARE(block.dateList.size(), kept ? 3 : 2);
    QCOMPARE(block.dateList.last(), Entry(2015, 1, 6, 8, 1));

    // Whatever a caller puts in the lists directly, the lookups stay defined.
    planNational.dateList << parsed << Entry(0, 3, 7, 0, std::numeric_limits<int>::max())
                          << Entry(0, 3, std::numeric_limits<int>::min(), 7, 1)
                          << Entry(0, 3, std::numeric_limits<int>::max(), 7, 1);
    planUser.dateList << parsed;
    const RegimenClass c = Course(0b1111111);
    for (int d = 1; d <= 31; ++d) {
      // The results of the three calls are not compared; the point is that they get through such
      // numbers for each day of the month.
      IsAnyHoliday(c, 3, d, 2015, PlanLists());
      IsNationalHoliday(3, d, 2015, planNational, gPrefs.Week());
      IsUserHoliday(3, d, 2015, planUser);
    }
    // March 7, 2015 is a Saturday, so 3 would be added to a code that is already the largest int;
    // the sum has to stop there instead of wrapping round.
    QCOMPARE(IsNationalHoliday(3, 7, 2015, planNational, gPrefs.Week()),
             std::numeric_limits<int>::max()); // a Saturday: saturates
    // Adding and then removing the same extreme date takes both paths of AddHolidayToList through
    // the comparison with such an entry.
    AddHolidayToList(parsed.year, parsed.month, parsed.day, true, planUser);
    AddHolidayToList(parsed.year, parsed.month, parsed.day, false, planUser);
    // Days at the limits of int would overflow a sum such as day + 7. Weekday 7 is passed so that
    // the Saturday rules get as far as that arithmetic.
    for (const MyDateClass &e : planNational.dateList)
      for (int d : {std::numeric_limits<int>::min(), -7, 0, 28, std::numeric_limits<int>::max()})
        HolidayMatches(e, 3, d, 2015, 7);
  }
};

// Supplies a main() that needs no display. The moc output is included after it because the class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestScheduleHolidays)
#include "test_schedule_holidays.moc"
