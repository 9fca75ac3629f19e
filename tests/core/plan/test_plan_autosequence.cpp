#include "testsupport.h"

#include "model/regimen.h"
#include "plan/autosequence.h"
#include "platform/qeldate.h"
#include "schedule/holiday.h"
#include "schedule/holidaylookup.h"
#include "schedule/scheduler.h"

#include <QtTest>

#include <array>

using namespace Qt::StringLiterals;

namespace {

QelDate Date(const QString &iso) { return QelDate::FromQDate(QDate::fromString(iso, Qt::ISODate)); }
QString Iso(const QelDate &d) { return d.ToQDate().toString(Qt::ISODate); }

struct Lists {
  HolidayClass national;
  HolidayClass user;
  Lists() {
    national.Init();
    user.Init();
  }
  HolidayLists operator()() const { return {national, user}; }
  // A closed (1) or open (2) national holiday on that date of every year.
  void Holiday(const QString &iso, int closed) {
    const QDate d = QDate::fromString(iso, Qt::ISODate);
    MyDateClass e;
    e.schedule = 0;
    e.month = d.month();
    e.day = d.day();
    e.enabled = closed;
    national.dateList << e;
  }
};

// A plan of eight courses, none counting until a test says so; each a
// Monday-to-Friday course of five fractions from 2026-01-05.
struct Plan {
  std::array<RegimenClass, kNumCourses> courses;
  Lists lists;
  Plan() {
    for (int i = 0; i < kNumCourses; ++i) {
      RegimenClass &c = courses[i];
      c.Init(i, TreatmentWeek{});
      c.include = false;
      Set(i, QStringLiteral("2026-01-05"), 5);
    }
  }
  RegimenClass &operator[](int i) { return courses[i]; }
  // Starts course i on that day and lays it out, as the recompute would.
  void Set(int i, const QString &start, int fractions) {
    RegimenClass &c = courses[i];
    c.startDate = Date(start);
    c.numFractions = fractions;
    c.numDays = CalcNumDays(c, lists());
  }
  void Sequence() { AutoSequenceCourses(courses, lists()); }
  QString Start(int i) const { return Iso(courses[i].startDate); }
  QString End(int i) const { return Iso(courses[i].startDate.AddDays(courses[i].numDays - 1)); }
};

} // namespace

class TestPlanAutoSequence : public QObject {
  Q_OBJECT

private slots:
  // Where a start lands: the first day the course can be treated on, from
  // the day itself on.
  void startMovesToAnOpenDay_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("expected");
    // 2026-03-07 is a Saturday; 2026-03-09 a Monday.
    QTest::newRow("a weekday stays") << "2026-03-04"
                                     << "2026-03-04";
    QTest::newRow("Saturday gives Monday") << "2026-03-07"
                                           << "2026-03-09";
    QTest::newRow("Sunday gives Monday") << "2026-03-08"
                                         << "2026-03-09";
    QTest::newRow("closed holiday gives the next open day") << "2026-03-16"
                                                            << "2026-03-17";
    QTest::newRow("open holiday stays") << "2026-03-18"
                                        << "2026-03-18";
    QTest::newRow("skip day, then a closed holiday") << "2026-03-13"
                                                     << "2026-03-17";
  }
  void startMovesToAnOpenDay() {
    QFETCH(QString, start);
    QFETCH(QString, expected);
    Lists lists;
    lists.Holiday(QStringLiteral("2026-03-16"), 1);
    lists.Holiday(QStringLiteral("2026-03-18"), 2);
    AddHolidayToList(2026, 3, 13, true, lists.user);
    RegimenClass c;
    c.Init(0, TreatmentWeek{});
    c.startDate = Date(start);
    QVERIFY(MoveStartToOpenDay(c, lists()));
    QCOMPARE(Iso(c.startDate), expected);
    QCOMPARE(c.startDate.Hour(), 12);
  }

  // A course closed on every day keeps its start; the search ends.
  void courseClosedEveryDayKeepsItsStart() {
    Lists lists;
    RegimenClass c;
    c.Init(0, TreatmentWeek{});
    c.dayEnabled.fill(false);
    c.numEnabledDays = 0;
    c.startDate = Date(QStringLiteral("2026-03-07"));
    QVERIFY(!MoveStartToOpenDay(c, lists()));
    QCOMPARE(Iso(c.startDate), QStringLiteral("2026-03-07"));
  }

  void twoCourses() {
    Plan plan;
    plan[0].include = true;
    plan[1].include = true;
    plan.Set(0, QStringLiteral("2026-03-02"), 5); // Monday to Friday
    plan.Set(1, QStringLiteral("2026-01-05"), 10);
    plan.Sequence();
    QCOMPARE(plan.Start(0), QStringLiteral("2026-03-02"));
    QCOMPARE(plan.Start(1), QStringLiteral("2026-03-09"));
    QCOMPARE(plan.End(1), QStringLiteral("2026-03-20"));
    QCOMPARE(Iso(QelDate::FromSeconds(plan[1].fractionDate[10])), QStringLiteral("2026-03-20"));

    // The Monday closed: the Tuesday.
    plan.lists.Holiday(QStringLiteral("2026-03-09"), 1);
    plan.Sequence();
    QCOMPARE(plan.Start(1), QStringLiteral("2026-03-10"));
    QCOMPARE(plan.End(1), QStringLiteral("2026-03-23"));
  }

  // Three courses in a row; one that does not count between them neither
  // moves nor breaks the chain.
  void threeCourses_data() {
    QTest::addColumn<bool>("middleIncluded");
    QTest::addColumn<bool>("middleSimulation");
    QTest::addColumn<QStringList>("starts");
    QTest::newRow("all three count") << true << false
                                     << QStringList{u"2026-03-02"_s, u"2026-03-09"_s, u"2026-03-16"_s, u"2026-03-23"_s};
    QTest::newRow("middle not included") << false << false
                                         << QStringList{u"2026-03-02"_s, u"2026-01-05"_s, u"2026-03-09"_s,
                                                        u"2026-03-16"_s};
    QTest::newRow("middle a simulation") << true << true
                                         << QStringList{u"2026-03-02"_s, u"2026-01-05"_s, u"2026-03-09"_s,
                                                        u"2026-03-16"_s};
  }
  void threeCourses() {
    QFETCH(bool, middleIncluded);
    QFETCH(bool, middleSimulation);
    QFETCH(QStringList, starts);
    Plan plan;
    for (int i : {1, 2, 4, 6})
      plan[i].include = true;
    plan.Set(1, QStringLiteral("2026-03-02"), 5);
    plan[2].include = middleIncluded;
    plan[2].simulation = middleSimulation;
    plan[4].planComplete = true;                  // moved like any other
    plan.Set(6, QStringLiteral("2025-12-01"), 5); // earlier than the others: moved after them all the same
    plan.Sequence();
    QCOMPARE((QStringList{plan.Start(1), plan.Start(2), plan.Start(4), plan.Start(6)}), starts);
    // Courses that do not count keep their dates.
    QCOMPARE(plan.Start(0), QStringLiteral("2026-01-05"));
    QCOMPARE(plan.Start(7), QStringLiteral("2026-01-05"));
  }

  // The rule that finds the next start comes from the course placed before:
  // at least five fractions a week. For a course treated every day, five a
  // week skips the weekend and six takes the Saturday.
  void weeklyRuleOfThePreviousCourse_data() {
    QTest::addColumn<int>("perWeek");
    QTest::addColumn<QString>("next");
    QTest::newRow("3 a week counts as 5") << 3 << "2026-03-09";
    QTest::newRow("5 a week") << 5 << "2026-03-09";
    QTest::newRow("6 a week") << 6 << "2026-03-07";
  }
  void weeklyRuleOfThePreviousCourse() {
    QFETCH(int, perWeek);
    QFETCH(QString, next);
    Plan plan;
    plan[0].include = true;
    plan[1].include = true;
    plan[0].startDate = Date(QStringLiteral("2026-03-02"));
    plan[0].numDays = 5; // its last day the Friday, as the last recompute left it
    plan[0].TxDaysPerWk = perWeek;
    plan[1].dayEnabled.fill(true);
    plan[1].numEnabledDays = 7;
    plan.Sequence();
    QCOMPARE(plan.Start(1), next);
    QCOMPARE(plan.Start(0), QStringLiteral("2026-03-02"));
  }

  // A course no day is open for stays where it is; the next course follows
  // it from there.
  void courseClosedEveryDayKeepsItsDates() {
    Plan plan;
    for (int i : {0, 1, 2})
      plan[i].include = true;
    plan.Set(0, QStringLiteral("2026-03-02"), 5);
    plan.Set(1, QStringLiteral("2026-01-05"), 5);
    plan.Set(2, QStringLiteral("2026-01-05"), 5);
    plan[1].dayEnabled.fill(false);
    plan[1].numEnabledDays = 0;
    plan.Sequence();
    QCOMPARE(plan.Start(1), QStringLiteral("2026-01-05"));
    QCOMPARE(plan.Start(2), QStringLiteral("2026-01-12"));
  }

  void nothingCountsNothingMoves() {
    Plan plan;
    plan[3].include = true;
    plan[3].simulation = true;
    const auto before = plan.courses;
    plan.Sequence();
    QVERIFY(plan.courses == before);
    // One course alone keeps its dates too.
    plan[5].include = true;
    const auto withOne = plan.courses;
    plan.Sequence();
    QVERIFY(plan.courses == withOne);
  }
};

QTEST_GUILESS_MAIN(TestPlanAutoSequence)
#include "test_plan_autosequence.moc"
