#include "guipdf.h"
#include "planbiologysetup.h"
#include "testsupport.h"
#include "windows/calendar/calendarengine.h"

#include "model/coursecolor.h"
#include "plan/openplan.h"
#include "plan/recompute.h"
#include "schedule/holiday.h"
#include "schedule/holidayfile.h"
#include "schedule/holidaylookup.h"
#include "schedule/scheduler.h"
#include "services/pageframe.h"
#include "services/printing.h"
#include "state/globals.h"
#include "widgets/canvas.h"
#include "widgets/graphics.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The four month canvases where the calendar window has them, driving the
// engine as the window does: a paint builds and draws its month, a press
// goes to the engine with the keyboard's modifiers of that moment, and the
// plan is recomputed and the months redrawn after it.
class MonthStrip : public QWidget {
public:
  CalendarEngine engine{OpenPlan::Get()};
  bool trCalendar = true;
  QList<CalendarEngine::DayClick> clicks;
  Canvas *months[CalendarEngine::kMonths] = {};
  static constexpr int kLefts[CalendarEngine::kMonths] = {20, 267, 514, 758};
  static constexpr int kTop = 61;

  MonthStrip() {
    setFixedSize(1003, 300);
    for (int k = 1; k <= CalendarEngine::kMonths; ++k) {
      Canvas *c = new Canvas(this);
      c->setObjectName(QStringLiteral("Calendar%1").arg(k));
      c->setGeometry(kLefts[k - 1], kTop, 225, 225);
      c->paint = [this, k](Graphics &g, const QRect &) { engine.PaintMonth(k, g, trCalendar); };
      c->mouseDown = [this, k](int x, int y) {
        const int course = trCalendar ? PlanNow().gCourseNum : OpenPlan::kESCCourse;
        clicks << engine.MouseDown(k, x, y, QGuiApplication::queryKeyboardModifiers(), course);
        OpenPlan::Get().RecomputeTotals();
        Redraw();
        return false;
      };
      months[k - 1] = c;
    }
  }
  void Show(int month, int year) {
    engine.month1 = month;
    engine.year1 = year;
    engine.ValidateMonths();
    show();
    QVERIFY(QTest::qWaitForWindowExposed(this));
    Redraw();
  }
  void Redraw() {
    for (Canvas *c : months)
      c->repaint();
  }
  // The strip as drawn; pixel (x, y) of canvas k is at Pixel(k, x, y).
  QImage Picture() { return grab().toImage().convertToFormat(QImage::Format_RGB32); }
  static QColor Pixel(const QImage &picture, int k, int x, int y) {
    return picture.pixelColor(kLefts[k - 1] + x, kTop + y);
  }
  void Click(int k, int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(months[k - 1], Qt::LeftButton, modifiers, QPoint(x, y));
  }
};

QelDate Date(const QString &iso) { return QelDate::FromQDate(QDate::fromString(iso, Qt::ISODate)); }
QString Iso(const QelDate &d) { return d.ToQDate().toString(Qt::ISODate); }

// Top-left corner, in its month, of the cell of a day.
QPoint CellCorner(int day, int month, int year) {
  const int place = FirstColumnOfMonth(month, year) + day - 1;
  return {32 * (place % 7), 32 + 32 * (place / 7)};
}

void NationalHoliday(const QString &iso, int closed, const QString &name = QStringLiteral("Holiday")) {
  const QDate d = QDate::fromString(iso, Qt::ISODate);
  MyDateClass e;
  e.schedule = 0;
  e.year = d.year();
  e.month = d.month();
  e.day = d.day();
  e.enabled = closed;
  e.name = name;
  ChangeCalendar([&](CalendarState &settings) { settings.gHolidays.dateList << e; });
}

// Course i included, starting on that day with that many fractions, laid
// out.
void SetCourse(int i, const QString &start, int fractions, const QString &name = QString()) {
  EditPlan([&](PlanState &p) {
    RegimenClass &c = p.gCourse[i];
    c.include = true;
    c.startDate = Date(start);
    c.numFractions = fractions;
    if (!name.isEmpty())
      c.name = name;
    c.numDays = CalcNumDays(c, OpenPlan::Get().Calendar().Holidays());
  });
}

QStringList SkipDays() {
  QStringList out;
  for (const MyDateClass &e : CalendarNow().gUserHolidays.dateList)
    out << QDate(e.year, e.month, e.day).toString(Qt::ISODate);
  return out;
}

// The calendar document as the calendar window registers it.
class CalendarDocument : public PrintableDocument {
public:
  bool trCalendar = true;
  void DrawPage(Graphics *g, const PageFrame &frame, int, int) override {
    DrawCalendarPage(OpenPlan::Get(), g, frame, trCalendar);
  }
};

QImage RenderPage(bool trCalendar, QSize size = QSize()) {
  if (size.isEmpty())
    size = QSize(PageWidth(), PageHeight());
  QImage page(size, QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  Graphics g(&painter, page.width(), page.height());
  DrawCalendarPage(OpenPlan::Get(), &g, PageFrameAt(0, 0, page.width(), page.height()), trCalendar);
  return page;
}

// The frame of a page of that size, or of the page setup's.
PageFrame FrameOf(QSize size = QSize()) {
  if (size.isEmpty())
    size = QSize(PageWidth(), PageHeight());
  return PageFrameAt(0, 0, size.width(), size.height());
}

// The y at which the page's content starts: below the shared header.
int PageContentTop(QSize size = QSize()) {
  if (size.isEmpty())
    size = QSize(PageWidth(), PageHeight());
  QImage scratch(size, QImage::Format_RGB32);
  QPainter painter(&scratch);
  Graphics g(&painter, scratch.width(), scratch.height());
  const PageFrame frame = FrameOf(size);
  return DrawPageHeader(OpenPlan::Get(), &g, frame.leftMargin, frame.topMargin, frame.ContentWidth());
}

QStringList LegendLines(const QString &pageText) {
  static const QRegularExpression line(QStringLiteral(R"(\d+\. [^,\n]+, \d+ fractions in \d+ days\.)"));
  QStringList out;
  for (auto it = line.globalMatch(pageText); it.hasNext();)
    out << it.next().captured(0);
  return out;
}

} // namespace

class TestCalendarEngine : public QObject {
  Q_OBJECT

  std::unique_ptr<TestEnv> env;
  std::unique_ptr<MonthStrip> strip;
  CalendarDocument document;

private slots:
  void initTestCase() {
    QString missing;
    QVERIFY2(PdfPrintout::ToolsInstalled(&missing), qPrintable(missing));
  }

  void init() {
    env = std::make_unique<TestEnv>();
    ResetProgramState();
    ChangeCalendar([&](CalendarState &settings) { settings.gHolidays.Init(); });
    ChangeCalendar([&](CalendarState &settings) { settings.gHolidaysFileName = QStringLiteral("none"); });
    EditPlan([](PlanState &p) {
      for (int i = 0; i < kNumCourses; ++i)
        p.gCourse[i].include = false;
      p.gCourseNum = 0;
    });
    strip = std::make_unique<MonthStrip>();
  }
  void cleanup() {
    strip.reset();
    UnregisterDocument(kDocCalendar);
    env.reset();
  }

  // The first of a month lies in the column of its weekday: its cell is
  // drawn there, and the place before it is left to the background.
  void firstDayOfTheMonthByPixel_data() {
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("column");
    QTest::newRow("January 1899") << 1 << 1899 << 0;
    QTest::newRow("March 1900, after a February of 28") << 3 << 1900 << 4;
    QTest::newRow("March 2000, after a February of 29") << 3 << 2000 << 3;
    QTest::newRow("March 2024") << 3 << 2024 << 5;
    QTest::newRow("March 2025, a Saturday") << 3 << 2025 << 6;
    QTest::newRow("September 2099") << 9 << 2099 << 2;
  }
  void firstDayOfTheMonthByPixel() {
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(int, column);
    strip->Show(month, year);
    const QImage picture = strip->Picture();
    const QColor background = picture.pixelColor(5, 5);
    const QColor weekday = (column == 0 || column == 6) ? gMediumGrayC : gLightGrayC;
    QCOMPARE(MonthStrip::Pixel(picture, 1, 32 * column + 24, 56), weekday);
    if (column > 0)
      QCOMPARE(MonthStrip::Pixel(picture, 1, 32 * column - 8, 56), background);
    QCOMPARE(strip->engine.MonthOf(1), month);
    QCOMPARE(strip->engine.YearOf(1), year);
  }

  // A day's fill by the number of courses treated on it, read off the drawn
  // cell: one colour whole, two split along the rising diagonal, three in
  // bands, four in quadrants, five in bands again, with light grey
  // separators between two to four.
  void cellFillByPixel_data() {
    QTest::addColumn<int>("courses");
    // Pixel offsets in the cell of Wednesday, 4 March 2026 and the course
    // whose colour each must show (-1: the weekday grey, -2: a separator).
    QTest::addColumn<QList<QPoint>>("points");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("none") << 0 << QList<QPoint>{{20, 20}} << QList<int>{-1};
    QTest::newRow("one") << 1 << QList<QPoint>{{20, 20}, {28, 4}, {4, 28}} << QList<int>{0, 0, 0};
    QTest::newRow("two") << 2 << QList<QPoint>{{20, 4}, {4, 20}, {28, 28}, {20, 20}} << QList<int>{0, 0, 1, 1};
    QTest::newRow("three") << 3 << QList<QPoint>{{25, 5}, {25, 11}, {25, 16}, {25, 23}, {25, 28}}
                           << QList<int>{0, -2, 1, -2, 2};
    QTest::newRow("four") << 4 << QList<QPoint>{{12, 5}, {24, 8}, {8, 24}, {24, 24}, {16, 26}, {26, 16}}
                          << QList<int>{0, 1, 2, 3, -2, -2};
    QTest::newRow("five") << 5 << QList<QPoint>{{25, 3}, {25, 10}, {25, 17}, {25, 23}, {25, 30}}
                          << QList<int>{0, 1, 2, 3, 4};
  }
  void cellFillByPixel() {
    QFETCH(int, courses);
    QFETCH(QList<QPoint>, points);
    QFETCH(QList<int>, expected);
    for (int i = 0; i < courses; ++i)
      SetCourse(i, QStringLiteral("2026-03-04"), 1);
    strip->Show(3, 2026);
    const QImage picture = strip->Picture();
    const QPoint corner = CellCorner(4, 3, 2026);
    for (qsizetype i = 0; i < points.size(); ++i) {
      const QPoint at = corner + points[i];
      // Untreated Wednesday and the separators are both light grey.
      const QColor want = expected[i] < 0 ? gLightGrayC : PlanNow().gCourse[expected[i]].bColor;
      QVERIFY2(MonthStrip::Pixel(picture, 1, at.x(), at.y()) == want,
               qPrintable(QStringLiteral("point %1,%2: %3 instead of %4")
                              .arg(points[i].x())
                              .arg(points[i].y())
                              .arg(MonthStrip::Pixel(picture, 1, at.x(), at.y()).name(), want.name())));
    }
    // The frame, shared with the neighbours.
    QCOMPARE(MonthStrip::Pixel(picture, 1, corner.x(), corner.y() + 20), gDarkGrayC);
    QCOMPARE(MonthStrip::Pixel(picture, 1, corner.x() + 32, corner.y() + 20), gDarkGrayC);
  }

  // Marks drawn over the fill: the clicked start framed dark red, a skip
  // day crossed out, today framed in bright blue.
  void dayMarksByPixel() {
    SetCourse(0, QStringLiteral("2026-03-02"), 10);
    strip->Show(3, 2026);
    const QPoint day11 = CellCorner(11, 3, 2026);
    strip->Click(1, day11.x() + 16, day11.y() + 16);
    QImage picture = strip->Picture();
    QCOMPARE(MonthStrip::Pixel(picture, 1, day11.x() + 1, day11.y() + 20), gDarkRedC);
    QCOMPARE(MonthStrip::Pixel(picture, 1, day11.x() + 20, day11.y() + 20), PlanNow().gCourse[0].bColor);

    const QPoint day12 = CellCorner(12, 3, 2026);
    strip->Click(1, day12.x() + 16, day12.y() + 26, Qt::ShiftModifier);
    picture = strip->Picture();
    QCOMPARE(MonthStrip::Pixel(picture, 1, day12.x() + 20, day12.y() + 20), gDarkRedC);
    QCOMPARE(MonthStrip::Pixel(picture, 1, day12.x() + 6, day12.y() + 20), gLightGrayC); // no longer treated
    strip->Click(1, day12.x() + 16, day12.y() + 26, Qt::ShiftModifier);
    picture = strip->Picture();
    QCOMPARE(MonthStrip::Pixel(picture, 1, day12.x() + 20, day12.y() + 20), PlanNow().gCourse[0].bColor);

    const QelDate today = QelDate::Today();
    strip->engine.ShowCurrentMonth();
    strip->Redraw();
    picture = strip->Picture();
    const QPoint now = CellCorner(today.Day(), today.Month(), today.Year());
    QCOMPARE(MonthStrip::Pixel(picture, 1, now.x() + 1, now.y() + 20), gBrightBlueC);
  }

  // A press on a day acts by the modifiers held: Shift marks or clears a
  // skip day (also with Command), Command (Ctrl here) sets the outlook's
  // start, a plain press moves the active course's start to that day or the
  // first day after it the course can be treated on.
  void dayClicks_data() {
    QTest::addColumn<int>("canvas");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("skipDays");
    QTest::addColumn<QString>("outlook");
    using D = CalendarEngine::DayClick;
    const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    const QString unchanged = QStringLiteral("2026-03-02");
    // March 2026 starts on a Sunday; April 2026 on a Wednesday.
    QTest::newRow("plain on a Wednesday")
        << 1 << QPoint(110, 80) << none << int(D::CourseStartSet) << "2026-03-11" << QStringList() << "";
    QTest::newRow("plain on a Saturday") << 1 << QPoint(208, 80) << none << int(D::CourseStartSet) << "2026-03-16"
                                         << QStringList() << "";
    QTest::newRow("plain on a closed holiday")
        << 1 << QPoint(80, 112) << none << int(D::CourseStartSet) << "2026-03-18" << QStringList() << "";
    QTest::newRow("plain on an open holiday")
        << 1 << QPoint(112, 112) << none << int(D::CourseStartSet) << "2026-03-18" << QStringList() << "";
    QTest::newRow("plain on the line two days share")
        << 1 << QPoint(128, 80) << none << int(D::CourseStartSet) << "2026-03-11" << QStringList() << "";
    QTest::newRow("plain on the line below a day")
        << 1 << QPoint(110, 96) << none << int(D::CourseStartSet) << "2026-03-11" << QStringList() << "";
    QTest::newRow("plain in the second month")
        << 2 << QPoint(80, 80) << none << int(D::CourseStartSet) << "2026-04-07" << QStringList() << "";
    QTest::newRow("shift") << 1 << QPoint(110, 80) << shift << int(D::SkipDayToggled) << unchanged
                           << QStringList{u"2026-03-11"_s} << "";
    QTest::newRow("command") << 1 << QPoint(110, 80) << ctrl << int(D::OutlookStartSet) << unchanged << QStringList()
                             << "2026-03-11";
    QTest::newRow("shift and command") << 1 << QPoint(110, 80) << (shift | ctrl) << int(D::SkipDayToggled) << unchanged
                                       << QStringList{u"2026-03-11"_s} << "";
    QTest::newRow("title band") << 1 << QPoint(110, 10) << none << int(D::None) << unchanged << QStringList() << "";
    QTest::newRow("weekday initials") << 1 << QPoint(110, 31) << none << int(D::None) << unchanged << QStringList()
                                      << "";
    QTest::newRow("left edge") << 1 << QPoint(0, 80) << none << int(D::None) << unchanged << QStringList() << "";
    QTest::newRow("blank place after the 31st")
        << 1 << QPoint(112, 176) << none << int(D::None) << unchanged << QStringList() << "";
  }
  void dayClicks() {
    QFETCH(int, canvas);
    QFETCH(QPoint, at);
    QFETCH(int, modifiers);
    QFETCH(int, result);
    QFETCH(QString, start);
    QFETCH(QStringList, skipDays);
    QFETCH(QString, outlook);
    NationalHoliday(QStringLiteral("2026-03-17"), 1);
    NationalHoliday(QStringLiteral("2026-03-18"), 2);
    SetCourse(0, QStringLiteral("2026-03-02"), 10);
    SetCourse(1, QStringLiteral("2026-02-02"), 10);
    EditPlan([](PlanState &p) { p.gCourseNum = 0; });
    const double outlookBefore = CalendarNow().g2WeekOutlookStartDate;
    strip->Show(3, 2026);

    strip->Click(canvas, at.x(), at.y(), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(strip->clicks.size(), 1);
    QCOMPARE(int(strip->clicks[0]), result);
    QCOMPARE(Iso(PlanNow().gCourse[0].startDate), start);
    QCOMPARE(PlanNow().gCourse[0].startDate.Hour(), 12);
    QCOMPARE(Iso(QelDate::FromSeconds(PlanNow().gCourse[0].fractionDate[1])), start); // laid out again from there
    QCOMPARE(Iso(PlanNow().gCourse[1].startDate), QStringLiteral("2026-02-02"));      // only the active course moves
    QCOMPARE(SkipDays(), skipDays);
    if (outlook.isEmpty())
      QCOMPARE(CalendarNow().g2WeekOutlookStartDate, outlookBefore);
    else
      QCOMPARE(CalendarNow().g2WeekOutlookStartDate, Date(outlook).TotalSeconds());
    QVERIFY(!strip->engine.clickedDayValid);
  }

  void shiftClickTogglesASkipDay() {
    SetCourse(0, QStringLiteral("2026-03-02"), 10);
    ChangeCalendar([&](CalendarState &settings) {
      AddHolidayToList(0, 3, 13, true, settings.gUserHolidays);
    }); // every year: no dated entry to remove
    strip->Show(3, 2026);
    strip->Click(1, 110, 80, Qt::ShiftModifier);
    QCOMPARE(CalendarNow().gUserHolidays.dateList.size(), 2);
    QCOMPARE(SkipDays().last(), QStringLiteral("2026-03-11"));
    // The skip day pushes the course on: its fractions now end a day later.
    QCOMPARE(Iso(PlanNow().gCourse[0].startDate.AddDays(PlanNow().gCourse[0].numDays - 1)),
             QStringLiteral("2026-03-17"));
    strip->Click(1, 110, 80, Qt::ShiftModifier);
    QCOMPARE(CalendarNow().gUserHolidays.dateList.size(), 1);
    QCOMPARE(Iso(PlanNow().gCourse[0].startDate.AddDays(PlanNow().gCourse[0].numDays - 1)),
             QStringLiteral("2026-03-16"));
    // A skip day of every year is crossed out, and a Shift-click on it takes
    // it away too.
    const QPoint day13 = CellCorner(13, 3, 2026);
    QCOMPARE(MonthStrip::Pixel(strip->Picture(), 1, day13.x() + 20, day13.y() + 20), gDarkRedC);
    strip->Click(1, day13.x() + 16, day13.y() + 16, Qt::ShiftModifier);
    QCOMPARE(CalendarNow().gUserHolidays.dateList.size(), 0);
    QCOMPARE(MonthStrip::Pixel(strip->Picture(), 1, day13.x() + 20, day13.y() + 20), PlanNow().gCourse[0].bColor);
  }

  // In ESC mode a plain press moves the equivalent course, never a plan
  // course, and the months show that course alone.
  void escModeMovesTheEquivalentCourse() {
    SetCourse(0, QStringLiteral("2026-03-02"), 10);
    RegimenClass esc = OpenPlan::Get().ESC().Course();
    esc.autoStart = false;
    esc.startDate = Date(QStringLiteral("2026-03-02"));
    esc.numFractions = 3;
    EditESCState([&](ESCState &state) { state.gAlt = esc; });
    strip->trCalendar = false;
    strip->Show(3, 2026);
    strip->Click(1, 110, 80);
    QCOMPARE(Iso(OpenPlan::Get().ESC().Course().startDate), QStringLiteral("2026-03-11"));
    QCOMPARE(Iso(PlanNow().gCourse[0].startDate), QStringLiteral("2026-03-02"));
    esc = OpenPlan::Get().ESC().Course();
    CalcNumDays(esc, OpenPlan::Get().Calendar().Holidays());
    EditESCState([&](ESCState &state) { state.gAlt = esc; });
    strip->Redraw();
    const QImage picture = strip->Picture();
    const QPoint day2 = CellCorner(2, 3, 2026), day12 = CellCorner(12, 3, 2026);
    QCOMPARE(MonthStrip::Pixel(picture, 1, day2.x() + 20, day2.y() + 20), gLightGrayC);
    QCOMPARE(MonthStrip::Pixel(picture, 1, day12.x() + 20, day12.y() + 20), OpenPlan::Get().ESC().Course().bColor);
  }

  // The months stay within the years a grid is built for; the year field's
  // years are held to 1904..2040.
  void navigationLimits() {
    CalendarEngine &e = strip->engine;
    strip->Show(11, 2099);
    QCOMPARE(e.MonthOf(1), 9); // four months from November would pass 2099
    e.MonthFwd();
    QCOMPARE((QList<int>{e.MonthOf(1), e.YearOf(1), e.MonthOf(4), e.YearOf(4)}), (QList<int>{9, 2099, 12, 2099}));
    // The last month is drawn from cells built for it: the 31st of December
    // 2099 is a Thursday, place 32.
    strip->Redraw();
    QCOMPARE(MonthStrip::Pixel(strip->Picture(), 4, 4 * 32 + 24, 32 + 4 * 32 + 24), gLightGrayC);

    e.month1 = 2;
    e.year1 = 1899;
    e.ValidateMonths();
    e.MonthBack();
    QCOMPARE((QList<int>{e.MonthOf(1), e.YearOf(1)}), (QList<int>{1, 1899}));
    e.MonthBack();
    QCOMPARE((QList<int>{e.MonthOf(1), e.YearOf(1)}), (QList<int>{1, 1899}));

    e.month1 = 12;
    e.year1 = 2040;
    e.ValidateMonths();
    e.MonthFwd();
    QCOMPARE((QList<int>{e.MonthOf(1), e.YearOf(1), e.MonthOf(4), e.YearOf(4)}), (QList<int>{1, 2041, 4, 2041}));
    e.SetYear(e.YearOf(1) + 1);
    QCOMPARE(e.year1, 2040);
    e.SetYear(1850);
    QCOMPARE((QList<int>{e.MonthOf(1), e.YearOf(1), e.YearOf(4)}), (QList<int>{1, 1904, 1904}));
    e.month1 = 11;
    e.SetYear(2040);
    QCOMPARE((QList<int>{e.MonthOf(3), e.YearOf(3), e.MonthOf(4), e.YearOf(4)}), (QList<int>{1, 2041, 2, 2041}));

    // "Fit to Patient" goes to the earliest start, held within the grid.
    SetCourse(0, QStringLiteral("2031-05-20"), 5);
    SetCourse(1, QStringLiteral("2030-11-02"), 5);
    EditPlan([](PlanState &p) { p.gCourse[2].startDate = Date(QStringLiteral("2020-01-06")); }); // not included
    e.FitToPatient();
    QCOMPARE((QList<int>{e.MonthOf(1), e.YearOf(1)}), (QList<int>{11, 2030}));
    EditPlan([](PlanState &p) { p.gCourse[1].startDate = Date(QStringLiteral("1850-01-06")); });
    e.FitToPatient();
    QCOMPARE((QList<int>{e.MonthOf(1), e.YearOf(1)}), (QList<int>{1, 1899}));
    e.ShowCurrentMonth();
    QCOMPARE((QList<int>{e.MonthOf(1), e.YearOf(1)}),
             (QList<int>{QDate::currentDate().month(), QDate::currentDate().year()}));
  }

  // Holiday lists: the names offered, a list chosen shows its holidays, and
  // Save Holidays through the dialog seam, cancelled and failing too.
  void holidayListsAndFiles() {
    QCOMPARE(CalendarEngine::HolidayListNames(), QStringList{QStringLiteral("none")});
    env->InstallShippedData(QStringLiteral("QelHolidays"));
    QCOMPARE(CalendarEngine::HolidayListNames(), (QStringList{u"none"_s, u"USA"_s}));
    ChangeCalendar([&](CalendarState &settings) { settings.gHolidaysFileName = QStringLiteral("USA"); });
    bool loaded = false;
    ChangeCalendar(
        [&](CalendarState &settings) { loaded = LoadHolidays(settings.gHolidays, settings.gHolidaysFileName); });
    QVERIFY(loaded);
    strip->Show(11, 2026);
    QCOMPARE(strip->engine.MonthHolidaysText(1), QStringLiteral("Veterans Day, Thanksgiving Day"));
    QCOMPARE(strip->engine.MonthHolidaysText(4), QStringLiteral("Washington's Birthday"));
    // Thanksgiving, a closed holiday: its number bold red.
    const QImage picture = strip->Picture();
    const QPoint day26 = CellCorner(26, 11, 2026);
    bool red = false;
    for (int y = 2; y < 16 && !red; ++y)
      for (int x = 2; x < 18 && !red; ++x)
        red = MonthStrip::Pixel(picture, 1, day26.x() + x, day26.y() + y) == gRedC;
    QVERIFY(red);

    env->ui.saveFileAnswers.push_back(env->AppPath(QStringLiteral("QelHolidays/Mine.txt")));
    QCOMPARE(CalendarEngine::SaveHolidaysFile(OpenPlan::Get(), strip.get(), QStringLiteral("MyCountry.txt")),
             HolidaySaveOutcome::Saved);
    QCOMPARE(env->ui.suggestedPaths, QStringList{env->AppPath(QStringLiteral("QelHolidays/MyCountry.txt"))});
    HolidayClass saved;
    QVERIFY(LoadHolidays(saved, QStringLiteral("Mine")));
    QCOMPARE(saved.dateList, CalendarNow().gHolidays.dateList);
    QCOMPARE(CalendarNow().gHolidaysFileName, QStringLiteral("USA"));

    QCOMPARE(CalendarEngine::SaveHolidaysFile(OpenPlan::Get(), strip.get(), QStringLiteral("MyCountry.txt")),
             HolidaySaveOutcome::Canceled);

    QDir().mkpath(env->AppPath(QStringLiteral("QelHolidays/Folder.txt")));
    env->ui.saveFileAnswers.push_back(env->AppPath(QStringLiteral("QelHolidays/Folder.txt")));
    QCOMPARE(CalendarEngine::SaveHolidaysFile(OpenPlan::Get(), strip.get(), QStringLiteral("MyCountry.txt")),
             HolidaySaveOutcome::Failed);
    QCOMPARE(env->ui.messages, QStringList{QStringLiteral("Folder.txt an IO exception occurred in SaveHolidays")});
  }

  // The printed calendar's legend, read back from the PDF: every included
  // course under its own number (simulations too), or the equivalent course
  // alone; the same in portrait and landscape.
  void printedLegend_data() {
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<bool>("trCalendar");
    QTest::addColumn<QStringList>("lines");
    const QStringList plan{u"1. Prostate, 30 fractions in 40 days."_s, u"3. Boost, 5 fractions in 5 days."_s,
                           u"4. Simulation, 1 fractions in 1 days."_s};
    const QStringList esc{u"1. Equivalent regimen, 12 fractions in 16 days."_s};
    QTest::newRow("portrait") << false << true << plan;
    QTest::newRow("landscape") << true << true << plan;
    QTest::newRow("ESC, portrait") << false << false << esc;
    QTest::newRow("ESC, landscape") << true << false << esc;
  }
  void printedLegend() {
    QFETCH(bool, landscape);
    QFETCH(bool, trCalendar);
    QFETCH(QStringList, lines);
    SetCourse(0, QStringLiteral("2026-03-02"), 30, QStringLiteral("Prostate"));
    SetCourse(1, QStringLiteral("2026-04-13"), 5, QStringLiteral("Pelvis"));
    EditPlan([](PlanState &p) { p.gCourse[1].include = false; });
    SetCourse(2, QStringLiteral("2026-04-13"), 5, QStringLiteral("Boost"));
    SetCourse(3, QStringLiteral("2026-02-23"), 1, QStringLiteral("Simulation"));
    EditPlan([](PlanState &p) { p.gCourse[3].simulation = true; });
    RegimenClass esc = OpenPlan::Get().ESC().Course();
    esc.name = QStringLiteral("Equivalent regimen");
    esc.numFractions = 12;
    esc.numDays = 16;
    EditESCState([&](ESCState &state) { state.gAlt = esc; });
    QCOMPARE(PlanNow().gCourse[0].numDays, 40);
    strip->Show(3, 2026);

    gPS = PlatformPageLayout();
    gPS.setOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    PdfPrintout pdf;
    pdf.Direct(Printer());
    document.trCalendar = trCalendar;
    RegisterDocument(kDocCalendar, [this] { return &document; });
    OpenPlan::Get().Plot().SetPreviewDocument(kDocCalendar);
    env->ui.printAnswers = {true};
    QVERIFY(DoPrint(OpenPlan::Get(), nullptr));
    const QStringList pages = pdf.Pages();
    QCOMPARE(pages.size(), 1);
    QCOMPARE(LegendLines(pages[0]), lines);
    QVERIFY2(pages[0].contains(QStringLiteral("March 2026")) && pages[0].contains(QStringLiteral("June 2026")),
             qPrintable(pages[0]));

    // Where the legend lies: beside the four months on a page wider than
    // tall, under them otherwise; its first square in the first course's
    // colour (white for the equivalent course).
    const QImage page = RenderPage(trCalendar);
    QCOMPARE(page.width() > page.height(), landscape);
    const int top = PageContentTop();
    const int left = FrameOf().leftMargin;
    const QPoint legend = landscape ? QPoint(left + 480, top) : QPoint(left, top + 480);
    const QColor square = trCalendar ? gCourseColor[0] : gWhiteC;
    QCOMPARE(page.pixelColor(legend + QPoint(2, 1)), gBlackC); // the square's frame
    QCOMPARE(page.pixelColor(legend + QPoint(6, 5)), square);
    // Nothing of the legend on the other side.
    const QPoint other = landscape ? QPoint(left, top + 480) : QPoint(left + 480, top);
    QCOMPARE(page.pixelColor(other + QPoint(2, 1)), gWhiteC);
  }

  // A square page counts as portrait: the legend goes under the months.
  void squarePageHasTheLegendBelow() {
    SetCourse(0, QStringLiteral("2026-03-02"), 30, QStringLiteral("Prostate"));
    strip->Show(3, 2026);
    const QImage page = RenderPage(true, QSize(700, 700));
    const int top = PageContentTop(QSize(700, 700));
    const int left = FrameOf(QSize(700, 700)).leftMargin;
    QCOMPARE(page.pixelColor(left + 6, top + 485), gCourseColor[0]);
    QCOMPARE(page.pixelColor(left + 486, top + 5), gWhiteC);
  }

  // A holiday line too long for its place ends in its band: the months
  // below are drawn exactly as without it.
  void longHolidayLineIsClipped() {
    strip->Show(3, 2026);
    gPS = PlatformPageLayout();
    const QImage plain = RenderPage(true);
    for (int day = 2; day <= 27; ++day)
      NationalHoliday(QStringLiteral("2026-03-%1").arg(day, 2, 10, QLatin1Char('0')), 2,
                      QStringLiteral("A remarkably long holiday name %1").arg(day));
    QVERIFY(strip->engine.MonthHolidaysText(1).size() > 400);
    const QImage crowded = RenderPage(true);
    const int top = PageContentTop();
    const QRect below(0, top + 240, plain.width(), plain.height() - top - 240 - 60);
    QCOMPARE(crowded.copy(below), plain.copy(below));
    // The line itself is drawn, within its 15 units.
    const QRect band(FrameOf().leftMargin, top + 225, 225, 15);
    QVERIFY(crowded.copy(band) != plain.copy(band));
  }
};

QTEST_MAIN(TestCalendarEngine)
#include "test_calendarengine.moc"
