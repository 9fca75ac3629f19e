#include "testsupport.h"

#include "plan/plancalendar.h"
#include "schedule/holiday.h"
#include "schedule/holidayfile.h"
#include "schedule/holidaylookup.h"
#include "state/globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kWarnFrance = QStringLiteral("WARNING: The file France in the QelHolidays folder could not be found.");

} // namespace

class TestPlanCalendar : public QObject {
  Q_OBJECT

  std::unique_ptr<TestEnv> env;

  QString HolidayPath(const QString &name) const { return env->AppPath(QStringLiteral("QelHolidays/") + name); }

private slots:
  void init() {
    env = std::make_unique<TestEnv>();
    ResetProgramState();
  }
  void cleanup() { env.reset(); }

  // The lists to choose from: files only, no hidden ones, ".txt" cut, in
  // the order of their names.
  void listNamesFromTheFolder() {
    QCOMPARE(HolidayListNames(), QStringList{QStringLiteral("none")});
    for (const char *name : {"B.txt", "A.txt", ".Hidden.txt", "notes.rtf", ".txt"})
      WriteBytes(HolidayPath(QString::fromLatin1(name)), "Qel Holidays\r");
    QDir().mkpath(HolidayPath(QStringLiteral("Folder.txt")));
    QCOMPARE(HolidayListNames(), (QStringList{u"none"_s, u"A"_s, u"B"_s, u"notes.rtf"_s}));
  }

  // A new or opened plan brings its list into force; a list whose file is
  // missing keeps its name and says so once, when it comes in.
  void planListLoadsOrWarnsOnce() {
    // The list start-up read (and reported itself) is not reported again.
    QCOMPARE(CalendarNow().gHolidaysFileName, QStringLiteral("USA"));
    QVERIFY(!OpenPlan::Get().LoadHolidayList());
    QVERIFY(env->ui.messages.isEmpty());

    ChangeCalendar([&](CalendarState &settings) { settings.gHolidaysFileName = QStringLiteral("France"); });
    QVERIFY(!OpenPlan::Get().LoadHolidayList());
    QVERIFY(!OpenPlan::Get().LoadHolidayList());
    QCOMPARE(env->ui.messages, QStringList{kWarnFrance});
    QCOMPARE(CalendarNow().gHolidaysFileName, QStringLiteral("France"));
    QVERIFY(CalendarNow().gHolidays.dateList.isEmpty());

    env->InstallShippedData(QStringLiteral("QelHolidays"));
    ChangeCalendar([&](CalendarState &settings) { settings.gHolidaysFileName = QStringLiteral("USA"); });
    QVERIFY(OpenPlan::Get().LoadHolidayList());
    QCOMPARE(CalendarNow().gHolidays.numDays, 117); // the shipped USA list: its rules and the observed days to 2099
    QCOMPARE(GetHolidays(11, 2026, CalendarNow().gHolidays), QStringLiteral("Veterans Day, Thanksgiving Day"));

    // Its file gone, the same list read again empties it quietly.
    QFile::remove(HolidayPath(QStringLiteral("USA.txt")));
    QVERIFY(!OpenPlan::Get().LoadHolidayList());
    QVERIFY(CalendarNow().gHolidays.dateList.isEmpty());
    QCOMPARE(env->ui.messages.size(), 1);

    // A plan bringing the missing list in again is told again.
    ChangeCalendar([&](CalendarState &settings) { settings.gHolidaysFileName = QStringLiteral("France"); });
    QVERIFY(!OpenPlan::Get().LoadHolidayList());
    QCOMPARE(env->ui.messages, (QStringList{kWarnFrance, kWarnFrance}));

    ChangeCalendar([&](CalendarState &settings) { settings.gHolidaysFileName = QStringLiteral("none"); });
    QVERIFY(OpenPlan::Get().LoadHolidayList());
    QVERIFY(CalendarNow().gHolidays.dateList.isEmpty());
    QCOMPARE(env->ui.messages.size(), 2);
  }

  // Save Holidays: the dialog opens in QelHolidays (made when missing) on the
  // suggested name; the national list is written there.
  void saveHolidaysFile() {
    env->InstallShippedData(QStringLiteral("QelHolidays"));
    bool loaded = false;
    ChangeCalendar([&](CalendarState &settings) { loaded = LoadHolidays(settings.gHolidays, QStringLiteral("USA")); });
    QVERIFY(loaded);
    QDir(env->AppPath(QStringLiteral("QelHolidays"))).removeRecursively();
    env->ui.saveFileAnswers.push_back(HolidayPath(QStringLiteral("Mine.txt")));
    QCOMPARE(
        SaveHolidaysFileAs(CalendarNow().gHolidays, QStringLiteral("MyCountry.txt"), QStringLiteral("Text (*.txt)")),
        HolidaySaveOutcome::Saved);
    QCOMPARE(env->ui.suggestedPaths, QStringList{HolidayPath(QStringLiteral("MyCountry.txt"))});
    QCOMPARE(env->ui.fileDialogTitles, QStringList{QStringLiteral("Save a Qel holidays file")});
    QCOMPARE(env->ui.savePrompts, QStringList{QStringLiteral("Save as...")});
    HolidayClass back;
    QVERIFY(LoadHolidays(back, QStringLiteral("Mine")));
    QCOMPARE(back.dateList, CalendarNow().gHolidays.dateList);
    QVERIFY(env->ui.messages.isEmpty());
  }

  void saveHolidaysCancelledOrFailing() {
    ChangeCalendar([&](CalendarState &settings) { settings.gHolidays.Init(); });
    // Cancelled: nothing written.
    QCOMPARE(SaveHolidaysFileAs(CalendarNow().gHolidays, QStringLiteral("MyCountry.txt"), QString()),
             HolidaySaveOutcome::Canceled);
    QVERIFY(QFileInfo(env->AppPath(QStringLiteral("QelHolidays"))).isDir());
    QCOMPARE(QDir(env->AppPath(QStringLiteral("QelHolidays"))).entryList(QDir::Files), QStringList());
    QVERIFY(env->ui.messages.isEmpty());

    // A file that cannot be written (a folder stands in its place) is
    // reported, and the folder stays as it was.
    QDir().mkpath(HolidayPath(QStringLiteral("Taken.txt")));
    env->ui.saveFileAnswers.push_back(HolidayPath(QStringLiteral("Taken.txt")));
    QCOMPARE(SaveHolidaysFileAs(CalendarNow().gHolidays, QStringLiteral("MyCountry.txt"), QString()),
             HolidaySaveOutcome::Failed);
    QCOMPARE(env->ui.messages, QStringList{QStringLiteral("Taken.txt an IO exception occurred in SaveHolidays")});
    QVERIFY(QFileInfo(HolidayPath(QStringLiteral("Taken.txt"))).isDir());

    // A holidays folder that cannot be made: reported, no dialog.
    QDir(env->AppPath(QStringLiteral("QelHolidays"))).removeRecursively();
    WriteBytes(env->AppPath(QStringLiteral("QelHolidays")), "not a folder");
    env->ui.Clear();
    QCOMPARE(SaveHolidaysFileAs(CalendarNow().gHolidays, QStringLiteral("MyCountry.txt"), QString()),
             HolidaySaveOutcome::Failed);
    QCOMPARE(env->ui.messages.size(), 1);
    QVERIFY(env->ui.suggestedPaths.isEmpty());
  }

  // The plan's months are built from its courses in plan mode and from the
  // equivalent course alone otherwise.
  void planMonthInput() {
    const QelDate today = QelDate::FromYMD(2026, 3, 4);
    const MonthCellsInput plan = PlanMonthInput(true, OpenPlan::Get().CourseList(), OpenPlan::Get().ESC().Course(),
                                                today, OpenPlan::Get().Calendar().Holidays());
    QCOMPARE(plan.courses.size(), std::size_t(kNumCourses));
    QVERIFY(plan.courses.data() == &PlanNow().gCourse[0]);
    QVERIFY(!plan.singleCourse);
    QVERIFY(&plan.lists.national == &CalendarNow().gHolidays);
    QVERIFY(&plan.lists.user == &CalendarNow().gUserHolidays);
    QCOMPARE(plan.today, today);
    QCOMPARE(plan.palette.weekday, gLightGrayC);
    QCOMPARE(plan.palette.weekend, gMediumGrayC);
    const MonthCellsInput esc = PlanMonthInput(false, OpenPlan::Get().CourseList(), OpenPlan::Get().ESC().Course(),
                                               today, OpenPlan::Get().Calendar().Holidays());
    QCOMPARE(esc.courses.size(), std::size_t(1));
    QVERIFY(esc.courses.data() == &OpenPlan::Get().ESC().Course());
    QVERIFY(esc.singleCourse);
  }
};

QTEST_GUILESS_MAIN(TestPlanCalendar)
#include "test_plan_calendar.moc"
