#include "app/app.h"
#include "guiplanning.h"
#include "guisupport.h"
#include "planbiologysetup.h"
#include "testsupport.h"
#include "windows/planning/patientinfodialog.h"
#include "windows/planning/qelwndw.h"

#include "model/plausible.h"
#include "plan/openplan.h"
#include "plan/planfile.h"
#include "platform/qeldate.h"
#include "schedule/holiday.h"
#include "services/appactions.h"
#include "services/planevents.h"
#include "services/refresh.h"
#include "state/globals.h"
#include "state/persons.h"
#include "widgets/menubar.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QtTest>

#include <map>

using namespace Qt::StringLiterals;

class TestQelWndwHeader : public QObject {
  Q_OBJECT
private:
  std::unique_ptr<PlanningWindowFixture> mFixture;
  TestEnv *mEnv = nullptr;
  // Wires the windows together through the event hub, as at start-up.
  QelApp *mApp = nullptr;

  QelWndw &Fresh() { return mFixture->Fresh(); }
  QString Patients(const QString &name) const { return mFixture->Patients(name); }

private slots:
  void initTestCase() {
    mFixture = std::make_unique<PlanningWindowFixture>();
    mEnv = &mFixture->env;
    mApp = new QelApp;
  }
  void cleanupTestCase() {
    ClosePlanningWindows();
    delete mApp;
    mFixture.reset();
  }

  void newResetsThePlanAndKeepsTheRest() {
    QelWndw &w = Fresh();
    MakeBusyPlan();
    EditPlan([&](PlanState &p) { p.gCourseNum = 3; });
    EditPlanBio([&](BiologyState &b) {
      b.gAcuteEffects = false;
      b.gABAcute = 7;
      b.gABLate = 4;
    });
    gPrefs.holidays = u"Canada"_s;
    ChangeCalendar([&](CalendarState &settings) { settings.gHolidaysFileName = u"none"_s; });
    w.setWindowTitle(u"Qel: old.qel"_s);
    EditPlan([&](PlanState &p) { p.gFileName = u"old.qel"_s; });

    QVERIFY(AppActions::IsAvailable(u"DoNew"_s));
    QVERIFY(w.ResetBtn()->isEnabled());
    // The settings above changed the plan: its changes are given up.
    mEnv->ui.dialogAnswers = {UiSeam::Button::Alternate};
    QVERIFY(MenuRouter::Dispatch(u"FileNew"_s, 0, &w));

    QCOMPARE(PlanNow().gFileName, QString());
    QCOMPARE(w.windowTitle(), QString(u"Qel"_s));
    QCOMPARE(PlanNow().gPatient.name, QString());
    QCOMPARE(PlanNow().gPatient.gender, QString(u"M"_s));
    QVERIFY(PlanNow().gPatient.emailOK);
    QCOMPARE(PlanNow().gDoctorName + PlanNow().gResidentName + PlanNow().gPlannerName, QString());
    QVERIFY(!PlanBio().gInclProlif);
    QVERIFY(PlanBio().gGenericProlif);
    QCOMPARE(OpenPlan::Get().ESC().Value().gPresetName, QString(u"none"_s));
    QCOMPARE(CalendarNow().gHolidaysFileName, QString(u"Canada"_s));
    QVERIFY(Plots().gPlotAutoX);
    QCOMPARE(Plots().gPlotHiY, 200.0);
    QCOMPARE(PlanBio().gModel, 0);
    QCOMPARE(PlanBio().gLQModeLate, 0);
    QCOMPARE(PlanBio().gGARatioAcute, 5.0);
    QVERIFY(PlanBio().gUse2ABLate);
    QCOMPARE(Plots().gFontName, QString(u"System"_s));
    QCOMPARE(Plots().gFontSizeIndex, 0);
    QVERIFY(CalendarNow().gAuto2WeekOutlook);
    QCOMPARE(CalendarNow().g2WeekOutlookStartDate, QelDate::Today().TotalSeconds());
    // The late pair is shown: only it goes back; the acute pair stays.
    QCOMPARE(PlanBio().gABLate, 3.0);
    QCOMPARE(PlanBio().gLateName, QString(u"none"_s));
    QCOMPARE(PlanBio().gABAcute, 7.0);
    // What New leaves alone.
    QCOMPARE(PlanNow().gCourseNum, 3);
    QVERIFY(!PlanBio().gAcuteEffects);
    for (int i = 0; i < kNumCourses; ++i) {
      QCOMPARE(PlanNow().gCourse[i].totalDose, 6000.0);
      QCOMPARE(PlanNow().gCourse[i].include, i == 0);
    }
    QCOMPARE(OpenPlan::Get().ESC().Course().name, QString(u"Equivalent regimen"_s));
    QCOMPARE(OpenPlan::Get().ESC().Course().numFractions, PlanNow().gCourse[0].numFractions);
    QCOMPARE(OpenPlan::Get().ESC().Course().targetBED, 0.0);
    // The header shows the new plan.
    QCOMPARE(w.PatientName()->text(), QString());
    QVERIFY(w.PatientMaleBtn()->isChecked());
  }

  // Every value New lists goes back, whichever reaction type is shown; of
  // the tissue pairs only the shown one, and the state New does not list
  // (active course, shown reaction, transition doses, the user holidays
  // that are not dated) stays as it was.
  void newResetsEveryListedValue_data() {
    QTest::addColumn<bool>("acuteShown");
    QTest::newRow("acute shown") << true;
    QTest::newRow("late shown") << false;
  }
  void newResetsEveryListedValue() {
    QFETCH(bool, acuteShown);
    QelWndw &w = Fresh();
    MakeBusyPlan();
    EditPlanBio([&](BiologyState &b) { b.gAcuteEffects = acuteShown; });
    EditPlan([&](PlanState &p) { p.gCourseNum = 4; });
    EditPlanBio([&](BiologyState &b) {
      b.gAcuteName = u"Skin"_s;
      b.gLateName = u"Cord"_s;
      b.gABAcute = 7;
      b.gABLate = 4;
      b.gDTAcute = 15;
      b.gDTLate = 5;
    });
    EditPlots([&](PlotState &ps) {
      ps.gPlotAcute = ps.gPlotLate = false;
      ps.gPlotLowY = 5;
      ps.gPlotFirstX = 3;
      ps.gPlotLastX = 70;
      ps.gPlotLateFactor = 2;
      ps.gPlotDivisions = 4;
      ps.gPlotAutoY = ps.gPlotNTCPasBED = false;
    });
    EditPlanBio([&](BiologyState &b) {
      b.gLQModeAcute = kLQModeLQL;
      b.gDTkAcute = 2;
      b.gDTkLate = 3;
      b.gGARatioLate = 1;
      b.gUse2ABAcute = b.gUseTangentAcute = b.gUseTangentLate = false;
    });
    const QColor defaultAcute = Plots().gAcuteColor, defaultCurve = Plots().gBEDColor[3];
    EditPlots([&](PlotState &ps) {
      ps.gAcuteColor = QColor(1, 2, 3);
      ps.gBEDColor[3] = QColor(4, 5, 6);
    });
    ChangeCalendar([&](CalendarState &c) { c.g2WeekOutlookStartDate = 0; });
    MyDateClass dated;
    dated.schedule = 8;
    dated.year = 2030;
    dated.month = 5;
    dated.day = 6;
    MyDateClass yearly;
    yearly.schedule = 0;
    yearly.month = 7;
    yearly.day = 4;
    ChangeCalendar([&](CalendarState &c) { c.gUserHolidays.dateList = {dated, yearly}; });
    ChangeCalendar([&](CalendarState &c) { c.gUserHolidays.numDays = 2; });
    RegimenClass esc = OpenPlan::Get().ESC().Course();
    esc.BID = true;
    esc.doseRate = 30;
    esc.time = 5;
    esc.matchTR = esc.autoStart = false;
    esc.type = kHDR;
    EditESCState([&](ESCState &state) { state.gAlt = esc; });

    // The settings above changed the plan: its changes are given up.
    mEnv->ui.dialogAnswers = {UiSeam::Button::Alternate};
    QVERIFY(MenuRouter::Dispatch(u"FileNew"_s, 0, &w));

    QVERIFY(Plots().gPlotAcute && Plots().gPlotLate);
    QCOMPARE(Plots().gPlotLowY, 0.0);
    QCOMPARE(Plots().gPlotHiY, 200.0);
    QCOMPARE(Plots().gPlotFirstX, 0);
    QCOMPARE(Plots().gPlotLastX, 50);
    QCOMPARE(Plots().gPlotLateFactor, 1.0);
    QCOMPARE(Plots().gPlotDivisions, 10);
    QVERIFY(Plots().gPlotAutoY && Plots().gPlotAutoX && Plots().gPlotNTCPasBED);
    QCOMPARE(PlanBio().gLQModeAcute, 0);
    QCOMPARE(PlanBio().gLQModeLate, 0);
    QCOMPARE(PlanBio().gDTkAcute, 1.0);
    QCOMPARE(PlanBio().gDTkLate, 1.0);
    QCOMPARE(PlanBio().gGARatioAcute, 5.0);
    QCOMPARE(PlanBio().gGARatioLate, 5.0);
    QVERIFY(PlanBio().gUse2ABAcute && PlanBio().gUse2ABLate && PlanBio().gUseTangentAcute && PlanBio().gUseTangentLate);
    QCOMPARE(Plots().gAcuteColor, defaultAcute);
    QCOMPARE(Plots().gBEDColor[3], defaultCurve);
    QCOMPARE(CalendarNow().g2WeekOutlookStartDate, QelDate::Today().TotalSeconds());
    QCOMPARE(CalendarNow().gUserHolidays.dateList, QList<MyDateClass>{yearly});
    QCOMPARE(CalendarNow().gUserHolidays.numDays, 1);
    QCOMPARE(PlanNow().gPatient.stage, QString());
    QVERIFY(PlanNow().gPatient.emailOK);

    // The shown pair goes back to its default, the other pair stays.
    QCOMPARE(PlanBio().gAcuteName, acuteShown ? QString(u"none"_s) : QString(u"Skin"_s));
    QCOMPARE(PlanBio().gABAcute, acuteShown ? 10.0 : 7.0);
    QCOMPARE(PlanBio().gLateName, acuteShown ? QString(u"Cord"_s) : QString(u"none"_s));
    QCOMPARE(PlanBio().gABLate, acuteShown ? 4.0 : 3.0);
    QCOMPARE(PlanBio().gDTAcute, 15.0);
    QCOMPARE(PlanBio().gDTLate, 5.0);
    QCOMPARE(PlanBio().gAcuteEffects, acuteShown);

    // The active course stays active, a default course left out.
    QCOMPARE(PlanNow().gCourseNum, 4);
    QVERIFY(!PlanNow().gCourse[4].include);
    QCOMPARE(PlanNow().gCourse[4].totalDose, 6000.0);
    QCOMPARE(PlanNow().gCourse[4].name, QString(u"Course #5"_s));

    // The equivalent course repeats course 1 and follows the plan.
    QVERIFY(!OpenPlan::Get().ESC().Course().BID);
    QCOMPARE(OpenPlan::Get().ESC().Course().totalDose, 6000.0);
    QCOMPARE(OpenPlan::Get().ESC().Course().numFractions, 30);
    QCOMPARE(OpenPlan::Get().ESC().Course().RxFrac, 200.0);
    QCOMPARE(OpenPlan::Get().ESC().Course().numDays, PlanNow().gCourse[0].numDays);
    QCOMPARE(OpenPlan::Get().ESC().Course().doseRate, 0.0);
    QCOMPARE(OpenPlan::Get().ESC().Course().time, 0.0);
    QVERIFY(OpenPlan::Get().ESC().Course().matchTR && OpenPlan::Get().ESC().Course().autoStart);
    QCOMPARE(OpenPlan::Get().ESC().Course().type, 0);

    // The totals are those of course 1 alone.
    QCOMPARE(TotalsNow().totalDose, 6000.0);
    QCOMPARE(TotalsNow().totalNumFractions, 30);
  }

  // The other windows' steps run after the window's own recompute, and the
  // calendar, the preview and the plots follow last, so that none of them is
  // left showing what was there before those steps.
  void newRefreshesTheViewsLast() {
    struct Calendar : CalendarView {
      QStringList *log;
      explicit Calendar(QStringList *l) : log(l) {}
      bool IsShown() const override { return true; }
      void BuildCalendarCourseList() override { *log << u"calendar"_s; }
      void UpdateFields() override {}
      void UpdateButtons() override {}
      void UpdateMenus() override {}
      void Redraw() override {}
    };
    struct Plots : PlotView {
      QStringList *log;
      explicit Plots(QStringList *l) : log(l) {}
      bool IsShown() const override { return true; }
      void UpdateMenu() override {}
      void UpdatePlots() override { *log << u"plots"_s; }
    };
    QelWndw &w = Fresh();
    QStringList log;
    Calendar calendar(&log);
    Plots plots(&log);
    {
      QObject views;
      PlanEvents &hub = PlanEvents::Get();
      connect(&hub, &PlanEvents::calendarNeedsRefresh, &views, [&calendar] { RefreshCalendarView(&calendar); });
      connect(&hub, &PlanEvents::plotsNeedRefresh, &views, [&plots] { RefreshPlotView(&plots); });
      connect(&hub, &PlanEvents::planReplaced, &views, [&log] { log << u"other windows"_s; });
      QVERIFY(MenuRouter::Dispatch(u"FileNew"_s, 0, &w));
      QCoreApplication::processEvents(); // the views follow as the turn ends
    }
    QCOMPARE(log.count(u"other windows"_s), 1);
    // The calendar follows the open plan itself, while it is shown.
    QCOMPARE(log.mid(log.indexOf(u"other windows"_s)), (QStringList{u"other windows"_s, u"plots"_s}));
    // The New's recompute and the New itself refresh the plots once.
    QCOMPARE(log.count(u"plots"_s), 1);
  }

  void openRestoresASavedPlan() {
    QelWndw &w = Fresh();
    MakeBusyPlan();
    // The file holds the plan as the recompute leaves it.
    ShowPlanInWindow();
    const QByteArray saved = PlanImage();
    QVERIFY(WritePlan(Patients(u"Doe plan.qel"_s)));
    mEnv->ui.dialogAnswers = {UiSeam::Button::Alternate}; // set up above: given up
    QVERIFY(MenuRouter::Dispatch(u"FileNew"_s, 0, &w));
    QVERIFY(PlanImage() != saved);

    mEnv->ui.openFileAnswers.push_back(Patients(u"Doe plan.qel"_s));
    QVERIFY(MenuRouter::Dispatch(u"FileOpen"_s, 0, &w));
    QCOMPARE(PlanImage(), saved);
    QCOMPARE(PlanNow().gFileName, QString(u"Doe plan.qel"_s));
    QCOMPARE(w.windowTitle(), QString(u"Qel: Doe plan.qel"_s));
    QCOMPARE(w.PatientName()->text(), QString(u"Doe, Jane"_s));
    QCOMPARE(w.ResidentName()->text(), QString(u"Dr B"_s));
    QVERIFY(w.PatientFemaleBtn()->isChecked());
    QVERIFY(mEnv->ui.messages.isEmpty());

    // Cancelling the dialog changes nothing.
    QVERIFY(MenuRouter::Dispatch(u"FileNew"_s, 0, &w));
    const QByteArray fresh = PlanImage();
    QVERIFY(MenuRouter::Dispatch(u"FileOpen"_s, 0, &w));
    QCOMPARE(PlanImage(), fresh);
    QCOMPARE(w.windowTitle(), QString(u"Qel"_s));
  }

  void badFilesLeaveThePlan_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QByteArray image;
    {
      ResetProgramState();
      MakeBusyPlan();
      image = PlanImage();
    }
    QTest::newRow("truncated") << image.left(image.size() / 2) << QString::fromLatin1(kPlanDamagedMessage);
    QTest::newRow("garbage") << QByteArray("\x00\x00\x00\xAE", 4) + QByteArray(40, '\xff')
                             << QString::fromLatin1(kPlanDamagedMessage);
    QTest::newRow("empty") << QByteArray() << QString::fromLatin1(kPlanDamagedMessage);
    QTest::newRow("version 101") << QByteArray("\x00\x00\x00\x65", 4) + image.mid(4)
                                 << QString::fromLatin1(kPlanTooOldMessage);
    QTest::newRow("version 0") << QByteArray(64, '\0') << QString::fromLatin1(kPlanTooOldMessage);
  }
  void badFilesLeaveThePlan() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QelWndw &w = Fresh();
    EditPlan([&](PlanState &p) { p.gPatient.name = u"Kept"_s; });
    ShowPlanInWindow();
    EditPlan([&](PlanState &p) { p.gFileName = u"kept.qel"_s; });
    w.setWindowTitle(u"Qel: kept.qel"_s);
    const QByteArray before = PlanImage();
    WriteBytes(Patients(u"bad.qel"_s), bytes);

    QVERIFY(!w.OpenFile(Patients(u"bad.qel"_s)));
    QCOMPARE(PlanImage(), before);
    QCOMPARE(PlanNow().gFileName, QString(u"kept.qel"_s));
    QCOMPARE(w.windowTitle(), QString(u"Qel: kept.qel"_s));
    QCOMPARE(w.PatientName()->text(), QString(u"Kept"_s));
    // The message names the file.
    QCOMPARE(mEnv->ui.messages, QStringList{NamedPlanMessage(qPrintable(message), u"bad.qel"_s)});
  }

  // The database's temporary image is named as the patient's plan would be
  // in the patient folder; any other name is kept as it stands.
  void openedFileNames_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("expected");
    const QString today = QelDate::Today().SQLDateText();
    QTest::newRow("image of a known patient")
        << u"QelTempFileImage.qel"_s << u"Doe"_s << u"42"_s << u"Lung"_s << u"Doe_42_Lung_3.qel"_s;
    QTest::newRow("image of an empty header")
        << u"QelTempFileImage.qel"_s << u""_s << u""_s << u""_s << u"Unknown_"_s + today + u"_unknown site_3.qel"_s;
    QTest::newRow("other name kept") << "Some Plan.v2.QEL"
                                     << "Doe"
                                     << "42"
                                     << "Lung"
                                     << "Some Plan.v2.QEL";
  }
  void openedFileNames() {
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(QString, id);
    QFETCH(QString, site);
    QFETCH(QString, expected);
    QelWndw &w = Fresh();
    EditPlan([&](PlanState &p) {
      p.gPatient.name = name;
      p.gPatient.ID = id;
      p.gPatient.site = site;
      p.gPatient.revision = u"3"_s;
    });
    QVERIFY(WritePlan(Patients(file)));
    QVERIFY(MenuRouter::Dispatch(u"FileNew"_s, 0, &w));
    QVERIFY(w.DoOpenPatient(file));
    QCOMPARE(PlanNow().gFileName, expected);
    QCOMPARE(w.windowTitle(), u"Qel: "_s + expected);
    QCOMPARE(PlanNow().gPatient.name, name);
  }

  void missingFileOpensNothing() {
    QelWndw &w = Fresh();
    QVERIFY(!w.OpenFile(Patients(u"gone.qel"_s)));
    QVERIFY(!w.DoOpenPatient(u"gone.qel"_s));
    QVERIFY(!w.DoOpenPatient(u"../escape.qel"_s));
    QVERIFY(mEnv->ui.messages.isEmpty());
  }

  void recentMenuListsTheNewestPlans() {
    QelWndw &w = Fresh();
    const QDateTime base = QDateTime::currentDateTime().addDays(-10);
    for (int i = 0; i < 25; ++i) {
      const QString path = Patients(QString(u"p%1.qel"_s).arg(i, 2, 10, QChar(u'0')));
      WriteBytes(path, "x");
      QFile f(path);
      QVERIFY(f.open(QIODevice::ReadWrite));
      QVERIFY(f.setFileTime(base.addSecs(60 * i), QFileDevice::FileModificationTime));
    }
    WriteBytes(Patients(u".hidden.qel"_s), "x");
    WriteBytes(Patients(u"notes.txt"_s), "x");
    QDir(mFixture->PatientsFolder()).mkdir(u"folder.qel"_s);

    QStringList expected;
    for (int i = 24; i >= 5; --i)
      expected << QString(u"p%1.qel"_s).arg(i, 2, 10, QChar(u'0'));
    QCOMPARE(PlanningView::RecentPatientFiles(), expected);

    QMenu menu;
    emit w.PatientPopupArrow()->ConstructContextualMenu(&menu, 1, 1);
    QCOMPARE(menu.actions().size(), PlanningView::kRecentPatients);
    QCOMPARE(menu.actions().first()->text(), QString(u"p24.qel"_s));

    // A plan deleted after the menu was built: reported, nothing opened, and
    // the next menu no longer has it.
    QFile::remove(Patients(u"p24.qel"_s));
    emit w.PatientPopupArrow()->MouseDown(1, 1);
    emit w.PatientPopupArrow()->ContextualMenuAction(menu.actions().first());
    QCOMPARE(mEnv->ui.messages.size(), 1);
    QVERIFY(mEnv->ui.messages.first().contains(u"p24.qel"_s));
    QCOMPARE(w.windowTitle(), QString(u"Qel"_s));
    QCOMPARE(PlanningView::RecentPatientFiles().first(), QString(u"p23.qel"_s));
    QVERIFY(!PlanningView::RecentPatientFiles().contains(u"p24.qel"_s));

    // Without a press on the arrow a choice is ignored.
    mEnv->ui.Clear();
    emit w.PatientPopupArrow()->ContextualMenuAction(menu.actions().first());
    QVERIFY(mEnv->ui.messages.isEmpty());
  }

  // A plan saved again moves to the top and is listed once; plans of the
  // same time keep a fixed order; an empty folder gives an empty menu.
  void recentMenuOrderAndRepeats() {
    QelWndw &w = Fresh();
    QMenu empty;
    emit w.PatientPopupArrow()->ConstructContextualMenu(&empty, 1, 1);
    QVERIFY(empty.actions().isEmpty());

    const QDateTime base = QDateTime::currentDateTime().addDays(-2);
    const struct {
      const char *name;
      int minutes;
    } files[] = {{"b.qel", 10}, {"a.qel", 10}, {"old.qel", 1}, {"mid.QEL", 5}};
    for (const auto &f : files) {
      WriteBytes(Patients(QString::fromLatin1(f.name)), "x");
      QFile file(Patients(QString::fromLatin1(f.name)));
      QVERIFY(file.open(QIODevice::ReadWrite));
      QVERIFY(file.setFileTime(base.addSecs(60 * f.minutes), QFileDevice::FileModificationTime));
    }
    QCOMPARE(PlanningView::RecentPatientFiles(), (QStringList{u"a.qel"_s, u"b.qel"_s, u"mid.QEL"_s, u"old.qel"_s}));

    {
      QFile file(Patients(u"old.qel"_s));
      QVERIFY(file.open(QIODevice::ReadWrite));
      QVERIFY(file.setFileTime(base.addSecs(60 * 20), QFileDevice::FileModificationTime));
    }
    QCOMPARE(PlanningView::RecentPatientFiles(), (QStringList{u"old.qel"_s, u"a.qel"_s, u"b.qel"_s, u"mid.QEL"_s}));
  }

  void recentMenuOpensThePlan() {
    QelWndw &w = Fresh();
    EditPlan([&](PlanState &p) { p.gPatient.name = u"Recent"_s; });
    QVERIFY(WritePlan(Patients(u"recent.qel"_s)));
    QVERIFY(MenuRouter::Dispatch(u"FileNew"_s, 0, &w));
    QMenu menu;
    emit w.PatientPopupArrow()->MouseDown(1, 1);
    emit w.PatientPopupArrow()->ConstructContextualMenu(&menu, 1, 1);
    QCOMPARE(menu.actions().size(), 1);
    emit w.PatientPopupArrow()->ContextualMenuAction(menu.actions().first());
    QCOMPARE(PlanNow().gPatient.name, QString(u"Recent"_s));
    QCOMPARE(w.windowTitle(), QString(u"Qel: recent.qel"_s));
    QVERIFY(!EditFlagUp(w.PatientPopupArrow()));
  }

  void staffMenusFillTheirFields_data() {
    QTest::addColumn<QString>("arrow");
    QTest::addColumn<QString>("field");
    QTest::newRow("doctors") << "DoctorPopupArrow"
                             << "DoctorName";
    QTest::newRow("residents") << "ResidentPopupArrow"
                               << "ResidentName";
    QTest::newRow("planners") << "UserPopupArrow"
                              << "PlannerName";
  }
  void staffMenusFillTheirFields() {
    QFETCH(QString, arrow);
    QFETCH(QString, field);
    QelWndw &w = Fresh();
    for (PersonsListClass *list : {&gDoctors, &gResidents, &gPlanners}) {
      list->persons.clear();
      for (const QString &n : {u"Ann"_s, u"Bo"_s, u""_s}) {
        auto p = std::make_shared<PersonClass>();
        p->name = n + (list == &gDoctors ? u"D"_s : list == &gResidents ? u"R"_s : u"P"_s);
        list->persons << p;
      }
      list->numPersons = 3;
    }
    const QString suffix = field == u"DoctorName"_s ? u"D"_s : field == u"ResidentName"_s ? u"R"_s : u"P"_s;
    auto *popup = w.findChild<PopupArrow *>(arrow);
    auto *edit = w.findChild<QLineEdit *>(field);
    QVERIFY(popup && edit);
    const QString *stored = field == u"DoctorName"_s     ? &PlanNow().gDoctorName
                            : field == u"ResidentName"_s ? &PlanNow().gResidentName
                                                         : &PlanNow().gPlannerName;

    emit popup->MouseDown(1, 1);
    QMenu menu;
    emit popup->ConstructContextualMenu(&menu, 1, 1);
    QStringList texts;
    for (QAction *a : menu.actions())
      texts << a->text();
    QCOMPARE(texts, (QStringList{u"Ann"_s + suffix, u"Bo"_s + suffix, suffix}));
    emit popup->ContextualMenuAction(menu.actions().at(1));
    QCOMPARE(edit->text(), u"Bo"_s + suffix);
    QCOMPARE(*stored, u"Bo"_s + suffix);

    // A choice without a press first is ignored.
    emit popup->ContextualMenuAction(menu.actions().at(0));
    QCOMPARE(*stored, u"Bo"_s + suffix);
  }

  void siteMenuWritesTheItemAlone() {
    QelWndw &w = Fresh();
    QMenu menu;
    emit w.PatientSitePopup()->MouseDown(1, 1);
    emit w.PatientSitePopup()->ConstructContextualMenu(&menu, 1, 1);
    QCOMPARE(menu.actions().size(), 11);
    QCOMPARE(menu.actions().at(5)->text(), QString(u"Breast"_s));
    QMenu *headNeck = menu.actions().at(0)->menu();
    QVERIFY(headNeck);
    QCOMPARE(headNeck->actions().first()->text(), QString(u"Lip"_s));
    emit w.PatientSitePopup()->ContextualMenuAction(headNeck->actions().first());
    QCOMPARE(PlanNow().gPatient.site, QString(u"Lip"_s));
    QCOMPARE(w.PatientSite()->text(), QString(u"Lip"_s));
  }

  // Each press rebuilds the site menu in the arrow's own menu; the
  // submenus of earlier builds do not pile up behind it.
  void siteMenuRebuildsWithoutLeftovers() {
    QelWndw &w = Fresh();
    PopupArrow *arrow = w.PatientSitePopup();
    QMenu *menu = arrow->Menu();
    for (int press = 0; press < 3; ++press) {
      emit arrow->MouseDown(1, 1);
      menu->clear();
      emit arrow->ConstructContextualMenu(menu, 1, 1);
    }
    QCOMPARE(menu->actions().size(), 11);
    QCOMPARE(menu->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly).size(), 10);
    emit arrow->ContextualMenuAction(menu->actions().at(2)->menu()->actions().at(1));
    QCOMPARE(PlanNow().gPatient.site, QString(u"Pleural Mesothelioma"_s));
  }

  void headerEditsReachThePlanOnlyFromTheUser() {
    QelWndw &w = Fresh();
    w.setWindowTitle(u"Qel: x.qel"_s);
    QTest::keyClicks(w.PatientName(), u" Roe "_s);
    QCOMPARE(PlanNow().gPatient.name, QString(u" Roe "_s));
    QTest::keyClicks(w.PatientMisc(), u"m"_s);
    QCOMPARE(PlanNow().gPatient.misc, QString(u"m"_s));
    // The program's write does not travel back.
    EditPlan([&](PlanState &p) { p.gPatient.ID = u"A"_s; });
    w.PatientID()->setText(u"typed by program"_s);
    QCOMPARE(PlanNow().gPatient.ID, QString(u"A"_s));
    QTest::mouseClick(w.PatientFemaleBtn(), Qt::LeftButton);
    QCOMPARE(PlanNow().gPatient.gender, QString(u"F"_s));
    QTest::mouseClick(w.PatientMaleBtn(), Qt::LeftButton);
    QCOMPARE(PlanNow().gPatient.gender, QString(u"M"_s));
    QCOMPARE(w.windowTitle(), QString(u"Qel: x.qel"_s));
  }

  // Each header field keeps what a plan file and the patient database hold
  // whole: a longer text, typed or pasted, is refused with a word to the
  // user, and the field and the plan keep the text they had.
  void longTextIsRefusedAtEntry_data() {
    QTest::addColumn<QString>("control");
    for (const char *name : {"PatientName", "PatientID", "PatientSite", "PatientMisc", "PatientRevision", "DoctorName",
                             "ResidentName", "PlannerName"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }
  void longTextIsRefusedAtEntry() {
    QFETCH(QString, control);
    QelWndw &w = Fresh();
    const std::map<QString, const QString *> model{
        {u"PatientName"_s, &PlanNow().gPatient.name},         {u"PatientID"_s, &PlanNow().gPatient.ID},
        {u"PatientSite"_s, &PlanNow().gPatient.site},         {u"PatientMisc"_s, &PlanNow().gPatient.misc},
        {u"PatientRevision"_s, &PlanNow().gPatient.revision}, {u"DoctorName"_s, &PlanNow().gDoctorName},
        {u"ResidentName"_s, &PlanNow().gResidentName},        {u"PlannerName"_s, &PlanNow().gPlannerName}};
    const QString &value = *model.at(control);
    auto *field = w.centralWidget()->findChild<QLineEdit *>(control);
    QVERIFY(field);
    const QString refused =
        QStringLiteral("This entry is too long: a plan keeps at most 255 characters here (fewer when they are "
                       "accented or from another alphabet).");
    const auto paste = [field](const QString &text) {
      QGuiApplication::clipboard()->setText(text);
      QTest::keySequence(field, QKeySequence::SelectAll);
      QTest::keySequence(field, QKeySequence::Paste);
    };

    const QString longest = QString(127, QChar(0xE9)) + QLatin1Char('a'); // 255 bytes of UTF-8
    paste(longest);
    QCOMPARE(value, longest);
    QVERIFY(mEnv->ui.messages.isEmpty());
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, u"b"_s);
    QCOMPARE(mEnv->ui.messages, QStringList{refused});
    QCOMPARE(mEnv->ui.beeps, 1);
    QCOMPARE(value, longest);
    QCOMPARE(field->text(), longest);

    // 3,000 characters of names from many alphabets.
    const QString names = QStringLiteral("Müller-Łukasiewicz 王 Ωμέγα ");
    QString huge;
    for (int i = 0; huge.size() < 3000; ++i)
      huge += names.at(i % names.size());
    paste(huge);
    QCOMPARE(mEnv->ui.messages, (QStringList{refused, refused}));
    QCOMPARE(value, longest);
    QCOMPARE(field->text(), longest);

    const QString plain(255, QLatin1Char('x'));
    paste(plain);
    QCOMPARE(value, plain);
    QCOMPARE(mEnv->ui.messages.size(), 2);
  }

  // A pasted NUL, line break or other control character is refused in the
  // words a too-long text is, naming the character; the field and the plan
  // keep what they had.
  void controlCharacterIsRefusedAtEntry_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::newRow("NUL in the name") << "PatientName" << u"Ann\u0000Lee"_s << "\\x00";
    QTest::newRow("CR in the ID") << "PatientID" << u"12\r34"_s << "\\r";
    QTest::newRow("LF in the doctor") << "DoctorName" << u"Dr.\nA"_s << "\\n";
    QTest::newRow("tab in the planner") << "PlannerName" << u"Pat\tB"_s << "\\t";
    QTest::newRow("escape in the site") << "PatientSite" << u"Lung\u001b"_s << "\\x1B";
  }
  void controlCharacterIsRefusedAtEntry() {
    QFETCH(QString, control);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    QelWndw &w = Fresh();
    auto *field = w.centralWidget()->findChild<QLineEdit *>(control);
    QVERIFY(field);
    QTest::keySequence(field, QKeySequence::SelectAll);
    QTest::keyClicks(field, u"Kept"_s);
    QTest::keyClick(field, Qt::Key_Tab);
    const QString kept = field->text();
    mEnv->ui.Clear();
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keySequence(field, QKeySequence::SelectAll);
    QTest::keySequence(field, QKeySequence::Paste);
    QCOMPARE(mEnv->ui.messages,
             QStringList{u"This entry holds a control character ("_s + shown + u"): a plan keeps none here."_s});
    QCOMPARE(mEnv->ui.beeps, 1);
    QCOMPARE(field->text(), kept);
    QCOMPARE(NameControlCharacter(PlanNow().gPatient.name + PlanNow().gPatient.ID + PlanNow().gPatient.site +
                                  PlanNow().gDoctorName + PlanNow().gPlannerName),
             QString());
  }

  // Which edits refresh the calendar window's patient line: the name, ID,
  // site and doctor only while that window shows; the resident, the planner
  // and the gender also while it is hidden; the misc and version fields never.
  void calendarLineFollowsTheEdits_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("calls");
    QTest::newRow("name") << "PatientName"
                          << "visible";
    QTest::newRow("ID") << "PatientID"
                        << "visible";
    QTest::newRow("site") << "PatientSite"
                          << "visible";
    QTest::newRow("doctor") << "DoctorName"
                            << "visible";
    QTest::newRow("resident") << "ResidentName"
                              << "always";
    QTest::newRow("planner") << "PlannerName"
                             << "always";
    QTest::newRow("female") << "PatientFemaleBtn"
                            << "always";
    QTest::newRow("misc") << "PatientMisc"
                          << "";
    QTest::newRow("version") << "PatientRevision"
                             << "";
  }
  void calendarLineFollowsTheEdits() {
    QFETCH(QString, control);
    QFETCH(QString, calls);
    QelWndw &w = Fresh();
    QStringList got;
    QObject calendarLine;
    connect(&OpenPlan::Get(), &OpenPlan::patientChanged, &calendarLine,
            [&got](bool onlyIfVisible) { got << (onlyIfVisible ? u"visible"_s : u"always"_s); });
    QWidget *c = w.centralWidget()->findChild<QWidget *>(control);
    QVERIFY(c);
    if (auto *field = qobject_cast<QLineEdit *>(c))
      QTest::keyClicks(field, u"x"_s);
    else
      QTest::mouseClick(c, Qt::LeftButton);
    QCOMPARE(got, calls.isEmpty() ? QStringList() : QStringList{calls});
  }

  void genderShown_data() {
    QTest::addColumn<QString>("gender");
    QTest::addColumn<bool>("male");
    QTest::newRow("M") << "M" << true;
    QTest::newRow("m") << "male" << true;
    QTest::newRow("F") << "F" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("other") << "x" << false;
  }
  void genderShown() {
    QFETCH(QString, gender);
    QFETCH(bool, male);
    QelWndw &w = Fresh();
    EditPlan([&](PlanState &p) { p.gPatient.gender = gender; });
    ShowPlanInWindow();
    QCOMPARE(w.PatientMaleBtn()->isChecked(), male);
    QCOMPARE(w.PatientFemaleBtn()->isChecked(), !male);
    QCOMPARE(PlanNow().gPatient.gender, gender);
  }

  void dialogDefaultAndCancel() {
    QelWndw &w = Fresh();
    EditPlan([&](PlanState &p) {
      p.gPatient.stage = u"T1"_s;
      p.gPatient.protocol = u"P"_s;
      p.gPatient.emailcc = u"a@b.org"_s;
      p.gPatient.emailOK = false;
    });
    PatientWndw &d = PatientWndw::instance();
    d.OpenOn(&w);
    QCOMPARE(d.Stage()->text(), QString(u"T1"_s));
    QVERIFY(!d.emailOK()->isChecked());
    QTest::keyClicks(d.Stage(), u"x"_s);
    QCOMPARE(d.Edited().stage, QString(u"T1x"_s));
    QCOMPARE(PlanNow().gPatient.stage, QString(u"T1"_s)); // a copy until OK
    QTest::mouseClick(d.emailOK(), Qt::LeftButton);
    QVERIFY(d.Edited().emailOK);
    QVERIFY(!PlanNow().gPatient.emailOK);
    QVERIFY(d.emailOK()->isChecked());
    QTest::mouseClick(d.DefaultBtn(), Qt::LeftButton);
    QCOMPARE(d.Edited().stage + d.Edited().protocol + d.Edited().emailcc, QString());
    QVERIFY(d.Edited().emailOK);
    QCOMPARE(d.Stage()->text(), QString());
    QCOMPARE(PlanNow().gPatient.stage, QString(u"T1"_s));
    QVERIFY(d.isVisible());
    QTest::mouseClick(d.CancelBtn(), Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QCOMPARE(PlanNow().gPatient.stage, QString(u"T1"_s));
    QCOMPARE(PlanNow().gPatient.protocol, QString(u"P"_s));
    QCOMPARE(PlanNow().gPatient.emailcc, QString(u"a@b.org"_s));
    QVERIFY(!PlanNow().gPatient.emailOK);

    // Default then OK keeps the defaults.
    d.OpenOn(&w);
    QTest::mouseClick(d.DefaultBtn(), Qt::LeftButton);
    QTest::mouseClick(d.OKBtn(), Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QCOMPARE(PlanNow().gPatient.stage + PlanNow().gPatient.protocol + PlanNow().gPatient.emailcc, QString());
    QVERIFY(PlanNow().gPatient.emailOK);
  }

  void dialogRefusesBadCopyAddresses() {
    QelWndw &w = Fresh();
    PatientWndw &d = PatientWndw::instance();
    d.OpenOn(&w);
    d.EmailCC()->setFocus();
    d.EmailCC()->setPlainText(u"ok@x.org, Bob <evil@x.org>"_s);
    QCOMPARE(d.Edited().emailcc, QString(u"ok@x.org, Bob <evil@x.org>"_s));
    QTest::mouseClick(d.OKBtn(), Qt::LeftButton);
    QVERIFY(d.isVisible());
    QCOMPARE(PlanNow().gPatient.emailcc, QString()); // nothing written
    QCOMPARE(mEnv->ui.messages.size(), 1);
    QVERIFY(mEnv->ui.messages.first().contains(u"\"Bob\""_s));
    QTest::mouseClick(d.CancelBtn(), Qt::LeftButton);
  }

  void copyAddressValidation_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("bad");
    QTest::newRow("empty") << "" << true << "";
    QTest::newRow("one") << "a.b@example.org" << true << "";
    QTest::newRow("several lines") << "a@x.org\nb@y.org, c@z.org;d@w.org" << true << "";
    QTest::newRow("angle brackets") << "<a@x.org>" << false << "<a@x.org>";
    QTest::newRow("display name") << "a@x.org Bob" << false << "Bob";
    QTest::newRow("header injection") << "a@x.org\r\nBcc: b@y.org" << false << "Bcc:";
    QTest::newRow("no domain dot") << "a@localhost" << false << "a@localhost";
    QTest::newRow("two at") << "a@b@c.org" << false << "a@b@c.org";
    QTest::newRow("quotes") << u"\"a\"@x.org"_s << false << u"\"a\"@x.org"_s;
    QTest::newRow("double dot") << "a..b@x.org" << false << "a..b@x.org";
    QTest::newRow("control char") << QString(u"a@x.org"_s) + QChar(0x07) << false
                                  << QString(u"a@x.org"_s) + QChar(0x07);
  }
  void copyAddressValidation() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QString, bad);
    QString found;
    QCOMPARE(PatientWndw::ValidateEmailCC(text, &found), ok);
    if (!ok)
      QCOMPARE(found, bad);
  }

  void dialogLayoutAndGallery() {
    QelWndw &w = Fresh();
    EditPlan([&](PlanState &p) {
      p.gPatient.stage = u"T2 N0 M0"_s;
      p.gPatient.protocol = u"RTOG 0000"_s;
      p.gPatient.emailcc = u"nurse@clinic.example.org\nphysicist@clinic.example.org"_s;
    });
    PatientWndw &d = PatientWndw::instance();
    d.OpenOn(&w);
    const QList<ExpectedControl> expected = {
        {"StaticText1", "QLabel", QRect(20, 14, 100, 20), "Disease stage:"},
        {"Stage", "QLineEdit", QRect(130, 13, 375, 22), "T2 N0 M0"},
        {"StaticText3", "QLabel", QRect(20, 46, 100, 20), "Tx protocol:"},
        {"Protocol", "QLineEdit", QRect(130, 45, 375, 22), "RTOG 0000"},
        {"GroupBox1", "QGroupBox", QRect(20, 87, 485, 152), "Email Settings for this Patient"},
        {"emailOK", "QCheckBox", QRect(40, 113, 445, 20),
         "Allow email regarding this patient to be sent to doctors and planners"},
        {"StaticText5", "QLabel", QRect(40, 141, 334, 20), "When emailing the doctor, send cc notifications to:"},
        {"EmailCC", "QPlainTextEdit", QRect(40, 165, 445, 52), ""},
        {"DefaultBtn", "QPushButton", QRect(20, 258, 80, 20), "Default"},
        {"CancelBtn", "QPushButton", QRect(333, 258, 80, 20), "Cancel"},
        {"OKBtn", "QPushButton", QRect(425, 258, 80, 20), "OK"},
    };
    QEL_VERIFY_NO_FAULTS(CheckLayoutTable(&d, expected));
    QCOMPARE(d.size(), QSize(525, 300));
    QCOMPARE(d.windowTitle(), QString(u"Qel Patient Info"_s));
    QVERIFY(!RenderToGallery(&d).isEmpty());
    QTest::mouseClick(d.CancelBtn(), Qt::LeftButton);
  }
};

QTEST_MAIN(TestQelWndwHeader)
#include "test_qelwndw_header.moc"
