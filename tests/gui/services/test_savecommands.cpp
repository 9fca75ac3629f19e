// File > Save and Save As through the save dialog, and the "Save to
// Database" command: what the user is asked and told, and what the open
// plan notes (and so the windows hear).

#include "planbiologysetup.h"
#include "testsupport.h"

#include "plan/openplan.h"
#include "plan/patientqueries.h"
#include "plan/patientrows.h"
#include "plan/planfile.h"
#include "plan/planfilename.h"
#include "platform/qeldate.h"
#include "services/savecommands.h"
#include "state/appdb.h"
#include "state/globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

int CountRows() {
  std::unique_ptr<RecordSet> rs;
  if (!AppDB().MySQLSelect(QStringLiteral("test"), QStringLiteral("SELECT Filename FROM Patients"), rs))
    return -1;
  int rows = 0;
  for (; !rs->AtEnd(); rs->MoveNext())
    ++rows;
  rs->Close();
  return rows;
}

} // namespace

class TestSaveCommands : public QObject {
  Q_OBJECT
  std::optional<TestEnv> env;
  // The file names the open plan reported saved, in order.
  QStringList saved;
  QMetaObject::Connection savedConnection;

  QString Patients() const { return env->AppPath(QStringLiteral("QelPatients")); }

  // The local database, empty.
  bool ConnectLocal() {
    gPrefs.databaseLocation = 0;
    AppDB().Init();
    if (!AppDB().ConnectToLocalDatabase())
      return false;
    gLocalDBConnected = true;
    return true;
  }

private slots:
  void init() {
    env.emplace();
    ResetProgramState();
    saved.clear();
    savedConnection = connect(&OpenPlan::Get(), &OpenPlan::planSaved, this, [this] { saved << PlanNow().gFileName; });
  }
  void cleanup() {
    disconnect(savedConnection);
    PatientQueries::Get().Release();
    AppDB().Init();
    gLocalDBConnected = false;
    env.reset();
  }

  void emptyPatientIsOfferedUnderDefaults() {
    const QString today = QelDate::Today().SQLDateText();
    QCOMPARE(DoSaveAs(), SaveOutcome::Canceled);
    QCOMPARE(env->ui.fileDialogTitles, QStringList{u"Save a Qel file"_s});
    QCOMPARE(env->ui.savePrompts, QStringList{u"Save as..."_s});
    QCOMPARE(env->ui.suggestedPaths,
             QStringList{QDir(Patients()).filePath(QStringLiteral("Unknown_%1_unknown site.qel").arg(today))});
    QVERIFY(saved.isEmpty());
    QVERIFY(QDir(Patients()).isEmpty());
    QCOMPARE(PlanNow().gFileName, QString());
  }

  void saveWritesThePlanAndNamesTheWindow() {
    EditPlan([](PlanState &p) {
      p.gPatient.name = QStringLiteral("Doe");
      p.gPatient.ID = QStringLiteral("7");
      p.gPatient.site = QStringLiteral("Lung");
    });
    const QString path = QDir(Patients()).filePath(QStringLiteral("Doe_7_Lung.qel"));
    env->ui.saveFileAnswers = {path, path};
    QCOMPARE(DoSave(), SaveOutcome::Saved);
    QCOMPARE(ReadBytes(path), PlanImage());
    QCOMPARE(PlanNow().gFileName, QStringLiteral("Doe_7_Lung.qel"));
    QCOMPARE(saved, QStringList{u"Doe_7_Lung.qel"_s});

    // Saving again asks again, with the same suggestion.
    EditPlan([](PlanState &p) { p.gCourse[0].totalDose = 4500; });
    DoSave();
    QCOMPARE(env->ui.suggestedPaths.size(), 2);
    QCOMPARE(env->ui.suggestedPaths[0], env->ui.suggestedPaths[1]);
    QCOMPARE(ReadBytes(path), PlanImage());
  }

  void typedNameIsWrittenButSuggestedNameShown() {
    EditPlan([](PlanState &p) {
      p.gPatient.name = QStringLiteral("Doe");
      p.gPatient.ID = QStringLiteral("7");
      p.gPatient.site = QStringLiteral("Lung");
      p.gFileName = QStringLiteral("older.qel");
    });
    const QString typed = QDir(Patients()).filePath(QStringLiteral("mine.qel"));
    env->ui.saveFileAnswers = {typed};
    DoSave(); // the built name differs from the plan's file name: Save As
    QVERIFY(QFile::exists(typed));
    QCOMPARE(PlanNow().gFileName, QStringLiteral("Doe_7_Lung.qel"));
    QCOMPARE(saved, QStringList{u"Doe_7_Lung.qel"_s});
  }

  void cancelLeavesEverything() {
    EditPlan([](PlanState &p) { p.gFileName = QStringLiteral("kept.qel"); });
    QCOMPARE(DoSaveAs(), SaveOutcome::Canceled);
    QCOMPARE(PlanNow().gFileName, QStringLiteral("kept.qel"));
    QVERIFY(saved.isEmpty());
    QVERIFY(env->ui.messages.isEmpty());
  }

  void failedWriteIsReportedAndChangesNoName() {
    EditPlan([](PlanState &p) { p.gFileName = QStringLiteral("kept.qel"); });
    env->ui.saveFileAnswers = {env->AppPath(QStringLiteral("no such folder/x.qel"))};
    QCOMPARE(DoSaveAs(), SaveOutcome::Failed);
    QCOMPARE(env->ui.messages.size(), 1);
    QVERIFY(env->ui.messages[0].startsWith(QStringLiteral("The plan could not be saved")));
    QCOMPARE(PlanNow().gFileName, QStringLiteral("kept.qel"));
    QVERIFY(saved.isEmpty());
  }

  void hostilePatientFieldsStayInThePatientsFolder() {
    EditPlan([](PlanState &p) {
      p.gPatient.name = QStringLiteral("../../escape");
      p.gPatient.ID = QStringLiteral("/tmp/x");
    });
    DoSaveAs();
    QCOMPARE(env->ui.suggestedPaths.size(), 1);
    QCOMPARE(QFileInfo(env->ui.suggestedPaths[0]).absolutePath(), QFileInfo(Patients()).absoluteFilePath());
  }

  void cancelledLocalSaveStillWritesTheRow() {
    QVERIFY(ConnectLocal());
    EditPlan([](PlanState &p) { p.gPatient.name = QStringLiteral("O'Neil"); });
    gPrefs.saveLocalPatient = true;
    SavePatientToDatabase(); // the fake dialog cancels
    QCOMPARE(env->ui.fileDialogTitles, QStringList{u"Save a Qel file"_s});
    // Written on the database worker.
    QVERIFY(PatientQueries::Get().WaitIdle());
    QCOMPARE(CountRows(), 1);
    QVERIFY(saved.isEmpty());
  }

  // The database window hears of every save once the row is in, and of
  // nothing else.
  void databaseWindowHearsOfTheSave() {
    QVERIFY(ConnectLocal());
    EditPlan([](PlanState &p) { p.gPatient.name = QStringLiteral("O'Neil"); });
    QStringList calls;
    const auto connection = connect(&OpenPlan::Get(), &OpenPlan::savedToDatabase, this,
                                    [&calls] { calls << u"list:"_s + QString::number(CountRows()); });
    SavePatientToDatabase();
    QTRY_COMPARE_WITH_TIMEOUT(calls, (QStringList{u"list:1"_s}), 20000);
    SavePatientToDatabase(); // the row is replaced
    QTRY_COMPARE_WITH_TIMEOUT(calls, (QStringList{u"list:1"_s, u"list:1"_s}), 20000);
    DoSaveAs(); // a file save is no database save
    disconnect(connection);
    QCOMPARE(calls.size(), 2);
  }
};

QTEST_MAIN(TestSaveCommands)
#include "test_savecommands.moc"
