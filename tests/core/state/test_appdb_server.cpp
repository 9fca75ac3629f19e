// Connecting to the real SQL server that the test command starts on
// loopback, as the program does on its database worker: the tables made,
// this client's own session, the settings the preferences name, a failed
// connection, the session ended at quit; and the server's commands and values
// as the platform sends and reads them, on a connection of the test's own.

#include "testdatabase.h"
#include "testqueries.h"
#include "testsupport.h"

#include "plan/patientqueries.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/prefs.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>
#include <optional>

namespace {

// The test's own session on the server, beside the program's.
class Admin : public RawDatabase {
public:
  using RawDatabase::RawDatabase;
  QString Pid() const { return Value(QStringLiteral("SELECT pg_backend_pid()")).toString(); }
  bool SessionAlive(const QString &pid) const {
    return Value(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(pid.toInt())).toInt() > 0;
  }
  // The server notices a closed socket a moment later.
  bool SessionGone(const QString &pid) const {
    return QTest::qWaitFor([&] { return !SessionAlive(pid); }, 5000);
  }
};

} // namespace

class TestDatabaseServer : public QObject {
  Q_OBJECT

  std::optional<TestServerConfig> config = TestServerFromEnvironment();
  std::optional<OwnServerDatabase> ownDatabase;
  std::optional<TestEnv> env;
  std::optional<Admin> admin;

  void DropTables() {
    QVERIFY(admin->Exec(QStringLiteral("DROP SCHEMA IF EXISTS public CASCADE")));
    QVERIFY(admin->Exec(QStringLiteral("CREATE SCHEMA public")));
  }

  // Connected, with the tables, as the start-up leaves it; false, with the
  // messages shown, when the server could not be had.
  [[nodiscard]] bool Connect() {
    const int result = ConnectNow(true);
    if (result != int(AppDatabase::Reconnected::Chosen) || !gServerDBConnected) {
      qWarning("connect: %d, %s", result, qPrintable(env->ui.messages.join(u'|')));
      return false;
    }
    env->ui.Clear();
    return true;
  }

  QString sharedDatabase;

private slots:
  // A database of this program's own: other test programs may use the
  // shared one at the same time.
  void initTestCase() {
    if (!config)
      return;
    sharedDatabase = config->database;
    ownDatabase.emplace(*config);
    QVERIFY(ownDatabase->Created());
    config = ownDatabase->Config();
  }

  void cleanupTestCase() { ownDatabase.reset(); }

  void init() {
    QEL_REQUIRE_TEST_SERVER(config);
    env.emplace();
    admin.emplace(*config);
    DropTables();
    gPrefs = PrefsClass();
    UseTestServer(*config);
    gPrefsLoaded = true;
    gLocalDBConnected = false;
    gServerDBConnected = false;
    gConnectionID.clear();
    gConnectionAddress.clear();
    gConnectionUsername.clear();
    AppDB().Init();
  }

  void cleanup() {
    PatientQueries::Get().Release();
    CloseStoreDb();
    AppDB().Init();
    AppDB().networkAddresses = &AppDatabase::SystemNetworkAddresses;
    AppDB().timeOutSecond = std::chrono::seconds(1);
    admin.reset();
    env.reset();
  }

  void connectCreatesMissingTables() {
    QCOMPARE(ConnectNow(true), int(AppDatabase::Reconnected::Chosen));
    QCOMPARE(env->ui.messages, (QStringList{QStringLiteral("Table Patients created on remote server"),
                                            QStringLiteral("Table Doctors created on remote server"),
                                            QStringLiteral("Table Residents created on remote server"),
                                            QStringLiteral("Table Planners created on remote server")}));
    QCOMPARE(AppDB().ServerSettings().timeOut, 15);
    // The worker's own session: alive, and none of the test's.
    QVERIFY(!gConnectionID.isEmpty() && gConnectionID != admin->Pid());
    QVERIFY(admin->SessionAlive(gConnectionID));
    QCOMPARE(gConnectionUsername, config->user);
    QCOMPARE(gConnectionAddress, QStringLiteral("127.0.0.1"));

    QCOMPARE(
        admin->Value(QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_name = 'patients'"))
            .toInt(),
        48);
    QCOMPARE(admin
                 ->Value(QStringLiteral("SELECT data_type FROM information_schema.columns WHERE table_name = 'doctors' "
                                        "AND column_name = 'private'"))
                 .toString(),
             QStringLiteral("bytea"));

    // The server lists its tables in lower case; they count as there.
    env->ui.Clear();
    QCOMPARE(ConnectNow(false), int(AppDatabase::Reconnected::Chosen));
    QVERIFY(env->ui.messages.isEmpty());
  }

  QStringList PatientIndexes() const {
    return admin->Column(
        QStringLiteral("SELECT indexname || ': ' || regexp_replace(indexdef, '^.* USING btree ', '') FROM pg_indexes "
                       "WHERE tablename = 'patients' AND indexname <> 'patients_pkey' ORDER BY indexname"));
  }

  // Made with the table, and on a server whose table has none yet; the key
  // index folds the key as the row writer's query does, and a course date
  // index holds the included courses only.
  void patientIndexes() {
    QStringList expected;
    for (int k = 1; k <= 8; ++k)
      expected.append(QStringLiteral("patientscourse%1date: (course%1date) WHERE ((course%1name)::text <> 'not "
                                     "included'::text)")
                          .arg(k));
    expected += QStringList{QStringLiteral("patientsdoctor: (doctor)"),
                            QStringLiteral("patientsfilenamenocase: (lower((filename)::text))"),
                            QStringLiteral("patientsname: (name)"), QStringLiteral("patientsplanner: (planner)"),
                            QStringLiteral("patientsresident: (resident)")};
    QVERIFY(Connect());
    QCOMPARE(PatientIndexes(), expected);
    QCOMPARE(StoreDb()->NoCaseEquals(QStringLiteral("Filename")), QStringLiteral("lower(Filename) = lower(?)"));

    QVERIFY(PatientQueries::Get().Release());
    for (const QString &index : PatientIndexes())
      QVERIFY(admin->Exec(QStringLiteral("DROP INDEX ") + index.section(u':', 0, 0)));
    QVERIFY(admin->Exec(QStringLiteral("INSERT INTO patients (filename, name) VALUES ('Ann.qel', 'Ann')")));
    QCOMPARE(PatientIndexes(), QStringList());
    QVERIFY(Connect());
    // A table without them is given them by the patient database's worker,
    // as after start-up.
    QVERIFY(PrepareDatabaseNow());
    QCOMPARE(PatientIndexes(), expected);
    QCOMPARE(
        admin->Value(QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_name = 'patients'"))
            .toInt(),
        48);
    QCOMPARE(admin->Value(QStringLiteral("SELECT name FROM patients")).toString(), QStringLiteral("Ann"));
    // Connecting again finds them there, quietly.
    QVERIFY(Connect());
    QCOMPARE(PatientIndexes(), expected);
  }

  // A reconnection that fails leaves no session of ours on the server: the
  // old one goes with its worker, and the quit after it has nothing to
  // close and says nothing. A later reconnection that works finds its own
  // session again, and the quit ends it.
  void failedReconnectionForgetsTheSession() {
    QVERIFY(Connect());
    const QString own = gConnectionID;
    QVERIFY(!own.isEmpty());
    gPrefs.databasePassword = QStringLiteral("wrong password");
    QCOMPARE(ConnectNow(false), int(AppDatabase::Reconnected::LocalFile));
    QVERIFY(!gServerDBConnected);
    QVERIFY(!env->ui.messages.isEmpty());
    QVERIFY(env->ui.messages.at(0).startsWith(QStringLiteral("SQL server connection failed: ")));
    QVERIFY(gConnectionID.isEmpty());
    QVERIFY(admin->SessionGone(own));

    env->ui.Clear();
    PatientQueries::End();
    QVERIFY2(env->ui.messages.isEmpty(), qPrintable(env->ui.messages.join(u'|')));

    gPrefs.databaseLocation = 1;
    gPrefs.databasePassword = config->password;
    QVERIFY(Connect());
    const QString again = gConnectionID;
    QVERIFY(!again.isEmpty() && again != own);
    QVERIFY(admin->SessionAlive(again));
    PatientQueries::End();
    QVERIFY(env->ui.messages.isEmpty());
    QVERIFY(admin->SessionGone(again));
  }

  // The settings the preferences name: the default database name, the
  // time-out rounded up to a whole second and at least one.
  void settingsFromThePreferences() {
    gPrefs.databaseName.clear();
    QCOMPARE(AppDB().ServerSettings().databaseName, QStringLiteral("QelDatabase"));
    QCOMPARE(sharedDatabase, QStringLiteral("QelDatabase"));
    gPrefs.databaseTimeOut = QStringLiteral("0.5");
    QCOMPARE(AppDB().ServerSettings().timeOut, 1);
    gPrefs.databaseTimeOut = QStringLiteral("20");
    QCOMPARE(AppDB().ServerSettings().timeOut, 20);
  }

  // Each answer is awaited within the time-out too: a statement that
  // outlasts it is ended by the server.
  void queryWaitsOnlyTheTimeOut() {
    // The program connects with the usual time-out (on a busy machine its
    // tables and indexes may take more than a second to make); the session
    // under test, the test's own, waits one second for each answer.
    QVERIFY(Connect());
    bool remote = false;
    DatabaseSettings settings;
    QVERIFY(AppDB().WorkerTarget(&remote, &settings));
    QVERIFY(remote);
    settings.timeOut = 1;
    RemoteDatabase db(settings);
    QVERIFY2(db.Connect(), qPrintable(db.ErrorMessage()));
    // Thirty seconds asked, one second allowed: the ten seconds' margin keeps
    // a busy machine from failing what only a missing time-out would fail.
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!db.SQLSelect(QStringLiteral("SELECT pg_sleep(30) AS slept")));
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(db.ErrorCode(), QStringLiteral("57014"));
  }

  // Another session of the same account started first: this client's row is
  // its own, the one of the worker's connection.
  void ownSessionIsThisClientsRow() {
    const QString other = admin->Pid();
    QVERIFY(!other.isEmpty());
    AppDB().networkAddresses = [] { return QStringList{QStringLiteral("127.0.0.1")}; };
    QVERIFY(Connect());
    QVERIFY(gConnectionID != other);
    const QStringList sessions = admin->Column(
        QStringLiteral("SELECT pid::text FROM pg_stat_activity WHERE datname = current_database() AND pid <> "
                       "pg_backend_pid() AND backend_type = 'client backend'"));
    QCOMPARE(sessions, QStringList{gConnectionID});
  }

  void closeConnectionOnlyOwn_data() {
    QTest::addColumn<QString>("id"); // "other": the test's own session
    QTest::newRow("other client") << "other";
    QTest::newRow("not digits") << "abc";
    QTest::newRow("id with more") << "own OR 1=1";
    QTest::newRow("empty") << "";
    QTest::newRow("negative") << "-own";
  }
  void closeConnectionOnlyOwn() {
    QFETCH(QString, id);
    QVERIFY(Connect());
    auto &db = dynamic_cast<RemoteDatabase &>(*StoreDb());
    const QString own = db.SessionID();
    const QString other = admin->Pid();
    id.replace(QStringLiteral("other"), other).replace(QStringLiteral("own"), own);
    QVERIFY(!db.SQLExecute(QStringLiteral("CLOSE CONNECTION ") + id));
    QVERIFY(db.Error());
    QVERIFY(db.IsOpen());
    QVERIFY(admin->SessionAlive(other));
    QVERIFY(admin->SessionAlive(own));

    QVERIFY(db.SQLExecute(QStringLiteral("CLOSE CONNECTION ") + own));
    QVERIFY(!db.IsOpen());
    QVERIFY(admin->SessionGone(own));
    QVERIFY(admin->SessionAlive(other));
    // Closing what is already closed is no error (the quit after a failure).
    QVERIFY(db.SQLExecute(QStringLiteral("CLOSE CONNECTION ") + own));
  }

  // A row the server refuses for its data is a data error, not a broken
  // connection: the connection serves the next statement.
  void refusedRowKeepsTheConnection() {
    QVERIFY(Connect());
    QelDatabase &db = *StoreDb();
    const QString huge = RandomText(7, 3000); // beyond the index's 2704 bytes, and incompressible
    QVERIFY(!db.SQLExecute(QStringLiteral("INSERT INTO Doctors (Name, Email) VALUES (?, ?)"), {huge, true}));
    QCOMPARE(db.ErrorCode(), QStringLiteral("54000"));
    QVERIFY2(db.ErrorMessage().contains(QStringLiteral("doctors_pkey")), qPrintable(db.ErrorMessage()));
    QVERIFY(db.DataError());
    QVERIFY(db.IsOpen());
    // A key twice in one transaction: that row stays out, the transaction
    // goes, and the connection takes the next one.
    QVERIFY(db.SQLExecute(QStringLiteral("begin transaction")));
    QVERIFY(db.SQLExecute(QStringLiteral("INSERT INTO Doctors (Name) VALUES (?)"), {QStringLiteral("Twice")}));
    QVERIFY(!db.SQLExecute(QStringLiteral("INSERT INTO Doctors (Name) VALUES (?)"), {QStringLiteral("Twice")}));
    QCOMPARE(db.ErrorCode(), QStringLiteral("23505"));
    QVERIFY(db.DataError());
    QVERIFY(db.Rollback());
    QVERIFY(db.SQLExecute(QStringLiteral("INSERT INTO Doctors (Name) VALUES (?)"), {QStringLiteral("Once")}));
    QCOMPARE(admin->Value(QStringLiteral("SELECT count(*) FROM doctors")).toInt(), 1);
  }

  // A table that cannot be made fails the connection: what was made is
  // told, then the server's error, and the local file stands in.
  void failedTableCreationFailsTheConnection() {
    // A view under a table's name: not listed as a table, and in the way.
    QVERIFY(admin->Exec(QStringLiteral("CREATE VIEW planners AS SELECT 1 AS x")));
    QCOMPARE(ConnectNow(true), int(AppDatabase::Reconnected::LocalFile));
    QVERIFY(!gServerDBConnected);
    QVERIFY(env->ui.messages.size() >= 4);
    QCOMPARE(env->ui.messages.at(2), QStringLiteral("Table Residents created on remote server"));
    QVERIFY2(env->ui.messages.at(3).startsWith(
                 QStringLiteral("Remote database error from CreateRemoteNamesTable: 42P07\n\n")),
             qPrintable(env->ui.messages.at(3)));
  }

  void connectionFailures() {
    // A wrong password is reported without the password in it.
    gPrefs.databasePassword = QStringLiteral("Wrong'Secret");
    QCOMPARE(ConnectNow(true), int(AppDatabase::Reconnected::LocalFile));
    QCOMPARE(env->ui.messages.size(), 1);
    QVERIFY(env->ui.messages.at(0).startsWith(QStringLiteral("SQL server connection failed: ")));
    QVERIFY(!env->ui.messages.at(0).contains(QStringLiteral("Wrong'Secret")));

    // Preferences that were never loaded are not used: the built-in
    // defaults point at no server of ours.
    env->ui.Clear();
    gPrefs.databasePassword = config->password;
    gPrefs.databaseTimeOut = QStringLiteral("3");
    gPrefsLoaded = false;
    const DatabaseSettings settings = AppDB().ServerSettings();
    QCOMPARE(settings.port, QString::fromLatin1(kDefaultDatabasePort).toInt());
    QCOMPARE(settings.host, QStringLiteral("127.0.0.1"));
    QCOMPARE(settings.userName, QString::fromLatin1(kDefaultDatabaseUsername));
    QCOMPARE(settings.password, QString::fromLatin1(kDefaultDatabasePassword));
    QCOMPARE(settings.timeOut, 15);
    QCOMPARE(settings.databaseName, config->database); // the name is no connection default
    QCOMPARE(ConnectNow(true), int(AppDatabase::Reconnected::LocalFile));
    QCOMPARE(env->ui.messages.size(), 1);
    QVERIFY(env->ui.messages.at(0).startsWith(QStringLiteral("SQL server connection failed: ")));
    QVERIFY(!env->ui.messages.at(0).contains(QLatin1StringView(kDefaultDatabasePassword)));
  }

  void recordsAndDatesOnServer() {
    QVERIFY(Connect());
    QelDatabase &db = *StoreDb();
    DatabaseRecord record;
    record.Column(QStringLiteral("Filename"), QStringLiteral("O'Neil.qel"));
    record.BooleanColumn(QStringLiteral("EmailOK"), true);
    record.DateColumn(QStringLiteral("Course1Date"), QelDate::FromYMD(2026, 11, 1));
    record.BlobColumn(QStringLiteral("QelFileImage"), QByteArray("\x00\x01\xff'", 4));
    QVERIFY(db.InsertRecord(QStringLiteral("Patients"), record));
    QVERIFY(db.Commit()); // no transaction open: nothing to do
    const std::unique_ptr<RecordSet> rs =
        db.SQLSelect(QStringLiteral("SELECT * FROM Patients WHERE Filename = ? AND Course1Date < ?"),
                     {QStringLiteral("O'Neil.qel"), QStringLiteral("2026-11-02")});
    QVERIFY(rs);
    QCOMPARE(rs->RowCount(), 1);
    QVERIFY(rs->FieldBoolean(QStringLiteral("EmailOK")));
    QCOMPARE(rs->FieldDate(QStringLiteral("Course1Date")), QelDate::FromYMD(2026, 11, 1));
    QCOMPARE(rs->FieldBytes(QStringLiteral("QelFileImage")), QByteArray("\x00\x01\xff'", 4));
    QVERIFY(!rs->FieldBoolean(QStringLiteral("Course1Plan"))); // NULL
  }

  // Quitting ends the worker, and with it the program's session on the
  // server, without a word.
  void quitClosesOwnConnection() {
    QVERIFY(Connect());
    const QString own = gConnectionID;
    QVERIFY(admin->SessionAlive(own));
    PatientQueries::End();
    QVERIFY(env->ui.messages.isEmpty());
    QVERIFY(admin->SessionGone(own));
  }
};

QTEST_GUILESS_MAIN(TestDatabaseServer)
#include "test_appdb_server.moc"
