#include "testsupport.h"

#include "model/regimen.h"
#include "platform/qeldate.h"
#include "schedule/calendarday.h"
#include "schedule/holiday.h"
#include "schedule/holidaylookup.h"
#include "schedule/monthgrid.h"
#include "schedule/scheduler.h"

#include <QtTest>

#include <array>
#include <vector>

namespace {

const MonthPalette kPalette{.frame = QColor(64, 64, 64),
                            .weekend = QColor(128, 128, 128),
                            .weekday = QColor(192, 192, 192),
                            .number = QColor(0, 0, 0),
                            .today = QColor(64, 64, 255)};

QColor CourseColor(int i) { return QColor(10 + 20 * i, 200 - 20 * i, 40 + 10 * i); }

QelDate Day(int year, int month, int day) { return QelDate::FromYMD(year, month, day); }

// A world of courses and holiday lists to build months from.
struct Plan {
  HolidayClass national;
  HolidayClass user;
  std::vector<RegimenClass> courses;
  QelDate today = Day(2031, 6, 15);

  Plan() {
    national.Init();
    user.Init();
  }

  // A Monday-to-Friday course of `fractions` from `start`, laid out.
  RegimenClass &Add(const QelDate &start, int fractions, bool include = true) {
    RegimenClass c;
    c.Init(int(courses.size() % kNumCourses), TreatmentWeek{});
    c.bColor = CourseColor(int(courses.size()));
    c.include = include;
    c.startDate = start;
    c.numFractions = fractions;
    courses.push_back(c);
    Relayout();
    return courses.back();
  }
  void Relayout() {
    for (RegimenClass &c : courses)
      c.numDays = CalcNumDays(c, {national, user});
  }

  MonthCellsInput Input(bool single = false) const {
    return MonthCellsInput{.courses = courses,
                           .singleCourse = single,
                           .lists = {national, user},
                           .defaults = TreatmentWeek{},
                           .today = today,
                           .palette = kPalette};
  }
};

using Cells = std::array<CalendarDayClass, kMonthCells>;

Cells Build(const Plan &plan, int month, int year, bool single = false) {
  Cells cells;
  for (int i = 0; i < kMonthCells; ++i)
    cells[i].Init(i);
  if (!BuildMonthCells(cells, month, year, plan.Input(single)))
    qWarning("month %d/%d not built", month, year);
  return cells;
}

// The cell holding the day of the month.
const CalendarDayClass &CellOf(const Cells &cells, int day) {
  for (const CalendarDayClass &c : cells)
    if (c.enabled && c.d.Day() == day)
      return c;
  qFatal("day %d is not in the month", day);
}

QList<QColor> Colours(const CalendarDayClass &c) {
  QList<QColor> out;
  for (int i = 0; i < c.cColorCount; ++i)
    out << c.cColor[i];
  return out;
}

} // namespace

class TestScheduleMonthGrid : public QObject {
  Q_OBJECT

private slots:
  void firstColumnOfTheMonth_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("column");
    QTest::newRow("January 1899, the first grid month") << 1899 << 1 << 0;
    QTest::newRow("January 1900, no leap year") << 1900 << 1 << 1;
    QTest::newRow("March 1900, after a short February") << 1900 << 3 << 4;
    QTest::newRow("February 2000, a leap century") << 2000 << 2 << 2;
    QTest::newRow("March 2000, after its 29th") << 2000 << 3 << 3;
    QTest::newRow("February 2024") << 2024 << 2 << 4;
    QTest::newRow("March 2024, a Friday") << 2024 << 3 << 5;
    QTest::newRow("March 2025, a Saturday") << 2025 << 3 << 6;
    QTest::newRow("December 2099, the last grid month") << 2099 << 12 << 2;
    QTest::newRow("December 1898, before the grid") << 1898 << 12 << -1;
    QTest::newRow("January 2100, after the grid") << 2100 << 1 << -1;
    QTest::newRow("month 13") << 2024 << 13 << -1;
  }
  void firstColumnOfTheMonth() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, column);
    QCOMPARE(FirstColumnOfMonth(month, year), column);
    QCOMPARE(IsGridMonth(month, year), column >= 0);
  }

  void monthLengths_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("leap");
    QTest::newRow("February 1900") << 1900 << 2 << 28 << false;
    QTest::newRow("February 2000") << 2000 << 2 << 29 << true;
    QTest::newRow("February 2023") << 2023 << 2 << 28 << false;
    QTest::newRow("February 2024") << 2024 << 2 << 29 << true;
    QTest::newRow("February 2100") << 2100 << 2 << 28 << false;
    QTest::newRow("April") << 2024 << 4 << 30 << true;
    QTest::newRow("December") << 2023 << 12 << 31 << false;
  }
  void monthLengths() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, days);
    QFETCH(bool, leap);
    QCOMPARE(DaysInMonth(month, year), days);
    QCOMPARE(IsLeapYr(year), leap);
  }

  // The grid of a month: its days on the 38 places from the column of the
  // 1st, cells 33 wide on a 32 pitch under the 32-unit header.
  void cellsOfAMonth_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("first"); // place of the 1st
    QTest::addColumn<int>("days");
    QTest::newRow("31 days from a Saturday: six rows") << 2025 << 3 << 6 << 31;
    QTest::newRow("leap February") << 2024 << 2 << 4 << 29;
    QTest::newRow("February 1900") << 1900 << 2 << 4 << 28;
    QTest::newRow("28 days from a Sunday: four rows") << 2026 << 2 << 0 << 28;
    QTest::newRow("January 1899") << 1899 << 1 << 0 << 31;
    QTest::newRow("December 2099") << 2099 << 12 << 2 << 31;
  }
  void cellsOfAMonth() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, first);
    QFETCH(int, days);
    Plan plan;
    const Cells cells = Build(plan, month, year);
    for (int j = 0; j < kMonthCells; ++j) {
      const CalendarDayClass &c = cells[j];
      const bool inMonth = j >= first && j < first + days;
      QVERIFY2(c.enabled == inMonth, qPrintable(QString::number(j)));
      if (j >= kGridDays)
        continue;
      QCOMPARE(c.weekDay, j % 7);
      QCOMPARE(c.week, j / 7);
      QCOMPARE(c.X, 32 * (j % 7));
      QCOMPARE(c.Y, 32 + 32 * (j / 7));
      QCOMPARE(c.width, 33);
      QCOMPARE(c.height, 33);
      QCOMPARE(c.fColor, kPalette.frame);
      if (inMonth) {
        QCOMPARE(c.d, Day(year, month, j - first + 1));
        QCOMPARE(c.d.Hour(), 12);
        QCOMPARE(c.d.DayOfWeek(), j % 7 + 1);
      }
    }
    // The last of the 38 places never holds a day.
    QVERIFY(!cells[37].enabled);
    QCOMPARE(kMonthSide, 225);
  }

  void monthsOutsideTheGridAreNotBuilt() {
    Plan plan;
    Cells cells = Build(plan, 3, 2024);
    const Cells before = cells;
    QVERIFY(!BuildMonthCells(cells, 12, 1898, plan.Input()));
    QVERIFY(!BuildMonthCells(cells, 1, 2100, plan.Input()));
    for (int i = 0; i < kMonthCells; ++i)
      QCOMPARE(cells[i].d, before[i].d);
  }

  // A place outside the month keeps the date its last build gave it; only
  // `enabled` tells it is no day of the month.
  void placesOutsideTheMonthKeepTheirDate() {
    Plan plan;
    Cells cells;
    // March 2026 starts on a Sunday: place 0 holds the 1st.
    QVERIFY(BuildMonthCells(cells, 3, 2026, plan.Input()));
    QVERIFY(cells[0].enabled);
    // May 2026 starts on a Friday: place 0 holds no day.
    QVERIFY(BuildMonthCells(cells, 5, 2026, plan.Input()));
    QVERIFY(!cells[0].enabled);
    QCOMPARE(cells[0].d, Day(2026, 3, 1));
    QCOMPARE(cells[0].cColorCount, 1);
    QCOMPARE(cells[0].cColor[0], kPalette.weekend);
    QCOMPARE(cells[1].cColor[0], kPalette.weekday);
  }

  // Which courses colour a day, in course order.
  void courseColoursOfADay() {
    Plan plan;
    const QelDate monday = Day(2026, 3, 2);
    for (int i = 0; i < 8; ++i)
      plan.Add(monday, 5);
    const QelDate tuesday = monday.AddDays(1);
    plan.courses[2].startDate = tuesday; // starts a day later: Monday shows seven others
    plan.courses[5].include = false;     // never colours
    plan.courses[6].simulation = true;   // colours all the same
    plan.courses[7].planComplete = true; // so does a completed course
    plan.Relayout();

    const Cells cells = Build(plan, 3, 2026);
    QCOMPARE(Colours(CellOf(cells, 2)), (QList<QColor>{CourseColor(0), CourseColor(1), CourseColor(3), CourseColor(4),
                                                       CourseColor(6), CourseColor(7)}));
    QCOMPARE(CellOf(cells, 2).cColorCount, 6);
    // The seventh entry and beyond keep the weekday colour.
    QCOMPARE(CellOf(cells, 2).cColor[6], kPalette.weekday);
    QCOMPARE(CellOf(cells, 9).cColorCount, 1); // Monday after: course 2's fifth fraction alone
    QCOMPARE(CellOf(cells, 9).cColor[0], CourseColor(2));
    // An untreated day has no course colour; its fill is the weekday colour.
    QCOMPARE(CellOf(cells, 7).cColorCount, 0);
    QCOMPARE(CellOf(cells, 7).bColor, kPalette.weekend);
    QCOMPARE(CellOf(cells, 10).cColorCount, 0);
    QCOMPARE(CellOf(cells, 10).bColor, kPalette.weekday);
  }

  void eightCoursesShowTheFirstSeven() {
    Plan plan;
    for (int i = 0; i < 8; ++i)
      plan.Add(Day(2026, 3, 2), 1);
    const Cells cells = Build(plan, 3, 2026);
    const CalendarDayClass &c = CellOf(cells, 2);
    QCOMPARE(c.cColorCount, 7);
    QList<QColor> first7;
    for (int i = 0; i < 7; ++i)
      first7 << CourseColor(i);
    QCOMPARE(Colours(c), first7);
    // The eighth lands in the entry that is never drawn.
    QCOMPARE(c.cColor[7], CourseColor(7));
  }

  void onlyTheFirst199FractionsAreColoured() {
    Plan plan;
    RegimenClass &c = plan.Add(Day(2026, 1, 1), 250);
    c.dayEnabled.fill(true);
    c.numEnabledDays = 7;
    c.TxDaysPerWk = 7;
    plan.Relayout();
    // Fraction 199 falls 198 days after the start: July 18th; the 200th on.
    QCOMPARE(QelDate::FromSeconds(plan.courses[0].fractionDate[199]), Day(2026, 7, 18));
    const Cells july = Build(plan, 7, 2026);
    QCOMPARE(CellOf(july, 18).cColorCount, 1);
    QCOMPARE(CellOf(july, 19).cColorCount, 0);
    QCOMPARE(CellOf(july, 31).cColorCount, 0);
  }

  // Fraction dates left from a layout for another start (a brachytherapy
  // course's, which the recompute does not lay out day by day) are not the
  // course's days: only those within its start and length are coloured.
  void datesOfAnEarlierLayoutAreNotShown() {
    Plan plan;
    RegimenClass &c = plan.Add(Day(2026, 3, 2), 5);
    c.startDate = Day(2026, 3, 16); // moved on, not laid out again
    c.numDays = 16;
    Cells cells = Build(plan, 3, 2026);
    for (int day = 1; day <= 31; ++day)
      QCOMPARE(CellOf(cells, day).cColorCount, 0);
    plan.Relayout();
    cells = Build(plan, 3, 2026);
    QCOMPARE(CellOf(cells, 16).cColorCount, 1);
    QCOMPARE(CellOf(cells, 20).cColorCount, 1);
    QCOMPARE(CellOf(cells, 2).cColorCount, 0);
  }

  void twiceADayColoursEachDayOnce() {
    Plan plan;
    RegimenClass &c = plan.Add(Day(2026, 3, 2), 10);
    c.BID = true;
    plan.Relayout();
    const Cells cells = Build(plan, 3, 2026);
    for (int day : {2, 3, 4, 5, 6}) {
      QCOMPARE(CellOf(cells, day).cColorCount, 1);
      QCOMPARE(CellOf(cells, day).cColor[0], CourseColor(0));
    }
    QCOMPARE(CellOf(cells, 9).cColorCount, 0);
  }

  // The equivalent course alone: every day counts one colour, its own on its
  // days and the weekday colour on the others; included or not.
  void singleCourseMode() {
    Plan plan;
    plan.Add(Day(2026, 3, 4), 3, false);
    const Cells cells = Build(plan, 3, 2026, true);
    for (int day = 1; day <= 31; ++day) {
      const CalendarDayClass &c = CellOf(cells, day);
      QCOMPARE(c.cColorCount, 1);
      const bool treated = day >= 4 && day <= 6;
      const QColor weekday = (c.weekDay == 0 || c.weekDay == 6) ? kPalette.weekend : kPalette.weekday;
      for (int i = 0; i < 8; ++i)
        QCOMPARE(c.cColor[i], treated ? CourseColor(0) : weekday);
    }
  }

  void holidaysSkipDaysAndToday() {
    Plan plan;
    MyDateClass closed;
    closed.schedule = 0;
    closed.month = 3;
    closed.day = 17;
    closed.enabled = 1;
    closed.name = QStringLiteral("Closed day");
    MyDateClass open = closed;
    open.day = 18;
    open.enabled = 2;
    MyDateClass weekend = closed;
    weekend.day = 21; // a Saturday
    plan.national.dateList << closed << open << weekend;
    AddHolidayToList(2026, 3, 19, true, plan.user);
    AddHolidayToList(0, 3, 20, true, plan.user); // every year
    plan.today = Day(2026, 3, 23);

    const Cells cells = Build(plan, 3, 2026);
    QCOMPARE(CellOf(cells, 17).holiday, 1);
    QCOMPARE(CellOf(cells, 18).holiday, 2);
    QCOMPARE(CellOf(cells, 21).holiday, 4);
    QCOMPARE(CellOf(cells, 22).holiday, 3);
    QCOMPARE(CellOf(cells, 16).holiday, 0);
    QVERIFY(CellOf(cells, 19).userHoliday);
    QVERIFY(CellOf(cells, 20).userHoliday);
    QVERIFY(!CellOf(cells, 16).userHoliday);
    QCOMPARE(CellOf(cells, 23).tColor, kPalette.today);
    QCOMPARE(CellOf(cells, 24).tColor, kPalette.number);
    // Today's month in another year is not today.
    QCOMPARE(CellOf(Build(plan, 3, 2027), 23).tColor, kPalette.number);
  }

  // A point belongs to the cell whose box holds it strictly: on a shared
  // line to the day on the left or above, and never to the header band, the
  // left edge or a place that holds no day.
  void hitTest_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("day"); // 0: none
    // March 2026: the 1st on a Sunday, the 31st on a Tuesday.
    QTest::newRow("inside the 1st") << 16 << 48 << 1;
    QTest::newRow("left edge") << 0 << 48 << 0;
    QTest::newRow("first column's right line") << 32 << 48 << 1;
    QTest::newRow("just right of it") << 33 << 48 << 2;
    QTest::newRow("header band") << 16 << 20 << 0;
    QTest::newRow("top line of row 0") << 16 << 32 << 0;
    QTest::newRow("just below it") << 16 << 33 << 1;
    QTest::newRow("line between rows 0 and 1") << 16 << 64 << 1;
    QTest::newRow("just below that line") << 16 << 65 << 8;
    QTest::newRow("corner shared by four days") << 64 << 64 << 2;
    QTest::newRow("Saturday's right line") << 224 << 48 << 7;
    QTest::newRow("beyond the month") << 225 << 48 << 0;
    QTest::newRow("the 31st") << 80 << 176 << 31;
    QTest::newRow("blank place after the 31st") << 112 << 176 << 0;
    QTest::newRow("last row's bottom line") << 80 << 192 << 31;
    QTest::newRow("below the grid") << 80 << 193 << 0;
  }
  void hitTest() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, day);
    Plan plan;
    const Cells cells = Build(plan, 3, 2026);
    const int hit = HitMonthCell(cells, x, y);
    if (day == 0) {
      QCOMPARE(hit, -1);
      return;
    }
    QVERIFY(hit >= 0);
    QCOMPARE(cells[hit].d, Day(2026, 3, day));
  }

  void shownMonthsStayInTheGrid_data() {
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("firstMonth");
    QTest::addColumn<int>("firstYear");
    QTest::newRow("inside") << 6 << 2026 << 6 << 2026;
    QTest::newRow("the first month") << 1 << 1899 << 1 << 1899;
    QTest::newRow("before it") << 12 << 1898 << 1 << 1899;
    QTest::newRow("far before it") << 3 << 1200 << 1 << 1899;
    QTest::newRow("four months to the last") << 9 << 2099 << 9 << 2099;
    QTest::newRow("three to the last") << 10 << 2099 << 9 << 2099;
    QTest::newRow("far after it") << 1 << 9999 << 9 << 2099;
    QTest::newRow("month 13 rolls into the year") << 13 << 2025 << 1 << 2026;
    QTest::newRow("month 0") << 0 << 2025 << 12 << 2024;
  }
  void shownMonthsStayInTheGrid() {
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(int, firstMonth);
    QFETCH(int, firstYear);
    const MonthYear first = ClampFirstShownMonth({month, year}, 4);
    QCOMPARE(first, (MonthYear{firstMonth, firstYear}));
    MonthYear last = first;
    for (int i = 0; i < 3; ++i)
      last = last.Next();
    QVERIFY(IsGridMonth(last.month, last.year));
    QVERIFY(IsGridMonth(first.month, first.year));
  }

  void monthSteps() {
    QCOMPARE((MonthYear{12, 2040}.Next()), (MonthYear{1, 2041}));
    QCOMPARE((MonthYear{1, 2041}.Previous()), (MonthYear{12, 2040}));
    QCOMPARE((MonthYear{6, 2026}.Next()), (MonthYear{7, 2026}));
  }
};

QTEST_GUILESS_MAIN(TestScheduleMonthGrid)
#include "test_schedule_monthgrid.moc"
