#include "testsupport.h"

#include "plan/calendarpart.h"
#include "plan/openplan.h"
#include "schedule/holidaylookup.h"
#include "state/globals.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Setter = std::function<void(CalendarPart &)>;
using Holds = std::function<bool(const CalendarState &)>;

} // namespace

Q_DECLARE_METATYPE(Setter)
Q_DECLARE_METATYPE(Holds)

class TestCalendarPart : public QObject {
  Q_OBJECT
  TestEnv mEnv;

private slots:
  void init() { ResetProgramState(); }

  // Each setter tells of a change once, and of a value set again never.
  void settersEmitOnChangeOnly_data() {
    QTest::addColumn<Setter>("set");
    QTest::addColumn<Holds>("holds");
    QTest::newRow("font") << Setter([](CalendarPart &p) {
      p.SetCalendarFont(u"Mono"_s);
    }) << Holds([](const CalendarState &settings) { return settings.gCalendarFontName == u"Mono"_s; });
    QTest::newRow("size") << Setter([](CalendarPart &p) { QVERIFY(p.SetCalendarFontSizeIndex(5)); })
                          << Holds([](const CalendarState &settings) { return settings.gCalendarFontSizeIndex == 5; });
    QTest::newRow("manual outlook") << Setter([](CalendarPart &p) { p.SetAutoOutlook(false); })
                                    << Holds([](const CalendarState &settings) { return !settings.gAuto2WeekOutlook; });
    QTest::newRow("outlook start") << Setter([](CalendarPart &p) {
      p.SetOutlookStartDate(QelDate::FromYMD(2026, 3, 2));
    }) << Holds([](const CalendarState &settings) {
      return settings.g2WeekOutlookStartDate == QelDate::FromYMD(2026, 3, 2).TotalSeconds();
    });
    QTest::newRow("hidden") << Setter([](CalendarPart &p) { p.NoteCalendarHidden(); })
                            << Holds([](const CalendarState &settings) { return settings.gCalendarChanged; });
  }
  void settersEmitOnChangeOnly() {
    QFETCH(Setter, set);
    QFETCH(Holds, holds);
    CalendarPart part;
    QSignalSpy changed(&part, &CalendarPart::changed);
    set(part);
    QVERIFY(holds(part.Value()));
    QCOMPARE(changed.count(), 1);
    set(part);
    QCOMPARE(changed.count(), 1);
  }

  void refusedAndEqualValuesEmitNothing() {
    CalendarPart part;
    QSignalSpy changed(&part, &CalendarPart::changed);
    QVERIFY(!part.SetCalendarFontSizeIndex(-1));
    QVERIFY(!part.SetCalendarFontSizeIndex(int(gFontSizes.size())));
    part.SetCalendarFont(u"System"_s);
    part.SetCalendarFont(QString()); // no name is the system font
    part.SetAutoOutlook(true);
    part.ClearCalendarChanged();
    part.Assign(part.Value());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(part.Value(), CalendarPart().Value());

    part.SetCalendarFont(u"Mono"_s);
    part.SetCalendarFont(QString());
    QCOMPARE(part.Value().gCalendarFontName, u"System"_s);
    QCOMPARE(changed.count(), 2);
  }

  void assignEmitsWhenTheGroupDiffers() {
    CalendarPart part;
    QSignalSpy changed(&part, &CalendarPart::changed);
    CalendarState other = part.Value();
    AddHolidayToList(2026, 7, 3, true, other.gUserHolidays);
    part.Assign(other);
    QCOMPARE(changed.count(), 1);
    QVERIFY(part.Value() == other);
    part.Assign(other);
    QCOMPARE(changed.count(), 1);
  }

  // Reset gives the start-up values again, silently: the outlook from today
  // at noon, both lists empty with their month names, the list named as read.
  void resetGivesTheStartUpValues() {
    CalendarPart part;
    QSignalSpy changed(&part, &CalendarPart::changed);
    const CalendarState start = part.Value();
    QCOMPARE(start.g2WeekOutlookStartDate, QelDate::Today().TotalSeconds());
    QVERIFY(start.gAuto2WeekOutlook);
    QCOMPARE(start.gHolidaysFileName, u"USA"_s);
    QCOMPARE(start.gHolidaysLoadedName, u"USA"_s);
    QCOMPARE(start.gCalendarFontName, u"System"_s);
    QCOMPARE(start.gCalendarFontSizeIndex, 0);
    QVERIFY(!start.gCalendarChanged);
    for (const HolidayClass *list : {&start.gHolidays, &start.gUserHolidays}) {
      QVERIFY(list->dateList.isEmpty());
      QCOMPARE(list->monthName[1], u"January"_s);
    }

    CalendarState other = start;
    other.gHolidaysFileName = u"none"_s;
    other.gCalendarFontSizeIndex = 3;
    AddHolidayToList(2026, 7, 3, true, other.gUserHolidays);
    part.Assign(other);
    part.SetAutoOutlook(false);
    changed.clear();
    part.Reset();
    QVERIFY(part.Value() == start);
    QCOMPARE(changed.count(), 0);
  }

  // The plan's own commands reach the part, and a fresh program has fresh
  // settings.
  void theOpenPlanOwnsTheSettings() {
    OpenPlan &plan = OpenPlan::Get();
    QSignalSpy changed(&plan.Calendar(), &CalendarPart::changed);
    plan.Calendar().SetOutlookStartDate(QelDate::FromYMD(2026, 5, 4));
    QCOMPARE(CalendarNow().g2WeekOutlookStartDate, QelDate::FromYMD(2026, 5, 4).TotalSeconds());
    QCOMPARE(changed.count(), 1);

    plan.SetSkipDay(QelDate::FromYMD(2026, 5, 5), true);
    QVERIFY(IsUserHoliday(5, 5, 2026, CalendarNow().gUserHolidays));
    QCOMPARE(changed.count(), 2);
    plan.ClearSkipDays();
    QVERIFY(CalendarNow().gUserHolidays.dateList.isEmpty());
    QCOMPARE(changed.count(), 3);

    plan.Calendar().SetCalendarFont(u"Mono"_s);
    ResetProgramState();
    QVERIFY(CalendarNow() == CalendarPart().Value());
  }
};

QTEST_GUILESS_MAIN(TestCalendarPart)
#include "test_calendarpart.moc"
