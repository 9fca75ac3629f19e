// Plan file names, the patients folder, File > Save / Save As through the
// save dialog, and the restore file kept between runs.

#include "testsupport.h"

#include "plan/planfile.h"
#include "plan/restore.h"
#include "model/savecommands.h"
#include "platform/appfolders.h"
#include "state/globals.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {
QByteArray FileBytes(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return f.readAll();
}
} // namespace

class TestPlanFileSave : public QObject {
  Q_OBJECT
  std::optional<TestEnv> env;
  QStringList titles;

  QString Patients() const { return env->AppPath(QStringLiteral("QelPatients")); }

private slots:
  void init() {
    env.emplace();
    InitGlobals();
    titles.clear();
    PlanHooks().setTitle = [this](const QString &t) { titles.append(t); };
  }
  void cleanup() {
    PlanHooks() = PlanWindowHooks();
    env.reset();
  }

  void buildFileName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("revision");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no site") << "Doe" << "123" << "" << "2" << "Doe_123_2.qel";
    QTest::newRow("name only") << "Doe" << "" << "" << "" << "Doe.qel";
    QTest::newRow("no revision") << "Doe" << "7" << "Lung" << "" << "Doe_7_Lung.qel";
    QTest::newRow("blank revision") << "Doe" << "7" << "Lung" << " " << "Doe_7_Lung_ .qel";
    QTest::newRow("apostrophe") << "O'Neil" << "9" << "" << "" << "O'Neil_9.qel";
    QTest::newRow("all empty: no hidden file") << "" << "" << "" << "" << "_.qel";
    QTest::newRow("separators") << "a/b" << "c\\d" << "" << "" << "a_b_c_d.qel";
    QTest::newRow("climbing out") << "../../etc" << "" << "" << "" << "___.._etc.qel";
    QTest::newRow("control character") << "Doe\nX" << "" << "" << "" << "Doe_X.qel";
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

  void emptyPatientIsOfferedUnderDefaults() {
    const QString today = QelDate::Today().SQLDateText();
    DoSaveAs();
    QCOMPARE(env->ui.fileDialogTitles, QStringList{"Save a Qel file"});
    QCOMPARE(env->ui.savePrompts, QStringList{"Save as..."});
    QCOMPARE(env->ui.suggestedPaths,
             QStringList{QDir(Patients()).filePath(QStringLiteral("Unknown_%1_unknown site.qel").arg(today))});
    QVERIFY(gUserCanceled);
    QVERIFY(titles.isEmpty());
    QVERIFY(QDir(Patients()).isEmpty());
    QCOMPARE(gFileName, QString());
  }

  void saveWritesThePlanAndNamesTheWindow() {
    gPatient.name = QStringLiteral("Doe");
    gPatient.ID = QStringLiteral("7");
    gPatient.site = QStringLiteral("Lung");
    const QString path = QDir(Patients()).filePath(QStringLiteral("Doe_7_Lung.qel"));
    env->ui.saveFileAnswers = {path, path};
    DoSave();
    QCOMPARE(FileBytes(path), PlanFileImage());
    QCOMPARE(gFileName, QStringLiteral("Doe_7_Lung.qel"));
    QCOMPARE(titles, QStringList{"Qel: Doe_7_Lung.qel"});
    QVERIFY(!gUserCanceled);

    // Saving again asks again, with the same suggestion.
    gCourse[0].totalDose = 4500;
    DoSave();
    QCOMPARE(env->ui.suggestedPaths.size(), 2);
    QCOMPARE(env->ui.suggestedPaths[0], env->ui.suggestedPaths[1]);
    QCOMPARE(FileBytes(path), PlanFileImage());
  }

  void typedNameIsWrittenButSuggestedNameShown() {
    gPatient.name = QStringLiteral("Doe");
    gPatient.ID = QStringLiteral("7");
    gPatient.site = QStringLiteral("Lung");
    gFileName = QStringLiteral("older.qel");
    const QString typed = QDir(Patients()).filePath(QStringLiteral("mine.qel"));
    env->ui.saveFileAnswers = {typed};
    DoSave(); // the built name differs from gFileName: Save As
    QVERIFY(QFile::exists(typed));
    QCOMPARE(gFileName, QStringLiteral("Doe_7_Lung.qel"));
    QCOMPARE(titles, QStringList{"Qel: Doe_7_Lung.qel"});
  }

  void cancelLeavesEverything() {
    gFileName = QStringLiteral("kept.qel");
    gUserCanceled = false;
    DoSaveAs();
    QVERIFY(gUserCanceled);
    QCOMPARE(gFileName, QStringLiteral("kept.qel"));
    QVERIFY(titles.isEmpty());
    QVERIFY(env->ui.messages.isEmpty());
  }

  void failedWriteIsReportedAndChangesNoName() {
    gFileName = QStringLiteral("kept.qel");
    gUserCanceled = true;
    env->ui.saveFileAnswers = {env->AppPath(QStringLiteral("no such folder/x.qel"))};
    DoSaveAs();
    QCOMPARE(env->ui.messages.size(), 1);
    QVERIFY(env->ui.messages[0].startsWith(QStringLiteral("The plan could not be saved")));
    QCOMPARE(gFileName, QStringLiteral("kept.qel"));
    QVERIFY(titles.isEmpty());
    QVERIFY(!gUserCanceled);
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
    if (kind == "folder") {
      QDir().mkpath(own);
      gPrefs.patientsFolder = own;
    } else if (kind == "file") {
      QFile f(own);
      QVERIFY(f.open(QIODevice::WriteOnly));
      gPrefs.patientsFolder = own;
    } else if (kind == "removed") {
      gPrefs.patientsFolder = own + QStringLiteral("/gone");
    }
    QVERIFY(!QDir(Patients()).exists());
    const QString folder = GetPatientFolder();
    if (kind == "folder") {
      QCOMPARE(QDir(folder).canonicalPath(), QDir(own).canonicalPath());
      QVERIFY(!QDir(Patients()).exists());
    } else {
      QCOMPARE(QDir(folder).canonicalPath(), QDir(Patients()).canonicalPath());
      QVERIFY(QDir(Patients()).exists());
    }
    QVERIFY(env->ui.messages.isEmpty());
  }

  void hostilePatientFieldsStayInThePatientsFolder() {
    gPatient.name = QStringLiteral("../../escape");
    gPatient.ID = QStringLiteral("/tmp/x");
    DoSaveAs();
    QCOMPARE(env->ui.suggestedPaths.size(), 1);
    QCOMPARE(QFileInfo(env->ui.suggestedPaths[0]).absolutePath(), QFileInfo(Patients()).absoluteFilePath());
  }

  // ---- restore file ----
  void restoreFileCarriesThePlanBetweenRuns() {
    const QString path = QDir(env->PrefsFolder()).filePath(QStringLiteral("QelRestore"));
    QCOMPARE(RestoreFilePath(), path);
    QVERIFY(!QFile::exists(path));
    QVERIFY(LoadRestore()); // first start: made from the start-up plan
    QCOMPARE(FileBytes(path), PlanFileImage());

    gPatient.name = QStringLiteral("Edited");
    gCourse[1].include = true;
    QVERIFY(SaveRestore());
    QCOMPARE(FileBytes(path), PlanFileImage());

    InitGlobals(); // next run
    QVERIFY(LoadRestore());
    QCOMPARE(gPatient.name, QStringLiteral("Edited"));
    QVERIFY(gCourse[1].include);
    QVERIFY(env->ui.messages.isEmpty());
  }

  void removedRestoreFileIsNotWrittenAtClose() {
    QVERIFY(!SaveRestore());
    QVERIFY(!QFile::exists(RestoreFilePath()));
  }

  void damagedRestoreFileChangesNothing() {
    QFile f(RestoreFilePath());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(PlanFileImage().left(700));
    f.close();
    gPatient.name = QStringLiteral("Open plan");
    QVERIFY(!LoadRestore());
    QCOMPARE(gPatient.name, QStringLiteral("Open plan"));
    QCOMPARE(env->ui.messages, QStringList{kPlanDamagedMessage});
  }

  void unreadableRestoreFileNamesThePreferencesFolder() {
    QVERIFY(QDir().mkpath(RestoreFilePath())); // a folder where the file should be
    QVERIFY(!LoadRestore());
    QCOMPARE(env->ui.messages,
             QStringList{QDir(env->PrefsFolder()).dirName() + " an IO exception occurred in LoadRestore"});
    QVERIFY(!SaveRestore());
  }
};

QTEST_GUILESS_MAIN(TestPlanFileSave)
#include "test_planfile_save.moc"
