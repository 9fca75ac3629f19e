// The patient database's worker while the database does not answer, and at
// the program's end: a save told once the time-out has passed and confirmed
// once the database answers again; the worker ended while the database is
// silent, and while it makes the indexes of a clinic's database, within the
// time-out and a second. Against a real SQLite file and the test command's
// PostgreSQL.

#include "testdatabase.h"
#include "testqueries.h"
#include "testsupport.h"

#include "plan/patientqueries.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/prefs.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QelDate D(int month, int day, int hour = 12) { return QelDate::FromYMD(2026, month, day, hour); }

// Two old plans (every course before 1 March) and one with a course after
// it.
const QList<StoredPlan> kPlans = {
    {u"Old1"_s, u"Dr. A"_s, {{u"Main"_s, D(1, 5)}}, D(1, 2, 9)},
    {u"Old2"_s, u"Dr. B"_s, {{u"Main"_s, D(1, 6)}, {u"Boost"_s, D(2, 28, 23)}}, D(1, 2, 9)},
    {u"Late"_s, u"Dr. A"_s, {{u"Main"_s, D(1, 5)}, {u"Boost"_s, D(3, 20)}}, D(1, 2, 9)},
};

} // namespace

class TestPatientQueriesSilent : public QObject {
  Q_OBJECT
  DatabaseTestCase fixture;
  std::optional<TestServerConfig> &config = fixture.config;

  static qint64 TimeOutMs() { return qint64(PatientQueries::TimeOut().count()); }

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

  // A save the database leaves unanswered: told once the time-out has
  // passed (with its key), never reported stored meanwhile; stored and
  // confirmed once the database answers again.
  void silentDatabaseSaveToldThenConfirmed() {
    gPrefs.databaseTimeOut = QString::number(kSilentTimeOutSeconds);
    PatientQueries &queries = PatientQueries::Get();
    QList<PatientListRow> rows;
    QString error;
    QVERIFY2(ListPatientsNow(PatientListFilter(), &rows, &error), qPrintable(error)); // the worker connects
    SilentDatabase silent(fixture.backend, config);
    QVERIFY(silent.Silent());
    QSignalSpy overdue(&queries, &PatientQueries::answerOverdue);
    QSignalSpy saved(&queries, &PatientQueries::planSaved);
    QSignalSpy again(&queries, &PatientQueries::answeredAgain);
    const StoredPlan plan{u"Waited"_s, u"Dr. A"_s, {{u"Main"_s, D(4, 1)}}};
    QElapsedTimer clock;
    clock.start();
    queries.SavePlanRow({StoredKey(plan), StoredRow(plan)});
    QVERIFY(overdue.wait(int(TimeOutMs() + 5000)));
    QVERIFY2(clock.elapsed() <= TimeOutMs() + 1000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(overdue.first().at(0).toInt(), kSilentTimeOutSeconds);
    QCOMPARE(overdue.first().at(1).toStringList(), QStringList{StoredKey(plan)});
    QCOMPARE(queries.UnconfirmedSaves(), QStringList{StoredKey(plan)});
    QVERIFY(queries.Overdue());
    QVERIFY(saved.isEmpty());

    silent.Resume();
    QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 1, 20000);
    QCOMPARE(saved.first().at(1).toString(), StoredKey(plan));
    QCOMPARE(saved.first().at(2).toString(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(again.size(), 1, 5000);
    QVERIFY(!queries.Overdue());
    QVERIFY(queries.UnconfirmedSaves().isEmpty());
    QVERIFY(StoredNames().contains(u"Waited"_s));
    // Told once: the answer came, nothing more is said.
    QCOMPARE(overdue.size(), 1);
  }

  // The worker ended while the database does not answer (the program
  // quitting): its end returns within the time-out and a second, and the
  // requests queued behind are dropped. A local file's lock wait ends the
  // save by itself; a server's worker is left to finish what it had sent,
  // which it does once the server answers again (at a real end, the process
  // takes the connection with it, and the server rolls the save back).
  void workerEndedWhileTheDatabaseIsSilent() {
    gPrefs.databaseTimeOut = QString::number(kSilentTimeOutSeconds);
    auto queries = std::make_unique<PatientQueries>();
    QSignalSpy listed(queries.get(), &PatientQueries::patientsListed);
    queries->ListPatients(PatientListFilter());
    QVERIFY(listed.wait(20000));
    SilentDatabase silent(fixture.backend, config);
    QVERIFY(silent.Silent());
    const StoredPlan plan{u"Cut"_s, u"Dr. A"_s, {{u"Main"_s, D(4, 1)}}};
    queries->SavePlanRow({StoredKey(plan), StoredRow(plan)});
    queries->ListPatients(PatientListFilter());
    queries->AutoDelete(D(3, 1));
    QTest::qWait(200); // the save is under way
    QCOMPARE(queries->UnconfirmedSaves(), QStringList{StoredKey(plan)});
    QElapsedTimer clock;
    clock.start();
    queries.reset();
    QVERIFY2(clock.elapsed() <= TimeOutMs() + 1000, qPrintable(QString::number(clock.elapsed())));
    silent.Resume();
    if (fixture.backend == u"postgres") {
      QTRY_VERIFY_WITH_TIMEOUT(StoredNames().contains(u"Cut"_s), 20000);
    } else {
      QTest::qWait(500);
      QVERIFY(!StoredNames().contains(u"Cut"_s));
    }
    // The old plans are all there: the deletion queued behind never ran.
    QCOMPARE(StoredNames().size(), kPlans.size() + (fixture.backend == u"postgres" ? 1 : 0));
  }

  // The program quits while the indexes of a clinic's database are being
  // made: its end does not wait for the index under way (left to the end of
  // the process, where the database drops it unfinished), none is begun
  // after it, and the next start makes the rest.
  void quittingDuringTheIndexBuild() {
    gPrefs.databaseTimeOut = QString::number(kSilentTimeOutSeconds);
    QelDatabase *store = StoreDb();
    QVERIFY(store);
    QelDatabase &db = *store;
    for (const QString &statement : AppDatabase::CreateSQLPatientsIndexMessages(db))
      QVERIFY(db.SQLExecute(u"DROP INDEX IF EXISTS "_s + statement.section(u' ', 5, 5)));
    QVERIFY(StoreManyPlans(200000));
    const QString countIndexes =
        fixture.backend == u"sqlite"
            ? u"SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Patients' AND sql IS NOT NULL"_s
            : u"SELECT count(*) FROM pg_indexes WHERE tablename = 'patients' AND indexname <> 'patients_pkey'"_s;
    const int all = int(AppDatabase::CreateSQLPatientsIndexMessages(db).size());
    const auto indexes = [&] {
      const std::unique_ptr<RecordSet> rs = StoreDb()->SQLSelect(countIndexes);
      return rs ? rs->FieldText(0).toInt() : -1;
    };
    QCOMPARE(indexes(), 0);
    CloseStoreDb(); // no lock of the test's in the way
    // The program's own worker ended (and any an earlier silence left), so
    // that the one this quit leaves behind is the only one.
    QVERIFY(PatientQueries::Get().Release());
    QVERIFY(QTest::qWaitFor([] { return WorkerThreads() == 0; }, 20000));

    auto queries = std::make_unique<PatientQueries>();
    QSignalSpy preparing(queries.get(), &PatientQueries::preparingChanged);
    queries->PrepareDatabase();
    QVERIFY(preparing.wait(20000)); // the first index is being made
    QCOMPARE(preparing.first().at(0).toBool(), true);
    QElapsedTimer clock;
    clock.start();
    queries.reset();
    QVERIFY2(clock.elapsed() <= TimeOutMs() + 1000, qPrintable(QString::number(clock.elapsed())));
    // The worker left behind finishes the index it was making, and begins
    // no other.
    QVERIFY(QTest::qWaitFor([] { return WorkerThreads() == 0; }, 120000));
    const int made = indexes();
    QVERIFY2(made >= 0 && made < all, qPrintable(QString::number(made)));

    // The next start makes the rest.
    QVERIFY(PrepareDatabaseNow());
    QCOMPARE(indexes(), all);
  }
};

QTEST_GUILESS_MAIN(TestPatientQueriesSilent)
#include "test_patientqueries_silent.moc"
