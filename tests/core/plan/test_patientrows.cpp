// The plan's row in the Patients table as the database worker writes it
// (WritePatientRow, on a connection of the test's own): saved, replaced
// whatever the key's letter case, kept when the insert fails, fetched back
// as a temporary plan file. Runs against a real SQLite file, and against the
// PostgreSQL server when the test command started one.

#include "planbiologysetup.h"
#include "testdatabase.h"
#include "testsupport.h"

#include "plan/patientqueries.h"
#include "plan/patientrecords.h"
#include "plan/patientrows.h"
#include "plan/planfile.h"
#include "plan/planfilename.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/prefs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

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
  QelDatabase *db = StoreDb();
  const std::unique_ptr<RecordSet> rs =
      db ? db->SQLSelect(QStringLiteral("SELECT * FROM Patients ORDER BY Filename")) : nullptr;
  if (!rs)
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

// The open plan's row written as the worker writes it, on the test's own
// connection: empty, or the error text (with the database's message in
// *why).
QString SaveRow(QString *why = nullptr) {
  const std::optional<PatientRowSave> row = PreparePatientRow(OpenPlan::Get().FileParts());
  if (!row)
    return QStringLiteral("(refused before sending)");
  QString ignored;
  return WritePatientRow(*StoreDb(), *row, why ? why : &ignored);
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
  void cleanupTestCase() {
    PatientQueries::End();
    fixture.DropOwnDatabase();
  }

  void init() { QEL_START_DATABASE_TEST(fixture); }

  void cleanup() {
    PatientQueries::Get().Release();
    fixture.Stop();
  }

  void savedTwiceGivesOneRowHoldingThePlan() {
    MakeONeilPlan();
    const QelDate before = QelDate::Now();
    QCOMPARE(SaveRow(), QString());
    EditPlan([](PlanState &p) {
      p.gCourse[0].totalDose = 5040; // an edit between the two saves
    });
    QCOMPARE(SaveRow(), QString());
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
    QCOMPARE(SaveRow(), QString());
    EditPlan([](PlanState &p) { p.gPatient.name = QStringLiteral("O'NEIL"); });
    QCOMPARE(SaveRow(), QString());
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
    QCOMPARE(SaveRow(), QString());
    EditPlan([&](PlanState &p) {
      p.gPatient.ID = QStringLiteral("7");
      p.gPatient.name = first;
    });
    QCOMPARE(SaveRow(), QString());
    EditPlan([&](PlanState &p) {
      p.gPatient.name = second;
      p.gDoctorName = QStringLiteral("Dr. B");
    });
    QCOMPARE(SaveRow(), QString());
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
    QCOMPARE(SaveRow(), QString());
    QVERIFY2(env->ui.messages.isEmpty(), qPrintable(env->ui.messages.join(u'|')));
    const QList<Row> rows = ReadRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].image, PlanImage());
    QCOMPARE(rows[0].courseNames.first(), QStringLiteral("Phase 1"));
    QVERIFY(QFileInfo(env->AppPath(QString::fromLatin1(kTempImageName))).isDir());
  }

  void changedIdentityAddsARow() {
    MakeONeilPlan();
    QCOMPARE(SaveRow(), QString());
    EditPlan([](PlanState &p) { p.gPatient.revision = QStringLiteral("2"); });
    QCOMPARE(SaveRow(), QString());
    EditPlan([](PlanState &p) {
      p.gPatient.site.clear(); // no site part in the key
    });
    QCOMPARE(SaveRow(), QString());
    const QList<Row> rows = ReadRows();
    QCOMPARE(rows.size(), 3);
    QStringList keys;
    for (const Row &r : rows)
      keys.append(r.filename);
    keys.sort();
    QCOMPARE(keys, (QStringList{QStringLiteral("O'Neil_7_2.qel"), QStringLiteral("O'Neil_7_Lung.qel"),
                                QStringLiteral("O'Neil_7_Lung_2.qel")}));
  }

  // An insert the database refuses rolls the delete of the same transaction
  // back: the old row stays, no transaction is left open, and the error
  // names the insert and carries the database's own words.
  void failedInsertKeepsTheOldRow() {
    QelDatabase &db = *StoreDb();
    if (Backend() == u"sqlite") {
      QVERIFY(db.SQLExecute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Patients WHEN NEW.Doctor = 'Boom' "
                                           "BEGIN SELECT RAISE(ABORT, 'refused by test'); END")));
    } else {
      QVERIFY(db.SQLExecute(
          QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN IF NEW.doctor = 'Boom' THEN "
                         "RAISE EXCEPTION 'refused by test'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")));
      QVERIFY(db.SQLExecute(
          QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Patients FOR EACH ROW EXECUTE FUNCTION refuse()")));
    }
    MakeONeilPlan();
    QCOMPARE(SaveRow(), QString());
    EditPlan([](PlanState &p) { p.gDoctorName = QStringLiteral("Boom"); });
    QString why;
    const QString error = SaveRow(&why);
    QVERIFY2(error.startsWith(Backend() == u"sqlite" ? u"Local database error from MyInsertRecord: "_s
                                                     : u"Remote database error from MyInsertRecord: "_s),
             qPrintable(error));
    QVERIFY2(why.contains(QStringLiteral("refused by test")), qPrintable(why));
    QVERIFY(!db.InTransaction());
    QVERIFY(env->ui.messages.isEmpty());
    const QList<Row> rows = ReadRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].doctor, QStringLiteral("Dr. A"));
    // The same connection stores the next row.
    EditPlan([](PlanState &p) { p.gDoctorName = QStringLiteral("Dr. C"); });
    QCOMPARE(SaveRow(), QString());
    QCOMPARE(ReadRows().first().doctor, QStringLiteral("Dr. C"));
  }

  // The stored image lands in the patients folder for the planning window
  // to open; the key is matched exactly, a quote in it being a value.
  void fetchedImageBecomesATemporaryPlanFile() {
    MakeONeilPlan();
    QCOMPARE(SaveRow(), QString());
    const QByteArray image = PlanImage();
    QByteArray read;
    bool found = false;
    QCOMPARE(ReadPlanImage(*StoreDb(), QStringLiteral("O'Neil_7_Lung.qel"), &read, &found), QString());
    QVERIFY(found);
    QCOMPARE(read, image);
    QCOMPARE(WriteStoredPlanImage(read), QStringLiteral("QelTempFileImage.qel"));
    QCOMPARE(ReadBytes(QDir(GetPatientFolder()).filePath(QStringLiteral("QelTempFileImage.qel"))), image);
    for (const QString &key :
         {QStringLiteral("nobody.qel"), QStringLiteral("o'neil_7_lung.qel"), QStringLiteral("x' OR '1'='1")}) {
      QCOMPARE(ReadPlanImage(*StoreDb(), key, &read, &found), QString());
      QVERIFY(!found);
      QVERIFY(read.isEmpty());
    }
    QVERIFY(env->ui.messages.isEmpty());
  }

  // The longest text the planning window takes in each field that the row
  // keys or indexes, in letters of several alphabets that nothing can
  // compress, saves as a row, is found again by its key, and saves again.
  void longestHeaderFieldsSave() {
    FillHeaderWithLongestText(28);
    const QString key = PlanFileName(PlanNow().gPatient);
    QVERIFY(key.toUtf8().size() > 1000);
    for (int save = 0; save < 2; ++save) {
      QCOMPARE(SaveRow(), QString());
      const QList<Row> rows = ReadRows();
      QCOMPARE(rows.size(), 1);
      QCOMPARE(rows[0].filename, key);
      QCOMPARE(rows[0].name, PlanNow().gPatient.name);
      QCOMPARE(rows[0].doctor, PlanNow().gDoctorName);
    }
    QVERIFY(env->ui.messages.isEmpty());
  }

  // A name holding a NUL, a line break or another control character is
  // refused before anything reaches the database, with a message naming
  // the column.
  void controlCharacterInNameRefused_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("shown");
    QTest::newRow("NUL in the name") << "name"
                                     << "Name"
                                     << "\\x00";
    QTest::newRow("CR in the ID") << "id"
                                  << "ID"
                                  << "\\r";
    QTest::newRow("LF in the doctor") << "doctor"
                                      << "Doctor"
                                      << "\\n";
    QTest::newRow("ESC in a course") << "course"
                                     << "Course1Name"
                                     << "\\x1B";
  }
  void controlCharacterInNameRefused() {
    QFETCH(QString, field);
    QFETCH(QString, column);
    QFETCH(QString, shown);
    const QString bad = QStringLiteral("Ann") +
                        QChar(field == QLatin1String("name")     ? 0x00
                              : field == QLatin1String("id")     ? 0x0d
                              : field == QLatin1String("doctor") ? 0x0a
                                                                 : 0x1b) +
                        QStringLiteral("Lee");
    EditPlan([&](PlanState &p) {
      p.gPatient.name = QStringLiteral("Ann");
      if (field == QLatin1String("name"))
        p.gPatient.name = bad;
      else if (field == QLatin1String("id"))
        p.gPatient.ID = bad;
      else if (field == QLatin1String("doctor"))
        p.gDoctorName = bad;
      else {
        p.gCourse[0].include = true;
        p.gCourse[0].name = bad;
      }
    });
    QVERIFY(!PreparePatientRow(OpenPlan::Get().FileParts()));
    QCOMPARE(env->ui.messages, QStringList{QStringLiteral("AddPatientToDatabase: the ") + column +
                                           QStringLiteral(" holds a control character (") + shown +
                                           QStringLiteral("), which no name may hold; the row was not saved.")});
    QVERIFY(ReadRows().isEmpty());
  }

  // Without a database nothing is written, and the worker says so for every
  // save.
  void withoutConnectionNothingIsWritten() {
    AppDB().Init();
    MakeONeilPlan();
    PatientQueries &queries = PatientQueries::Get();
    QSignalSpy saved(&queries, &PatientQueries::planSaved);
    for (int save = 1; save <= 2; ++save) {
      const std::optional<PatientRowSave> row = PreparePatientRow(OpenPlan::Get().FileParts());
      QVERIFY(row);
      queries.SavePlanRow(*row);
      QTRY_COMPARE_WITH_TIMEOUT(saved.size(), save, 20000);
      QVERIFY2(saved.last().at(2).toString().startsWith(QStringLiteral("No database is connected")),
               qPrintable(saved.last().at(2).toString()));
    }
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
