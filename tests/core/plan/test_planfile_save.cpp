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

class TestPlanFileSave : public QObject {
  Q_OBJECT
  std::optional<TestEnv> env;

  QString Patients() const { return env->AppPath(QStringLiteral("QelPatients")); }

private slots:
  void init() {
    env.emplace();
    ResetProgramState();
  }
  void cleanup() { env.reset(); }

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
