// The database layer against the real SQL server that the test command
// starts on loopback: connecting, this client's own connection, the tables,
// errors that close the connection, and the staff tables.

#include "planbiologysetup.h"
#include "testdatabase.h"
#include "testqueries.h"
#include "testsupport.h"

#include "plan/patientqueries.h"
#include "plan/patientrows.h"
#include "plan/planfilename.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/persons.h"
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

  // Connected, with the tables, as the start-up leaves it.
  void Connect() {
    QVERIFY(AppDB().ConnectToRemoteDatabase());
    gServerDBConnected = true;
    env->ui.Clear();
  }

  QString sharedDatabase;

  // A plan of the defaults, the settings and the connection kept.
  static void NewPlan() {
    const PrefsState kept = gPrefsState;
    ResetProgramState();
    gPrefsState = kept;
  }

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
    AppDB().Init();
    AppDB().networkAddresses = &AppDatabase::SystemNetworkAddresses;
    AppDB().timeOutSecond = std::chrono::seconds(1);
    gDoctors.Init();
    admin.reset();
    env.reset();
  }

  void connectCreatesMissingTables() {
    QVERIFY(AppDB().ConnectToRemoteDatabase());
    QCOMPARE(env->ui.messages, (QStringList{QStringLiteral("Table Patients created on remote server"),
                                            QStringLiteral("Table Doctors created on remote server"),
                                            QStringLiteral("Table Residents created on remote server"),
                                            QStringLiteral("Table Planners created on remote server")}));
    QCOMPARE(AppDB().myRemoteDB->Settings().timeOut, 15);
    QCOMPARE(gConnectionID, AppDB().myRemoteDB->SessionID());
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
    QVERIFY(AppDB().ConnectToRemoteDatabase());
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
    Connect();
    QCOMPARE(PatientIndexes(), expected);
    QCOMPARE(AppDB().PatientKeyCondition(), QStringLiteral("lower(Filename) = lower(?)"));

    AppDB().Init();
    for (const QString &index : PatientIndexes())
      QVERIFY(admin->Exec(QStringLiteral("DROP INDEX ") + index.section(u':', 0, 0)));
    QVERIFY(admin->Exec(QStringLiteral("INSERT INTO patients (filename, name) VALUES ('Ann.qel', 'Ann')")));
    QCOMPARE(PatientIndexes(), QStringList());
    Connect();
    // A table without them is given them by the patient database's worker,
    // as after start-up.
    QVERIFY(PrepareDatabaseNow());
    PatientQueries::Get().Release();
    QCOMPARE(PatientIndexes(), expected);
    QCOMPARE(
        admin->Value(QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_name = 'patients'"))
            .toInt(),
        48);
    QCOMPARE(admin->Value(QStringLiteral("SELECT name FROM patients")).toString(), QStringLiteral("Ann"));
    // Connecting again finds them there, quietly.
    Connect();
    QCOMPARE(PatientIndexes(), expected);
  }

  // A reconnection that fails leaves no session of ours on the server; the
  // quit after it must not ask the server to close the old one.
  void failedReconnectionForgetsConnectionID() {
    Connect();
    const QString own = gConnectionID;
    QVERIFY(!own.isEmpty());
    gPrefs.databasePassword = QStringLiteral("wrong password");
    QVERIFY(!AppDB().ConnectToRemoteDatabase());
    gServerDBConnected = false;
    QCOMPARE(env->ui.messages.size(), 1);
    QVERIFY(env->ui.messages.at(0).startsWith(QStringLiteral("SQL server connection failed: ")));
    QVERIFY(gConnectionID.isEmpty());
    QVERIFY(admin->SessionGone(own)); // the replaced session went with its object

    env->ui.Clear();
    AppDB().CloseConnections();
    QVERIFY2(env->ui.messages.isEmpty(), qPrintable(env->ui.messages.join(u'|')));

    // A later reconnection that works finds its own id again.
    gPrefs.databasePassword = config->password;
    Connect();
    QVERIFY(!gConnectionID.isEmpty());
    QCOMPARE(gConnectionID, AppDB().myRemoteDB->SessionID());
    const QString again = gConnectionID;
    AppDB().CloseConnections();
    QVERIFY(env->ui.messages.isEmpty());
    QVERIFY(admin->SessionGone(again));
  }

  void emptyDatabaseNameMeansDefault() {
    gPrefs.databaseName.clear();
    const bool connected = AppDB().ConnectToRemoteDatabase();
    QCOMPARE(AppDB().myRemoteDB->Settings().databaseName, QStringLiteral("QelDatabase"));
    QCOMPARE(sharedDatabase, QStringLiteral("QelDatabase"));
    if (connected) { // another test program may be creating the same tables
      std::unique_ptr<RecordSet> rs =
          AppDB().myRemoteDB->SQLSelect(QStringLiteral("SELECT current_database() AS name"));
      QVERIFY(rs);
      QCOMPARE(rs->FieldText(QStringLiteral("name")), QStringLiteral("QelDatabase"));
    }
  }

  void timeOutFromPreferences() {
    gPrefs.databaseTimeOut = QStringLiteral("0.5");
    QVERIFY(AppDB().ConnectToRemoteDatabase());
    QCOMPARE(AppDB().myRemoteDB->Settings().timeOut, 1);
  }

  // Each answer is awaited within the time-out too; a query that outlasts it
  // is a server error like any other and ends this client's connection.
  void queryWaitsOnlyTheTimeOut() {
    gPrefs.databaseTimeOut = QStringLiteral("1");
    // A second of the time-out lasts a fifth of one here.
    AppDB().timeOutSecond = std::chrono::milliseconds(200);
    Connect();
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<RecordSet> rs;
    QVERIFY(
        !AppDB().MySQLSelect(QStringLiteral("BuildPatientDBList"), QStringLiteral("SELECT pg_sleep(6) AS slept"), rs));
    QVERIFY2(timer.elapsed() < 4000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!rs);
    QCOMPARE(env->ui.messages.size(), 2);
    QVERIFY2(env->ui.messages.at(0).startsWith(
                 QStringLiteral("Remote database error from MySQLSelect from BuildPatientDBList: 57014\n\n")),
             qPrintable(env->ui.messages.at(0)));
    QVERIFY(!gServerDBConnected);
  }

  void ownSessionIsThisClientsRow() {
    // Another session of the same account, started first.
    const QString other = admin->Pid();
    QVERIFY(!other.isEmpty());
    AppDB().networkAddresses = [] { return QStringList{QStringLiteral("127.0.0.1")}; };
    QVERIFY(AppDB().ConnectToRemoteDatabase());
    gServerDBConnected = true;
    QVERIFY(gConnectionID != other);
    std::unique_ptr<RecordSet> rs;
    QVERIFY(AppDB().MySQLSelect(QStringLiteral("Test"), QStringLiteral("SELECT pg_backend_pid() AS pid"), rs));
    QCOMPARE(rs->FieldText(QStringLiteral("pid")), gConnectionID);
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
    Connect();
    const QString own = gConnectionID;
    const QString other = admin->Pid();
    id.replace(QStringLiteral("other"), other).replace(QStringLiteral("own"), own);
    RemoteDatabase &db = *AppDB().myRemoteDB;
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

  void serverErrorClosesConnectionUntilReconnect() {
    Connect();
    const QString own = gConnectionID;
    QVERIFY(AppDB().MySQLExecute(QStringLiteral("begin transaction")));
    QVERIFY(AppDB().MySQLExecute(QStringLiteral("INSERT INTO Doctors (Name, Email) VALUES (?, ?)"),
                                 {QStringLiteral("Lost"), true}));
    QVERIFY(!AppDB().MySQLExecute(QStringLiteral("SELECT * FROM NoSuchTable")));
    QCOMPARE(env->ui.messages.size(), 2);
    QVERIFY2(env->ui.messages.at(0).startsWith(QStringLiteral("Remote database error from MySQLExecute: 42P01\n\n")),
             qPrintable(env->ui.messages.at(0)));
    QCOMPARE(env->ui.messages.at(1),
             QStringLiteral("The connection to the SQL server has been closed, try reconnecting in Qel preferences."));
    QVERIFY(!gServerDBConnected);
    QVERIFY(admin->SessionGone(own));
    QCOMPARE(admin->Value(QStringLiteral("SELECT count(*) FROM doctors")).toInt(), 0);

    // The commit of the transaction that went with the connection is
    // refused quietly: a new connection has nothing to commit.
    env->ui.Clear();
    QVERIFY(!AppDB().MySQLCommit());
    QVERIFY(env->ui.messages.isEmpty());
    QVERIFY(!gServerDBConnected);

    // The next request connects again, once, with the settings in force,
    // and goes through on the new connection.
    std::unique_ptr<RecordSet> rs;
    QVERIFY(AppDB().MySQLSelect(QStringLiteral("Test"), QStringLiteral("SELECT * FROM Doctors"), rs));
    QCOMPARE(rs->RowCount(), 0);
    QVERIFY(env->ui.messages.isEmpty());
    QVERIFY(gServerDBConnected);
    QVERIFY(!gConnectionID.isEmpty() && gConnectionID != own);
  }

  // The server ends the program's session between two saves, as a restart
  // or a dropped network does: the second save finds the session lost,
  // connects again and stores its row without a word; the notice of the
  // connection's change goes out.
  void sessionEndedBetweenTwoSaves() {
    Connect();
    const QString own = gConnectionID;
    QSignalSpy changed(&AppDatabase::Events(), &DatabaseConnectionEvents::changed);
    NewPlan();
    EditPlan([](PlanState &p) { p.gPatient.name = QStringLiteral("First"); });
    QVERIFY(AddPatientToDatabase(OpenPlan::Get().FileParts()));
    QVERIFY(admin->Exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(own.toInt())));
    QVERIFY(admin->SessionGone(own));

    EditPlan([](PlanState &p) { p.gPatient.name = QStringLiteral("Second"); });
    QVERIFY(AddPatientToDatabase(OpenPlan::Get().FileParts()));
    QCOMPARE(env->ui.messages, QStringList());
    QCOMPARE(admin->Column(QStringLiteral("SELECT name FROM patients ORDER BY name")),
             (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
    QVERIFY(gServerDBConnected);
    QVERIFY(!gConnectionID.isEmpty() && gConnectionID != own);
    QVERIFY(admin->SessionAlive(gConnectionID));
    QVERIFY(!changed.isEmpty());
  }

  // A session that ended while the server cannot be reached with the
  // settings in force: every save says that the plan was not saved and why,
  // never only the first; once the server answers again, the next save
  // stores its row.
  void lostSessionThatCannotBeMadeAgain() {
    Connect();
    const QString own = gConnectionID;
    const QString host = gPrefs.databaseHost;
    QVERIFY(admin->Exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(own.toInt())));
    QVERIFY(admin->SessionGone(own));
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    gPrefs.databaseHost = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();

    NewPlan();
    EditPlan([](PlanState &p) { p.gPatient.name = QStringLiteral("Kept"); });
    const QString notSaved = QStringLiteral("The plan Kept_"); // the ID is the day's date
    for (int save = 0; save < 2; ++save) {
      QVERIFY(!AddPatientToDatabase(OpenPlan::Get().FileParts()));
      QCOMPARE(env->ui.messages.size(), 2);
      QVERIFY2(env->ui.messages.at(0).startsWith(QStringLiteral("SQL server connection failed: ")),
               qPrintable(env->ui.messages.at(0)));
      QVERIFY2(env->ui.messages.at(1).startsWith(notSaved) &&
                   env->ui.messages.at(1).contains(QStringLiteral(" was not saved to the database: ")) &&
                   env->ui.messages.at(1).contains(QStringLiteral("connecting to it again failed")),
               qPrintable(env->ui.messages.at(1)));
      QVERIFY(!gServerDBConnected);
      env->ui.Clear();
      QTest::qWait(0); // the next user action may try again
    }
    // Within one action the connection is not tried again: the list read
    // after a failed save hears at once that there is no server.
    QVERIFY(!AddPatientToDatabase(OpenPlan::Get().FileParts()));
    std::unique_ptr<RecordSet> rs;
    env->ui.Clear();
    QVERIFY(!AppDB().MySQLSelect(QStringLiteral("Test"), QStringLiteral("SELECT * FROM Patients"), rs));
    QCOMPARE(env->ui.messages, QStringList());
    QVERIFY2(AppDB().LastFailure().contains(QStringLiteral("not connected")), qPrintable(AppDB().LastFailure()));

    gPrefs.databaseHost = host;
    QTest::qWait(0);
    QVERIFY(AddPatientToDatabase(OpenPlan::Get().FileParts()));
    QCOMPARE(env->ui.messages, QStringList());
    QCOMPARE(admin->Column(QStringLiteral("SELECT name FROM patients")), QStringList{QStringLiteral("Kept")});
  }

  // A name holding a NUL, a line break or another control character is
  // refused before anything reaches the server, in the words an over-long
  // name is refused in; the session goes on as it was.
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
    Connect();
    const QString own = gConnectionID;
    NewPlan();
    EditPlan([](PlanState &p) { p.gPatient.name = QStringLiteral("Ann"); });
    const QString bad = QStringLiteral("Ann") +
                        QChar(field == QLatin1String("name")     ? 0x00
                              : field == QLatin1String("id")     ? 0x0d
                              : field == QLatin1String("doctor") ? 0x0a
                                                                 : 0x1b) +
                        QStringLiteral("Lee");
    EditPlan([&](PlanState &p) {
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
    QVERIFY(!AddPatientToDatabase(OpenPlan::Get().FileParts()));
    QCOMPARE(env->ui.messages, QStringList{QStringLiteral("AddPatientToDatabase: the ") + column +
                                           QStringLiteral(" holds a control character (") + shown +
                                           QStringLiteral("), which no name may hold; the row was not saved.")});
    QVERIFY(gServerDBConnected);
    QCOMPARE(gConnectionID, own);
    QVERIFY(admin->SessionAlive(own));
    QCOMPARE(admin->Value(QStringLiteral("SELECT count(*) FROM patients")).toInt(), 0);

    // The same session stores the next plan.
    env->ui.Clear();
    NewPlan();
    EditPlan([](PlanState &p) { p.gPatient.name = QStringLiteral("Ann"); });
    QVERIFY(AddPatientToDatabase(OpenPlan::Get().FileParts()));
    QCOMPARE(env->ui.messages, QStringList());
    QCOMPARE(gConnectionID, own);
  }

  // A row the server refuses for its data is a data error, not a broken
  // connection: reported with what refused it, kept out, and the connection
  // serves the next statement. A name beyond what a database keeps is not
  // even sent.
  void refusedRowKeepsTheConnection() {
    Connect();
    const QString own = gConnectionID;
    const QString huge = RandomText(7, 3000); // beyond the index's 2704 bytes, and incompressible
    QVERIFY(!AppDB().MySQLExecute(QStringLiteral("INSERT INTO Doctors (Name, Email) VALUES (?, ?)"), {huge, true}));
    QCOMPARE(env->ui.messages.size(), 1);
    QVERIFY2(
        env->ui.messages.at(0).startsWith(QStringLiteral("The SQL server refused the data of MySQLExecute: 54000")),
        qPrintable(env->ui.messages.at(0)));
    QVERIFY2(env->ui.messages.at(0).contains(QStringLiteral("doctors_pkey")), qPrintable(env->ui.messages.at(0)));
    QVERIFY(gServerDBConnected);
    QCOMPARE(gConnectionID, own);
    QVERIFY(admin->SessionAlive(own));

    // A key twice in one transaction: that row stays out, the transaction
    // goes, and the connection takes the next one.
    env->ui.Clear();
    QVERIFY(AppDB().MySQLExecute(QStringLiteral("begin transaction")));
    QVERIFY(AppDB().MySQLExecute(QStringLiteral("INSERT INTO Doctors (Name) VALUES (?)"), {QStringLiteral("Twice")}));
    QVERIFY(!AppDB().MySQLExecute(QStringLiteral("INSERT INTO Doctors (Name) VALUES (?)"), {QStringLiteral("Twice")}));
    QCOMPARE(env->ui.messages.size(), 1);
    QVERIFY(env->ui.messages.at(0).contains(QStringLiteral(": 23505")));
    QVERIFY(gServerDBConnected);

    // A staff name over the bound never reaches the server.
    env->ui.Clear();
    gPrefs.doctorsSQL = true;
    gDoctors.Init();
    gDoctors.persons = {
        MakePerson(huge, false, QString(), QStringLiteral("a@example.org")),
        MakePerson(QStringLiteral("Ann Lee"), true, QStringLiteral("2"), QStringLiteral("a@example.org"))};
    QVERIFY(!SaveDoctors());
    QCOMPARE(env->ui.messages,
             QStringList{QStringLiteral("AddUserToDatabase: the Name is longer than 255 characters, more than a "
                                        "database keeps; the row was not saved.")});
    QVERIFY(gServerDBConnected);

    // The next statements go through on the same connection.
    env->ui.Clear();
    gDoctors.persons = {
        MakePerson(QStringLiteral("Ann Lee"), true, QStringLiteral("2"), QStringLiteral("a@example.org"))};
    QVERIFY(SaveDoctors());
    QVERIFY(env->ui.messages.isEmpty());
    QCOMPARE(gConnectionID, own);
    QCOMPARE(admin->Value(QStringLiteral("SELECT count(*) FROM doctors")).toInt(), 1);
  }

  void failedTableCreationFailsTheConnection() {
    // A view under a table's name: not listed as a table, and in the way.
    QVERIFY(admin->Exec(QStringLiteral("CREATE VIEW planners AS SELECT 1 AS x")));
    QVERIFY(!AppDB().ConnectToRemoteDatabase());
    QCOMPARE(env->ui.messages.size(), 5);
    QCOMPARE(env->ui.messages.at(2), QStringLiteral("Table Residents created on remote server"));
    QVERIFY2(env->ui.messages.at(3).startsWith(
                 QStringLiteral("Remote database error from CreateRemoteNamesTable: 42P07\n\n")),
             qPrintable(env->ui.messages.at(3)));
    QCOMPARE(env->ui.messages.at(4),
             QStringLiteral("The connection to the SQL server has been closed, try reconnecting in Qel preferences."));
    QVERIFY(!AppDB().myRemoteDB->IsOpen());
  }

  void connectionFailures() {
    // A wrong password is reported without the password in it.
    gPrefs.databasePassword = QStringLiteral("Wrong'Secret");
    QVERIFY(!AppDB().ConnectToRemoteDatabase());
    QCOMPARE(env->ui.messages.size(), 1);
    QVERIFY(env->ui.messages.at(0).startsWith(QStringLiteral("SQL server connection failed: ")));
    QVERIFY(!env->ui.messages.at(0).contains(QStringLiteral("Wrong'Secret")));

    // Preferences that were never loaded are not used: the built-in
    // defaults point at no server of ours.
    env->ui.Clear();
    gPrefs.databasePassword = config->password;
    gPrefs.databaseTimeOut = QStringLiteral("3");
    gPrefsLoaded = false;
    QVERIFY(!AppDB().ConnectToRemoteDatabase());
    QCOMPARE(AppDB().myRemoteDB->Settings().port, QString::fromLatin1(kDefaultDatabasePort).toInt());
    QCOMPARE(AppDB().myRemoteDB->Settings().host, QStringLiteral("127.0.0.1"));
    QCOMPARE(AppDB().myRemoteDB->Settings().userName, QString::fromLatin1(kDefaultDatabaseUsername));
    QCOMPARE(AppDB().myRemoteDB->Settings().password, QString::fromLatin1(kDefaultDatabasePassword));
    QCOMPARE(AppDB().myRemoteDB->Settings().timeOut, 15);
    QCOMPARE(AppDB().myRemoteDB->Settings().databaseName, config->database); // the name is no connection default
    QCOMPARE(env->ui.messages.size(), 1);
    QVERIFY(env->ui.messages.at(0).startsWith(QStringLiteral("SQL server connection failed: ")));
    QVERIFY(!env->ui.messages.at(0).contains(QLatin1StringView(kDefaultDatabasePassword)));
  }

  void staffListRoundTrip() {
    Connect();
    gPrefs.doctorsSQL = true;
    gDoctors.Init();
    gDoctors.persons = {
        MakePerson(QStringLiteral("Ann Lee"), true, QStringLiteral("246"), QStringLiteral("ann@example.org"),
                   QelDate::FromYMD(2026, 3, 8, 7, 5, 0).TotalSeconds()),
        MakePerson(QStringLiteral("Pat O'Neil"), false, QStringLiteral(""), QStringLiteral("pat@example.org"))};
    QVERIFY(SaveDoctors());
    QVERIFY(env->ui.messages.isEmpty());
    QCOMPARE(admin->Value(QStringLiteral("SELECT email FROM doctors WHERE name = 'Ann Lee'")).toBool(), true);
    QCOMPARE(admin
                 ->Value(QStringLiteral(
                     "SELECT to_char(mailsent, 'YYYY-MM-DD HH24:MI:SS') FROM doctors WHERE name = 'Ann Lee'"))
                 .toString(),
             QStringLiteral("2026-03-08 07:05:00"));
    std::unique_ptr<RecordSet> rs;
    QVERIFY(AppDB().MySQLSelect(QStringLiteral("Test"), QStringLiteral("SELECT Mailsent FROM Doctors WHERE Name = ?"),
                                rs, {QStringLiteral("Ann Lee")}));
    QCOMPARE(rs->FieldDate(QStringLiteral("Mailsent")),
             QelDate::FromYMD(2026, 3, 8, 7, 5, 0)); // wall clock, on a DST day

    // Matched whatever the case, and written back with the list's spelling.
    gDoctors.persons = {
        MakePerson(QStringLiteral("pat o'neil"), true, QStringLiteral("7"), QStringLiteral("p@example.org"))};
    QVERIFY(SaveDoctors());
    // Read back as the program reads a list kept in its table: on the
    // database worker.
    gDoctors.Init();
    QList<PersonClass> read;
    QVERIFY(ReadStaffListNow(QStringLiteral("Doctors"), &read));
    for (const PersonClass &p : read)
      gDoctors.persons.append(std::make_shared<PersonClass>(p));
    gDoctors.numPersons = qint32(gDoctors.persons.size());
    QCOMPARE(gDoctors.numPersons, 2);
    QStringList seen;
    for (const auto &p : gDoctors.persons)
      seen.append(p->name + QStringLiteral("|") + (p->email ? QStringLiteral("T") : QStringLiteral("F")) +
                  QStringLiteral("|") + p->mailDays + QStringLiteral("|") + p->address);
    seen.sort();
    QCOMPARE(seen, (QStringList{QStringLiteral("Ann Lee|T|246|ann@example.org"),
                                QStringLiteral("pat o'neil|T|7|p@example.org")}));
  }

  // The longest text the planning window takes in each field that the row
  // keys or indexes, in letters of several alphabets that nothing can
  // compress, saves as a row, is found again by its key, and saves again.
  void longestHeaderFieldsSave() {
    Connect();
    FillHeaderWithLongestText(28);
    const QString key = PlanFileName(PlanNow().gPatient);
    QVERIFY(key.toUtf8().size() > 1000);
    for (int save = 0; save < 2; ++save) {
      AddPatientToDatabase(OpenPlan::Get().FileParts());
      QCOMPARE(env->ui.messages, QStringList());
      std::unique_ptr<RecordSet> rs;
      QVERIFY(AppDB().MySQLSelect(QStringLiteral("test"),
                                  QStringLiteral("SELECT Filename, Name, Doctor, Resident, Planner FROM Patients"),
                                  rs));
      QCOMPARE(rs->RowCount(), 1);
      QCOMPARE(rs->FieldText(QStringLiteral("Filename")), key);
      QCOMPARE(rs->FieldText(QStringLiteral("Name")), PlanNow().gPatient.name);
      QCOMPARE(rs->FieldText(QStringLiteral("Doctor")), PlanNow().gDoctorName);
      QCOMPARE(rs->FieldText(QStringLiteral("Resident")), PlanNow().gResidentName);
      QCOMPARE(rs->FieldText(QStringLiteral("Planner")), PlanNow().gPlannerName);
    }
  }

  void recordsAndDatesOnServer() {
    Connect();
    DatabaseRecord record;
    record.Column(QStringLiteral("Filename"), QStringLiteral("O'Neil.qel"));
    record.BooleanColumn(QStringLiteral("EmailOK"), true);
    record.DateColumn(QStringLiteral("Course1Date"), QelDate::FromYMD(2026, 11, 1));
    record.BlobColumn(QStringLiteral("QelFileImage"), QByteArray("\x00\x01\xff'", 4));
    QVERIFY(AppDB().MyInsertRecord(QStringLiteral("Patients"), record));
    QVERIFY(AppDB().MySQLCommit());
    std::unique_ptr<RecordSet> rs;
    QVERIFY(AppDB().MySQLSelect(QStringLiteral("GetPatientFromDatabase"),
                                QStringLiteral("SELECT * FROM Patients WHERE Filename = ? AND Course1Date < ?"), rs,
                                {QStringLiteral("O'Neil.qel"), QStringLiteral("2026-11-02")}));
    QCOMPARE(rs->RowCount(), 1);
    QVERIFY(rs->FieldBoolean(QStringLiteral("EmailOK")));
    QCOMPARE(rs->FieldDate(QStringLiteral("Course1Date")), QelDate::FromYMD(2026, 11, 1));
    QCOMPARE(rs->FieldBytes(QStringLiteral("QelFileImage")), QByteArray("\x00\x01\xff'", 4));
    QVERIFY(!rs->FieldBoolean(QStringLiteral("Course1Plan"))); // NULL
  }

  void serverErrorWithoutConnectionID() {
    Connect();
    const QString own = gConnectionID;
    gConnectionID.clear();
    QVERIFY(!AppDB().MySQLExecute(QStringLiteral("DELETE FROM NoSuchTable")));
    QCOMPARE(env->ui.messages.size(), 1);
    QVERIFY(env->ui.messages.at(0).startsWith(QStringLiteral("Remote database error from MySQLExecute: ")));
    QVERIFY(!gServerDBConnected);
    QVERIFY(admin->SessionAlive(own)); // nothing to tell the server which one
  }

  void quitClosesOwnConnection() {
    Connect();
    const QString own = gConnectionID;
    gConnectionID = admin->Pid(); // not ours: refused
    AppDB().CloseConnections();
    QCOMPARE(env->ui.messages.size(), 1);
    QVERIFY2(env->ui.messages.at(0).startsWith(QStringLiteral("Error closing connection: CLOSE CONNECTION refused")),
             qPrintable(env->ui.messages.at(0)));
    QVERIFY(admin->SessionAlive(own));
    env->ui.Clear();
    gConnectionID = own;
    AppDB().CloseConnections();
    QVERIFY(env->ui.messages.isEmpty());
    QVERIFY(admin->SessionGone(own));
  }
};

QTEST_GUILESS_MAIN(TestDatabaseServer)
#include "test_appdb_server.moc"
