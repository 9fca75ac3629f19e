// Plan file names, the patients folder, and the restore file kept between
// runs.

#include "planbiologysetup.h"
#include "testsupport.h"

#include "plan/planfile.h"
#include "plan/planfilename.h"
#include "plan/restore.h"
#include "platform/appfolders.h"
#include "state/globals.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestPlanFileSave : public QObject {
  Q_OBJECT
  std::optional<TestEnv> env;

  QString Patients() const { return env->AppPath(QStringLiteral("QelPatients")); }

private slots:
  void init() {
    env.emplace();
    ResetProgramState();
  }
  void cleanup() {
    DeferRestoreFileCreation(false);
    env.reset();
  }

  void buildFileName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("revision");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no site") << "Doe"
                             << "123"
                             << ""
                             << "2"
                             << "Doe_123_2.qel";
    QTest::newRow("name only") << "Doe"
                               << ""
                               << ""
                               << ""
                               << "Doe.qel";
    QTest::newRow("no revision") << "Doe"
                                 << "7"
                                 << "Lung"
                                 << ""
                                 << "Doe_7_Lung.qel";
    QTest::newRow("blank revision") << "Doe"
                                    << "7"
                                    << "Lung"
                                    << " "
                                    << "Doe_7_Lung_ .qel";
    QTest::newRow("apostrophe") << "O'Neil"
                                << "9"
                                << ""
                                << ""
                                << "O'Neil_9.qel";
    QTest::newRow("all empty: no hidden file") << ""
                                               << ""
                                               << ""
                                               << ""
                                               << "_.qel";
    QTest::newRow("separators") << "a/b"
                                << "c\\d"
                                << ""
                                << ""
                                << "a_b_c_d.qel";
    QTest::newRow("climbing out") << "../../etc"
                                  << ""
                                  << ""
                                  << ""
                                  << "___.._etc.qel";
    QTest::newRow("control character") << "Doe\nX"
                                       << ""
                                       << ""
                                       << ""
                                       << "Doe_X.qel";
  }

  void buildFileName() {
    QFETCH(QString, name);
    QFETCH(QString, id);
    QFETCH(QString, site);
    QFETCH(QString, revision);
    QFETCH(QString, expected);
    const QString built = BuildFileName(name, id, site, revision);
    QCOMPARE(built, expected);
    QVERIFY(AppFolders::IsPlainFileName(built));
  }

  void patientsFolderPreference_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("existing folder") << "folder";
    QTest::newRow("a file") << "file";
    QTest::newRow("removed folder") << "removed";
    QTest::newRow("empty") << "empty";
  }

  void patientsFolderPreference() {
    QFETCH(QString, kind);
    const QString own = env->AppPath(QStringLiteral("MyPlans"));
    if (kind == u"folder") {
      QDir().mkpath(own);
      gPrefs.patientsFolder = own;
    } else if (kind == u"file") {
      QFile f(own);
      QVERIFY(f.open(QIODevice::WriteOnly));
      gPrefs.patientsFolder = own;
    } else if (kind == u"removed") {
      gPrefs.patientsFolder = own + QStringLiteral("/gone");
    }
    QVERIFY(!QDir(Patients()).exists());
    const QString folder = GetPatientFolder();
    if (kind == u"folder") {
      QCOMPARE(QDir(folder).canonicalPath(), QDir(own).canonicalPath());
      QVERIFY(!QDir(Patients()).exists());
    } else {
      QCOMPARE(QDir(folder).canonicalPath(), QDir(Patients()).canonicalPath());
      QVERIFY(QDir(Patients()).exists());
    }
    QVERIFY(env->ui.messages.isEmpty());
  }

  // ---- restore file ----
  void restoreFileCarriesThePlanBetweenRuns() {
    const QString path = QDir(env->PrefsFolder()).filePath(QStringLiteral("QelRestore"));
    QCOMPARE(RestoreFilePath(), path);
    QVERIFY(!QFile::exists(path));
    QVERIFY(LoadRestorePlan()); // first start: made from the start-up plan
    QCOMPARE(ReadBytes(path), PlanImage());

    EditPlan([](PlanState &p) {
      p.gPatient.name = QStringLiteral("Edited");
      p.gCourse[1].include = true;
    });
    QVERIFY(SaveRestore(OpenPlan::Get().FileParts()));
    QCOMPARE(ReadBytes(path), PlanImage());

    ResetProgramState(); // next run
    QVERIFY(LoadRestorePlan());
    QCOMPARE(PlanNow().gPatient.name, QStringLiteral("Edited"));
    QVERIFY(PlanNow().gCourse[1].include);
    QVERIFY(env->ui.messages.isEmpty());
  }

  // Start-up defers a first start's restore file: its content is the plan
  // that LoadRestore found, written only when asked, once, on a thread of
  // its own; a close before that writes the plan of the close; a failed
  // write is told as LoadRestore's.
  void deferredRestoreFileHoldsThePlanItWasMadeFrom_data() {
    QTest::addColumn<QString>("then");
    QTest::newRow("created") << u"create"_s;
    QTest::newRow("closed first") << u"close"_s;
    QTest::newRow("deferral ended first") << u"end"_s;
    QTest::newRow("written by another meanwhile") << u"other"_s;
  }
  void deferredRestoreFileHoldsThePlanItWasMadeFrom() {
    QFETCH(QString, then);
    const QString path = RestoreFilePath();
    DeferRestoreFileCreation(true);
    const QByteArray found = PlanImage();
    QVERIFY(LoadRestorePlan());
    QVERIFY(!QFile::exists(path));
    EditPlan([](PlanState &p) { p.gPatient.name = u"Edited since"_s; });
    if (then == u"create") {
      QVERIFY(CreateDeferredRestoreFile());
      DeferRestoreFileCreation(false); // waits for the write under way
      QCOMPARE(ReadBytes(path), found);
    } else if (then == u"close") {
      QVERIFY(SaveRestore(OpenPlan::Get().FileParts()));
      QVERIFY(CreateDeferredRestoreFile());
      QCOMPARE(ReadBytes(path), PlanImage());
    } else if (then == u"end") {
      DeferRestoreFileCreation(false);
      QVERIFY(CreateDeferredRestoreFile());
      QVERIFY(!QFile::exists(path));
    } else {
      WriteBytes(path, "another's");
      QVERIFY(CreateDeferredRestoreFile());
      QCOMPARE(ReadBytes(path), QByteArray("another's"));
    }
    // Written once: the deferral is over.
    QFile::remove(path);
    QVERIFY(CreateDeferredRestoreFile());
    QVERIFY(!QFile::exists(path));
    QVERIFY(env->ui.messages.isEmpty());
  }

  void deferredRestoreFileThatCannotBeWrittenIsTold() {
    DeferRestoreFileCreation(true);
    QVERIFY(LoadRestorePlan());
    // The folder goes away under it: nowhere to write.
    const QString folder = env->PrefsFolder();
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(QFile(folder).open(QIODevice::WriteOnly)); // a file where the folder was
    QVERIFY(CreateDeferredRestoreFile());
    DeferRestoreFileCreation(false);
    QTRY_COMPARE(env->ui.messages, QStringList{QDir(folder).dirName() + u" an IO exception occurred in LoadRestore"_s});
  }

  void removedRestoreFileIsNotWrittenAtClose() {
    QVERIFY(!SaveRestore(OpenPlan::Get().FileParts()));
    QVERIFY(!QFile::exists(RestoreFilePath()));
  }

  void damagedRestoreFileChangesNothing() {
    QFile f(RestoreFilePath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(PlanImage().left(700));
    f.close();
    EditPlan([](PlanState &p) { p.gPatient.name = QStringLiteral("Open plan"); });
    QVERIFY(!LoadRestorePlan());
    QCOMPARE(PlanNow().gPatient.name, QStringLiteral("Open plan"));
    QCOMPARE(env->ui.messages, QStringList{QString::fromLatin1(kPlanDamagedMessage)});
  }

  void unreadableRestoreFileNamesThePreferencesFolder() {
    QVERIFY(QDir().mkpath(RestoreFilePath())); // a folder where the file should be
    QVERIFY(!LoadRestorePlan());
    QCOMPARE(env->ui.messages, QStringList{QDir(env->PrefsFolder()).dirName() +
                                           QStringLiteral(" an IO exception occurred in LoadRestore")});
    QVERIFY(!SaveRestore(OpenPlan::Get().FileParts()));
  }
};

QTEST_GUILESS_MAIN(TestPlanFileSave)
#include "test_planfile_save.moc"
