// Stored plans as whole rows, through the database worker's functions on a
// connection of the test's own: deleting one (and a failed delete or commit
// rolled back), the automatic deletion at its cut-off day; and the daily
// mail's query around daylight-saving changes and month ends. Runs against
// a real SQLite file, and against the PostgreSQL server when the test
// command started one.

#include "testdatabase.h"
#include "testqueries.h"
#include "testsupport.h"

#include "plan/mailschedule.h"
#include "plan/patientqueries.h"
#include "plan/patientrecords.h"
#include "plan/planfilename.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/prefs.h"

#include <QSignalSpy>
#include <QtTest>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QelDate D(int month, int day, int hour = 12) { return QelDate::FromYMD(2026, month, day, hour); }

// Around the spring change (8 March 2026 in New York) and the end of
// January; courses at odd hours, saved plans' left-out courses at the
// moment of saving.
const QList<StoredPlan> kPlans = {
    {u"Ada"_s, u"Dr. A"_s, {{u"Main"_s, D(3, 7, 23)}}, D(3, 1, 9)},
    {u"Ben"_s, u"Dr. A"_s, {{u"Main"_s, D(3, 8, 1)}}, D(3, 1, 9)},
    {u"Cal"_s, u"Dr. B"_s, {{u"Main"_s, D(3, 9)}}, D(3, 1, 9)},
    {u"Dan"_s, u"Dr. A"_s, {{u"Main"_s, D(1, 31)}}, D(1, 2, 9)},
    {u"Eli"_s, u"Dr. A"_s, {{u"Main"_s, D(2, 1)}}, D(1, 2, 9)},
    {u"Fay"_s, u"Dr. A"_s, {{u"Main"_s, D(2, 2)}}, D(1, 2, 9)},
    {u"Gus"_s, u"Dr. O'Hara"_s, {{u"not included"_s, D(3, 7)}, {u"Boost"_s, D(3, 10)}}, D(3, 7, 8)},
};

} // namespace

class TestPatientRecords : public QObject {
  Q_OBJECT
  DatabaseTestCase fixture;
  std::optional<TestServerConfig> &config = fixture.config;
  std::optional<TestEnv> &env = fixture.env;

  // A table whose rows hold on to plans by key: with `deferred` the check
  // waits for the commit, otherwise the delete itself is refused.
  bool AddKeeper(bool deferred, const QString &key) {
    QelDatabase *db = StoreDb();
    if (fixture.backend == QLatin1String("sqlite") && !db->SQLExecute(u"PRAGMA foreign_keys = ON"_s))
      return false;
    const QString ref = u"REFERENCES Patients (Filename)"_s + (deferred ? u" DEFERRABLE INITIALLY DEFERRED"_s : u""_s);
    return db->SQLExecute(u"CREATE TABLE Keeper (k varchar "_s + ref + u")"_s) &&
           db->SQLExecute(u"INSERT INTO Keeper (k) VALUES (?)"_s, {key});
  }

private slots:
  void initTestCase_data() { DatabaseTestCase::AddBackendRows(); }
  void initTestCase() { QVERIFY(fixture.CreateOwnDatabase()); }
  void cleanupTestCase() {
    PatientQueries::Get().Release();
    fixture.DropOwnDatabase();
  }

  void init() {
    QEL_START_DATABASE_TEST(fixture);
    QVERIFY(StoreNamedPlans(kPlans));
  }

  void cleanup() {
    PatientQueries::Get().Release();
    fixture.Stop();
  }

  // The key is rebuilt from the row's fields; a quote in it is a value
  // like any other; a row gone already counts as deleted.
  void deleteOne() {
    QVERIFY(StoreNamedPlans({{u"O'Neil"_s, u"Dr. A"_s, {{u"Main"_s, D(3, 9)}}, D(3, 1)}}));
    PatientListRow row;
    row.name = u"O'Neil"_s;
    row.id = u"1"_s;
    row.site = u"Lung"_s;
    QCOMPARE(PatientRowKey(row), u"O'Neil_1_Lung.qel"_s);
    QCOMPARE(DeletePatientRow(*StoreDb(), PatientRowKey(row)), QString());
    QVERIFY(!StoredNames().contains(u"O'Neil"_s));
    QCOMPARE(StoredNames().size(), kPlans.size());
    QCOMPARE(DeletePatientRow(*StoreDb(), PatientRowKey(row)), QString());
    QVERIFY(!StoreDb()->InTransaction());
    QVERIFY(env->ui.messages.isEmpty());
  }

  // A delete the database refuses, and a commit it refuses, are rolled
  // back: the plan stays, no transaction is left open, and the next delete
  // works.
  void failedDeleteOrCommitRolledBack_data() {
    QTest::addColumn<bool>("atCommit");
    QTest::newRow("delete refused") << false;
    QTest::newRow("commit refused") << true;
  }

  void failedDeleteOrCommitRolledBack() {
    QFETCH(bool, atCommit);
    QVERIFY(AddKeeper(atCommit, u"Ada_1_Lung.qel"_s));
    const QString error = DeletePatientRow(*StoreDb(), u"Ada_1_Lung.qel"_s);
    QVERIFY2(error.contains(atCommit ? u"MySQLCommit"_s : u"MySQLExecute"_s), qPrintable(error));
    QVERIFY(!StoreDb()->InTransaction());
    // Seen from another session: nothing half-done was kept.
    {
      std::optional<RawDatabase> raw;
      if (fixture.backend == QLatin1String("sqlite"))
        raw.emplace(AppDB().LocalFile());
      else
        raw.emplace(*config);
      QCOMPARE(raw->Value(u"SELECT COUNT(*) FROM Patients WHERE Name = 'Ada'"_s).toInt(), 1);
    }
    // A row the server refuses for its data (here a reference to it) is a
    // data error: the connection stays open for the next request.
    QVERIFY(StoreDb()->IsOpen());
    QVERIFY(StoredNames().contains(u"Ada"_s));
    QCOMPARE(DeletePatientRow(*StoreDb(), u"Ben_1_Lung.qel"_s), QString());
    QVERIFY(!StoredNames().contains(u"Ben"_s));
    QVERIFY(env->ui.messages.isEmpty());
  }

  // Every course date before the cut-off day goes; one on that day keeps
  // its plan, whatever its hour; a left-out course carries the save.
  void autoDeleteAtItsCutOff_data() {
    QTest::addColumn<int>("days");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<int>("daysAfter");
    // Today 10 March: 2 days back is 8 March, the day the clocks went on.
    QTest::newRow("cut-off on the change day") << 2 << QStringList{u"Ben"_s, u"Cal"_s, u"Gus"_s} << 2;
    QTest::newRow("cut-off the day before") << 3 << QStringList{u"Ada"_s, u"Ben"_s, u"Cal"_s, u"Gus"_s} << 3;
    // 38 days back is 31 January: January's last day kept, the month before
    // it gone.
    QTest::newRow("cut-off at a month end")
        << 38 << QStringList{u"Ada"_s, u"Ben"_s, u"Cal"_s, u"Dan"_s, u"Eli"_s, u"Fay"_s, u"Gus"_s} << 38;
    // 30 days back is 8 February: January's plans, saved on 2 January, go.
    QTest::newRow("below 1 reads 30") << 0 << QStringList{u"Ada"_s, u"Ben"_s, u"Cal"_s, u"Gus"_s} << 30;
  }

  void autoDeleteAtItsCutOff() {
    QFETCH(int, days);
    QFETCH(QStringList, kept);
    QFETCH(int, daysAfter);
    gPrefs.autoDelete = true;
    gPrefs.autoDeleteDays = days;
    const QelDate cutOff = AutoDeleteCutOff(D(3, 10));
    QCOMPARE(gPrefs.autoDeleteDays, daysAfter);
    QStringList keys;
    QCOMPARE(ReadAutoDeleteKeys(*StoreDb(), cutOff, &keys), QString());
    QCOMPARE(keys.size(), kPlans.size() - kept.size());
    QCOMPARE(DeleteAutoDeleteRows(*StoreDb(), keys, cutOff), QString());
    QCOMPARE(StoredNames(), kept);
    QVERIFY(env->ui.messages.isEmpty());
    QVERIFY(!StoreDb()->InTransaction());
  }

  // A plan saved anew between the read of the old plans' keys and their
  // deletion (its course moved past the cut-off day) stays: the condition
  // is asked again at the delete, not the key alone.
  void autoDeleteKeepsAPlanSavedMeanwhile() {
    const QelDate cutOff = D(3, 8);
    QStringList keys;
    QCOMPARE(ReadAutoDeleteKeys(*StoreDb(), cutOff, &keys), QString());
    QVERIFY(keys.contains(u"Dan_1_Lung.qel"_s));
    QVERIFY(StoreDb()->SQLExecute(u"UPDATE Patients SET Course1Date = ? WHERE Filename = ?"_s,
                                  {D(3, 20).SQLText(), u"Dan_1_Lung.qel"_s}));
    QCOMPARE(DeleteAutoDeleteRows(*StoreDb(), keys, cutOff), QString());
    QCOMPARE(StoredNames(), (QStringList{u"Ben"_s, u"Cal"_s, u"Dan"_s, u"Gus"_s}));
  }

  // With the automatic deletion off, the hourly look deletes nothing and
  // leaves the age as it is, even one below 1.
  void autoDeleteOff() {
    gPrefs.autoDelete = false;
    gPrefs.autoDeleteDays = 0;
    MailScheduler scheduler(nullptr, nullptr);
    scheduler.clock = [] { return D(12, 31); };
    scheduler.Check();
    QVERIFY(PatientQueries::Get().WaitIdle());
    QCOMPARE(StoredNames().size(), kPlans.size());
    QCOMPARE(gPrefs.autoDeleteDays, 0);
  }

  void autoDeleteConditionBindsItsDay() {
    QVariantList params;
    const QString sql = AutoDeleteCondition(D(3, 8, 3), &params);
    QVERIFY(!sql.contains(u"2026"_s));
    QCOMPARE(params.size(), kNumCourses);
    QCOMPARE(params.first().toString(), u"2026-03-08"_s);
  }

  // Today and the look-ahead's days after it, across the spring change and
  // a month end; a course left out never counts.
  void emailListWindow_data() {
    QTest::addColumn<QelDate>("today");
    QTest::addColumn<int>("numDays");
    QTest::addColumn<QString>("doctor");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("the day before the change, one day on")
        << D(3, 7, 4) << 1 << u"all"_s << QStringList{u"Ada"_s, u"Ben"_s};
    QTest::newRow("the change day alone") << D(3, 8, 4) << 0 << u"all"_s << QStringList{u"Ben"_s};
    QTest::newRow("a doctor, two days") << D(3, 8, 23) << 2 << u"Dr. B"_s << QStringList{u"Cal"_s};
    QTest::newRow("a quote in the name") << D(3, 7) << 7 << u"Dr. O'Hara"_s << QStringList{u"Gus"_s};
    QTest::newRow("over the month end") << D(1, 30) << 2 << u"all"_s << QStringList{u"Dan"_s, u"Eli"_s};
    QTest::newRow("\"all\" in capitals") << D(1, 31) << 0 << u"ALL"_s << QStringList{u"Dan"_s};
  }

  void emailListWindow() {
    QFETCH(QelDate, today);
    QFETCH(int, numDays);
    QFETCH(QString, doctor);
    QFETCH(QStringList, names);
    QList<PatientListRow> rows;
    QVERIFY(ListPatientsNow(EmailListFilter(doctor, u"all"_s, u"all"_s, today, numDays), &rows));
    QCOMPARE(RowNames(rows), names);
    QVERIFY(env->ui.messages.isEmpty());
  }

  // Without any database set up, the worker deletes nothing and says so,
  // and a list comes back failed, never as an empty list that reads as none
  // stored.
  void nothingWithoutDatabase() {
    AppDB().Init();
    gLocalDBConnected = gServerDBConnected = false;
    PatientQueries &queries = PatientQueries::Get();
    QSignalSpy deleted(&queries, &PatientQueries::rowDeleted);
    QSignalSpy progress(&queries, &PatientQueries::autoDeleteProgress);
    queries.DeleteRow(u"Ada_1_Lung.qel"_s);
    queries.AutoDelete(D(3, 1));
    QVERIFY(queries.WaitIdle());
    QCOMPARE(deleted.size(), 1);
    QVERIFY(deleted.first().at(2).toString().startsWith(u"No database is connected"_s));
    QVERIFY(!progress.isEmpty() && progress.last().at(3).toBool());
    QVERIFY(progress.last().at(4).toString().startsWith(u"No database is connected"_s));
    QList<PatientListRow> rows{PatientListRow()};
    QString error;
    QVERIFY(!ListPatientsNow(EmailListFilter(u"all"_s, u"all"_s, u"all"_s, D(3, 7), 7), &rows, &error));
    QVERIFY(rows.isEmpty());
    QVERIFY(error.startsWith(u"No database is connected"_s));
    QVERIFY(env->ui.messages.isEmpty());
    // The rows are all still there, as another connection reads them.
    QVERIFY(fixture.Connect(true));
    QCOMPARE(StoredNames().size(), kPlans.size());
  }
};

QTEST_GUILESS_MAIN(TestPatientRecords)
#include "test_patientrecords.moc"
