// The patient database read and changed off the user-interface thread, on
// a connection of the worker's own: lists that arrive as queued signals with
// the rows the database holds, their first screenful ahead of the rest, a
// newer list voiding an older one and stopping one being read, a server
// session ended between two requests (reconnected once, or the failure
// told), a silent server's later requests on a new worker, and the
// automatic deletion in slices that deletes exactly the old plans. Against a
// real SQLite file and the test command's PostgreSQL. The silent database's
// saves and the program's end: test_patientqueries_silent.

#include "testdatabase.h"
#include "testqueries.h"
#include "testsupport.h"

#include "plan/patientqueries.h"
#include "plan/patientrecords.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/prefs.h"

#include <QElapsedTimer>
#include <QMap>
#include <QSet>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

QelDate D(int month, int day, int hour = 12) { return QelDate::FromYMD(2026, month, day, hour); }

// Old plans (every course before 1 March) and plans of which one course is
// on or after it, a left-out course's save date included.
const QList<StoredPlan> kPlans = {
    {u"Old1"_s, u"Dr. A"_s, {{u"Main"_s, D(1, 5)}}, D(1, 2, 9)},
    {u"Old2"_s, u"Dr. B"_s, {{u"Main"_s, D(1, 6)}, {u"Boost"_s, D(2, 28, 23)}}, D(1, 2, 9)},
    {u"Old3"_s, u"Dr. A"_s, {{u"not included"_s, D(2, 1)}}, D(2, 1, 9)},
    {u"Old4"_s, u"Dr. A"_s, {{u"Main"_s, D(2, 10)}}, D(2, 1, 9)},
    {u"Old5"_s, u"Dr. B"_s, {{u"Main"_s, D(2, 11)}}, D(2, 1, 9)},
    {u"OnDay"_s, u"Dr. A"_s, {{u"Main"_s, D(3, 1, 0)}}, D(2, 1, 9)},
    {u"Late"_s, u"Dr. A"_s, {{u"Main"_s, D(1, 5)}, {u"Boost"_s, D(3, 20)}}, D(1, 2, 9)},
    {u"Saved"_s, u"Dr. B"_s, {{u"Main"_s, D(1, 5)}}, D(3, 2, 9)},
};

} // namespace

class TestPatientQueries : public QObject {
  Q_OBJECT
  DatabaseTestCase fixture;
  std::optional<TestServerConfig> &config = fixture.config;
  std::optional<TestEnv> &env = fixture.env;

  static qint64 TimeOutMs() { return qint64(PatientQueries::TimeOut().count()); }

  // The rows of one list request, as they arrive.
  QList<PatientListRow> ListThrough(PatientQueries &, const PatientListFilter &filter, QString *error) {
    QList<PatientListRow> rows;
    ListPatientsNow(filter, &rows, error);
    return rows;
  }

  // What came of each list request: its batches (rows, first) in order, and
  // its answer.
  struct Heard {
    QList<std::pair<qsizetype, bool>> batches;
    QList<PatientListRow> rows;
    bool answered = false;
    QString error;
  };
  QMap<quint64, Heard> heard;
  QList<QMetaObject::Connection> listening;
  // Called once with a request's number when its first batch is here.
  std::function<void(quint64)> afterFirst;
  void Listen(PatientQueries &queries) {
    heard.clear();
    listening << connect(&queries, &PatientQueries::patientsRead, this,
                         [this](quint64 request, const QList<PatientListRow> &rows, bool first) {
                           Heard &h = heard[request];
                           h.batches.append({rows.size(), first});
                           h.rows += rows;
                           if (first && afterFirst)
                             std::exchange(afterFirst, nullptr)(request);
                         });
    listening << connect(&queries, &PatientQueries::patientsListed, this,
                         [this](quint64 request, const QString &error) {
                           heard[request].answered = true;
                           heard[request].error = error;
                         });
  }
  void StopListening() {
    for (const auto &c : std::exchange(listening, {}))
      disconnect(c);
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

  // The lists come from another thread, on its own connection, and hold
  // what the application's own connection reads; each answer arrives on
  // this thread.
  void listsArriveFromTheWorker() {
    PatientQueries &queries = PatientQueries::Get();
    QThread *answeredOn = nullptr;
    const auto watch = connect(&queries, &PatientQueries::patientsListed, this,
                               [&answeredOn] { answeredOn = QThread::currentThread(); });
    PatientListFilter doctor;
    doctor.byDoctor = true;
    doctor.doctor = u"Dr. B"_s;
    QString error;
    const QList<PatientListRow> rows = ListThrough(queries, doctor, &error);
    disconnect(watch);
    QCOMPARE(error, QString());
    QCOMPARE(RowNames(rows), (QStringList{u"Old2"_s, u"Old5"_s, u"Saved"_s}));
    QCOMPARE(answeredOn, QThread::currentThread());

    // A row saved on the application's connection is seen by the worker's.
    QVERIFY(StoreNamedPlans({{u"New"_s, u"Dr. B"_s, {{u"Main"_s, D(4, 1)}}, D(3, 1, 9)}}));
    QCOMPARE(RowNames(ListThrough(queries, doctor, &error)).size(), 4);

    QSignalSpy outlook(&queries, &PatientQueries::outlookRead);
    queries.ReadOutlook(D(3, 19), 3);
    QVERIFY(outlook.wait(20000));
    const auto days = outlook.first().at(1).value<QList<QList<OutlookEntry>>>();
    QCOMPARE(days.size(), 3);
    QCOMPARE(days.at(1).size(), 1);
    QCOMPARE(days.at(1).first().text, u"Late Boost"_s);
    QVERIFY(env->ui.messages.isEmpty());
  }

  // A list sends its first screenful as soon as it is read, first of all,
  // then the rest in batches, then its answer; a list shorter than a
  // screenful, an empty one too, comes whole as its first batch. The rows
  // read as the stored rows do.
  void firstScreenfulBeforeTheRest_data() {
    QTest::addColumn<int>("many");
    QTest::addColumn<QString>("doctor");
    QTest::addColumn<int>("rows");
    const int screen = int(PatientQueries::kFirstRows), batch = int(PatientQueries::kBatchRows);
    QTest::newRow("more than a screenful and a batch") << screen + batch + 25 << QString() << screen + batch + 25;
    QTest::newRow("a screenful exactly") << screen << u"Dr. Many"_s << screen;
    QTest::newRow("shorter than a screenful") << 0 << u"Dr. B"_s << 3;
    QTest::newRow("none") << 0 << u"Dr. Nobody"_s << 0;
  }
  void firstScreenfulBeforeTheRest() {
    QFETCH(int, many);
    QFETCH(QString, doctor);
    QFETCH(int, rows);
    if (many > 0) {
      QVERIFY(StoreDb()->SQLExecute(u"DELETE FROM Patients"_s));
      QVERIFY(StoreManyPlans(many));
      QVERIFY(StoreDb()->SQLExecute(fixture.backend == u"sqlite"
                                        ? u"UPDATE Patients SET Course1Date = 'soon' WHERE Name = 'Many 7'"_s
                                        : u"UPDATE Patients SET Course1Date = NULL WHERE Name = 'Many 7'"_s));
    }
    PatientQueries &queries = PatientQueries::Get();
    PatientListFilter filter;
    filter.byDoctor = !doctor.isEmpty();
    filter.doctor = doctor;
    Listen(queries);
    const quint64 request = queries.ListPatients(filter);
    QTRY_VERIFY_WITH_TIMEOUT(heard.value(request).answered, 30000);
    StopListening();
    const Heard h = heard.value(request);
    QCOMPARE(h.error, QString());
    QCOMPARE(h.rows.size(), rows);
    QVERIFY(!h.batches.isEmpty());
    QCOMPARE(h.batches.first(),
             (std::pair<qsizetype, bool>(std::min<qsizetype>(rows, PatientQueries::kFirstRows), true)));
    qsizetype total = h.batches.first().first;
    for (qsizetype i = 1; i < h.batches.size(); ++i) {
      QVERIFY(!h.batches.at(i).second);
      QVERIFY(h.batches.at(i).first > 0 && h.batches.at(i).first <= PatientQueries::kBatchRows);
      total += h.batches.at(i).first;
    }
    QCOMPARE(total, qsizetype(rows));
    if (many == 0)
      return;
    // Every row read once, as stored: its name, its one course, and the
    // start that is no date shown as "?".
    QSet<QString> names;
    int unreadable = 0;
    for (const PatientListRow &r : h.rows) {
      names.insert(r.name);
      QCOMPARE(r.courses.size(), 1);
      if (r.name == u"Many 7") {
        ++unreadable;
        QCOMPARE(PatientListCellText(r, kFirstCourseColumn), u"? Main"_s);
      } else {
        QCOMPARE(r.courses.first().start.TotalSeconds(), D(3, 10).TotalSeconds());
      }
    }
    QCOMPARE(names.size(), rows);
    QCOMPARE(unreadable, 1);
    QVERIFY(env->ui.messages.isEmpty());
  }

  // A list being read stops when a newer list is asked for, or when the
  // lists are stopped (a deletion, the window closing): it sends no more
  // batches and is never answered, and the newer list comes whole.
  void readStoppedByANewerRequest_data() {
    QTest::addColumn<bool>("newer");
    QTest::newRow("a newer list") << true;
    QTest::newRow("the lists stopped") << false;
  }
  void readStoppedByANewerRequest() {
    constexpr int kMany = 60000;
    QVERIFY(StoreManyPlans(kMany));
    PatientQueries &queries = PatientQueries::Get();
    // The connection is open and the database prepared before the clock
    // matters.
    QVERIFY(PrepareDatabaseNow());
    Listen(queries);
    PatientListFilter doctor;
    doctor.byDoctor = true;
    doctor.doctor = u"Dr. B"_s;
    QFETCH(bool, newer);
    quint64 next = 0;
    // Stopped as soon as its first screenful is here.
    afterFirst = [&](quint64) {
      if (newer)
        next = queries.ListPatients(doctor);
      else
        queries.StopLists();
    };
    const quint64 all = queries.ListPatients(PatientListFilter());
    QTRY_VERIFY_WITH_TIMEOUT(!heard.value(all).batches.isEmpty(), 30000);
    QVERIFY(queries.WaitIdle());
    QCoreApplication::processEvents();
    StopListening();
    QVERIFY2(heard.value(all).rows.size() < kMany, qPrintable(QString::number(heard.value(all).rows.size())));
    QVERIFY(!heard.value(all).answered);
    if (newer) {
      QVERIFY(heard.value(next).answered);
      QCOMPARE(heard.value(next).error, QString());
      QCOMPARE(RowNames(heard.value(next).rows), (QStringList{u"Old2"_s, u"Old5"_s, u"Saved"_s}));
    }
    // The connection serves the next list as ever.
    QString error;
    QCOMPARE(ListThrough(queries, doctor, &error).size(), 3);
    QCOMPARE(error, QString());
    QVERIFY(env->ui.messages.isEmpty());
  }

  // The scheduled mail's lists, one a person, in the order asked; a
  // statement the database refuses fails its own list only.
  void listsEachInOrder() {
    PatientQueries &queries = PatientQueries::Get();
    PatientListFilter a, b, window;
    a.byDoctor = true;
    a.doctor = u"Dr. A"_s;
    b.byDoctor = true;
    b.doctor = u"Dr. B"_s;
    window.byStartDate = true;
    window.firstDay = D(3, 1).SQLDateText();
    window.lastDay = D(3, 21).SQLDateText();
    QSignalSpy spy(&queries, &PatientQueries::patientListsRead);
    const quint64 request = queries.ListPatientsEach({a, b, window}, u"BuildEmailDBList"_s);
    QVERIFY(spy.wait(20000));
    QCOMPARE(spy.first().at(0).toULongLong(), request);
    const auto lists = spy.first().at(1).value<QList<QList<PatientListRow>>>();
    QCOMPARE(spy.first().at(2).toStringList(), (QStringList{QString(), QString(), QString()}));
    QCOMPARE(lists.size(), 3);
    QCOMPARE(RowNames(lists.at(0)), (QStringList{u"Late"_s, u"Old1"_s, u"Old3"_s, u"Old4"_s, u"OnDay"_s}));
    QCOMPARE(RowNames(lists.at(1)), (QStringList{u"Old2"_s, u"Old5"_s, u"Saved"_s}));
    QCOMPARE(RowNames(lists.at(2)), (QStringList{u"Late"_s, u"OnDay"_s}));
    QVERIFY(env->ui.messages.isEmpty());
  }

  // Requests made one after another while the worker is held by the first
  // (another session keeps the table): the first, already under way, and
  // the newest are answered; those between, which had not started, are
  // skipped.
  void newerListVoidsOlder() {
    PatientQueries &queries = PatientQueries::Get();
    QVERIFY(PrepareDatabaseNow());
    Listen(queries);
    PatientListFilter doctor;
    doctor.byDoctor = true;
    doctor.doctor = u"Dr. A"_s;
    HeldPatientsTable held(fixture.backend, config);
    QVERIFY(held.Held());
    const quint64 first = queries.ListPatients(doctor);
    QTest::qWait(200); // under way, waiting for the table
    for (int i = 0; i < 4; ++i)
      queries.ListPatients(doctor);
    const quint64 last = queries.ListPatients(PatientListFilter());
    QVERIFY(held.Release());
    QVERIFY(queries.WaitIdle());
    StopListening();
    QList<quint64> answered;
    for (auto it = heard.cbegin(); it != heard.cend(); ++it)
      if (it->answered)
        answered << it.key();
    QCOMPARE(answered, (QList<quint64>{first, last}));
    QCOMPARE(heard.value(last).rows.size(), kPlans.size());
  }

  // The server ends every session of this database (a restart, a network
  // drop): the next list is read on a new session, without a word.
  void sessionEndedBetweenTwoLists() {
    if (fixture.backend != QLatin1String("postgres"))
      QSKIP("a server matter");
    PatientQueries &queries = PatientQueries::Get();
    QString error;
    QCOMPARE(ListThrough(queries, PatientListFilter(), &error).size(), kPlans.size());
    QCOMPARE(error, QString());
    const RawDatabase admin(*config);
    const QList<QVariantList> ended =
        admin.Rows(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE usename = ? AND datname = ? "
                   "AND pid <> pg_backend_pid()"_s,
                   {config->user, config->database});
    QVERIFY(!ended.isEmpty());
    QCOMPARE(ListThrough(queries, PatientListFilter(), &error).size(), kPlans.size());
    QCOMPARE(error, QString());
    QVERIFY(env->ui.messages.isEmpty());
  }

  // A server that cannot be reached again: the failure comes back as a
  // text naming it, never as an empty list that reads as none stored.
  void unreachableServerIsTold() {
    gPrefs.databaseLocation = 1;
    gPrefs.databaseHost = u"127.0.0.1:1"_s; // nothing listens there
    gPrefs.databaseTimeOut = u"1"_s;
    AppDB().networkAddresses = [] { return QStringList{u"192.0.2.7"_s}; };
    // The server named as requests' database, as start-up leaves it after a
    // failed connection.
    AppDB().BeginConnect(true);
    QString error;
    const QList<PatientListRow> rows = ListThrough(PatientQueries::Get(), PatientListFilter(), &error);
    QVERIFY(rows.isEmpty());
    QVERIFY2(error.startsWith(u"SQL server connection failed: "_s), qPrintable(error));

    // Nothing connected at all: said so as well.
    AppDB().Init();
    QSignalSpy deleted(&PatientQueries::Get(), &PatientQueries::rowDeleted);
    PatientQueries::Get().DeleteRow(u"Old1_1_Lung.qel"_s);
    QVERIFY(deleted.wait(20000));
    QVERIFY(deleted.first().at(2).toString().startsWith(u"No database is connected"_s));
  }

  // The automatic deletion in slices of two: every plan whose courses all
  // lie before the cut-off day goes, none other; progress after each slice.
  void autoDeleteInSlices() {
    PatientQueries &queries = PatientQueries::Get();
    QSignalSpy progress(&queries, &PatientQueries::autoDeleteProgress);
    const quint64 request = queries.AutoDelete(D(3, 1), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(3).toBool(), 20000);
    QList<int> counts;
    for (const QList<QVariant> &p : progress) {
      QCOMPARE(p.at(0).toULongLong(), request);
      QCOMPARE(p.at(2).toInt(), 5);
      QCOMPARE(p.at(4).toString(), QString());
      counts << p.at(1).toInt();
    }
    QCOMPARE(counts, (QList<int>{0, 2, 4, 5, 5}));
    QCOMPARE(StoredNames(), (QStringList{u"Late"_s, u"OnDay"_s, u"Saved"_s}));
    QVERIFY(env->ui.messages.isEmpty());

    // Nothing old left: a run that finds none.
    progress.clear();
    queries.AutoDelete(D(3, 1), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(3).toBool(), 20000);
    QCOMPARE(progress.last().at(1).toInt(), 0);
    QCOMPARE(StoredNames().size(), 3);
  }

  // The row of a listed plan is deleted, and its image read, on the worker.
  void deleteAndFetchOnTheWorker() {
    PatientQueries &queries = PatientQueries::Get();
    QSignalSpy fetched(&queries, &PatientQueries::planImageFetched);
    queries.FetchPlanImage(u"Late_1_Lung.qel"_s);
    queries.FetchPlanImage(u"Nobody_1_Lung.qel"_s);
    QTRY_COMPARE_WITH_TIMEOUT(fetched.size(), 2, 20000);
    QCOMPARE(fetched.at(0).at(1).toByteArray(), QByteArray("image of Late"));
    QVERIFY(fetched.at(0).at(2).toBool());
    QVERIFY(!fetched.at(1).at(2).toBool());
    QSignalSpy deleted(&queries, &PatientQueries::rowDeleted);
    queries.DeleteRow(u"Late_1_Lung.qel"_s);
    QVERIFY(deleted.wait(20000));
    QCOMPARE(deleted.first().at(2).toString(), QString());
    QVERIFY(!StoredNames().contains(u"Late"_s));
    QVERIFY(!StoreDb()->InTransaction());
  }

  // A server session gone silent under a request: told within the time-out
  // and a second, that worker left to it, and the requests waiting behind
  // and every later one taken by a new worker on a connection of its own,
  // answered while the first still waits. A local file keeps its worker:
  // its lock wait is bounded by the driver, and the request fails by
  // itself.
  void laterRequestsGoToANewWorker() {
    gPrefs.databaseTimeOut = QString::number(kSilentTimeOutSeconds);
    PatientQueries &queries = PatientQueries::Get();
    QString error;
    ListThrough(queries, PatientListFilter(), &error); // the worker connects
    QCOMPARE(error, QString());
    const int workers = queries.WorkersMade();
    SilentDatabase silent(fixture.backend, config);
    QVERIFY(silent.Silent());
    Listen(queries);
    QSignalSpy overdue(&queries, &PatientQueries::answerOverdue);
    QElapsedTimer clock;
    clock.start();
    const quint64 stuck = queries.ListPatients(PatientListFilter());
    PatientListFilter doctor;
    doctor.byDoctor = true;
    doctor.doctor = u"Dr. B"_s;
    QSignalSpy outlook(&queries, &PatientQueries::outlookRead);
    queries.ReadOutlook(D(3, 19), 3); // waits behind the stuck list
    QVERIFY(overdue.wait(int(TimeOutMs() + 5000)));
    QVERIFY2(clock.elapsed() <= TimeOutMs() + 1000, qPrintable(QString::number(clock.elapsed())));
    if (fixture.backend == u"postgres") {
      QCOMPARE(queries.WorkersMade(), workers + 1);
      // What waited behind is answered on the new worker, and so is a later
      // request, while the first list is still unanswered.
      QVERIFY(outlook.wait(5000));
      QCOMPARE(outlook.first().at(2).toString(), QString());
      const quint64 later = queries.ListPatients(doctor);
      QTRY_VERIFY_WITH_TIMEOUT(heard.value(later).answered, 5000);
      QCOMPARE(heard.value(later).error, QString());
      QCOMPARE(RowNames(heard.value(later).rows), (QStringList{u"Old2"_s, u"Old5"_s, u"Saved"_s}));
      QVERIFY(!heard.value(stuck).answered);
      QCOMPARE(queries.WorkersMade(), workers + 1);
    } else {
      QCOMPARE(queries.WorkersMade(), workers);
    }
    silent.Resume();
    QVERIFY(queries.WaitIdle());
    StopListening();
  }

  // Another program saves into the same database while this one's automatic
  // deletion runs: the deletion leaves the file free between its slices, so
  // that the other save is stored within a second, not refused.
  void secondProgramSavesDuringAutoDelete() {
    QelDatabase *db = StoreDb();
    QVERIFY(db->SQLExecute(u"begin transaction"_s));
    for (int i = 0; i < 4000; ++i) {
      const StoredPlan old{u"Old%1"_s.arg(i + 100), u"Dr. A"_s, {{u"Main"_s, D(1, 5)}}};
      QVERIFY(db->InsertRecord(u"Patients"_s, StoredRow(old)));
    }
    QVERIFY(db->Commit());
    PatientQueries &queries = PatientQueries::Get();
    QSignalSpy progress(&queries, &PatientQueries::autoDeleteProgress);
    queries.AutoDelete(D(3, 1));
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(1).toInt() > 0, 20000);

    // The other program, on a thread of its own with its own connection.
    std::optional<TestServerConfig> own = config;
    if (own)
      own->database = gPrefs.databaseName;
    const QString file =
        fixture.backend == u"sqlite"_s ? dynamic_cast<SQLiteDatabase *>(db)->DatabaseFile() : QString();
    qint64 took = -1;
    QString failure;
    std::thread other([&] {
      RawDatabase raw = own && file.isEmpty() ? RawDatabase(*own) : RawDatabase(file);
      QSqlDatabase conn = QSqlDatabase::database(raw.ConnectionName(), false);
      QElapsedTimer clock;
      clock.start();
      QSqlQuery q(conn);
      if (!conn.transaction() ||
          !q.exec(u"INSERT INTO Patients (Filename, Name) VALUES ('Other_1_Lung.qel', 'Other')"_s) || !conn.commit())
        failure = q.lastError().text() + conn.lastError().text();
      took = clock.elapsed();
    });
    other.join();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY2(took >= 0 && took < 1000, qPrintable(QString::number(took)));
    QTRY_VERIFY_WITH_TIMEOUT(progress.last().at(3).toBool(), 60000);
    QCOMPARE(progress.last().at(4).toString(), QString());
    QCOMPARE(progress.last().at(1).toInt(), 4005);
    QCOMPARE(StoredNames(), (QStringList{u"Late"_s, u"OnDay"_s, u"Other"_s, u"Saved"_s}));
  }

  // Switching database stops the old one's deletion at its next slice.
  void autoDeleteStopsWhenTheDatabaseChanges() {
    PatientQueries &queries = PatientQueries::Get();
    QSignalSpy progress(&queries, &PatientQueries::autoDeleteProgress);
    queries.AutoDelete(D(3, 1), 1, std::chrono::milliseconds(300));
    QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.last().at(1).toInt() == 1, 20000);
    QVERIFY(fixture.Connect(true)); // the preferences' reconnection
    QTRY_VERIFY_WITH_TIMEOUT(progress.last().at(3).toBool(), 20000);
    QCOMPARE(progress.last().at(1).toInt(), 1);
    QCOMPARE(StoredNames().size(), kPlans.size() - 1);
  }
};

QTEST_GUILESS_MAIN(TestPatientQueries)
#include "test_patientqueries.moc"
