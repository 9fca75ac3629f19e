#pragma once

#include "testsupport.h"

#include "plan/patientlists.h"
#include "platform/database.h"
#include "platform/qeldate.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>

// The PostgreSQL server that the test command starts on loopback, as its
// QEL_TEST_PG_* variables describe it.
struct TestServerConfig {
  QString host, port, user, password, database;
};

// The server of the test command; nothing when it did not start one.
std::optional<TestServerConfig> TestServerFromEnvironment();

// Fails the running test when the test command started the servers but this
// one is missing, and skips it when the test runs outside that command.
#define QEL_REQUIRE_TEST_SERVER(config) \
  do { \
    if (!(config)) { \
      if (ServersExpected()) \
        QFAIL("QEL_TEST_SERVERS is set but the QEL_TEST_PG_* variables are missing"); \
      QSKIP("no test server (run through tests/run-tests.sh)"); \
    } \
  } while (0)

// A session of the test's own on an SQLite file or on the test server, beside
// the program's: to prepare a database, or to look at what the program wrote
// without going through the layer under test. Failures are logged as
// warnings, with the statement.
class RawDatabase {
public:
  explicit RawDatabase(const QString &sqliteFile);
  explicit RawDatabase(const TestServerConfig &server);
  ~RawDatabase();
  RawDatabase(const RawDatabase &) = delete;
  RawDatabase &operator=(const RawDatabase &) = delete;

  bool IsOpen() const;
  // Runs one statement (or, on the server, several separated by ";").
  bool Exec(const QString &sql) const;
  // The first column of the first row; invalid when there is none.
  QVariant Value(const QString &sql) const;
  // Every row, with "?" placeholders bound to params in order.
  QList<QVariantList> Rows(const QString &sql, const QVariantList &params = {}) const;
  // The first column of every row, as text.
  QStringList Column(const QString &sql) const;
  // The tables, in lower case, sorted.
  QStringList Tables() const;
  // The session's connection name, for a QSqlQuery of the test's own.
  QString ConnectionName() const { return mName; }

private:
  QString mName;
};

// A database of the test program's own on the test server, so that test
// programs running side by side never share tables: made afresh when this
// is constructed, dropped again when it is destroyed.
class OwnServerDatabase {
public:
  explicit OwnServerDatabase(const TestServerConfig &shared);
  ~OwnServerDatabase();
  OwnServerDatabase(const OwnServerDatabase &) = delete;
  OwnServerDatabase &operator=(const OwnServerDatabase &) = delete;

  bool Created() const { return mCreated; }
  // The server, with this database in place of the shared one.
  const TestServerConfig &Config() const { return mOwn; }

private:
  TestServerConfig mShared;
  TestServerConfig mOwn;
  bool mCreated = false;
};

// Points the program's preferences at the server (networked database, its
// address, account, password and database name) and gives this machine a
// fixed, documentation-range network address.
void UseTestServer(const TestServerConfig &server);

class QelDatabase;
// A connection of the test's own to the database the program is connected
// to (the local file or the server's database, as the program's connection
// state names it), beside the worker's: to store rows, run the worker's
// functions, and look at what the program wrote. Opened on first use, and
// anew when the program's database changes; null when none is chosen.
QelDatabase *StoreDb();
// Closes it (a file the test is done with, a session the test ends).
void CloseStoreDb();
// Connects the program, on its database worker as start-up does, to a fresh
// SQLite file ("sqlite") or to the server's database ("postgres"), its
// schema emptied first unless `keepTables` (a second connection to what the
// first one wrote).
bool ConnectStore(const QString &backend, const std::optional<TestServerConfig> &server, bool keepTables = false);

// The frame of a test that runs each of its functions against both backends:
// a member of the test class, called from its init functions, as in
//   void initTestCase_data() { DatabaseTestCase::AddBackendRows(); }
//   void initTestCase() { QVERIFY(fixture.CreateOwnDatabase()); }
//   void cleanupTestCase() { fixture.DropOwnDatabase(); }
//   void init() { QEL_START_DATABASE_TEST(fixture); ...stores rows... }
//   void cleanup() { fixture.Stop(); }
// On the server the tests run in a database of the program's own, so that
// test programs running side by side never share tables.
class DatabaseTestCase {
public:
  // One global data row a backend, named "sqlite" and "postgres".
  static void AddBackendRows();
  // The database of the program's own on the server; true without a server.
  bool CreateOwnDatabase();
  void DropOwnDatabase();
  // A fresh program in a fresh test environment, with fresh preferences,
  // connected to `name` (the backend of the current row); the fake user
  // interface's record cleared.
  bool Start(const QString &name);
  // Fresh preferences and a new connection to the current backend, its
  // tables emptied unless `keepTables`; the fake UI's record cleared.
  bool Connect(bool keepTables = false);
  // Disconnects and drops the test environment.
  void Stop();

  std::optional<TestServerConfig> config = TestServerFromEnvironment();
  std::optional<TestEnv> env;
  QString backend;

private:
  std::optional<OwnServerDatabase> mOwnDatabase;
};

// The start of a database test's init(): skips a server row without a server
// (fails it under the test command), then DatabaseTestCase::Start.
#define QEL_START_DATABASE_TEST(fixture) \
  do { \
    QFETCH_GLOBAL(QString, backend); \
    if (backend == QLatin1String("postgres")) \
      QEL_REQUIRE_TEST_SERVER((fixture).config); \
    QVERIFY((fixture).Start(backend)); \
  } while (0)

// ---- Stored plans ----
// Plans written straight into the table Patients of the connected database,
// as the program's row writer lays them out, for tests that read them back.

struct StoredCourse {
  StoredCourse(QString courseName, QelDate start, bool planDone = false)
      : name(std::move(courseName)), date(start), done(planDone) {}
  QString name; // "not included" for a course left out
  QelDate date;
  bool done = false;
};

struct StoredPlan {
  StoredPlan(QString patient, QString doctorName, QList<StoredCourse> planCourses,
             QelDate saved = QelDate::FromYMD(2026, 1, 2, 9))
      : name(std::move(patient)), doctor(std::move(doctorName)), courses(std::move(planCourses)), savedAt(saved) {}
  QString name;
  QString doctor = QStringLiteral("Dr. A");
  QList<StoredCourse> courses; // the rest are not included, dated savedAt
  QelDate savedAt = QelDate::FromYMD(2026, 1, 2, 9);
  bool emailOK = true;
  QString cc;
  QString id = QStringLiteral("1");
  QString site = QStringLiteral("Lung");
  QString planner = QStringLiteral("Pat");
  QByteArray image = QByteArrayLiteral("plan image");
};

// The row's key: name, ID and site joined as a plan file's name.
QString StoredKey(const StoredPlan &p);
// The row of a stored plan.
DatabaseRecord StoredRow(const StoredPlan &p);
// Inserts the plans' rows into the connected database; false at the first
// refused row.
bool StorePlans(const QList<StoredPlan> &plans);
// count plans "Many 1" to "Many <count>" of the doctor "Dr. Many", each with
// one course "Main" on 10 March 2026, inserted with one statement (a
// clinic's size in a moment); false when the database refused it.
bool StoreManyPlans(int count);
// Stores the plans, each with an image that names it ("image of <name>"), so
// that a fetched image tells its row.
bool StoreNamedPlans(QList<StoredPlan> plans);
// The names of the stored plans, sorted, as the test's own connection reads
// them; "(select failed)" when it cannot.
QStringList StoredNames();
// The patients' names of a list's rows, sorted.
QStringList RowNames(const QList<PatientListRow> &rows);
// Replaces the doctors list: name and address (an address makes e-mail on).
void SetDoctors(const QList<std::pair<QString, QString>> &doctors);

// The time-out, in seconds, of a test that keeps the database silent: a
// few seconds, so that what must be answered meanwhile is answered on a
// busy machine too, and the bound the program keeps (the time-out and a
// second) stays clear of that machine's delays.
inline constexpr int kSilentTimeOutSeconds = 3;

// The database silent towards the program's database worker, as a server
// that stopped answering or a network path gone quiet: on the server the
// process of the worker's session is stopped (SIGSTOP) until Resume (SIGCONT),
// while new sessions are still taken; on the local file a session of the
// test's own holds the file's exclusive lock. The worker must have connected
// already (any request does that).
class SilentDatabase {
public:
  SilentDatabase(const QString &backend, const std::optional<TestServerConfig> &server);
  ~SilentDatabase() { Resume(); }
  SilentDatabase(const SilentDatabase &) = delete;
  SilentDatabase &operator=(const SilentDatabase &) = delete;

  bool Silent() const { return mSilent; }
  // The worker's session on the server (0 for the local file).
  qint64 WorkerSession() const { return mPid; }
  void Resume();

private:
  std::optional<RawDatabase> mHolder;
  qint64 mPid = 0;
  bool mSilent = false;
};

// The threads of the patient database's workers in this process (they
// carry the name "PatientQueries"), those left behind by an end included.
int WorkerThreads();

// Another program's session holding the table Patients while the test
// needs it (the local file's exclusive lock; on the server the table locked
// in a transaction), so that the worker's requests wait for it, until
// Release.
class HeldPatientsTable {
public:
  HeldPatientsTable(const QString &backend, const std::optional<TestServerConfig> &server);
  ~HeldPatientsTable() { Release(); }
  HeldPatientsTable(const HeldPatientsTable &) = delete;
  HeldPatientsTable &operator=(const HeldPatientsTable &) = delete;

  bool Held() const { return mHeld; }
  // False when the session could not let the table go.
  bool Release();

private:
  std::optional<RawDatabase> mHolder;
  bool mHeld = false;
};

// The server taking no new connection, as one that stopped answering: its
// listening process is stopped (SIGSTOP) until Resume (SIGCONT), so that a
// connection's first packets wait unanswered; sessions already open go on.
class PausedServer {
public:
  explicit PausedServer(const TestServerConfig &server);
  ~PausedServer() { Resume(); }
  PausedServer(const PausedServer &) = delete;
  PausedServer &operator=(const PausedServer &) = delete;

  bool Paused() const { return mPaused; }
  void Resume();

private:
  qint64 mPid = 0;
  bool mPaused = false;
};
