// File > Save and Save As through the save dialog, and the "Save to
// Database" command: what the user is asked and told, and what the open
// plan notes (and so the windows hear).

#include "planbiologysetup.h"
#include "testdatabase.h"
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
  QelDatabase *db = StoreDb();
  const std::unique_ptr<RecordSet> rs = db ? db->SQLSelect(QStringLiteral("SELECT Filename FROM Patients")) : nullptr;
  if (!rs)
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
  bool ConnectLocal() { return ConnectStore(u"sqlite"_s, std::nullopt); }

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
    CloseStoreDb();
    AppDB().Init();
    gLocalDBConnected = false;
    env.reset();
  }

  void emptyPatientIsOfferedUnderDefaults() {
    const QString today = QelDate::Today().SQLDateText();
    QCOMPARE(DoSaveAs(OpenPlan::Get()), SaveOutcome::Canceled);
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
    QCOMPARE(DoSave(OpenPlan::Get()), SaveOutcome::Saved);
    QCOMPARE(ReadBytes(path), PlanImage());
    QCOMPARE(PlanNow().gFileName, QStringLiteral("Doe_7_Lung.qel"));
    QCOMPARE(saved, QStringList{u"Doe_7_Lung.qel"_s});

    // Saving again asks again, with the same suggestion.
    EditPlan([](PlanState &p) { p.gCourse[0].totalDose = 4500; });
    DoSave(OpenPlan::Get());
    QCOMPARE(env->ui.suggestedPaths.size(), 2);
    QCOMPARE(env->ui.suggestedPaths[0], env->ui.suggestedPaths[1]);
    QCOMPARE(ReadBytes(path), PlanImage());
  }

  // A name typed in the dialog is the name the plan then carries: the next
  // Save offers the file written, until the patient fields build another
  // name, which Save then offers as ever.
  void typedNameIsWrittenAndShown() {
    EditPlan([](PlanState &p) {
      p.gPatient.name = QStringLiteral("Doe");
      p.gPatient.ID = QStringLiteral("7");
      p.gPatient.site = QStringLiteral("Lung");
      p.gFileName = QStringLiteral("older.qel");
    });
    const QString typed = QDir(Patients()).filePath(QStringLiteral("mine.qel"));
    env->ui.saveFileAnswers = {typed};
    DoSave(OpenPlan::Get()); // the built name differs from the plan's file name: Save As
    QCOMPARE(env->ui.suggestedPaths.last(), QDir(Patients()).filePath(u"Doe_7_Lung.qel"_s));
    QVERIFY(QFile::exists(typed));
    QCOMPARE(PlanNow().gFileName, QStringLiteral("mine.qel"));
    QCOMPARE(saved, QStringList{u"mine.qel"_s});

    EditPlan([](PlanState &p) { p.gCourse[0].totalDose = 4500; });
    env->ui.saveFileAnswers = {typed};
    QCOMPARE(DoSave(OpenPlan::Get()), SaveOutcome::Saved);
    QCOMPARE(env->ui.suggestedPaths.last(), typed);
    QCOMPARE(ReadBytes(typed), PlanImage());
    QCOMPARE(PlanNow().gFileName, QStringLiteral("mine.qel"));

    EditPlan([](PlanState &p) { p.gPatient.site = QStringLiteral("Liver"); });
    DoSave(OpenPlan::Get()); // cancelled
    QCOMPARE(env->ui.suggestedPaths.last(), QDir(Patients()).filePath(u"Doe_7_Liver.qel"_s));
    QCOMPARE(PlanNow().gFileName, QStringLiteral("mine.qel"));
  }

  // A plan file of a newer version is replaced only when the user says so:
  // Cancel leaves it as it was, with nothing noted; Replace writes this
  // version's plan over it.
  void replacingANewerFileAsks() {
    EditPlan([](PlanState &p) { p.gPatient.name = QStringLiteral("Doe"); });
    QVERIFY(QDir().mkpath(Patients()));
    const QString path = QDir(Patients()).filePath(QStringLiteral("newer.qel"));
    QByteArray newer = PlanImage();
    newer[3] = char(175); // version 175
    newer.append("what the newer version added");
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(newer);
    }
    env->ui.saveFileAnswers = {path};
    env->ui.dialogAnswers = {UiSeam::Button::Cancel};
    QCOMPARE(DoSaveAs(OpenPlan::Get()), SaveOutcome::Canceled);
    QCOMPARE(env->ui.dialogs.size(), 1);
    QCOMPARE(env->ui.dialogs[0].message, u"The Qel plan file \"newer.qel\" was written by a newer version of Qel."_s);
    QCOMPARE(env->ui.dialogs[0].explanation, QString::fromLatin1(kPlanReplaceNewerExplanation));
    QCOMPARE(env->ui.dialogs[0].actionCaption, u"Replace"_s);
    QCOMPARE(ReadBytes(path), newer);
    QVERIFY(saved.isEmpty());

    env->ui.saveFileAnswers = {path};
    env->ui.dialogAnswers = {UiSeam::Button::Action};
    QCOMPARE(DoSaveAs(OpenPlan::Get()), SaveOutcome::Saved);
    QCOMPARE(env->ui.dialogs.size(), 2);
    QCOMPARE(ReadBytes(path), PlanImage());
    QCOMPARE(saved, QStringList{u"newer.qel"_s});

    // A file of this version is replaced without a question.
    env->ui.saveFileAnswers = {path};
    QCOMPARE(DoSaveAs(OpenPlan::Get()), SaveOutcome::Saved);
    QCOMPARE(env->ui.dialogs.size(), 2);
  }

  void cancelLeavesEverything() {
    EditPlan([](PlanState &p) { p.gFileName = QStringLiteral("kept.qel"); });
    QCOMPARE(DoSaveAs(OpenPlan::Get()), SaveOutcome::Canceled);
    QCOMPARE(PlanNow().gFileName, QStringLiteral("kept.qel"));
    QVERIFY(saved.isEmpty());
    QVERIFY(env->ui.messages.isEmpty());
  }

  void failedWriteIsReportedAndChangesNoName() {
    EditPlan([](PlanState &p) { p.gFileName = QStringLiteral("kept.qel"); });
    env->ui.saveFileAnswers = {env->AppPath(QStringLiteral("no such folder/x.qel"))};
    QCOMPARE(DoSaveAs(OpenPlan::Get()), SaveOutcome::Failed);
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
    DoSaveAs(OpenPlan::Get());
    QCOMPARE(env->ui.suggestedPaths.size(), 1);
    QCOMPARE(QFileInfo(env->ui.suggestedPaths[0]).absolutePath(), QFileInfo(Patients()).absoluteFilePath());
  }

  void cancelledLocalSaveStillWritesTheRow() {
    QVERIFY(ConnectLocal());
    EditPlan([](PlanState &p) { p.gPatient.name = QStringLiteral("O'Neil"); });
    gPrefs.saveLocalPatient = true;
    SavePatientToDatabase(OpenPlan::Get()); // the fake dialog cancels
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
    SavePatientToDatabase(OpenPlan::Get());
    QTRY_COMPARE_WITH_TIMEOUT(calls, (QStringList{u"list:1"_s}), 20000);
    SavePatientToDatabase(OpenPlan::Get()); // the row is replaced
    QTRY_COMPARE_WITH_TIMEOUT(calls, (QStringList{u"list:1"_s, u"list:1"_s}), 20000);
    DoSaveAs(OpenPlan::Get()); // a file save is no database save
    disconnect(connection);
    QCOMPARE(calls.size(), 2);
  }
};

QTEST_MAIN(TestSaveCommands)
#include "test_savecommands.moc"
