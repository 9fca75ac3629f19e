// The plan's row in the Patients table: saved, replaced, fetched back as a
// temporary plan file. Runs against a real SQLite file, and against the
// PostgreSQL server when the test command started one.

#include "planbiologysetup.h"
#include "testdatabase.h"
#include "testsupport.h"

#include "plan/patientrows.h"
#include "plan/planfile.h"
#include "plan/planfilename.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/prefs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <cmath>
#include <optional>

namespace {

struct Row {
  QString filename, name, id, site, doctor;
  bool emailOK = false;
  QByteArray image;
  QStringList courseNames;
  QList<QelDate> courseDates;
  QList<bool> coursePlans;
};

QList<Row> ReadRows() {
  QList<Row> rows;
  std::unique_ptr<RecordSet> rs;
  if (!AppDB().MySQLSelect(QStringLiteral("test"), QStringLiteral("SELECT * FROM Patients ORDER BY Filename"), rs))
    return rows;
  for (; !rs->AtEnd(); rs->MoveNext()) {
    Row r;
    r.filename = rs->FieldText(QStringLiteral("Filename"));
    r.name = rs->FieldText(QStringLiteral("Name"));
    r.id = rs->FieldText(QStringLiteral("ID"));
    r.site = rs->FieldText(QStringLiteral("Site"));
    r.doctor = rs->FieldText(QStringLiteral("Doctor"));
    r.emailOK = rs->FieldBoolean(QStringLiteral("EmailOK"));
    r.image = rs->FieldBytes(QStringLiteral("QelFileImage"));
    for (int k = 1; k <= 8; ++k) {
      const QString p = QStringLiteral("Course%1").arg(k);
      r.courseNames.append(rs->FieldText(p + QStringLiteral("Name")));
      r.courseDates.append(rs->FieldDate(p + QStringLiteral("Date")));
      r.coursePlans.append(rs->FieldBoolean(p + QStringLiteral("Plan")));
    }
    rows.append(r);
  }
  return rows;
}

void MakeONeilPlan() {
  EditPlan([](PlanState &p) {
    p.gPatient.name = QStringLiteral("O'Neil");
    p.gPatient.ID = QStringLiteral("7");
    p.gPatient.site = QStringLiteral("Lung");
    p.gPatient.emailOK = true;
    p.gDoctorName = QStringLiteral("Dr. A");
    for (int i = 0; i < 3; ++i) {
      p.gCourse[i].include = true;
      p.gCourse[i].name = QStringLiteral("Phase %1").arg(i + 1);
      p.gCourse[i].startDate = QelDate::FromYMD(2026, 3, 2 + 7 * i);
    }
    p.gCourse[1].planComplete = true;
    p.gCourse[5].planComplete = true; // not included, flag still stored
  });
}

} // namespace

class TestPatientRows : public QObject {
  Q_OBJECT
  DatabaseTestCase fixture;
  std::optional<TestEnv> &env = fixture.env;

  QString Backend() const { return fixture.backend; }

private slots:
  void initTestCase_data() { DatabaseTestCase::AddBackendRows(); }
  void initTestCase() { QVERIFY(fixture.CreateOwnDatabase()); }
  void cleanupTestCase() { fixture.DropOwnDatabase(); }

  void init() { QEL_START_DATABASE_TEST(fixture); }

  void cleanup() { fixture.Stop(); }

  void savedTwiceGivesOneRowHoldingThePlan() {
    MakeONeilPlan();
    const QelDate before = QelDate::Now();
    AddPatientToDatabase(OpenPlan::Get().FileParts());
    EditPlan([](PlanState &p) {
      p.gCourse[0].totalDose = 5040; // an edit between the two saves
    });
    AddPatientToDatabase(OpenPlan::Get().FileParts());
    QVERIFY(env->ui.messages.isEmpty());

    const QList<Row> rows = ReadRows();
    QCOMPARE(rows.size(), 1);
    const Row &r = rows[0];
    QCOMPARE(r.filename, QStringLiteral("O'Neil_7_Lung.qel"));
    QCOMPARE(r.name, QStringLiteral("O'Neil"));
    QCOMPARE(r.id, QStringLiteral("7"));
    QCOMPARE(r.site, QStringLiteral("Lung"));
    QCOMPARE(r.doctor, QStringLiteral("Dr. A"));
    QVERIFY(r.emailOK);
    QCOMPARE(r.image, PlanImage());
    QCOMPARE(ReadBytes(env->AppPath(QString::fromLatin1(kTempImageName))), r.image);

    QCOMPARE(r.courseNames.mid(0, 3),
             (QStringList{QStringLiteral("Phase 1"), QStringLiteral("Phase 2"), QStringLiteral("Phase 3")}));
    QCOMPARE(r.courseNames.mid(3), QStringList(5, QStringLiteral("not included")));
    QCOMPARE(r.courseDates[1], PlanNow().gCourse[1].startDate);
    for (int k = 3; k < 8; ++k) {
      QVERIFY(r.courseDates[k].TotalSeconds() >= std::floor(before.TotalSeconds()));
      QVERIFY(r.courseDates[k].TotalSeconds() <= QelDate::Now().TotalSeconds());
    }
    QCOMPARE(r.coursePlans, (QList<bool>{false, true, false, false, false, true, false, false}));

    // The stored image is the plan.
    const QByteArray saved = PlanImage();
    ResetProgramState();
    QVERIFY(LoadPlan(r.image));
    QCOMPARE(PlanImage(), saved);
    QCOMPARE(PlanNow().gCourse[0].totalDose, 5040.0);
  }

  void keysThatDifferInLetterCaseReplaceTheRow() {
    MakeONeilPlan();
    AddPatientToDatabase(OpenPlan::Get().FileParts());
    EditPlan([](PlanState &p) { p.gPatient.name = QStringLiteral("O'NEIL"); });
    AddPatientToDatabase(OpenPlan::Get().FileParts());
    const QList<Row> rows = ReadRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].filename, QStringLiteral("O'NEIL_7_Lung.qel"));
  }

  // The old row is found by its key through the key index, letter case
  // ignored, also for letters beyond A-Z; other rows are left alone.
  void replacedRowMatchedWhateverTheCase_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("ascii") << QStringLiteral("O'Neil") << QStringLiteral("o'NEIL")
                           << QStringList{QStringLiteral("Other_1_Lung.qel"), QStringLiteral("o'NEIL_7_Lung.qel")};
    QTest::newRow("beyond ascii") << "M\u00fcller"
                                  << "M\u00dcLLER"
                                  << QStringList{QStringLiteral("M\u00dcLLER_7_Lung.qel"),
                                                 QStringLiteral("Other_1_Lung.qel")};
    QTest::newRow("other letter") << "Muller"
                                  << "M\u00fcller"
                                  << QStringList{QStringLiteral("Muller_7_Lung.qel"),
                                                 QStringLiteral("M\u00fcller_7_Lung.qel"),
                                                 QStringLiteral("Other_1_Lung.qel")};
  }
  void replacedRowMatchedWhateverTheCase() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QStringList, keys);
    MakeONeilPlan();
    EditPlan([](PlanState &p) {
      p.gPatient.name = QStringLiteral("Other");
      p.gPatient.ID = QStringLiteral("1");
    });
    AddPatientToDatabase(OpenPlan::Get().FileParts());
    EditPlan([&](PlanState &p) {
      p.gPatient.ID = QStringLiteral("7");
      p.gPatient.name = first;
    });
    AddPatientToDatabase(OpenPlan::Get().FileParts());
    EditPlan([&](PlanState &p) {
      p.gPatient.name = second;
      p.gDoctorName = QStringLiteral("Dr. B");
    });
    AddPatientToDatabase(OpenPlan::Get().FileParts());
    QVERIFY(env->ui.messages.isEmpty());
    QStringList stored;
    for (const Row &r : ReadRows()) {
      stored.append(r.filename);
      if (r.name == second)
        QCOMPARE(r.doctor, QStringLiteral("Dr. B"));
    }
    stored.sort();
    keys.sort();
    QCOMPARE(stored, keys);
  }

  // The temporary image beside the application is a by-product: when it
  // cannot be written the row is still stored whole, and the save is not
  // reported as failed.
  void unwritableTemporaryImageStillSavesTheRow() {
    QVERIFY(QDir(env->AppFolder()).mkdir(QString::fromLatin1(kTempImageName)));
    MakeONeilPlan();
    QVERIFY(!DoSaveFileImage(QString::fromLatin1(kTempImageName), OpenPlan::Get().FileParts()));
    AddPatientToDatabase(OpenPlan::Get().FileParts());
    QVERIFY2(env->ui.messages.isEmpty(), qPrintable(env->ui.messages.join(u'|')));
    const QList<Row> rows = ReadRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].image, PlanImage());
    QCOMPARE(rows[0].courseNames.first(), QStringLiteral("Phase 1"));
    QVERIFY(QFileInfo(env->AppPath(QString::fromLatin1(kTempImageName))).isDir());
  }

  void changedIdentityAddsARow() {
    MakeONeilPlan();
    AddPatientToDatabase(OpenPlan::Get().FileParts());
    EditPlan([](PlanState &p) { p.gPatient.revision = QStringLiteral("2"); });
    AddPatientToDatabase(OpenPlan::Get().FileParts());
    EditPlan([](PlanState &p) {
      p.gPatient.site.clear(); // no site part in the key
    });
    AddPatientToDatabase(OpenPlan::Get().FileParts());
    const QList<Row> rows = ReadRows();
    QCOMPARE(rows.size(), 3);
    QStringList keys;
    for (const Row &r : rows)
      keys.append(r.filename);
    keys.sort();
    QCOMPARE(keys, (QStringList{QStringLiteral("O'Neil_7_2.qel"), QStringLiteral("O'Neil_7_Lung.qel"),
                                QStringLiteral("O'Neil_7_Lung_2.qel")}));
  }

  void failedInsertKeepsTheOldRow() {
    if (Backend() == u"sqlite") {
      QVERIFY(AppDB().MySQLExecute(
          QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Patients WHEN NEW.Doctor = 'Boom' "
                         "BEGIN SELECT RAISE(ABORT, 'refused by test'); END")));
    } else {
      QVERIFY(AppDB().MySQLExecute(
          QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN IF NEW.doctor = 'Boom' THEN "
                         "RAISE EXCEPTION 'refused by test'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")));
      QVERIFY(AppDB().MySQLExecute(
          QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Patients FOR EACH ROW EXECUTE FUNCTION refuse()")));
    }
    MakeONeilPlan();
    AddPatientToDatabase(OpenPlan::Get().FileParts());
    QVERIFY(env->ui.messages.isEmpty());
    EditPlan([](PlanState &p) { p.gDoctorName = QStringLiteral("Boom"); });
    QVERIFY(!AddPatientToDatabase(OpenPlan::Get().FileParts()));
    // The layer's own message (the server connection is closed after it),
    // then that the plan was not saved, and why.
    QCOMPARE(env->ui.messages.size(), Backend() == u"postgres" ? 3 : 2);
    QVERIFY(env->ui.messages[0].contains(QStringLiteral("MyInsertRecord")));
    QVERIFY2(env->ui.messages.last().startsWith(
                 QStringLiteral("The plan O'Neil_7_Lung.qel was not saved to the database: the database reported an "
                                "error (")) &&
                 env->ui.messages.last().contains(QStringLiteral("refused by test")),
             qPrintable(env->ui.messages.last()));

    // A server error closes the connection; look again on a new one.
    if (Backend() == u"postgres")
      QVERIFY(fixture.Connect(true)); // the rows written so far kept
    const QList<Row> rows = ReadRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].doctor, QStringLiteral("Dr. A"));
  }

  void fetchedImageBecomesATemporaryPlanFile() {
    MakeONeilPlan();
    AddPatientToDatabase(OpenPlan::Get().FileParts());
    const QByteArray image = PlanImage();
    const QString patients = GetPatientFolder();
    QCOMPARE(GetPatientFromDatabase(QStringLiteral("O'Neil_7_Lung.qel")), QStringLiteral("QelTempFileImage.qel"));
    QCOMPARE(ReadBytes(QDir(patients).filePath(QStringLiteral("QelTempFileImage.qel"))), image);
    QVERIFY(env->ui.messages.isEmpty());
  }

  void unknownKeyWritesNothing() {
    MakeONeilPlan();
    AddPatientToDatabase(OpenPlan::Get().FileParts());
    const QString patients = GetPatientFolder();
    // Letter case counts when fetching, and a quote cannot widen the match.
    for (const QString &key :
         {QStringLiteral("nobody.qel"), QStringLiteral("o'neil_7_lung.qel"), QStringLiteral("x' OR '1'='1")})
      QCOMPARE(GetPatientFromDatabase(key), QStringLiteral("unknown.qel"));
    QVERIFY(QDir(patients).isEmpty());
    QVERIFY(env->ui.messages.isEmpty());
  }

  // Without a database nothing is written, and a save says so every time.
  void withoutConnectionNothingIsWritten() {
    AppDB().Init();
    gLocalDBConnected = false;
    gServerDBConnected = false;
    MakeONeilPlan();
    for (int save = 1; save <= 2; ++save) {
      QVERIFY(!AddPatientToDatabase(OpenPlan::Get().FileParts()));
      QCOMPARE(env->ui.messages.size(), save);
      QCOMPARE(env->ui.messages.last(),
               QStringLiteral("The plan O'Neil_7_Lung.qel was not saved to the database: no database is connected."));
    }
    env->ui.Clear();
    QCOMPARE(GetPatientFromDatabase(QStringLiteral("Unknown.qel")), QStringLiteral("unknown.qel"));
    QVERIFY(env->ui.messages.isEmpty());
  }

  void quotesAreDoubled() {
    QCOMPARE(ValidSQLStrg(QStringLiteral("O'Neil")), QStringLiteral("O''Neil"));
    QCOMPARE(ValidSQLStrg(QStringLiteral("''")), QStringLiteral("''''"));
    QCOMPARE(ValidSQLStrg(QStringLiteral("plain \"text\"")), QStringLiteral("plain \"text\""));
  }
};

QTEST_GUILESS_MAIN(TestPatientRows)
#include "test_patientrows.moc"
