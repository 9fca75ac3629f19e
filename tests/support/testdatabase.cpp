#include "testdatabase.h"
#include "testqueries.h"

#include "plan/openplan.h"
#include "platform/database.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/persons.h"
#include "state/prefs.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/types.h>

namespace {

QString NewConnectionName() {
  static int count = 0;
  return QStringLiteral("test-raw-%1").arg(++count);
}

} // namespace

std::optional<TestServerConfig> TestServerFromEnvironment() {
  TestServerConfig c{qEnvironmentVariable("QEL_TEST_PG_HOST"), qEnvironmentVariable("QEL_TEST_PG_PORT"),
                     qEnvironmentVariable("QEL_TEST_PG_USER"), qEnvironmentVariable("QEL_TEST_PG_PASSWORD"),
                     qEnvironmentVariable("QEL_TEST_PG_DATABASE")};
  if (c.host.isEmpty() || c.port.isEmpty() || c.user.isEmpty() || c.database.isEmpty())
    return std::nullopt;
  return c;
}

RawDatabase::RawDatabase(const QString &sqliteFile) : mName(NewConnectionName()) {
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), mName);
  db.setDatabaseName(sqliteFile);
  if (!db.open())
    qWarning() << "test connection:" << db.lastError().text();
}

RawDatabase::RawDatabase(const TestServerConfig &server) : mName(NewConnectionName()) {
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), mName);
  db.setHostName(server.host);
  db.setPort(server.port.toInt());
  db.setUserName(server.user);
  db.setPassword(server.password);
  db.setDatabaseName(server.database);
  if (!db.open()) {
    qWarning() << "test connection:" << db.lastError().text();
    return;
  }
  Exec(QStringLiteral("SET client_min_messages = warning"));
}

RawDatabase::~RawDatabase() {
  QSqlDatabase::database(mName, false).close();
  QSqlDatabase::removeDatabase(mName);
}

bool RawDatabase::IsOpen() const { return QSqlDatabase::database(mName, false).isOpen(); }

bool RawDatabase::Exec(const QString &sql) const {
  QSqlQuery q(QSqlDatabase::database(mName, false));
  if (!q.exec(sql)) {
    qWarning() << sql << q.lastError().text();
    return false;
  }
  return true;
}

QVariant RawDatabase::Value(const QString &sql) const {
  QSqlQuery q(QSqlDatabase::database(mName, false));
  if (!q.exec(sql) || !q.next())
    return {};
  return q.value(0);
}

QList<QVariantList> RawDatabase::Rows(const QString &sql, const QVariantList &params) const {
  QSqlQuery q(QSqlDatabase::database(mName, false));
  q.prepare(sql);
  for (const QVariant &v : params)
    q.addBindValue(v);
  QList<QVariantList> rows;
  if (!q.exec()) {
    qWarning() << sql << q.lastError().text();
    return rows;
  }
  while (q.next()) {
    QVariantList row;
    for (int i = 0; i < q.record().count(); ++i)
      row.append(q.value(i));
    rows.append(row);
  }
  return rows;
}

QStringList RawDatabase::Column(const QString &sql) const {
  QSqlQuery q(QSqlDatabase::database(mName, false));
  if (!q.exec(sql))
    return {q.lastError().text()};
  QStringList values;
  while (q.next())
    values.append(q.value(0).toString());
  return values;
}

QStringList RawDatabase::Tables() const {
  QStringList tables;
  for (const QString &t : QSqlDatabase::database(mName, false).tables())
    tables << t.toLower();
  tables.sort();
  return tables;
}

OwnServerDatabase::OwnServerDatabase(const TestServerConfig &shared) : mShared(shared), mOwn(shared) {
  mOwn.database = QStringLiteral("qeltest_%1").arg(QCoreApplication::applicationPid());
  const RawDatabase admin(mShared);
  mCreated = admin.Exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(mOwn.database)) &&
             admin.Exec(QStringLiteral("CREATE DATABASE %1").arg(mOwn.database));
}

OwnServerDatabase::~OwnServerDatabase() {
  // The program's own session may still be on it; FORCE ends it.
  const RawDatabase admin(mShared);
  admin.Exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(mOwn.database));
}

void UseTestServer(const TestServerConfig &server) {
  gPrefs.databaseLocation = 1;
  gPrefs.databaseHost = server.host + QLatin1Char(':') + server.port;
  gPrefs.databaseUsername = server.user;
  gPrefs.databasePassword = server.password;
  gPrefs.databaseName = server.database;
  AppDB().networkAddresses = [] { return QStringList{QStringLiteral("192.0.2.7")}; };
}

namespace {

std::unique_ptr<QelDatabase> &OwnStore() {
  static std::unique_ptr<QelDatabase> db;
  return db;
}

bool SameTarget(const DatabaseSettings &a, const DatabaseSettings &b) {
  return a.file == b.file && a.host == b.host && a.port == b.port && a.userName == b.userName &&
         a.databaseName == b.databaseName;
}

} // namespace

QelDatabase *StoreDb() {
  bool remote = false;
  DatabaseSettings settings;
  if (!AppDB().WorkerTarget(&remote, &settings))
    return nullptr;
  std::unique_ptr<QelDatabase> &db = OwnStore();
  if (!db || db->IsRemote() != remote || !SameTarget(db->Settings(), settings)) {
    db.reset();
    if (remote)
      db = std::make_unique<RemoteDatabase>(settings);
    else
      db = std::make_unique<SQLiteDatabase>(settings);
    // Closed while the drivers are still there.
    static bool routine = false;
    if (!std::exchange(routine, true))
      qAddPostRoutine(&CloseStoreDb);
  }
  if (!db->IsOpen() && !db->Connect())
    return nullptr;
  return db.get();
}

void CloseStoreDb() { OwnStore().reset(); }

bool ConnectStore(const QString &backend, const std::optional<TestServerConfig> &server, bool keepTables) {
  CloseStoreDb();
  gLocalDBConnected = false;
  gServerDBConnected = false;
  AppDB().Init();
  if (backend == QLatin1String("sqlite")) {
    gPrefs.databaseLocation = 0;
    return ConnectNow(true) == int(AppDatabase::Reconnected::Chosen);
  }
  if (!server || (!keepTables && !RawDatabase(*server).Exec(
                                     QStringLiteral("DROP SCHEMA IF EXISTS public CASCADE; CREATE SCHEMA public"))))
    return false;
  UseTestServer(*server);
  return ConnectNow(true) == int(AppDatabase::Reconnected::Chosen);
}

void DatabaseTestCase::AddBackendRows() {
  QTest::addColumn<QString>("backend");
  QTest::newRow("sqlite") << QStringLiteral("sqlite");
  QTest::newRow("postgres") << QStringLiteral("postgres");
}

bool DatabaseTestCase::CreateOwnDatabase() {
  if (!config)
    return true;
  mOwnDatabase.emplace(*config);
  if (!mOwnDatabase->Created())
    return false;
  config = mOwnDatabase->Config();
  return true;
}

void DatabaseTestCase::DropOwnDatabase() {
  CloseStoreDb();
  AppDB().Init();
  mOwnDatabase.reset();
}

bool DatabaseTestCase::Start(const QString &name) {
  backend = name;
  env.emplace();
  ResetProgramState();
  return Connect();
}

bool DatabaseTestCase::Connect(bool keepTables) {
  gPrefs = PrefsClass();
  gPrefsLoaded = true;
  const bool connected = ConnectStore(backend, config, keepTables);
  if (env)
    env->ui.Clear();
  return connected;
}

void DatabaseTestCase::Stop() {
  CloseStoreDb();
  AppDB().Init();
  AppDB().networkAddresses = &AppDatabase::SystemNetworkAddresses;
  gLocalDBConnected = false;
  gServerDBConnected = false;
  env.reset();
}

QString StoredKey(const StoredPlan &p) {
  QString key = p.name;
  for (const QString &part : {p.id, p.site})
    if (!part.isEmpty())
      key += QLatin1Char('_') + part;
  return key + QStringLiteral(".qel");
}

DatabaseRecord StoredRow(const StoredPlan &p) {
  DatabaseRecord rec;
  rec.Column(QStringLiteral("Filename"), StoredKey(p));
  rec.Column(QStringLiteral("Name"), p.name);
  rec.Column(QStringLiteral("ID"), p.id);
  rec.Column(QStringLiteral("Site"), p.site);
  rec.Column(QStringLiteral("Revision"), QString());
  rec.Column(QStringLiteral("Doctor"), p.doctor);
  rec.Column(QStringLiteral("Resident"), QStringLiteral("Dr. Res"));
  rec.Column(QStringLiteral("Planner"), p.planner);
  rec.BooleanColumn(QStringLiteral("EmailOK"), p.emailOK);
  rec.Column(QStringLiteral("EmailCC"), p.cc);
  rec.BlobColumn(QStringLiteral("QelFileImage"), p.image);
  for (int k = 0; k < kNumCourses; ++k) {
    const StoredCourse c =
        k < p.courses.size() ? p.courses.at(k) : StoredCourse{QStringLiteral("not included"), p.savedAt, false};
    rec.Column(QStringLiteral("Course%1Name").arg(k + 1), c.name);
    rec.DateColumn(QStringLiteral("Course%1Date").arg(k + 1), c.date);
    rec.BooleanColumn(QStringLiteral("Course%1Plan").arg(k + 1), c.done);
  }
  return rec;
}

bool StorePlans(const QList<StoredPlan> &plans) {
  QelDatabase *db = StoreDb();
  if (db == nullptr)
    return false;
  for (const StoredPlan &p : plans)
    if (!db->InsertRecord(QStringLiteral("Patients"), StoredRow(p)))
      return false;
  return true;
}

bool StoreManyPlans(int count) {
  QelDatabase *db = StoreDb();
  if (!db)
    return false;
  const bool server = db->IsRemote();
  QString courses;
  for (int k = 1; k <= 8; ++k)
    courses += QStringLiteral(", Course%1Name, Course%1Date, Course%1Plan").arg(k);
  QString values = QStringLiteral("'Many' || i || '.qel', 'Many ' || i, CAST(i AS text), 'Lung', '', 'Dr. Many', "
                                  "'', '', %1, '', 'Main', %2, %1")
                       .arg(server ? QStringLiteral("false") : QStringLiteral("0"),
                            server ? QStringLiteral("CAST('2026-03-10 12:00:00' AS timestamp)")
                                   : QStringLiteral("'2026-03-10 12:00:00'"));
  for (int k = 2; k <= 8; ++k)
    values += server ? QStringLiteral(", 'not included', CAST('2026-01-02 09:00:00' AS timestamp), false")
                     : QStringLiteral(", 'not included', '2026-01-02 09:00:00', 0");
  const QString into = QStringLiteral("INSERT INTO Patients (Filename, Name, ID, Site, Revision, Doctor, Resident, "
                                      "Planner, EmailOK, EmailCC") +
                       courses + QStringLiteral(") ");
  QString sql;
  if (server)
    sql = into + QStringLiteral("SELECT ") + values + QStringLiteral(" FROM generate_series(1, %1) AS g(i)").arg(count);
  else
    sql = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(count) +
          into + QStringLiteral("SELECT ") + values + QStringLiteral(" FROM n");
  if (!db->SQLExecute(sql)) {
    qWarning() << "StoreManyPlans:" << db->ErrorMessage();
    return false;
  }
  return true;
}

bool StoreNamedPlans(QList<StoredPlan> plans) {
  for (StoredPlan &p : plans)
    p.image = "image of " + p.name.toUtf8();
  return StorePlans(plans);
}

QStringList StoredNames() {
  QelDatabase *db = StoreDb();
  const std::unique_ptr<RecordSet> rs = db ? db->SQLSelect(QStringLiteral("SELECT Name FROM Patients")) : nullptr;
  if (!rs)
    return {QStringLiteral("(select failed)")};
  QStringList names;
  for (; !rs->AtEnd(); rs->MoveNext())
    names << rs->FieldText(0);
  names.sort();
  return names;
}

QStringList RowNames(const QList<PatientListRow> &rows) {
  QStringList names;
  for (const PatientListRow &r : rows)
    names << r.name;
  names.sort();
  return names;
}

void SetDoctors(const QList<std::pair<QString, QString>> &doctors) {
  gDoctors.persons.clear();
  for (const auto &[name, address] : doctors) {
    auto p = std::make_shared<PersonClass>();
    p->name = name;
    p->address = address;
    p->email = !address.isEmpty();
    gDoctors.persons.append(p);
  }
  gDoctors.numPersons = int(gDoctors.persons.size());
}

SilentDatabase::SilentDatabase(const QString &backend, const std::optional<TestServerConfig> &server) {
  if (backend == QLatin1String("sqlite")) {
    if (AppDB().LocalFile().isEmpty())
      return;
    mHolder.emplace(AppDB().LocalFile());
    mSilent = mHolder->Exec(QStringLiteral("BEGIN EXCLUSIVE"));
    return;
  }
  if (!server)
    return;
  // The worker's session, as the program knows it; else the newest session
  // on the program's database that is neither the test's nor its store's.
  const RawDatabase admin(*server);
  if (!gConnectionID.isEmpty()) {
    mPid = gConnectionID.toLongLong();
  } else {
    const auto *store = dynamic_cast<RemoteDatabase *>(OwnStore().get());
    const QString own = store ? store->SessionID() : QString();
    const QList<QVariantList> rows =
        admin.Rows(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = ? AND pid <> pg_backend_pid() AND "
                                  "pid::text <> ? ORDER BY backend_start DESC LIMIT 1"),
                   {gPrefs.databaseName, own});
    if (rows.isEmpty() || rows.first().isEmpty())
      return;
    mPid = rows.first().first().toLongLong();
  }
  mSilent = mPid > 0 && ::kill(pid_t(mPid), SIGSTOP) == 0;
}

void SilentDatabase::Resume() {
  if (!std::exchange(mSilent, false))
    return;
  if (mHolder) {
    mHolder->Exec(QStringLiteral("ROLLBACK"));
    mHolder.reset();
    return;
  }
  ::kill(pid_t(mPid), SIGCONT);
}

int WorkerThreads() {
  int n = 0;
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
    if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "PatientQueries")
      ++n;
  }
  return n;
}

HeldPatientsTable::HeldPatientsTable(const QString &backend, const std::optional<TestServerConfig> &server) {
  if (backend == QLatin1String("sqlite")) {
    if (AppDB().LocalFile().isEmpty())
      return;
    mHolder.emplace(AppDB().LocalFile());
    mHeld = mHolder->Exec(QStringLiteral("BEGIN EXCLUSIVE"));
  } else if (server) {
    mHolder.emplace(*server);
    mHeld = mHolder->Exec(QStringLiteral("BEGIN; LOCK TABLE patients IN ACCESS EXCLUSIVE MODE"));
  }
}

bool HeldPatientsTable::Release() {
  if (!std::exchange(mHeld, false))
    return true;
  const bool released = mHolder->Exec(QStringLiteral("ROLLBACK"));
  mHolder.reset();
  return released;
}

PausedServer::PausedServer(const TestServerConfig &server) {
  const RawDatabase admin(server);
  const qint64 backend = admin.Value(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
  if (backend <= 0)
    return;
  // The session's process was started by the one that listens: its parent.
  QFile stat(QStringLiteral("/proc/%1/stat").arg(backend));
  if (!stat.open(QIODevice::ReadOnly))
    return;
  const QByteArray text = stat.readAll();
  // "pid (name) state ppid ...": the name may hold spaces, not a ')'.
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 2)
    return;
  mPid = fields.at(1).toLongLong();
  mPaused = mPid > 1 && ::kill(pid_t(mPid), SIGSTOP) == 0;
}

void PausedServer::Resume() {
  if (std::exchange(mPaused, false))
    ::kill(pid_t(mPid), SIGCONT);
}
