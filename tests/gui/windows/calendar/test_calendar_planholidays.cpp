#include "app/app.h"
#include "guiplanning.h"
#include "planbiologysetup.h"
#include "testsupport.h"
#include "windows/calendar/calendarwndw.h"
#include "windows/planning/qelwndw.h"

#include "plan/planfile.h"
#include "schedule/holiday.h"
#include "schedule/holidaylookup.h"
#include "state/globals.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QtTest>

#include <memory>

namespace {

// A list of the test's own, with one closed day.
const QByteArray kIsland = "Qel Holidays\r2026\t3\t4\t0\t1\tIsland Day\tthe island's own\r";
const QString kIslandMissing = QStringLiteral("WARNING: The file Island in the QelHolidays folder could not be found.");

QString Iso(double seconds) { return QelDate::FromSeconds(seconds).ToQDate().toString(Qt::ISODate); }

} // namespace

// A plan's national holiday list comes into force when the plan is made
// new or opened, whether or not the calendar window is open: its dates are
// laid out around it at once.
class TestCalendarPlanHolidays : public QObject {
  Q_OBJECT

  std::unique_ptr<PlanningWindowFixture> mFixture;
  QelApp *mApp = nullptr;

  TestEnv &Env() { return mFixture->env; }

  // Chooses an item of the planning window's own menu bar.
  static void Choose(QelWndw &w, const char *item) {
    QAction *action = w.findChild<QAction *>(QString::fromLatin1(item));
    QVERIFY2(action, item);
    action->trigger();
  }

  // A plan that names the island's list, with a course starting the day
  // before its closed day, saved in the patients folder.
  QString WriteIslandPlan() {
    ChangeCalendar([&](CalendarState &settings) { settings.gHolidaysFileName = QStringLiteral("Island"); });
    EditPlan([](PlanState &p) {
      RegimenClass &c = p.gCourse[0];
      c.include = true;
      c.type = RegimenClass::kEBRT;
      c.numFractions = 5;
      c.startDate = QelDate::FromYMD(2026, 3, 3);
    });
    const QString path = mFixture->Patients(QStringLiteral("Island.qel"));
    if (!WritePlan(path))
      qWarning("the plan could not be written");
    GiveUpSetUpChanges(Env().ui);
    return path;
  }

private slots:
  void initTestCase() {
    mFixture = std::make_unique<PlanningWindowFixture>();
    mApp = new QelApp;
  }
  void cleanupTestCase() {
    ClosePlanningWindows();
    delete mApp;
    mFixture.reset();
  }

  void newAndOpenBringTheirListIn() {
    QelWndw &w = mFixture->Fresh();
    Env().InstallShippedData(QStringLiteral("QelHolidays"));
    WriteBytes(Env().AppPath(QStringLiteral("QelHolidays/Island.txt")), kIsland);
    const QString plan = WriteIslandPlan();

    Choose(w, "FileNew");
    QCOMPARE(CalendarNow().gHolidaysFileName, QStringLiteral("USA"));
    QCOMPARE(CalendarNow().gHolidays.numDays, 117); // the shipped USA list: its rules and the observed days to 2099

    Env().ui.openFileAnswers.push_back(plan);
    Choose(w, "FileOpen");
    QCOMPARE(CalendarNow().gHolidaysFileName, QStringLiteral("Island"));
    QCOMPARE(GetHolidays(3, 2026, CalendarNow().gHolidays), QStringLiteral("Island Day"));
    // The course is laid out around the island's closed day.
    QCOMPARE(Iso(PlanNow().gCourse[0].fractionDate[1]), QStringLiteral("2026-03-03"));
    QCOMPARE(Iso(PlanNow().gCourse[0].fractionDate[2]), QStringLiteral("2026-03-05"));
    QVERIFY2(Env().ui.messages.isEmpty(), qPrintable(Env().ui.messages.join(QLatin1Char('\n'))));

    Choose(w, "FileNew");
    QCOMPARE(CalendarNow().gHolidaysFileName, QStringLiteral("USA"));
    QVERIFY(GetHolidays(3, 2026, CalendarNow().gHolidays).isEmpty());
  }

  // A plan whose list is no longer there keeps the name and says so once;
  // opening it again says nothing more, a plan that brings it in again
  // after another list does.
  void missingListIsKeptAndReportedOnce() {
    QelWndw &w = mFixture->Fresh();
    Env().InstallShippedData(QStringLiteral("QelHolidays"));
    QFile::remove(Env().AppPath(QStringLiteral("QelHolidays/Island.txt")));
    const QString plan = WriteIslandPlan();
    Choose(w, "FileNew");

    Env().ui.openFileAnswers.push_back(plan);
    Choose(w, "FileOpen");
    QCOMPARE(Env().ui.messages, QStringList{kIslandMissing});
    QCOMPARE(CalendarNow().gHolidaysFileName, QStringLiteral("Island"));
    QVERIFY(CalendarNow().gHolidays.dateList.isEmpty());
    QCOMPARE(Iso(PlanNow().gCourse[0].fractionDate[2]), QStringLiteral("2026-03-04"));

    Env().ui.openFileAnswers.push_back(plan);
    Choose(w, "FileOpen");
    QCOMPARE(Env().ui.messages.size(), 1);
    QCOMPARE(CalendarNow().gHolidaysFileName, QStringLiteral("Island"));

    Choose(w, "FileNew");
    Env().ui.openFileAnswers.push_back(plan);
    Choose(w, "FileOpen");
    QCOMPARE(Env().ui.messages, (QStringList{kIslandMissing, kIslandMissing}));
  }

  // With the calendar shown, its refreshes keep the plan's missing list too:
  // the popup shows the plan's name, not "none", and nothing more is said.
  void missingListSurvivesTheShownCalendar() {
    QelWndw &w = mFixture->Fresh();
    Env().InstallShippedData(QStringLiteral("QelHolidays"));
    QFile::remove(Env().AppPath(QStringLiteral("QelHolidays/Island.txt")));
    const QString plan = WriteIslandPlan();
    Choose(w, "FileNew");
    QTest::mouseClick(w.CalendarBtn(), Qt::LeftButton);
    CalendarWndw &calendar = CalendarWndw::instance();
    QVERIFY(calendar.isVisible());
    Env().ui.messages.clear();

    Env().ui.openFileAnswers.push_back(plan);
    Choose(w, "FileOpen");
    QCOMPARE(CalendarNow().gHolidaysFileName, QStringLiteral("Island"));
    QCOMPARE(calendar.HolidaysMenu()->currentText(), QStringLiteral("Island"));
    // A change of the plan refreshes the calendar again.
    QTest::mouseClick(calendar.BevelButton1(), Qt::LeftButton);
    QCOMPARE(CalendarNow().gHolidaysFileName, QStringLiteral("Island"));
    QCOMPARE(calendar.HolidaysMenu()->currentText(), QStringLiteral("Island"));
    QCOMPARE(Env().ui.messages, QStringList{kIslandMissing});
    calendar.close();
  }
};

QTEST_MAIN(TestCalendarPlanHolidays)
#include "test_calendar_planholidays.moc"
