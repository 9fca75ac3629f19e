/*
 * Checks the values a program reset leaves in the shared module state, and that a second reset
 * takes back whatever a run has changed. A reset before each test lets the tests run in any order,
 * although they all work on the same globals. The first tests compare single values and constant
 * tables with literals. The later ones change state through the edit functions or directly in the
 * globals, reset again, and compare either chosen values or whole state groups with snapshots and
 * fresh objects. Those group comparisons are only as good as the groups' equality operators, so
 * the last test checks the operators themselves.
 */
#include "planbiologysetup.h"
#include "testsupport.h"

#include "plan/plotpart.h"
#include "platform/colortext.h"
#include "platform/version.h"
#include "schedule/holidaylookup.h"
#include "state/globals.h"

#include <QtTest>

#include <concepts>

// Every group of the module state compares by value.
static_assert(std::equality_comparable<PlanState> && std::equality_comparable<BiologyState> &&
              std::equality_comparable<RefDataState> && std::equality_comparable<PrefsState> &&
              std::equality_comparable<CalendarState> && std::equality_comparable<PlotState> &&
              std::equality_comparable<PrintState> && std::equality_comparable<RegimenClass> &&
              std::equality_comparable<PatientClass>);

// The start-up state that every window and computation relies on.
class TestStateGlobals : public QObject {
  Q_OBJECT
private slots:
  // Qt Test calls this before each test function and each data row, but after the function that
  // supplies the rows, so a _data function can't rely on it.
  void init() { ResetProgramState(); }

  // The index counts from 0 and the name from 1: the course at index 0 is "Course #1", the one at
  // index 7 "Course #8".
  void coursesTakeIndexNameAndColour() {
    // Sized by kNumCourses: with fewer courses this list no longer compiles, and with more the
    // extra entries are null and their colour comparison fails.
    const char *colours[kNumCourses] = {"&hFFFFE0", "&hD8FFD8", "&hC0E0FF", "&hFFE0E0",
                                        "&hE5BF92", "&hC8E0C0", "&hD4FFFF", "&hF0C8F0"};
    for (int i = 0; i < kNumCourses; ++i) {
      const RegimenClass &c = PlanNow().gCourse[i];
      QCOMPARE(c.courseNum, i);
      QCOMPARE(c.name, QStringLiteral("Course #%1").arg(i + 1));
      QCOMPARE(ColorToText(c.bColor), QString::fromLatin1(colours[i]));
      QCOMPARE(c.startDate, QelDate::Today());
    }
    // Two more entries follow the eight colours listed above: white at index 8 and black at index
    // 9.
    QCOMPARE(ColorToText(gCourseColor[8]), QStringLiteral("&hFFFFFF"));
    QCOMPARE(ColorToText(gCourseColor[9]), QStringLiteral("&h000000"));
  }

  // The equivalent regimen has course number 0, just like the first course, so the number can't
  // tell the two apart; its name and white colour do.
  void altAndClipboard() {
    QCOMPARE(OpenPlan::Get().ESC().Course().name, QStringLiteral("Equivalent regimen"));
    QCOMPARE(ColorToText(OpenPlan::Get().ESC().Course().bColor), QStringLiteral("&hFFFFFF"));
    QCOMPARE(OpenPlan::Get().ESC().Course().courseNum, 0);
    QCOMPARE(PlanNow().gRegimenClipboard.name, QStringLiteral("Course #1"));
    QCOMPARE(PlanNow().gRegimenClipboard.bColor, gCourseColor[0]);
    // The clipboard already holds a regimen that looks like the first course. The flag, not the
    // content, tells whether there is something to paste.
    QVERIFY(!PlanNow().gRegimenClipboardValid);
    QCOMPARE(PlanNow().gCourseNum, 0);
  }

  // The courses are created after the preferences, so they take the
  // built-in weekdays even when the preferences object held others before.
  void coursesTakePreferenceWeekdays() {
    // Day 6 is off by default. If the reset built the courses from the old preferences, they would
    // come out with day 6 on and this test would fail.
    gPrefs.SetDayEnabled(6, true);
    ResetProgramState();
    QCOMPARE(PlanNow().gCourse[3].dayEnabled[6], false);
    QCOMPARE(PlanNow().gCourse[3].dayEnabled[1], true);
    QCOMPARE(PlanNow().gCourse[3].TxDaysPerWk, 5);
  }

  // The defaults are written out as literals instead of being read from a fresh state object, so a
  // changed default fails here until the number is changed too. They live in several places: the
  // plan's biology, the equivalent regimen, the calendar and the tolerance settings.
  void modelDefaults() {
    QCOMPARE(PlanBio().gModel, 0);
    QVERIFY(PlanBio().gAcuteEffects);
    QCOMPARE(PlanBio().gABAcute, 10.0);
    QCOMPARE(PlanBio().gABLate, 3.0);
    QCOMPARE(PlanBio().gDTAcute, 20.0);
    QCOMPARE(PlanBio().gDTLate, 6.0);
    QCOMPARE(PlanBio().gDTkAcute, 1.0);
    QCOMPARE(PlanBio().gDTkLate, 1.0);
    QCOMPARE(PlanBio().gGARatioAcute, 5.0);
    QCOMPARE(PlanBio().gGARatioLate, 5.0);
    QVERIFY(PlanBio().gUse2ABAcute && PlanBio().gUse2ABLate && PlanBio().gUseTangentAcute && PlanBio().gUseTangentLate);
    QVERIFY(!PlanBio().gInclProlif);
    QVERIFY(PlanBio().gGenericProlif);
    QCOMPARE(PlanBio().gLQModeAcute, 0);
    QCOMPARE(PlanBio().gLQModeLate, 0);
    QCOMPARE(PlanBio().gAcuteName, QStringLiteral("none"));
    QCOMPARE(PlanBio().gLateName, QStringLiteral("none"));
    QCOMPARE(OpenPlan::Get().ESC().Value().gPresetName, QStringLiteral("none"));
    QCOMPARE(CalendarNow().gHolidaysFileName, QStringLiteral("USA"));
    QCOMPARE(OpenPlan::Get().Tolerance().Value().gTDindex, -1);
    QCOMPARE(OpenPlan::Get().Tolerance().Value().gTDColumn, 5);
    QCOMPARE(OpenPlan::Get().Tolerance().Value().gTDDosePerFraction, 180.0);
    // 24 * 60 * 60.
    QCOMPARE(gSecondsPerDay, 86400.0);
  }

  // After a reset the patient and the preferences hold usable built-in values while both loaded
  // flags are still false, so a false flag doesn't mean that the objects are empty.
  void patientAndPrefsCreated() {
    QCOMPARE(PlanNow().gPatient.gender, QStringLiteral("M"));
    QVERIFY(PlanNow().gPatient.emailOK);
    QVERIFY(PlanNow().gPatient.name.isEmpty());
    QCOMPARE(gPrefs.version, QelVersion::kV);
    QCOMPARE(gPrefs.CalcEnabledDays(), 5);
    QVERIFY(!gPrefsLoaded);
    QVERIFY(!gRVPrefsLoaded);
  }

  // The disabled curves have both plot flags on as well, so a curve enabled later needs no further
  // setting to have them.
  void sixteenCurvesOnlyFirstEnabled() {
    QCOMPARE(Plots().gIsoEffectPlotData.size(), kNumIsoEffectCurves);
    for (int i = 0; i < kNumIsoEffectCurves; ++i) {
      QCOMPARE(Plots().gIsoEffectPlotData[i].enable, i == 0);
      QVERIFY(Plots().gIsoEffectPlotData[i].plotLQ);
      QVERIFY(Plots().gIsoEffectPlotData[i].plotLQL);
    }
    QCOMPARE(Plots().gPlotDataIndex, 0);
  }

  void datesAtNoonOfToday() {
    const QelDate today = QelDate::Today();
    QCOMPARE(TotalsNow().minStartDate, today);
    QCOMPARE(TotalsNow().maxEndDate, today);
    QCOMPARE(TotalsNow().minStartDate.Hour(), 12);
    QCOMPARE(TotalsNow().minStartDate.Minute(), 0);
    // The outlook's start is kept as a plain number of seconds, not as a QelDate, hence the
    // conversion of today's date.
    QCOMPARE(CalendarNow().g2WeekOutlookStartDate, today.TotalSeconds());
    QVERIFY(CalendarNow().gAuto2WeekOutlook);
  }

  void palette_data() {
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");
    // Each row points to its colour instead of copying it, so the value is read in the loop below,
    // after the reset.
    const struct {
      const char *name;
      const QColor *c;
      const char *text;
    } rows[] = {
        {"black", &gBlackC, "&h000000"},
        {"white", &gWhiteC, "&hFFFFFF"},
        {"darkGray", &gDarkGrayC, "&h404040"},
        {"mediumGray", &gMediumGrayC, "&h808080"},
        {"lightGray", &gLightGrayC, "&hC0C0C0"},
        {"brightGray", &gBrightGrayC, "&hE0E0E0"},
        {"paleGray", &gPaleGrayC, "&hF4F4F4"},
        {"darkRed", &gDarkRedC, "&h800000"},
        {"red", &gRedC, "&hFF0000"},
        {"brightRed", &gBrightRedC, "&hFF4040"},
        {"lightRed", &gLightRedC, "&hFF8080"},
        {"darkGreen", &gDarkGreenC, "&h008000"},
        {"darkBlue", &gDarkBlueC, "&h000080"},
        {"brightBlue", &gBrightBlueC, "&h4040FF"},
        {"lightBlue", &gLightBlueC, "&h9CE2D1"},
        {"gold", &gGoldC, "&hFFAF20"},
        {"clockBlue", &gClockBlueC, "&h4F81CB"},
        {"clockHandBlue", &gClockHandBlueC, "&h9DB2E2"},
        {"orange", &gOrangeC, "&hFF7F00"},
        {"yellow", &gYellowC, "&hFFFF00"},
        {"green", &gGreenC, "&h80FF80"},
        {"cyan", &gCyanC, "&h00FFFF"},
        {"blue", &gBlueC, "&h6096FF"},
        {"tan", &gTanC, "&hE5BF92"},
        {"acuteCurve", &Plots().gAcuteColor, "&hFF4040"},
        {"acute2Curve", &Plots().gAcute2Color, "&hFF8080"},
        {"lateCurve", &Plots().gLateColor, "&h4040FF"},
        {"late2Curve", &Plots().gLate2Color, "&h9CE2D1"},
        {"majorGrid", &Plots().gMajorGridColor, "&hE0E0E0"},
        {"minorGrid", &Plots().gMinorGridColor, "&hF4F4F4"},
        {"day0", &gDayColor[0], "&hFF8080"},
        {"day6", &gDayColor[6], "&hE5BF92"},
        {"day7", &gDayColor[7], "&h000000"},
    };
    // The rows are built before init() runs for this test, so the reset has to be done here. The
    // pointers were taken before it and are read after it, which relies on the reset filling the
    // same objects in place.
    ResetProgramState();
    for (const auto &r : rows)
      QTest::newRow(r.name) << ColorToText(*r.c) << QString::fromLatin1(r.text);
  }
  void palette() {
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
  }

  // The two menu tables must stay inverse for the six modalities, or a menu
  // choice would select another modality than it shows.
  void courseMenuTablesAreInverse() {
    // Both tables have 16 entries, of which the first six belong to real modalities.
    QCOMPARE(gCourseMenuToType.size(), 16);
    QCOMPARE(gCourseTypeToMenu.size(), 16);
    // Going from type to menu item and back must return the same type. With all six returning, no
    // two types can share a menu item.
    for (int type = 0; type < 6; ++type)
      QCOMPARE(gCourseMenuToType[gCourseTypeToMenu[type]], type);
    const QStringList menuOrder = {QStringLiteral("EBRT"), QStringLiteral("SBRT"), QStringLiteral("SRS"),
                                   QStringLiteral("HDR"),  QStringLiteral("LDR"),  QStringLiteral("Perm")};
    // The inverse check alone would also accept a shuffled menu, so the order is fixed by name:
    // item 0 must lead to the type called "EBRT", item 5 to "Perm".
    for (int item = 0; item < 6; ++item)
      QCOMPARE(gCourseName[gCourseMenuToType[item]], menuOrder[item]);
    // The unused codes 6 to 15 all point to menu item 0, which is EBRT's. The tables are therefore
    // inverse for types below 6 only, and a code must be checked before it is looked up.
    for (int code = 6; code < 16; ++code) {
      QCOMPARE(gCourseName[code], QStringLiteral("?"));
      QCOMPARE(gCourseTypeToMenu[code], 0);
    }
  }

  void calendarTables() {
    // The month tables are indexed by month number, 1 to 12. Entry 0 is a filler, which makes 13
    // entries.
    QCOMPARE(gMonthLen.size(), 13);
    QCOMPARE(gMonthLen[0], 0);
    QCOMPARE(gMonthLen[2], 28);
    int year = 0;
    for (int m = 1; m <= 12; ++m)
      year += gMonthLen[m];
    // February counts 28 days here, so the sum is 365 and the extra day of a leap year must be
    // added by whoever uses the table.
    QCOMPARE(year, 365);
    QCOMPARE(gMonthName.size(), 13);
    QCOMPARE(gMonthName[0], QStringLiteral("?"));
    QCOMPARE(gMonthName[12], QStringLiteral("December"));
    // Weekday tables count from 0 with Sunday first, unlike the month tables, which count from 1.
    QCOMPARE(gWeekDays.join(QString()), QStringLiteral("SMTWTFS"));
    QCOMPARE(gLongWeekDays[0], QStringLiteral("Sunday"));
    QCOMPARE(gLongWeekDays[6], QStringLiteral("Saturday"));
    QCOMPARE(gLQModeName, QList<QString>({QStringLiteral("LQ"), QStringLiteral("LQ-L"), QStringLiteral("?")}));
    // Eight values, then zeros that fill the list up to 14 entries.
    QCOMPARE(gIsotope, QList<qint32>({60, 103, 125, 137, 192, 198, 222, 226, 0, 0, 0, 0, 0, 0}));
    // The holiday lists are created after the month names, so they hold them.
    for (const HolidayClass *h : {&CalendarNow().gHolidays, &CalendarNow().gUserHolidays})
      for (int m = 0; m <= 12; ++m)
        QCOMPARE(h->monthName[m], gMonthName[m]);
  }

  // One size index serves all three tables: index 4 gives a font of 12, a subscript of 10 and a
  // title of 14. Inserting a size in one table alone would shift the others against it.
  void sizeTablesRise() {
    QCOMPARE(gFontSizes, QList<qint32>({0, 9, 10, 11, 12, 13, 14, 16, 18, 20, 24, 30}));
    QCOMPARE(gSubscriptSizes, QList<qint32>({0, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24}));
    QCOMPARE(gTitleSizes, QList<qint32>({0, 11, 12, 13, 14, 15, 16, 18, 20, 24, 28, 36}));
    // Entry 0 is 0 in each table, where neither strict comparison could hold, so the loop starts
    // at 1.
    for (int i = 1; i < 12; ++i) {
      QVERIFY(gSubscriptSizes[i] < gFontSizes[i]);
      QVERIFY(gTitleSizes[i] > gFontSizes[i]);
    }
  }

  void measuredPointsAndPlotFrame() {
    // X and Y values are separate lists, so the length of each is checked: nine entries, with 8 as
    // the last index.
    QCOMPARE(Plots().gXData.size(), 9);
    QCOMPARE(Plots().gYData.size(), 9);
    QCOMPARE(Plots().gXData[8], 1144.8);
    QCOMPARE(Plots().gYData[0], 1.0);
    QCOMPARE(Plots().gYData[8], 0.0005);
    QCOMPARE(Plots().gPlotWidth, 500);
    QCOMPARE(Plots().gPlotLastX, 50);
    QCOMPARE(Plots().gPlotHiY, 200.0);
    QVERIFY(Plots().gPlotAutoY && !Plots().gPlotAutoX);
    QVERIFY(Plots().gPlotLQLX && Plots().gPlotAlpha && Plots().gPlotBeta && Plots().gPlotNTCPasBED);
    QVERIFY(!Plots().gPlotN && !Plots().gPlotDataPoints && !Plots().gPlotDRF &&
            !OpenPlan::Get().Tolerance().Value().gListNTTasBED);
    QCOMPARE(Plots().gPlotLateFactor, 1.0);
    QCOMPARE(Plots().gNumYLogs, 12);
    QCOMPARE(Plots().gNumXLogs, 2);
    QCOMPARE(Plots().gSrcWidth, 500);
    QCOMPARE(Plots().gDestWidth, 1.0);
    QCOMPARE(Plots().gFontName, QStringLiteral("System"));
    QCOMPARE(CalendarNow().gCalendarFontName, QStringLiteral("System"));
    QCOMPARE(gGray, 240);
  }

  // The constant is built on 3.14159, which is about 0.00000265 below M_PI. That gap is far wider
  // than QCOMPARE's tolerance for doubles, so replacing the constant with the exact value fails
  // both checks.
  void anglesUseTheShortPi() {
    QCOMPARE(gD2R * 180, 3.14159);
    QVERIFY(gD2R != M_PI / 180);
  }

  void pageSetupExists() { QVERIFY(gPS.isValid()); }

  // Tests and New start from InitGlobals: a second call must replace every
  // container rather than append, and undo whatever the run changed.
  void secondCallGivesTheSameState() {
    // The edits below are spread over several groups and loose globals, and each one differs from
    // the default checked after the reset. An edit that happened to equal the default would prove
    // nothing.
    EditPlan([](PlanState &p) {
      p.gCourse[2].name = QStringLiteral("edited");
      p.gCourse[5].totalDose = 1;
      p.gCourseNum = 4;
    });
    RegimenClass esc = OpenPlan::Get().ESC().Course();
    esc.name = QStringLiteral("x");
    EditESCState([&](ESCState &state) { state.gAlt = esc; });
    // Besides changed values, the lists get an entry too many: one curve beyond
    // kNumIsoEffectCurves and a tenth X value. A reset that only rewrote the existing entries
    // would leave the sizes wrong.
    EditPlots([&](PlotState &ps) {
      ps.gIsoEffectPlotData[3].enable = true;
      ps.gIsoEffectPlotData.append(IsoEffectClass());
      ps.gXData.append(5);
    });
    gAcute.append(QelClass());
    gPresets.append(PresetClass());
    gTolerance.append(ToleranceClass());
    EditPlan([](PlanState &p) { p.gPatient.name = QStringLiteral("Doe"); });
    gPrefs.clinicName = QStringLiteral("Clinic");
    EditPlanBio([&](BiologyState &b) {
      b.gABAcute = 8;
      b.gModel = kModelTDF;
    });
    EditPlots([&](PlotState &ps) {
      ps.gBEDColor[3] = Qt::green;
      ps.gBEDHeavy[2] = true;
      ps.gBEDColor[16] = Qt::green;
    });
    gVersion = QStringLiteral("Version 1.7.4");
    EditPlots([&](PlotState &ps) { ps.gPlotYmajorIncr = 1; });
    // The course must be included before the totals are recomputed. Otherwise the total dose could
    // still be 0, and the check for 0 after the reset would pass without any reset.
    EditPlan([](PlanState &p) { p.gCourse[0].include = true; }); // a plan with a total dose
    OpenPlan::Get().RecomputeTotals();
    EditPlan([](PlanState &p) { p.gRegimenClipboardValid = true; });
    // The list and its count are separate members and nothing here links them, so both are set and
    // both are checked afterwards.
    gDoctors.persons.append(std::make_shared<PersonClass>());
    gDoctors.numPersons = 1;

    ResetProgramState();

    QCOMPARE(PlanNow().gCourse[2].name, QStringLiteral("Course #3"));
    QCOMPARE(PlanNow().gCourse[5].totalDose, 6000.0);
    QCOMPARE(PlanNow().gCourseNum, 0);
    QCOMPARE(OpenPlan::Get().ESC().Course().name, QStringLiteral("Equivalent regimen"));
    QCOMPARE(Plots().gIsoEffectPlotData.size(), kNumIsoEffectCurves);
    QVERIFY(!Plots().gIsoEffectPlotData[3].enable);
    QCOMPARE(Plots().gXData.size(), 9);
    // Not changed above: this catches a reset that appends the names again, which would give 32
    // entries.
    QCOMPARE(gCourseName.size(), 16);
    // These reference lists are empty after a reset, unlike the curves and X values, which are
    // filled again.
    QVERIFY(gAcute.isEmpty());
    QVERIFY(gPresets.isEmpty());
    QVERIFY(gTolerance.isEmpty());
    QVERIFY(PlanNow().gPatient.name.isEmpty());
    QVERIFY(gPrefs.clinicName.isEmpty());
    QCOMPARE(PlanBio().gABAcute, 10.0);
    QCOMPARE(PlanBio().gModel, 0);
    QCOMPARE(ColorToText(Plots().gBEDColor[3]), QStringLiteral("&h804000"));
    QVERIFY(!Plots().gBEDHeavy[2]);
    QCOMPARE(ColorToText(Plots().gBEDColor[16]), QStringLiteral("&h000000"));
    QVERIFY(gVersion.isEmpty());
    QCOMPARE(Plots().gPlotYmajorIncr, 0);
    QCOMPARE(TotalsNow().totalDose, 0.0);
    QVERIFY(!PlanNow().gRegimenClipboardValid);
    QCOMPARE(CalendarNow().gHolidays.numDays, 0);
    QCOMPARE(CalendarNow().gUserHolidays.numDays, 0);
    QVERIFY(gDoctors.persons.isEmpty());
    QCOMPARE(gDoctors.numPersons, 0);
  }

  // Every group is reset by InitGlobals, down to the last value of each:
  // change values all through every group, then expect each group to equal
  // a fresh one again (those InitGlobals fills beyond their defaults, as a
  // first call left them).
  void everyGroupIsReset() {
    // init() has just reset the state, so these copies show what a reset gives. The other groups
    // need no copy, since they are compared with default-constructed objects or
    // PlanTotals::AtStart().
    const PlanState freshPlan = PlanNow();
    const PrefsState freshPrefs = gPrefsState;
    const CalendarState freshCalendar = CalendarNow();
    const PlotState freshPlots = Plots();
    // Plan
    EditPlan([](PlanState &p) { p.gDoctorName = QStringLiteral("Dr"); });
    OpenPlan::Get().Tolerance().SetOrgan(4);
    OpenPlan::Get().Tolerance().SetDosePerFraction(200);
    OpenPlan::Get().Tolerance().SetListAsBED(true);
    EditESCState([](ESCState &state) { state.gPresetName = QStringLiteral("Preset"); });
    // Biology
    EditPlanBio([&](BiologyState &b) { b.gLateName = QStringLiteral("Lung"); });
    EditPlanBio([&](BiologyState &b) { b.gGenericProlif = false; });
    // This number goes to the computed totals, where it can be read back as the acute BED, so it
    // is a change that the comparison with PlanTotals::AtStart() can see.
    TakeFileTDF(12);
    // Reference data
    gFileDataValid = true;
    gToleranceDataValid = true;
    gBufferOffset = 7;
    gBufferNumLines = 9;
    // Preferences
    gPrefsLoaded = true;
    gPrefsListIndex = 3;
    gRVPrefsLoaded = true;
    gWindowsStates.CalendarWndwLeft = 40;
    gQelHelp.valid = true;
    gLocalDBConnected = gServerDBConnected = true;
    gConnectionUsername = QStringLiteral("user");
    gMailSent = true;
    // Calendar and display
    ChangeCalendar([&](CalendarState &settings) { settings.gHolidaysFileName = QStringLiteral("none"); });
    ChangeCalendar([&](CalendarState &settings) { settings.gUserHolidays.numDays = 2; });
    ChangeCalendar([&](CalendarState &settings) { settings.gCalendarFontSizeIndex = 5; });
    ChangeCalendar([&](CalendarState &settings) { settings.gAuto2WeekOutlook = false; });
    ChangeCalendar([&](CalendarState &settings) { settings.g2WeekOutlookStartDate = 1; });
    // Plots
    EditPlots([&](PlotState &ps) {
      ps.gWhichPlot = 9;
      ps.gFontName = QStringLiteral("Courier");
      ps.gPlotLegend = false;
      ps.gLate2Dashed = true;
      ps.gBEDDashed[16] = true;
      ps.gPlotDataIndex = 5;
      ps.gYData[0] = 0.5;
      ps.gPlotPic = true;
      ps.gBkgPicture = QImage(2, 2, QImage::Format_RGB32);
      ps.gBkgPictureFolderItem = QStringLiteral("/tmp/picture.png");
      ps.gDestHeight = 0.5;
    });
    // Printing
    gPS.setOrientation(QPageLayout::Landscape);
    gPrintSettings = QStringLiteral("settings");
    gSaveLandscape = true;
    OpenPlan::Get().Plot().SetPreviewDocument(3);
    // The changes reach every group.
    QVERIFY(!(PlanNow() == freshPlan));
    // These checks must come before the reset. If the edits had missed a group, or its equality
    // had overlooked them, the comparison after the reset would pass without showing anything.
    QVERIFY(!(PlanBio() == BiologyState{}));
    QVERIFY(!(TotalsNow() == PlanTotals::AtStart()));
    QVERIFY(!(gRefDataState == RefDataState{}));
    QVERIFY(!(gPrefsState == freshPrefs));
    QVERIFY(!(CalendarNow() == freshCalendar));
    QVERIFY(!(Plots() == freshPlots));
    QVERIFY(!(gPrintState == PrintState{}));

    // From here on each group must match its fresh counterpart as a whole, so one member left over
    // from the edits above is enough to fail.
    ResetProgramState();

    QVERIFY(PlanNow() == freshPlan);
    QVERIFY(PlanBio() == BiologyState{});
    QVERIFY(TotalsNow() == PlanTotals::AtStart());
    QVERIFY(gRefDataState == RefDataState{});
    QVERIFY(gPrefsState == freshPrefs);
    QVERIFY(CalendarNow() == freshCalendar);
    QVERIFY(Plots() == freshPlots);
    QVERIFY(gPrintState == PrintState{});
  }

  // Equality sees a change in any one member, deep inside a group too.
  void groupEqualityComparesEveryMember() {
    const PlanState plan = PlanNow();
    // A single number deep inside one course; equality has to go through the courses and their
    // lists to notice it.
    EditPlan([](PlanState &p) { p.gCourse[7].fractionDate[200] = 1; });
    QVERIFY(!(PlanNow() == plan));
    // The date is put back in the same edit that changes the patient, so the next inequality can
    // come from the revision alone.
    EditPlan([&](PlanState &p) {
      p.gCourse[7].fractionDate[200] = plan.gCourse[7].fractionDate[200];
      p.gPatient.revision = QStringLiteral("B");
    });
    QVERIFY(!(PlanNow() == plan));
    EditPlan([](PlanState &p) { p.gPatient.revision.clear(); });
    // With both changes undone the plan must be equal again, which rules out an operator that
    // simply reports a difference each time.
    QVERIFY(PlanNow() == plan);

    const PrefsState prefs = gPrefsState;
    gDoctors.persons.append(std::make_shared<PersonClass>());
    gDoctors.numPersons = 1;
    QVERIFY(!(gPrefsState == prefs));
    // Equal persons in other objects make equal lists.
    PersonsListClass copy;
    copy.numPersons = 1;
    // A new person object with the same content, so the two lists hold different pointers. They
    // are equal only if the persons are compared and not their addresses.
    copy.persons.append(std::make_shared<PersonClass>(*gDoctors.persons.first()));
    QVERIFY(copy == gDoctors);
    // The copy owns its person, so this edit doesn't reach the one in gDoctors and the lists now
    // differ in one field.
    copy.persons.first()->mailDays = QStringLiteral("2");
    QVERIFY(!(copy == gDoctors));

    const PlotState plots = Plots();
    EditPlots([&](PlotState &ps) { ps.gIsoEffectPlotData[15].betaDashed = true; });
    QVERIFY(!(Plots() == plots));

    const CalendarState calendar = CalendarNow();
    // Works on a copy, so the open calendar stays as it was.
    CalendarState changed = calendar;
    AddHolidayToList(2026, 7, 3, true, changed.gUserHolidays);
    QVERIFY(!(changed == calendar));

    const PrintState print = gPrintState;
    // gPS belongs to the print state, so turning the page is enough to make the group unequal.
    gPS.setOrientation(QPageLayout::Landscape);
    QVERIFY(!(gPrintState == print));
  }
};

// Runs with a QCoreApplication and no GUI application, so tests added here can't use windows or
// pixmaps.
QTEST_GUILESS_MAIN(TestStateGlobals)
#include "test_state_globals.moc"
