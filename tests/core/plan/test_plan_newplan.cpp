/*
 * Checks what the reset for a new plan clears, what it keeps and which defaults it leaves behind.
 * The work happens on program-wide state: helpers push the open plan, biology, plots, calendar and
 * preferences away from their defaults, ResetPartsForNew runs the reset, and PlanImage turns the
 * result into bytes that two runs can compare. Since that state outlives a test, each test calls
 * ResetProgramState before setting its own values. SetKeptState has to come before MakeBusyPlan,
 * because it replaces the user holiday list that MakeBusyPlan adds to.
 */
#include "planbiologysetup.h"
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
  EditPlanBio([&](BiologyState &b) {
    b.gInclProlif = true;
    b.gGenericProlif = false;
  });
  EditPlan([](PlanState &p) {
    p.gFileName = QStringLiteral("old.qel");
    p.gPatient.name = QStringLiteral("Doe, Jane");
    p.gPatient.ID = QStringLiteral("12345");
    p.gPatient.site = QStringLiteral("Lung");
    p.gPatient.stage = QStringLiteral("T2");
    p.gPatient.misc = QStringLiteral("misc");
    p.gPatient.protocol = QStringLiteral("P1");
    p.gPatient.gender = QStringLiteral("F");
    p.gPatient.emailcc = QStringLiteral("cc@example.org");
    p.gPatient.revision = QStringLiteral("2");
    p.gPatient.emailOK = false;
    p.gDoctorName = QStringLiteral("Dr A");
    p.gResidentName = QStringLiteral("Dr B");
    p.gPlannerName = QStringLiteral("C");
  });
  EditESCState([](ESCState &state) { state.gPresetName = QStringLiteral("preset"); });
  ChangeCalendar([&](CalendarState &c) { c.gHolidaysFileName = QStringLiteral("none"); });
  // A closed day tied to one year, put in front of whatever the list holds. After SetKeptState the
  // list has one yearly day, so it grows to two and numDays follows its size; the reset should
  // bring both back to one.
  MyDateClass dated;
  dated.schedule = 8;
  dated.year = 2030;
  dated.month = 5;
  dated.day = 6;
  ChangeCalendar([&](CalendarState &c) { c.gUserHolidays.dateList.prepend(dated); });
  ChangeCalendar([&](CalendarState &c) { c.gUserHolidays.numDays = int(c.gUserHolidays.dateList.size()); });
  // Put to false because newFromAnyPlan expects the flag to be true once the reset has run.
  ChangeCalendar([&](CalendarState &c) { c.gCalendarChanged = false; });
  EditPlots([&](PlotState &ps) {
    ps.gPlotAcute = ps.gPlotLate = false;
    ps.gPlotLowY = 5;
    ps.gPlotHiY = 90;
    ps.gPlotFirstX = 3;
    ps.gPlotLastX = 70;
    ps.gPlotLateFactor = 2;
    ps.gPlotDivisions = 4;
    ps.gPlotAutoY = ps.gPlotAutoX = ps.gPlotNTCPasBED = false;
  });
  EditPlanBio([&](BiologyState &b) {
    b.gModel = kModelTDF;
    b.gLQModeAcute = b.gLQModeLate = kLQModeLQL;
    b.gDTkAcute = 2;
    b.gDTkLate = 3;
    b.gGARatioAcute = 2;
    b.gGARatioLate = 1;
    b.gUse2ABAcute = b.gUse2ABLate = b.gUseTangentAcute = b.gUseTangentLate = false;
  });
  EditPlots([&](PlotState &ps) {
    ps.gAcuteColor = QColor(1, 2, 3);
    ps.gLate2Color = QColor(7, 8, 9);
    ps.gMajorGridColor = QColor(10, 11, 12);
    ps.gBEDColor[3] = QColor(4, 5, 6);
    ps.gFontName = QStringLiteral("Other");
    ps.gFontSizeIndex = 3;
  });
  ChangeCalendar([&](CalendarState &c) { c.gAuto2WeekOutlook = false; });
  ChangeCalendar([&](CalendarState &c) { c.g2WeekOutlookStartDate = 0; });
  // Values vary with the index so that courses differ from each other: index 3 gets a total of
  // 1300 in 8 fractions. The first course is the one left out, since the reset is expected to
  // include it.
  EditPlan([](PlanState &p) {
    for (int i = 0; i < kNumCourses; ++i) {
      RegimenClass &c = p.gCourse[i];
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
  });
  // Starts from the current equivalent course and overrides chosen fields, then stores the whole
  // course back. The three flags, doseRate and targetBED are set against what newAgainstTheStart
  // expects after a reset: BID off, the other two flags on, both numbers 0.
  RegimenClass esc = OpenPlan::Get().ESC().Course();
  esc.name = QStringLiteral("alt");
  esc.targetBED = 50;
  esc.BID = true;
  esc.doseRate = 30;
  esc.time = 5;
  esc.matchTR = esc.autoStart = false;
  esc.type = RegimenClass::kHDR;
  esc.numFractions = 3;
  EditESCState([&](ESCState &state) { state.gAlt = esc; });
}

// What New leaves alone, set to values no default has. The tissue of both
// effects is set: New gives back only the one shown.
void SetKeptState(bool acuteShown) {
  // Differs from the "none" that MakeBusyPlan writes as the calendar's holiday file name, so the
  // two images agree only if the reset takes that name from the preferences.
  gPrefs.holidays = QStringLiteral("Canada");
  EditPlan([](PlanState &p) { p.gCourseNum = 4; });
  EditPlanBio([&](BiologyState &b) {
    b.gAcuteEffects = acuteShown;
    b.gAcuteName = QStringLiteral("Skin");
    b.gABAcute = 7;
    b.gLateName = QStringLiteral("Cord");
    b.gABLate = 4;
    b.gDTAcute = 15;
    b.gDTLate = 5;
  });
  EditPlots([&](PlotState &ps) {
    ps.gXData[1] = 99;
    ps.gIsoEffectPlotData[2].enable = true;
    ps.gPlotWidth = 640;
    ps.gWhichPlot = 2;
  });
  ChangeCalendar([&](CalendarState &c) { c.gCalendarFontName = QStringLiteral("Mono"); });
  TakeFileTDF(12);
  // A day with no year set, which the reset must keep. Assigning the list drops earlier entries,
  // so a numDays of 1 matches it exactly.
  MyDateClass yearly;
  yearly.schedule = 0;
  yearly.month = 7;
  yearly.day = 4;
  ChangeCalendar([&](CalendarState &settings) { settings.gUserHolidays.dateList = {yearly}; });
  ChangeCalendar([&](CalendarState &settings) { settings.gUserHolidays.numDays = 1; });
}

// New's reset with the open plan's parts, handed back to it as New does.
void ResetPartsForNew() {
  PlanFileParts parts = OpenPlan::Get().FileParts();
  ResetOpenPlanForNew(parts);
  OpenPlan::Get().AssignFileParts(parts);
}

} // namespace

class TestPlanNewPlan : public QObject {
  Q_OBJECT
private:
  TestEnv *mEnv = nullptr;

private slots:
  // QtTest calls this once before the first test and cleanupTestCase once after the last, so one
  // environment serves all tests and data rows.
  void initTestCase() { mEnv = new TestEnv; }
  void cleanupTestCase() { delete mEnv; }

  // New leaves the same plan whatever plan it replaces: every value it
  // gives back is given back, and what it keeps is kept.
  void newFromAnyPlan_data() {
    QTest::addColumn<bool>("acuteShown");
    QTest::newRow("acute shown") << true;
    QTest::newRow("late shown") << false;
  }
  // Runs the reset twice from the same kept state, the second time with a busy plan on top. A busy
  // value that the reset misses and the image holds makes the two images differ.
  void newFromAnyPlan() {
    QFETCH(bool, acuteShown);
    ResetProgramState();
    SetKeptState(acuteShown);
    ResetPartsForNew();
    const QByteArray fromFresh = PlanImage();

    ResetProgramState();
    SetKeptState(acuteShown);
    MakeBusyPlan();
    ResetPartsForNew();
    QCOMPARE(PlanImage(), fromFresh);
    QCOMPARE(PlanNow().gFileName, QString());
    QVERIFY(CalendarNow().gCalendarChanged);

    // Equal images show only that both runs agree; a kept value lost in both would go unnoticed.
    // These checks therefore compare with the literal values from SetKeptState.
    QCOMPARE(PlanNow().gCourseNum, 4);
    QCOMPARE(PlanBio().gAcuteEffects, acuteShown);
    QCOMPARE(PlanBio().gDTAcute, 15.0);
    QCOMPARE(PlanBio().gDTLate, 5.0);
    // With acute shown, Skin and 7 become none and 10 while Cord and 4 stay. With late shown, Cord
    // and 4 become none and 3 while Skin and 7 stay. gDTAcute and gDTLate stay at 15 and 5 in both
    // rows.
    QCOMPARE(PlanBio().gAcuteName, acuteShown ? QStringLiteral("none") : QStringLiteral("Skin"));
    QCOMPARE(PlanBio().gABAcute, acuteShown ? 10.0 : 7.0);
    QCOMPARE(PlanBio().gLateName, acuteShown ? QStringLiteral("Cord") : QStringLiteral("none"));
    QCOMPARE(PlanBio().gABLate, acuteShown ? 4.0 : 3.0);
    QCOMPARE(Plots().gXData[1], 99.0);
    QVERIFY(Plots().gIsoEffectPlotData[2].enable);
    QCOMPARE(Plots().gPlotWidth, 640);
    QCOMPARE(CalendarNow().gCalendarFontName, QStringLiteral("Mono"));
    QCOMPARE(CalendarNow().gUserHolidays.numDays, 1); // only the dated closed days go
    // The dated day was put first, so a first entry with schedule 0 shows that the yearly one is
    // the survivor.
    QCOMPARE(CalendarNow().gUserHolidays.dateList.first().schedule, 0);
  }

  // Where New differs from the program's start: both plot axes scale
  // themselves, the outlook starts today, the patient is initialised, the
  // holidays follow the preferences, the first course counts and the
  // equivalent course repeats it.
  void newAgainstTheStart() {
    // Takes the image after a reset, then rebuilds the same state by hand from the program's
    // start, one edit per expected difference. A further difference that shows in the image fails
    // the comparison.
    ResetProgramState();
    gPrefs.holidays = QStringLiteral("Canada");
    ResetPartsForNew();
    const QByteArray afterNew = PlanImage();
    const RegimenClass alt = OpenPlan::Get().ESC().Course();

    ResetProgramState();
    gPrefs.holidays = QStringLiteral("Canada");
    // Confirms that the start really has this off, so the edit below is a true difference.
    QVERIFY(!Plots().gPlotAutoX);
    EditPlots([&](PlotState &ps) { ps.gPlotAutoX = true; });
    ChangeCalendar([&](CalendarState &c) { c.g2WeekOutlookStartDate = QelDate::Today().TotalSeconds(); });
    EditPlan([](PlanState &p) { p.gPatient.Init(); });
    ChangeCalendar([&](CalendarState &settings) { settings.gHolidaysFileName = QStringLiteral("Canada"); });
    EditPlan([](PlanState &p) { p.gCourse[0].include = true; });
    // The course is copied over from the first run, so the image comparison proves nothing about
    // it; the checks after it test its fields one by one.
    EditESCState([&](ESCState &state) { state.gAlt = alt; });
    QCOMPARE(PlanImage(), afterNew);

    QCOMPARE(alt.name, QStringLiteral("Equivalent regimen"));
    QCOMPARE(alt.totalDose, PlanNow().gCourse[0].totalDose);
    QCOMPARE(alt.numFractions, PlanNow().gCourse[0].numFractions);
    QCOMPARE(alt.RxFrac, PlanNow().gCourse[0].RxFrac);
    // A copy is passed to CalcNumDays, which keeps the plan's own course out of the calculation.
    RegimenClass first = PlanNow().gCourse[0];
    QCOMPARE(alt.numDays, CalcNumDays(first, OpenPlan::Get().Calendar().Holidays()));
    QCOMPARE(alt.doseRate, 0.0);
    QCOMPARE(alt.targetBED, 0.0);
    QVERIFY(alt.matchTR && alt.autoStart && !alt.BID);
  }

  // The defaults New gives the active course before it renews all courses:
  // a dose by modality and effect shown, the biology, and the shown
  // effect's tissue.
  void defaultAB_data() {
    // The modality is a plain int so that a row can pass 9, which matches none. Where a dose is
    // given, total equals fractions times dose per fraction, as in 25 x 180 = 4500. The two rows
    // that keep their dose expect the starting 1234, 7 and 99; as 7 x 99 is 693, a recomputed
    // total would show.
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
  // SetDefaultAB changes the course passed to it and also the program's biology, so both are
  // checked. The effect shown must be set in the biology first, because it is not an argument.
  void defaultAB() {
    QFETCH(int, type);
    QFETCH(bool, acute);
    QFETCH(double, total);
    QFETCH(int, fractions);
    QFETCH(double, perFraction);
    ResetProgramState();
    EditPlanBio([&](BiologyState &b) {
      b.gAcuteEffects = acute;
      b.gAcuteName = b.gLateName = QStringLiteral("Tissue");
      // 8 is neither default, 10 for acute or 3 for late, so a reset and an untouched value can be
      // told apart.
      b.gABAcute = b.gABLate = 8;
    });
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
    // These hold in every row, including those where the dose is left alone.
    QCOMPARE(c.Alpha, 0.3);
    QCOMPARE(c.Tpot, 5.0);
    QCOMPARE(c.Tgap, 14.0);
    QCOMPARE(c.doseRxPct, 100.0);
    QCOMPARE(c.doseTxPct, 100.0);
    QCOMPARE(c.Thalf, acute ? 1.5 : 4.0); // the repair half-time belongs to the acute defaults
    QCOMPARE(PlanBio().gAcuteName, acute ? QStringLiteral("none") : QStringLiteral("Tissue"));
    QCOMPARE(PlanBio().gABAcute, acute ? 10.0 : 8.0);
    QCOMPARE(PlanBio().gLateName, acute ? QStringLiteral("Tissue") : QStringLiteral("none"));
    QCOMPARE(PlanBio().gABLate, acute ? 8.0 : 3.0);
  }
};

// Supplies a main without a GUI application; the colours used here are plain values and need none.
// The include below it brings in the generated meta-object code, needed because the Q_OBJECT class
// is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPlanNewPlan)
#include "test_plan_newplan.moc"
