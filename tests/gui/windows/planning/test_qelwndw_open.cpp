#include "app/app.h"
#include "guisupport.h"
#include "testsupport.h"
#include "windows/planning/patientinfodialog.h"
#include "windows/planning/qelwndw.h"

#include "plan/planfile.h"
#include "services/printing.h"
#include "services/planevents.h"
#include "services/refresh.h"
#include "state/globals.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Records, in one shared list, when the preview and the plots are redrawn.
struct RecordingPreview : PreviewView {
  QStringList *log = nullptr;
  bool IsShown() const override { return true; }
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

} // namespace

class TestQelWndwOpen : public QObject {
  Q_OBJECT
private:
  TestEnv *mEnv = nullptr;
  // Wires the windows together through the event hub, as at start-up.
  QelApp *mApp = nullptr;
  QTemporaryDir *mPatients = nullptr;

  QelWndw &Fresh() {
    if (PatientWndw::exists())
      delete &PatientWndw::instance();
    if (QelWndw::exists())
      delete &QelWndw::instance();
    InitGlobals();
    mEnv->ui.Clear();
    QDir(mPatients->path()).removeRecursively();
    QDir().mkpath(mPatients->path());
    gPrefs.patientsFolder = mPatients->path();
    return QelWndw::instance();
  }

  QString Patients(const QString &name) const { return QDir(mPatients->path()).filePath(name); }

  // A plan whose every course and header field differs from a new one.
  static void MakeBusyPlan() {
    gPatient.name = "Roe, Sam";
    gPatient.ID = "777";
    gPatient.site = "Prostate";
    gPatient.stage = "T3";
    gPatient.protocol = "P-9";
    gPatient.emailcc = "a@x.org";
    gPatient.emailOK = false;
    gDoctorName = "Dr D";
    gPlannerName = "Pl";
    for (int i = 0; i < kNumCourses; ++i) {
      gCourse[i].name = QString("Course %1 of Sam").arg(i);
      gCourse[i].totalDose = 2000 + 50 * i;
      gCourse[i].numFractions = 10 + i;
      gCourse[i].include = i % 2 == 0;
    }
  }

private slots:
  void initTestCase() {
    mEnv = new TestEnv;
    mApp = new QelApp;
    mPatients = new QTemporaryDir;
  }
  void cleanupTestCase() {
    SetPreviewView({});
    if (PatientWndw::exists())
      delete &PatientWndw::instance();
    if (QelWndw::exists())
      delete &QelWndw::instance();
    delete mPatients;
    delete mApp;
    delete mEnv;
  }
  void cleanup() { SetPreviewView({}); }

  void openingThroughTheDialogRestoresEveryCourse() {
    QelWndw &w = Fresh();
    MakeBusyPlan();
    w.RefreshAfterPlanChange();
    const QByteArray saved = PlanFileImage();
    QVERIFY(WritePlanFile(Patients("Roe.qel")));
    w.DoNew();

    mEnv->ui.openFileAnswers.push_back(Patients("Roe.qel"));
    w.DoOpenFile();
    QCOMPARE(mEnv->ui.fileDialogTitles, QStringList{"Select a Qel file"});
    QCOMPARE(PlanFileImage(), saved);
    for (int i = 0; i < kNumCourses; ++i) {
      QCOMPARE(gCourse[i].name, QString("Course %1 of Sam").arg(i));
      QCOMPARE(gCourse[i].numFractions, 10 + i);
      QCOMPARE(gCourse[i].include, i % 2 == 0);
    }
    QCOMPARE(gPatient.protocol, QString("P-9"));
    QCOMPARE(w.windowTitle(), QString("Qel: Roe.qel"));
    QVERIFY(mEnv->ui.messages.isEmpty());
  }

  // A file gone before it is read: false, no message, and no window is
  // refreshed.
  void deletedFileRefreshesNothing() {
    QelWndw &w = Fresh();
    QSignalSpy refreshes(&PlanEvents::Get(), &PlanEvents::opened);
    QVERIFY(WritePlanFile(Patients("soon gone.qel")));
    QVERIFY(QFile::remove(Patients("soon gone.qel")));
    mEnv->ui.openFileAnswers.push_back(Patients("soon gone.qel"));
    w.DoOpenFile();
    QVERIFY(!w.OpenFile(Patients("soon gone.qel")));
    QVERIFY(!w.OpenFile(QString()));
    QVERIFY(!w.OpenFile(mPatients->path())); // a folder is no plan file
    QCOMPARE(refreshes.count(), 0);
    QVERIFY(mEnv->ui.messages.isEmpty());
    QCOMPARE(w.windowTitle(), QString("Qel"));
  }

  // The preview and the plots are drawn after every other window has taken
  // the opened plan in, whether the file was read or not.
  void documentsAndPlotsComeLast_data() {
    QTest::addColumn<bool>("good");
    QTest::newRow("read") << true;
    QTest::newRow("damaged") << false;
  }
  void documentsAndPlotsComeLast() {
    QFETCH(bool, good);
    QelWndw &w = Fresh();
    QVERIFY(WritePlanFile(Patients("plan.qel")));
    if (!good) {
      QFile f(Patients("plan.qel"));
      QVERIFY(f.open(QIODevice::ReadWrite));
      QVERIFY(f.resize(f.size() / 2));
    }
    QStringList log;
    RecordingPreview preview;
    preview.log = &log;
    RecordingPlots plots;
    plots.log = &log;
    SetPreviewView([&preview] { return &preview; });
    gWhichPreview = kDocPlan;
    {
      QObject windows;
      PlanEvents &hub = PlanEvents::Get();
      connect(&hub, &PlanEvents::plotsNeedRefresh, &windows, [&plots] { RefreshPlotView(&plots); });
      connect(&hub, &PlanEvents::planReplaced, &windows, [&log] { log << QStringLiteral("other window"); });
      QCOMPARE(w.OpenFile(Patients("plan.qel")), good);
    }
    QVERIFY(log.contains("other window"));
    QCOMPARE(log.mid(log.lastIndexOf("other window") + 1), (QStringList{"preview", "plots"}));
    QCOMPARE(mEnv->ui.messages.size(), good ? 0 : 1);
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
    gWhichPreview = document;
    PatientWndw &d = PatientWndw::instance();
    d.OpenOn(&w);
    log.clear();
    QTest::mouseClick(d.findChild<QPushButton *>(button), Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QCOMPARE(log, redrawn ? QStringList{"preview"} : QStringList());
  }

  // OK keeps the copy list as bare addresses between commas, whatever
  // separated them in the text area.
  void okKeepsTheCopyListOnOneLine_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("blank") << " \n " << "";
    QTest::newRow("one") << "a@x.org" << "a@x.org";
    QTest::newRow("lines") << "a@x.org\r\nb@y.org\n" << "a@x.org, b@y.org";
    QTest::newRow("mixed") << " a@x.org;b@y.org ,, c@z.org\td@w.org" << "a@x.org, b@y.org, c@z.org, d@w.org";
  }
  void okKeepsTheCopyListOnOneLine() {
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QelWndw &w = Fresh();
    PatientWndw &d = PatientWndw::instance();
    d.OpenOn(&w);
    d.EmailCC()->setFocus();
    d.EmailCC()->setPlainText(typed);
    QCOMPARE(gPatient.emailcc, d.EmailCC()->toPlainText()); // live, as typed
    QTest::mouseClick(d.OKBtn(), Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QCOMPARE(gPatient.emailcc, kept);
    QVERIFY(mEnv->ui.messages.isEmpty());
  }

  // Each opening snapshots the patient afresh: Cancel after a plan was opened
  // puts back the opened plan's values, not those of an earlier opening.
  void cancelRestoresTheLatestOpening() {
    QelWndw &w = Fresh();
    MakeBusyPlan();
    QVERIFY(WritePlanFile(Patients("Roe.qel")));
    w.DoNew();
    PatientWndw &d = PatientWndw::instance();
    d.OpenOn(&w);
    QTest::keyClicks(d.Protocol(), "first");
    QTest::mouseClick(d.OKBtn(), Qt::LeftButton);
    QCOMPARE(gPatient.protocol, QString("first"));

    QVERIFY(w.DoOpenPatient("Roe.qel"));
    d.OpenOn(&w);
    QCOMPARE(d.Stage()->text(), QString("T3"));
    QCOMPARE(d.Protocol()->text(), QString("P-9"));
    QCOMPARE(d.EmailCC()->toPlainText(), QString("a@x.org"));
    QVERIFY(!d.emailOK()->isChecked());
    QTest::mouseClick(d.DefaultBtn(), Qt::LeftButton);
    QTest::keyClicks(d.Stage(), "x");
    QCOMPARE(gPatient.stage, QString("x"));
    QTest::keyClick(&d, Qt::Key_Escape);
    QVERIFY(!d.isVisible());
    QCOMPARE(gPatient.stage, QString("T3"));
    QCOMPARE(gPatient.protocol, QString("P-9"));
    QCOMPARE(gPatient.emailcc, QString("a@x.org"));
    QVERIFY(!gPatient.emailOK);
    QCOMPARE(d.Stage()->text(), QString("T3"));
  }
};

QTEST_MAIN(TestQelWndwOpen)
#include "test_qelwndw_open.moc"
