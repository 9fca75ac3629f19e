#include "app/app.h"
#include "guiplanning.h"
#include "guisupport.h"
#include "planbiologysetup.h"
#include "testsupport.h"
#include "windows/planning/patientinfodialog.h"
#include "windows/planning/qelwndw.h"

#include "plan/openplan.h"
#include "plan/planfile.h"
#include "services/planevents.h"
#include "services/printing.h"
#include "services/refresh.h"
#include "state/globals.h"
#include "widgets/listbox.h"
#include "widgets/menubar.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QtTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Records, in one shared list, when the preview and the plots are redrawn.
struct RecordingPreview : PreviewView {
  QStringList *log = nullptr;
  bool IsShown() const override { return true; }
  int ShownDocument() const override { return OpenPlan::Get().Plot().Value().gWhichPreview; }
  void AdjustToPrinter() override {}
  void Validate() override {}
  void UpdateWindow() override { *log << QStringLiteral("preview"); }
};

struct RecordingPlots : PlotView {
  QStringList *log = nullptr;
  bool IsShown() const override { return true; }
  void UpdateMenu() override {}
  void UpdatePlots() override { *log << QStringLiteral("plots"); }
};

// Chooses an item of the window's File menu as a user does: the menu opened,
// the item made current, Return.
void ChooseFromMenu(QelWndw &w, const QString &item) {
  QAction *action = FindMenuItem(w.findChild<QMenuBar *>(), item);
  QVERIFY(action);
  auto *menu = qobject_cast<QMenu *>(action->parent());
  QVERIFY(menu);
  menu->popup(w.mapToGlobal(QPoint(10, 10)));
  QVERIFY(QTest::qWaitForWindowExposed(menu));
  QVERIFY(action->isEnabled());
  menu->setActiveAction(action);
  QTest::keyClick(menu, Qt::Key_Return);
}

} // namespace

class TestQelWndwOpen : public QObject {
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
    SetPreviewView({});
    ClosePlanningWindows();
    delete mApp;
    mFixture.reset();
  }
  void cleanup() { SetPreviewView({}); }

  void openingThroughTheDialogRestoresEveryCourse() {
    QelWndw &w = Fresh();
    MakeBusyPlan();
    ShowPlanInWindow();
    const QByteArray saved = PlanImage();
    QVERIFY(WritePlan(Patients(u"Roe.qel"_s)));
    mEnv->ui.dialogAnswers = {UiSeam::Button::Alternate}; // set up above: given up
    QVERIFY(MenuRouter::Dispatch(u"FileNew"_s, 0, &w));

    mEnv->ui.openFileAnswers.push_back(Patients(u"Roe.qel"_s));
    QVERIFY(MenuRouter::Dispatch(u"FileOpen"_s, 0, &w));
    QCOMPARE(mEnv->ui.fileDialogTitles, QStringList{u"Select a Qel file"_s});
    QCOMPARE(PlanImage(), saved);
    for (int i = 0; i < kNumCourses; ++i) {
      QCOMPARE(PlanNow().gCourse[i].name, BusyCourseName(i));
      QCOMPARE(PlanNow().gCourse[i].numFractions, BusyCourseFractions(i));
      QCOMPARE(PlanNow().gCourse[i].include, BusyCourseIncluded(i));
    }
    QCOMPARE(PlanNow().gPatient.protocol, QString(u"P-9"_s));
    QCOMPARE(w.windowTitle(), QString(u"Qel: Roe.qel"_s));
    QVERIFY(mEnv->ui.messages.isEmpty());
  }

  // Hostile plans chosen through the window's Open command: each is refused
  // as damaged, and the plan, its totals and the BED box stay those of the
  // plan that was open.
  void hostilePlansOpenedFromTheMenu_data() {
    QTest::addColumn<QString>("what");
    QTest::newRow("INT_MAX fractions") << "max";
    QTest::newRow("INT_MIN fractions") << "min";
    QTest::newRow("acute alpha/beta NaN") << "nan";
  }
  void hostilePlansOpenedFromTheMenu() {
    QFETCH(QString, what);
    QelWndw &w = Fresh();
    MakeBusyPlan();
    ShowPlanInWindow();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QByteArray image = PlanImage();
    const PlanningView::BEDBoxTexts box = PlanningView::GetBEDBoxTexts(OpenPlan::Get(), TotalsNow());
    const qint32 fractions = TotalsNow().totalNumFractions;
    const QString totals = w.findChild<ListBox *>(u"TotalsListBox"_s)->Cell(0, 5);
    QCOMPARE(totals, QString::number(fractions));

    if (what == u"max"_s)
      EditPlan([](PlanState &p) { p.gCourse[0].numFractions = std::numeric_limits<qint32>::max(); });
    else if (what == u"min"_s)
      EditPlan([](PlanState &p) { p.gCourse[2].numFractions = std::numeric_limits<qint32>::min(); });
    else
      EditPlanBio([&](BiologyState &b) { b.gABAcute = qQNaN(); });
    QVERIFY(WritePlan(Patients(u"hostile.qel"_s)));
    QVERIFY(LoadPlan(image));
    ShowPlanInWindow();

    mEnv->ui.openFileAnswers.push_back(Patients(u"hostile.qel"_s));
    // The set-up above may count as a change: given up, should it be asked.
    mEnv->ui.dialogAnswers = {UiSeam::Button::Alternate};
    // File > Open..., chosen in the menu as a user does.
    QAction *open = FindMenuItem(w.findChild<QMenuBar *>(), QStringLiteral("FileOpen"));
    QVERIFY(open);
    auto *menu = qobject_cast<QMenu *>(open->parent());
    QVERIFY(menu);
    menu->popup(w.mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QVERIFY(open->isEnabled());
    menu->setActiveAction(open);
    QTest::keyClick(menu, Qt::Key_Return);
    QCOMPARE(mEnv->ui.fileDialogTitles, QStringList{u"Select a Qel file"_s});
    QCOMPARE(mEnv->ui.messages, QStringList{u"The Qel plan file \"hostile.qel\" appears to be damaged."_s});
    QCOMPARE(PlanImage(), image);
    QCOMPARE(TotalsNow().totalNumFractions, fractions);
    QCOMPARE(w.findChild<ListBox *>(u"TotalsListBox"_s)->Cell(0, 5), totals);
    const PlanningView::BEDBoxTexts after = PlanningView::GetBEDBoxTexts(OpenPlan::Get(), TotalsNow());
    QCOMPARE(after.main, box.main);
    QCOMPARE(after.mainSuffix, box.mainSuffix);
    QCOMPARE(after.second, box.second);
    QCOMPARE(w.windowTitle(), QString(u"Qel"_s));
    w.hide();
  }

  // Save As with a name of the user's own: the title names the file
  // written, and the next Save offers that file again.
  void saveAsNamesTheFileWritten() {
    QelWndw &w = Fresh();
    EditPlan([](PlanState &p) {
      p.gPatient.name = u"Doe"_s;
      p.gPatient.ID = u"7"_s;
      p.gPatient.site = u"Lung"_s;
    });
    ShowPlanInWindow();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    mEnv->ui.saveFileAnswers.push_back(Patients(u"Doe lung boost.qel"_s));
    ChooseFromMenu(w, u"FileSaveAs"_s);
    QCOMPARE(mEnv->ui.suggestedPaths, QStringList{Patients(u"Doe_7_Lung.qel"_s)});
    QVERIFY(QFile::exists(Patients(u"Doe lung boost.qel"_s)));
    QVERIFY(!QFile::exists(Patients(u"Doe_7_Lung.qel"_s)));
    QCOMPARE(w.windowTitle(), QString(u"Qel: Doe lung boost.qel"_s));

    ChooseFromMenu(w, u"FileSave"_s); // cancelled
    QCOMPARE(mEnv->ui.suggestedPaths.size(), 2);
    QCOMPARE(mEnv->ui.suggestedPaths.last(), Patients(u"Doe lung boost.qel"_s));
    QCOMPARE(w.windowTitle(), QString(u"Qel: Doe lung boost.qel"_s));
    QVERIFY(mEnv->ui.messages.isEmpty());
    w.hide();
  }

  // A plan file of a newer version (its head's version word 175, 999) opens
  // in the layout this program knows, and the user is told that what the
  // newer program stored is neither shown nor kept; Save asks before it
  // writes over that file.
  void newerVersionIsToldAndAskedAbout_data() {
    QTest::addColumn<int>("version");
    QTest::newRow("175") << 175;
    QTest::newRow("999") << 999;
  }
  void newerVersionIsToldAndAskedAbout() {
    QFETCH(int, version);
    QelWndw &w = Fresh();
    MakeBusyPlan();
    EditPlan([](PlanState &p) {
      p.gPatient.name = u"Roe"_s;
      p.gPatient.ID = u"9"_s;
      p.gPatient.site = u"Lung"_s;
      p.gPatient.revision = QString();
    });
    ShowPlanInWindow();
    QByteArray image = PlanImage();
    image[2] = char(version >> 8);
    image[3] = char(version & 0xff);
    image.append(QByteArray(64, '\x7f')); // what the newer version stored after the plan
    WriteBytes(Patients(u"Roe_9_Lung.qel"_s), image);
    const QByteArray known = PlanImage();
    GiveUpSetUpChanges(mEnv->ui);
    QVERIFY(MenuRouter::Dispatch(u"FileNew"_s, 0, &w));
    mEnv->ui.dialogs.clear(); // the question about the set-up plan
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    mEnv->ui.openFileAnswers.push_back(Patients(u"Roe_9_Lung.qel"_s));
    ChooseFromMenu(w, u"FileOpen"_s);
    QCOMPARE(
        mEnv->ui.messages,
        QStringList{u"The Qel plan file \"Roe_9_Lung.qel\" was written by a newer version of Qel: what that version "
                    u"added is not shown and is not kept when you save."_s});
    QCOMPARE(PlanImage(), known);
    QCOMPARE(w.windowTitle(), QString(u"Qel: Roe_9_Lung.qel"_s));

    // Save offers the file it came from; the user keeps the newer file.
    mEnv->ui.saveFileAnswers.push_back(Patients(u"Roe_9_Lung.qel"_s));
    mEnv->ui.dialogAnswers.push_back(UiSeam::Button::Cancel);
    ChooseFromMenu(w, u"FileSave"_s);
    QCOMPARE(mEnv->ui.suggestedPaths, QStringList{Patients(u"Roe_9_Lung.qel"_s)});
    QCOMPARE(mEnv->ui.dialogs.size(), 1);
    QCOMPARE(mEnv->ui.dialogs[0].message,
             u"The Qel plan file \"Roe_9_Lung.qel\" was written by a newer version of Qel."_s);
    QCOMPARE(ReadBytes(Patients(u"Roe_9_Lung.qel"_s)), image);

    // Replaced when the user says so.
    mEnv->ui.saveFileAnswers.push_back(Patients(u"Roe_9_Lung.qel"_s));
    mEnv->ui.dialogAnswers.push_back(UiSeam::Button::Action);
    ChooseFromMenu(w, u"FileSave"_s);
    QCOMPARE(mEnv->ui.dialogs.size(), 2);
    QCOMPARE(ReadBytes(Patients(u"Roe_9_Lung.qel"_s)), PlanImage());
    w.hide();
  }

  // A file gone before it is read: false, no message, and no window is
  // refreshed.
  void deletedFileRefreshesNothing() {
    QelWndw &w = Fresh();
    QSignalSpy refreshes(&OpenPlan::Get(), &OpenPlan::opened);
    QVERIFY(WritePlan(Patients(u"soon gone.qel"_s)));
    QVERIFY(QFile::remove(Patients(u"soon gone.qel"_s)));
    mEnv->ui.openFileAnswers.push_back(Patients(u"soon gone.qel"_s));
    QVERIFY(MenuRouter::Dispatch(u"FileOpen"_s, 0, &w));
    QVERIFY(!w.OpenFile(Patients(u"soon gone.qel"_s)));
    QVERIFY(!w.OpenFile(QString()));
    QVERIFY(!w.OpenFile(mFixture->PatientsFolder())); // a folder is no plan file
    QCOMPARE(refreshes.count(), 0);
    QVERIFY(mEnv->ui.messages.isEmpty());
    QCOMPARE(w.windowTitle(), QString(u"Qel"_s));
  }

  // The preview and the plots are drawn after every other window has taken
  // the opened plan in; a damaged file refreshes nothing.
  void documentsAndPlotsComeLast_data() {
    QTest::addColumn<bool>("good");
    QTest::newRow("read") << true;
    QTest::newRow("damaged") << false;
  }
  void documentsAndPlotsComeLast() {
    QFETCH(bool, good);
    QelWndw &w = Fresh();
    QCoreApplication::processEvents(); // the views follow the fresh plan first
    QVERIFY(WritePlan(Patients(u"plan.qel"_s)));
    if (!good) {
      QFile f(Patients(u"plan.qel"_s));
      QVERIFY(f.open(QIODevice::ReadWrite));
      QVERIFY(f.resize(f.size() / 2));
    }
    QStringList log;
    RecordingPreview preview;
    preview.log = &log;
    RecordingPlots plots;
    plots.log = &log;
    SetPreviewView([&preview] { return &preview; });
    OpenPlan::Get().Plot().SetPreviewDocument(kDocPlan);
    {
      QObject windows;
      PlanEvents &hub = PlanEvents::Get();
      connect(&hub, &PlanEvents::plotsNeedRefresh, &windows, [&plots] { RefreshPlotView(&plots); });
      connect(&hub, &PlanEvents::planReplaced, &windows, [&log] { log << QStringLiteral("other window"); });
      QCOMPARE(w.OpenFile(Patients(u"plan.qel"_s)), good);
      QCoreApplication::processEvents(); // the views follow as the turn ends
    }
    QCOMPARE(mEnv->ui.messages.size(), good ? 0 : 1);
    // A damaged file changes nothing, so nothing has anything to show again.
    if (!good) {
      QCOMPARE(log, QStringList());
      return;
    }
    QVERIFY(log.contains(u"other window"_s));
    QCOMPARE(log.mid(log.lastIndexOf(u"other window"_s) + 1), (QStringList{u"preview"_s, u"plots"_s}));
  }

  // Closing the dialog redraws the preview as a change in the patient
  // database window would: also while the database list is shown, never the
  // Graphs page.
  void closingTheDialogRedrawsThePreview_data() {
    QTest::addColumn<int>("document");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("redrawn");
    QTest::newRow("plan, OK") << int(kDocPlan) << "OKBtn" << true;
    QTest::newRow("plan, Cancel") << int(kDocPlan) << "CancelBtn" << true;
    QTest::newRow("database list") << int(kDocPatientDatabase) << "OKBtn" << true;
    QTest::newRow("graphs") << int(kDocGraphs) << "OKBtn" << false;
  }
  void closingTheDialogRedrawsThePreview() {
    QFETCH(int, document);
    QFETCH(QString, button);
    QFETCH(bool, redrawn);
    QelWndw &w = Fresh();
    QStringList log;
    RecordingPreview preview;
    preview.log = &log;
    SetPreviewView([&preview] { return &preview; });
    OpenPlan::Get().Plot().SetPreviewDocument(document);
    PatientWndw &d = PatientWndw::instance();
    d.OpenOn(&w);
    log.clear();
    QTest::mouseClick(d.findChild<QPushButton *>(button), Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QCOMPARE(log, redrawn ? QStringList{u"preview"_s} : QStringList());
  }

  // OK keeps the copy list as bare addresses between commas, whatever
  // separated them in the text area.
  void okKeepsTheCopyListOnOneLine_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blank") << " \n "
                           << "";
    QTest::newRow("one") << "a@x.org"
                         << "a@x.org";
    QTest::newRow("lines") << "a@x.org\r\nb@y.org\n"
                           << "a@x.org, b@y.org";
    QTest::newRow("mixed") << " a@x.org;b@y.org ,, c@z.org\td@w.org"
                           << "a@x.org, b@y.org, c@z.org, d@w.org";
  }
  void okKeepsTheCopyListOnOneLine() {
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QelWndw &w = Fresh();
    PatientWndw &d = PatientWndw::instance();
    d.OpenOn(&w);
    d.EmailCC()->setFocus();
    d.EmailCC()->setPlainText(typed);
    QCOMPARE(d.Edited().emailcc, d.EmailCC()->toPlainText()); // the copy, as typed
    QTest::mouseClick(d.OKBtn(), Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QCOMPARE(PlanNow().gPatient.emailcc, kept);
    QVERIFY(mEnv->ui.messages.isEmpty());
  }

  // Each opening snapshots the patient afresh: Cancel after a plan was opened
  // puts back the opened plan's values, not those of an earlier opening.
  void cancelRestoresTheLatestOpening() {
    QelWndw &w = Fresh();
    MakeBusyPlan();
    QVERIFY(WritePlan(Patients(u"Roe.qel"_s)));
    GiveUpSetUpChanges(mEnv->ui);
    QVERIFY(MenuRouter::Dispatch(u"FileNew"_s, 0, &w));
    PatientWndw &d = PatientWndw::instance();
    d.OpenOn(&w);
    QTest::keyClicks(d.Protocol(), u"first"_s);
    QTest::mouseClick(d.OKBtn(), Qt::LeftButton);
    QCOMPARE(PlanNow().gPatient.protocol, QString(u"first"_s));

    mEnv->ui.dialogAnswers = {UiSeam::Button::Alternate}; // Don't Save
    QVERIFY(w.DoOpenPatient(u"Roe.qel"_s));
    QCOMPARE(PlanNow().gPatient.protocol, QString(u"P-9"_s));
    d.OpenOn(&w);
    QCOMPARE(d.Stage()->text(), QString(u"T3"_s));
    QCOMPARE(d.Protocol()->text(), QString(u"P-9"_s));
    QCOMPARE(d.EmailCC()->toPlainText(), QString(u"a@x.org"_s));
    QVERIFY(!d.emailOK()->isChecked());
    QTest::mouseClick(d.DefaultBtn(), Qt::LeftButton);
    QTest::keyClicks(d.Stage(), u"x"_s);
    QCOMPARE(d.Edited().stage, QString(u"x"_s));
    QCOMPARE(PlanNow().gPatient.stage, QString(u"T3"_s));
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(!d.isVisible());
    QCOMPARE(PlanNow().gPatient.stage, QString(u"T3"_s));
    QCOMPARE(PlanNow().gPatient.protocol, QString(u"P-9"_s));
    QCOMPARE(PlanNow().gPatient.emailcc, QString(u"a@x.org"_s));
    QVERIFY(!PlanNow().gPatient.emailOK);
    QCOMPARE(d.Stage()->text(), QString(u"T3"_s));
  }
};

QTEST_MAIN(TestQelWndwOpen)
#include "test_qelwndw_open.moc"
