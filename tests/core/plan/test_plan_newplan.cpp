#include "testsupport.h"

#include "model/regimen.h"
#include "plan/newplan.h"
#include "plan/openplan.h"
#include "plan/planfile.h"
#include "platform/qeldate.h"
#include "schedule/scheduler.h"
#include "state/globals.h"

#include <QtTest>

namespace {

// A plan that differs from a new one in every value New gives back.
void MakeBusyPlan() {
  gInclProlif = true;
  gGenericProlif = false;
  gFileName = QStringLiteral("old.qel");
  gPatient.name = QStringLiteral("Doe, Jane");
  gPatient.ID = QStringLiteral("12345");
  gPatient.site = QStringLiteral("Lung");
  gPatient.stage = QStringLiteral("T2");
  gPatient.misc = QStringLiteral("misc");
  gPatient.protocol = QStringLiteral("P1");
  gPatient.gender = QStringLiteral("F");
  gPatient.emailcc = QStringLiteral("cc@example.org");
  gPatient.revision = QStringLiteral("2");
  gPatient.emailOK = false;
  gDoctorName = QStringLiteral("Dr A");
  gResidentName = QStringLiteral("Dr B");
  gPlannerName = QStringLiteral("C");
  gPresetName = QStringLiteral("preset");
  ChangeCalendar([&](CalendarState &settings) { settings.gHolidaysFileName = QStringLiteral("none"); });
  MyDateClass dated;
  dated.schedule = 8;
  dated.year = 2030;
  dated.month = 5;
  dated.day = 6;
  ChangeCalendar([&](CalendarState &settings) { settings.gUserHolidays.dateList.prepend(dated); });
  ChangeCalendar(
      [&](CalendarState &settings) { settings.gUserHolidays.numDays = int(settings.gUserHolidays.dateList.size()); });
  ChangeCalendar([&](CalendarState &settings) { settings.gCalendarChanged = false; });
  gPlotAcute = gPlotLate = false;
  gPlotLowY = 5;
  gPlotHiY = 90;
  gPlotFirstX = 3;
  gPlotLastX = 70;
  gPlotLateFactor = 2;
  gPlotDivisions = 4;
  gPlotAutoY = gPlotAutoX = gPlotNTCPasBED = false;
  gModel = kModelTDF;
  gLQModeAcute = gLQModeLate = kLQModeLQL;
  gDTkAcute = 2;
  gDTkLate = 3;
  gGARatioAcute = 2;
  gGARatioLate = 1;
  gUse2ABAcute = gUse2ABLate = gUseTangentAcute = gUseTangentLate = false;
  gAcuteColor = QColor(1, 2, 3);
  gLate2Color = QColor(7, 8, 9);
  gMajorGridColor = QColor(10, 11, 12);
  gBEDColor[3] = QColor(4, 5, 6);
  gFontName = QStringLiteral("Other");
  gFontSizeIndex = 3;
  ChangeCalendar([&](CalendarState &settings) { settings.gAuto2WeekOutlook = false; });
  ChangeCalendar([&](CalendarState &settings) { settings.g2WeekOutlookStartDate = 0; });
  for (int i = 0; i < kNumCourses; ++i) {
    RegimenClass &c = gCourse[i];
    c.type = RegimenClass::kSBRT;
    c.totalDose = 1000 + 100 * i;
    c.numFractions = 5 + i;
    c.RxFrac = 333;
    c.include = i != 0;
    c.simulation = true;
    c.Alpha = 0.7;
    c.Thalf = 4;
    c.doseTxPct = 90;
    c.name = QStringLiteral("busy");
    c.startDate = QelDate::FromYMD(2020, 3, 3);
  }
  gAlt.name = QStringLiteral("alt");
  gAlt.targetBED = 50;
  gAlt.BID = true;
  gAlt.doseRate = 30;
  gAlt.time = 5;
  gAlt.matchTR = gAlt.autoStart = false;
  gAlt.type = RegimenClass::kHDR;
  gAlt.numFractions = 3;
}

// What New leaves alone, set to values no default has. The tissue of both
// effects is set: New gives back only the one shown.
void SetKeptState(bool acuteShown) {
  gPrefs.holidays = QStringLiteral("Canada");
  gCourseNum = 4;
  gAcuteEffects = acuteShown;
  gAcuteName = QStringLiteral("Skin");
  gABAcute = 7;
  gLateName = QStringLiteral("Cord");
  gABLate = 4;
  gDTAcute = 15;
  gDTLate = 5;
  gXData[1] = 99;
  gIsoEffectPlotData[2].enable = true;
  gPlotWidth = 640;
  gWhichPlot = 2;
  ChangeCalendar([&](CalendarState &settings) { settings.gCalendarFontName = QStringLiteral("Mono"); });
  OpenPlan::Get().TakeFileParts({.calendar = CalendarNow(), .TDF = 12});
  MyDateClass yearly;
  yearly.schedule = 0;
  yearly.month = 7;
  yearly.day = 4;
  ChangeCalendar([&](CalendarState &settings) { settings.gUserHolidays.dateList = {yearly}; });
  ChangeCalendar([&](CalendarState &settings) { settings.gUserHolidays.numDays = 1; });
}

} // namespace

class TestPlanNewPlan : public QObject {
  Q_OBJECT
private:
  TestEnv *mEnv = nullptr;

private slots:
  void initTestCase() { mEnv = new TestEnv; }
  void cleanupTestCase() { delete mEnv; }

  // New leaves the same plan whatever plan it replaces: every value it
  // gives back is given back, and what it keeps is kept.
  void newFromAnyPlan_data() {
    QTest::addColumn<bool>("acuteShown");
    QTest::newRow("acute shown") << true;
    QTest::newRow("late shown") << false;
  }
  void newFromAnyPlan() {
    QFETCH(bool, acuteShown);
    ResetProgramState();
    SetKeptState(acuteShown);
    ChangeCalendar([](CalendarState &settings) { ResetOpenPlanForNew(settings); });
    const QByteArray fromFresh = PlanFileImage();

    ResetProgramState();
    SetKeptState(acuteShown);
    MakeBusyPlan();
    ChangeCalendar([](CalendarState &settings) { ResetOpenPlanForNew(settings); });
    QCOMPARE(PlanFileImage(), fromFresh);
    QCOMPARE(gFileName, QString());
    QVERIFY(CalendarNow().gCalendarChanged);

    QCOMPARE(gCourseNum, 4);
    QCOMPARE(gAcuteEffects, acuteShown);
    QCOMPARE(gDTAcute, 15.0);
    QCOMPARE(gDTLate, 5.0);
    QCOMPARE(gAcuteName, acuteShown ? QStringLiteral("none") : QStringLiteral("Skin"));
    QCOMPARE(gABAcute, acuteShown ? 10.0 : 7.0);
    QCOMPARE(gLateName, acuteShown ? QStringLiteral("Cord") : QStringLiteral("none"));
    QCOMPARE(gABLate, acuteShown ? 4.0 : 3.0);
    QCOMPARE(gXData[1], 99.0);
    QVERIFY(gIsoEffectPlotData[2].enable);
    QCOMPARE(gPlotWidth, 640);
    QCOMPARE(CalendarNow().gCalendarFontName, QStringLiteral("Mono"));
    QCOMPARE(CalendarNow().gUserHolidays.numDays, 1); // only the dated closed days go
    QCOMPARE(CalendarNow().gUserHolidays.dateList.first().schedule, 0);
  }

  // Where New differs from the program's start: both plot axes scale
  // themselves, the outlook starts today, the patient is initialised, the
  // holidays follow the preferences, the first course counts and the
  // equivalent course repeats it.
  void newAgainstTheStart() {
    ResetProgramState();
    gPrefs.holidays = QStringLiteral("Canada");
    ChangeCalendar([](CalendarState &settings) { ResetOpenPlanForNew(settings); });
    const QByteArray afterNew = PlanFileImage();
    const RegimenClass alt = gAlt;

    ResetProgramState();
    gPrefs.holidays = QStringLiteral("Canada");
    QVERIFY(!gPlotAutoX);
    gPlotAutoX = true;
    ChangeCalendar([&](CalendarState &settings) { settings.g2WeekOutlookStartDate = QelDate::Today().TotalSeconds(); });
    gPatient.Init();
    ChangeCalendar([&](CalendarState &settings) { settings.gHolidaysFileName = QStringLiteral("Canada"); });
    gCourse[0].include = true;
    gAlt = alt;
    QCOMPARE(PlanFileImage(), afterNew);

    QCOMPARE(alt.name, QStringLiteral("Equivalent regimen"));
    QCOMPARE(alt.totalDose, gCourse[0].totalDose);
    QCOMPARE(alt.numFractions, gCourse[0].numFractions);
    QCOMPARE(alt.RxFrac, gCourse[0].RxFrac);
    RegimenClass first = gCourse[0];
    QCOMPARE(alt.numDays, CalcNumDays(first, OpenPlan::Get().Holidays()));
    QCOMPARE(alt.doseRate, 0.0);
    QCOMPARE(alt.targetBED, 0.0);
    QVERIFY(alt.matchTR && alt.autoStart && !alt.BID);
  }

  // The defaults New gives the active course before it renews all courses:
  // a dose by modality and effect shown, the biology, and the shown
  // effect's tissue.
  void defaultAB_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("acute");
    QTest::addColumn<double>("total");
    QTest::addColumn<int>("fractions");
    QTest::addColumn<double>("perFraction");
    QTest::newRow("EBRT acute") << 0 << true << 6000.0 << 30 << 200.0;
    QTest::newRow("EBRT late") << 0 << false << 4500.0 << 25 << 180.0;
    QTest::newRow("HDR late") << 2 << false << 4500.0 << 25 << 180.0;
    QTest::newRow("LDR acute") << 3 << true << 6000.0 << 30 << 200.0;
    QTest::newRow("Perm late") << 4 << false << 4500.0 << 25 << 180.0;
    QTest::newRow("SRS acute") << 1 << true << 2000.0 << 5 << 400.0;
    QTest::newRow("SRS late") << 1 << false << 2000.0 << 5 << 400.0;
    QTest::newRow("SBRT acute") << 5 << true << 2000.0 << 2 << 1000.0;
    QTest::newRow("SBRT late keeps its dose") << 5 << false << 1234.0 << 7 << 99.0;
    QTest::newRow("unknown modality keeps its dose") << 9 << true << 1234.0 << 7 << 99.0;
  }
  void defaultAB() {
    QFETCH(int, type);
    QFETCH(bool, acute);
    QFETCH(double, total);
    QFETCH(int, fractions);
    QFETCH(double, perFraction);
    ResetProgramState();
    gAcuteEffects = acute;
    gAcuteName = gLateName = QStringLiteral("Tissue");
    gABAcute = gABLate = 8;
    RegimenClass c;
    c.type = Modality(type);
    c.totalDose = 1234;
    c.numFractions = 7;
    c.RxFrac = 99;
    c.Alpha = 0.9;
    c.Tpot = 2;
    c.Tgap = 3;
    c.doseRxPct = 80;
    c.doseTxPct = 120;
    c.Thalf = 4;
    SetDefaultAB(c);
    QCOMPARE(c.totalDose, total);
    QCOMPARE(c.numFractions, fractions);
    QCOMPARE(c.RxFrac, perFraction);
    QCOMPARE(c.Alpha, 0.3);
    QCOMPARE(c.Tpot, 5.0);
    QCOMPARE(c.Tgap, 14.0);
    QCOMPARE(c.doseRxPct, 100.0);
    QCOMPARE(c.doseTxPct, 100.0);
    QCOMPARE(c.Thalf, acute ? 1.5 : 4.0); // the repair half-time belongs to the acute defaults
    QCOMPARE(gAcuteName, acute ? QStringLiteral("none") : QStringLiteral("Tissue"));
    QCOMPARE(gABAcute, acute ? 10.0 : 8.0);
    QCOMPARE(gLateName, acute ? QStringLiteral("Tissue") : QStringLiteral("none"));
    QCOMPARE(gABLate, acute ? 8.0 : 3.0);
  }
};

QTEST_GUILESS_MAIN(TestPlanNewPlan)
#include "test_plan_newplan.moc"
