#include "app/app.h"
#include "guiplanning.h"
#include "planbiologysetup.h"
#include "testsupport.h"
#include "windows/planning/qelwndw.h"
#include "windows/preview/previewwndw.h"

#include "model/regimen.h"
#include "plan/openplan.h"
#include "plan/restore.h"
#include "services/appactions.h"
#include "services/printing.h"
#include "state/globals.h"
#include "widgets/menubar.h"

#include <QtTest>

namespace {

// Course `index` made recognisable: an SBRT course with its own doses,
// schedule and dates.
void MakeDistinct(int index, const QString &title, double totalDose) {
  EditPlan([&](PlanState &p) {
    RegimenClass &c = p.gCourse[index];
    c.name = title;
    c.type = kSBRT;
    c.totalDose = totalDose;
    c.numFractions = 5;
    c.RxFrac = totalDose / 5;
    c.TxDaysPerWk = 3;
    c.EBRTLockedField = kEBRTLockDosePerFraction;
    c.startDate = QelDate::Today().AddDays(10 + index);
    c.endDate = c.startDate.AddDays(12);
    c.AcuteIntended = true;
  });
}

} // namespace

class TestQelWndwCommands : public QObject {
  Q_OBJECT
private:
  std::unique_ptr<PlanningWindowFixture> mFixture;
  TestEnv *mEnv = nullptr;
  // Registers the openers of the windows that exist, as at start-up.
  QelApp *mApp = nullptr;

  QelWndw &Fresh() { return mFixture->Fresh(); }

  // The window's menu item of that name, as a shortcut or a menu choice runs
  // it; true when it was handled.
  static bool Menu(QelWndw &w, const char *item) { return MenuRouter::Dispatch(QString::fromLatin1(item), 0, &w); }

private slots:
  void initTestCase() {
    mFixture = std::make_unique<PlanningWindowFixture>();
    mEnv = &mFixture->env;
    mApp = new QelApp;
  }
  void cleanupTestCase() {
    ClosePlanningWindows();
    for (const char *name : {"CalendarWndw", "PlotWndw"})
      AppActions::Register(QString::fromLatin1(name), nullptr);
    delete mApp;
    mFixture.reset();
  }

  // With nothing on the clipboard Paste changes nothing, says nothing and
  // reports the command as not handled.
  void pasteWithEmptyClipboardDoesNothing() {
    QelWndw &w = Fresh();
    MakeDistinct(0, QStringLiteral("Primary"), 4000);
    QVERIFY(!Menu(w, "EditPasteCourse"));
    QCOMPARE(PlanNow().gCourse[0].name, QStringLiteral("Primary"));
    QCOMPARE(PlanNow().gCourse[0].totalDose, 4000.0);
    QVERIFY(mEnv->ui.messages.isEmpty());
    QVERIFY(mEnv->ui.dialogs.isEmpty());
    QCOMPARE(mEnv->ui.beeps, 0);
  }

  // Copy course 2, paste into 6 and 7: both take its modality, doses,
  // schedule and dates under "copy of" its title, keep their own colour and
  // index and lose the make-up marks; course 2 stays as it was.
  void copyThenPasteTwice() {
    QelWndw &w = Fresh();
    MakeDistinct(1, QStringLiteral("Boost"), 2500);
    const RegimenClass before = PlanNow().gCourse[1];
    EditPlan([&](PlanState &p) { p.gCourseNum = 1; });
    QVERIFY(Menu(w, "EditCopyCourse"));
    QVERIFY(PlanNow().gRegimenClipboardValid);
    QCOMPARE(PlanNow().gRegimenClipboard.name, QStringLiteral("Boost"));
    for (int target : {5, 6}) {
      const QColor ownColour = PlanNow().gCourse[target].bColor;
      EditPlan([&](PlanState &p) { p.gCourseNum = target; });
      QVERIFY(Menu(w, "EditPasteCourse"));
      const RegimenClass &c = PlanNow().gCourse[target];
      QCOMPARE(c.name, QStringLiteral("copy of Boost"));
      QCOMPARE(c.type, 5);
      QCOMPARE(c.totalDose, 2500.0);
      QCOMPARE(c.numFractions, 5);
      QCOMPARE(c.TxDaysPerWk, 3);
      QCOMPARE(c.startDate, before.startDate);
      // The paste recomputes the plan, which lays out the end from the start
      // and length: the same as the source's.
      QCOMPARE(c.endDate, PlanNow().gCourse[1].endDate);
      QCOMPARE(c.numDays, PlanNow().gCourse[1].numDays);
      QCOMPARE(c.bColor, ownColour);
      QCOMPARE(c.courseNum, target);
      QVERIFY(!c.AcuteIntended);
    }
    QCOMPARE(PlanNow().gCourse[1].name, QStringLiteral("Boost"));
    QCOMPARE(PlanNow().gCourse[1].totalDose, 2500.0);
    QVERIFY(PlanNow().gCourse[1].AcuteIntended);
    QVERIFY(PlanNow().gRegimenClipboardValid);
  }

  // Cut keeps the course on the clipboard under its own title and leaves a
  // fresh course in its place; Clear resets without touching the clipboard.
  void cutAndClear() {
    QelWndw &w = Fresh();
    MakeDistinct(2, QStringLiteral("Brachy boost"), 1800);
    MakeDistinct(4, QStringLiteral("Palliative"), 3000);
    EditPlan([&](PlanState &p) { p.gCourseNum = 2; });
    QVERIFY(Menu(w, "EditCutCourse"));
    QCOMPARE(PlanNow().gRegimenClipboard.name, QStringLiteral("Brachy boost"));
    QCOMPARE(PlanNow().gRegimenClipboard.totalDose, 1800.0);
    QCOMPARE(PlanNow().gCourse[2].name, QStringLiteral("Course #3"));
    QCOMPARE(PlanNow().gCourse[2].totalDose, 6000.0);
    QCOMPARE(PlanNow().gCourse[2].type, 0);
    QCOMPARE(PlanNow().gCourse[2].courseNum, 2);

    EditPlan([&](PlanState &p) { p.gCourseNum = 4; });
    QVERIFY(Menu(w, "EditClearCourse"));
    QCOMPARE(PlanNow().gCourse[4].name, QStringLiteral("Course #5"));
    QCOMPARE(PlanNow().gCourse[4].totalDose, 6000.0);
    QCOMPARE(PlanNow().gRegimenClipboard.name, QStringLiteral("Brachy boost"));
    QVERIFY(Menu(w, "EditPasteCourse"));
    QCOMPARE(PlanNow().gCourse[4].name, QStringLiteral("copy of Brachy boost"));
  }

  // What the ESC window puts on the clipboard pastes with its fractions
  // locked.
  void pasteOfTheEquivalentCourse() {
    QelWndw &w = Fresh();
    RegimenClass esc = OpenPlan::Get().ESC().Course();
    esc.name = QStringLiteral("ESC");
    esc.totalDose = 5400;
    esc.RxFrac = 180; // 30 x 180: the refresh after the paste keeps it
    EditESCState([&](ESCState &state) { state.gAlt = esc; });
    EditPlan([&](PlanState &p) {
      OpenPlan::Get().ESC().Course().Copy(p.gRegimenClipboard, true);
      p.gRegimenClipboard.EBRTLockedField = kEBRTLockFractions;
      p.gRegimenClipboardValid = true;
      p.gCourseNum = 3;
    });
    QVERIFY(Menu(w, "EditPasteCourse"));
    QCOMPARE(PlanNow().gCourse[3].name, QStringLiteral("copy of ESC"));
    QCOMPARE(PlanNow().gCourse[3].EBRTLockedField, 1);
    QCOMPARE(PlanNow().gCourse[3].totalDose, 5400.0);
  }

  // An index out of range is refused, not written past the courses.
  void courseIndexOutOfRange() {
    Fresh();
    OpenPlan &plan = OpenPlan::Get();
    QVERIFY(!plan.ClipCourse(8, CourseClip::Copy));
    QVERIFY(!plan.ClipCourse(-2, CourseClip::Clear));
    QVERIFY(!plan.ClipCourse(9, CourseClip::Cut));
    QVERIFY(!PlanNow().gRegimenClipboardValid);
  }

  // The buttons of windows that are not there stay disabled until the
  // application offers the window's action; then a click opens it.
  void openerButtons() {
    QelWndw &w = Fresh();
    // The calendar, the ESC window, the make-up sheet, the Graphs window and
    // the patient database are there.
    QVERIFY(w.GraphBtn()->isEnabled());
    QVERIFY(w.PatientDatabaseBtn()->isEnabled());
    QVERIFY(w.CalendarBtn()->isEnabled());
    QVERIFY(w.ESCBtn()->isEnabled());
    QVERIFY(w.MakeupBtn()->isEnabled());
    // New is the window's own.
    QVERIFY(w.ResetBtn()->isEnabled());
    // The preview, the tolerance window and the user guide are there.
    QVERIFY(w.PreviewBtn()->isEnabled());
    QVERIFY(w.ToleranceBtn()->isEnabled());
    QVERIFY(w.HelpBtn()->isEnabled());
    QVERIFY(w.PrintBtn()->isEnabled());
    QVERIFY(w.SaveBtn()->isEnabled());

    // A window whose opener is taken away waits: its button goes off.
    const auto database = AppActions::Register(QStringLiteral("PatientDatabaseWndw"), nullptr);
    int opened = 0;
    const auto calendar = AppActions::Register(QStringLiteral("CalendarWndw"), [&] { ++opened; });
    QVERIFY(w.CalendarBtn()->isEnabled());
    QVERIFY(!w.PatientDatabaseBtn()->isEnabled());
    w.show();
    QTest::mouseClick(w.CalendarBtn(), Qt::LeftButton);
    QCOMPARE(opened, 1);
    AppActions::Register(QStringLiteral("CalendarWndw"), nullptr);
    QVERIFY(!w.CalendarBtn()->isEnabled());
    AppActions::Register(QStringLiteral("CalendarWndw"), calendar);
    QVERIFY(w.CalendarBtn()->isEnabled());

    // A window created after the registration starts with the button on.
    AppActions::Register(QStringLiteral("PatientDatabaseWndw"), [&] { ++opened; });
    QVERIFY(Fresh().PatientDatabaseBtn()->isEnabled());
    AppActions::Register(QStringLiteral("PatientDatabaseWndw"), database);
  }

  // Document Preview shows the preview and switches it to the plan.
  void previewSwitchesToThePlan() {
    QelWndw &w = Fresh();
    OpenPlan::Get().Plot().SetPreviewDocument(kDocESC);
    w.show();
    QTest::mouseClick(w.PreviewBtn(), Qt::LeftButton);
    QVERIFY(PreviewWndw::exists() && PreviewWndw::instance().isVisible());
    QCOMPARE(OpenPlan::Get().Plot().Value().gWhichPreview, int(kDocPlan));
    PreviewWndw::instance().close();
  }

  // New Patient asks first; No changes nothing. File > New asks nothing.
  void newPatientAsksFirst() {
    QelWndw &w = Fresh();
    // The window's own New is there from the start; a stand-in counts calls.
    QVERIFY(AppActions::IsAvailable(QStringLiteral("DoNew")));
    int resets = 0;
    const auto doNew = AppActions::Register(QStringLiteral("DoNew"), [&] { ++resets; });
    QVERIFY(w.ResetBtn()->isEnabled());
    QVERIFY(AppActions::IsAvailable(QStringLiteral("DoNew")));

    w.show();
    mEnv->ui.dialogAnswers.push_back(UiSeam::Button::Cancel);
    QTest::mouseClick(w.ResetBtn(), Qt::LeftButton);
    QCOMPARE(resets, 0);
    QCOMPARE(mEnv->ui.dialogs.size(), 1);
    const UiSeam::Dialog d = mEnv->ui.dialogs.first();
    QCOMPARE(d.message, QStringLiteral("You are about to reset the calculators to default conditions. Proceed?"));
    QCOMPARE(d.icon, UiSeam::Icon::Caution);
    QCOMPARE(d.actionCaption, QStringLiteral("Yes"));
    QCOMPARE(d.cancelCaption, QStringLiteral("No"));

    mEnv->ui.dialogAnswers.push_back(UiSeam::Button::Action);
    QTest::mouseClick(w.ResetBtn(), Qt::LeftButton);
    QCOMPARE(resets, 1);

    QVERIFY(Menu(w, "FileNew"));
    QCOMPARE(resets, 2);
    QCOMPARE(mEnv->ui.dialogs.size(), 2);
    AppActions::Register(QStringLiteral("DoNew"), nullptr);
    QVERIFY(!w.ResetBtn()->isEnabled());
    AppActions::Register(QStringLiteral("DoNew"), doNew);
  }

  // File > Open: the dialog's title, and a cancelled dialog leaves the plan.
  void fileOpenDialog() {
    QelWndw &w = Fresh();
    MakeDistinct(0, QStringLiteral("Primary"), 4000);
    QVERIFY(Menu(w, "FileOpen"));
    QCOMPARE(mEnv->ui.fileDialogTitles, QStringList{QStringLiteral("Select a Qel file")});
    QCOMPARE(PlanNow().gCourse[0].name, QStringLiteral("Primary"));
  }

  // The restore file carries the plan across a close and a new window:
  // the courses, the active course and the biology settings.
  void restoreBringsThePlanBack() {
    QelWndw &w = Fresh();
    MakeDistinct(2, QStringLiteral("Second boost"), 1234);
    EditPlan([&](PlanState &p) { p.gCourseNum = 2; });
    EditPlanBio([&](BiologyState &b) {
      b.gABAcute = 12.5;
      b.gModel = kModelTDF;
    });
    // What the window writes as it closes, without quitting.
    SaveRestore(OpenPlan::Get().FileParts());
    delete &w;
    ResetProgramState();
    QCOMPARE(PlanNow().gCourseNum, 0);
    QelWndw::instance();
    QCOMPARE(PlanNow().gCourseNum, 2);
    QCOMPARE(PlanNow().gCourse[2].name, QStringLiteral("Second boost"));
    QCOMPARE(PlanNow().gCourse[2].totalDose, 1234.0);
    QCOMPARE(PlanBio().gABAcute, 12.5);
    QCOMPARE(PlanBio().gModel, 1);
  }
};

QTEST_MAIN(TestQelWndwCommands)
#include "test_qelwndw_commands.moc"
