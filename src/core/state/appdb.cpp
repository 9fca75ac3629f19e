#include "state/appdb.h"

#include "model/plausible.h"
#include "platform/appfolders.h"
#include "platform/credentials.h"
#include "platform/netinterfaces.h"
#include "platform/textparse.h"
#include "platform/uiseam.h"
#include "state/globals.h"
#include "state/prefs.h"
#include "state/prefsfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr auto kDefaultDatabaseName = "QelDatabase";
constexpr auto kDefaultDatabaseFile = "QelDatabase.sqlite";

} // namespace

QStringList AppDatabase::SystemNetworkAddresses() {
  QStringList result;
  for (const NetInterface &iface : NetworkInterfaces()) {
    const auto v4 =
        std::find_if(iface.addresses.begin(), iface.addresses.end(), [](const NetAddress &a) { return a.ipv4; });
    if (v4 != iface.addresses.end())
      result.append(v4->text);
    else
      result.append(iface.addresses.empty() ? QString() : iface.addresses.front().text);
  }
  return result;
}

namespace {

// "host", "host:5433" or "[::1]:5433": the server's port is ours to choose,
// and the host setting is where a site that moved it says so.
void SplitHostPort(const QString &text, QString *host, int *port) {
  static const QRegularExpression bracketed(QStringLiteral("^\\[([^\\]]+)\\](?::(\\d{1,5}))?$"));
  static const QRegularExpression plain(QStringLiteral("^([^:]*):(\\d{1,5})$"));
  const QString t = text.trimmed();
  *port = 0;
  if (auto m = bracketed.match(t); m.hasMatch()) {
    *host = m.captured(1);
    if (m.hasCaptured(2))
      *port = m.captured(2).toInt();
  } else if (auto m2 = plain.match(t); m2.hasMatch()) {
    *host = m2.captured(1);
    *port = m2.captured(2).toInt();
  } else {
    *host = t;
  }
  if (*port > 65535)
    *port = 0;
}

} // namespace

// -------------------------------------------------------------- AppDatabase

AppDatabase::AppDatabase() : networkAddresses(&AppDatabase::SystemNetworkAddresses) {
  // The driver's connection list is gone by the time static objects are
  // destroyed; let go of the connections while the application still runs.
  qAddPostRoutine([] { AppDatabase::Instance().Init(); });
}

AppDatabase &AppDatabase::Instance() {
  static AppDatabase instance;
  return instance;
}

const QStringList &AppDatabase::TableNames() {
  static const QStringList names{QStringLiteral("Patients"), QStringLiteral("Doctors"), QStringLiteral("Residents"),
                                 QStringLiteral("Planners")};
  return names;
}

QString AppDatabase::CanonicalTableName(const QString &table) {
  for (const QString &name : TableNames())
    if (name.compare(table.trimmed(), Qt::CaseInsensitive) == 0)
      return name;
  return {};
}

int AppDatabase::TimeOutSeconds(const QString &text) {
  const double v = PrefixDouble(text);
  if (!(v >= 1.0))
    return 1;
  if (v > 86400.0)
    return 86400;
  return int(std::ceil(v));
}

void AppDatabase::Init() {
  ++mGeneration;
  myLocalDB.reset();
  myRemoteDB.reset();
}

void AppDatabase::ShowLaunch(const QString &message) {
  if (launchMessage)
    launchMessage(message);
}

void AppDatabase::DisplayLocalDatabaseError(const QString &operation, bool rollBack) {
  const QString code = myLocalDB ? myLocalDB->ErrorCode() : QStringLiteral("0");
  const QString message = myLocalDB ? myLocalDB->ErrorMessage() : QString();
  MsgBox(QStringLiteral("Local database error from ") + operation + QStringLiteral(": ") + code +
         QStringLiteral("\n\n") + message);
  if (rollBack && myLocalDB)
    myLocalDB->Rollback();
}

bool AppDatabase::CreateLocalDatabaseFile() {
  if (!myLocalDB || !myLocalDB->CreateDatabaseFile()) {
    MsgBox(QStringLiteral(
        "Database Error from CreateLocalDatabaseFile: \n\nThere was an error when creating the database."));
    return false;
  }
  if (myLocalDB->SQLExecute(CreateSQLPatientsTableMessage(QStringLiteral("Patients"))))
    CreatePatientsIndexes(*myLocalDB);
  return true;
}

DatabaseSettings AppDatabase::ServerSettings() const {
  const QString dbName =
      gPrefs.databaseName.isEmpty() ? QString::fromLatin1(kDefaultDatabaseName) : gPrefs.databaseName;

  // Without readable preferences the typed values are not trusted; the
  // defaults of a fresh preferences record stand in.
  const PrefsClass defaults;
  const PrefsClass &p = gPrefsLoaded ? gPrefs : defaults;
  Secrets::NeedPassword(QLatin1String(kDatabasePasswordKey));
  DatabaseSettings settings;
  settings.databaseName = dbName;
  SplitHostPort(p.databaseHost, &settings.host, &settings.port);
  // The port field serves a host that names none; "host:port" says more.
  if (settings.port == 0) {
    bool ok = false;
    const int port = p.databasePort.trimmed().toInt(&ok);
    if (ok && port > 0 && port <= 65535)
      settings.port = port;
  }
  settings.userName = p.databaseUsername;
  settings.password = p.databasePassword;
  settings.timeOut = TimeOutSeconds(p.databaseTimeOut);
  settings.second = timeOutSecond;
  return settings;
}

bool AppDatabase::ConnectToRemoteDatabase() {
  const QStringList addresses = networkAddresses ? networkAddresses() : QStringList();
  if (addresses.isEmpty())
    return false;
  const QString ipAddress = addresses.first();

  const DatabaseSettings settings = ServerSettings();
  auto db = std::make_shared<RemoteDatabase>(settings);
  myRemoteDB = db;
  ++mGeneration;
  // The remembered id named a session of the object just replaced. Until the
  // new one has found its own row, there is no session of ours to close: a
  // quit after a failed reconnection would only have the id refused.
  auto forgetSession = [] { gConnectionID.clear(); };
  if (!db->Usable()) {
    forgetSession();
    return false;
  }

  if (!db->Connect()) {
    forgetSession();
    MsgBox(QStringLiteral("SQL server connection failed: ") + db->ErrorMessage() + QStringLiteral(" (") +
           db->ErrorCode() + QStringLiteral(")"));
    return false;
  }

  std::unique_ptr<RecordSet> rs = db->SQLSelect(QStringLiteral("SHOW CONNECTIONS"));
  if (!rs || db->Error()) {
    forgetSession();
    MsgBox(QStringLiteral("Unable to get connections list from server: ") + db->ErrorMessage() + QStringLiteral(" (") +
           db->ErrorCode() + QStringLiteral(")"));
    return false;
  }
  while (!rs->AtEnd()) {
    const QString id = rs->FieldText(QStringLiteral("id"));
    const QString address = rs->FieldText(QStringLiteral("address"));
    const QString username = rs->FieldText(QStringLiteral("username"));
    if (username.compare(settings.userName, Qt::CaseInsensitive) == 0 ||
        address.compare(ipAddress, Qt::CaseInsensitive) == 0) {
      gConnectionID = id;
      gConnectionAddress = address;
      gConnectionUsername = username;
      break;
    }
    rs->MoveNext();
  }
  rs->Close();

  rs = db->SQLSelect(QStringLiteral("SHOW TABLES FOR DATABASE ") + settings.databaseName);
  if (!rs || db->Error()) {
    MsgBox(QStringLiteral("Unable to get list from server: ") + db->ErrorMessage() + QStringLiteral(" (") +
           db->ErrorCode() + QStringLiteral(")"));
    return true;
  }
  QStringList present;
  while (!rs->AtEnd()) {
    const QString name = CanonicalTableName(rs->FieldText(QStringLiteral("tablename")));
    if (!name.isEmpty())
      present.append(name);
    rs->MoveNext();
  }
  rs->Close();

  for (const QString &table : TableNames()) {
    if (present.contains(table))
      continue;
    const bool patients = table == QLatin1String("Patients");
    const bool created = patients ? CreateRemoteDatabaseTable() : CreateRemoteNamesTable(table);
    // A failed creation has just closed this client's connection: it is
    // not usable.
    if (!created)
      return false;
    // An empty table's indexes cost nothing; those of a table that has rows
    // are made by the patient database's worker (PrepareDatabase).
    if (patients)
      CreatePatientsIndexes(*db);
    MsgBox(QStringLiteral("Table ") + table + QStringLiteral(" created on remote server"));
  }
  return true;
}

QString AppDatabase::LocalDatabaseFile() {
  QString file = gPrefs.databaseFile;
  if (!file.isEmpty()) {
    const QFileInfo info(file);
    if (!info.absoluteDir().exists())
      file.clear();
    else
      file = info.absoluteFilePath();
  }
  if (file.isEmpty()) {
    const QString folder = AppFolders::ApplicationFolder();
    if (folder.isEmpty())
      return {};
    file = QDir(folder).filePath(QString::fromLatin1(kDefaultDatabaseFile));
  }
  return file;
}

bool AppDatabase::ConnectToLocalDatabase() {
  ++mGeneration;
  const QString file = LocalDatabaseFile();
  myLocalDB = std::make_shared<SQLiteDatabase>();
  if (file.isEmpty())
    return false;
  myLocalDB->SetDatabaseFile(file);

  if (myLocalDB->Exists()) {
    if (!myLocalDB->Connect()) {
      DisplayLocalDatabaseError(QStringLiteral("ConnectToLocalDatabase"), false);
      return false;
    }
    // A file of an earlier release lacks the indexes: the patient
    // database's worker makes them once the program is up
    // (PatientQueries::PrepareDatabase).
    ShowLaunch(QFileInfo(file).fileName() + QStringLiteral(" found"));
    return true;
  }

  ShowLaunch(QStringLiteral("Creating new database file"));
  if (!CreateLocalDatabaseFile())
    return false;
  ShowLaunch(QStringLiteral("Creating new patients table"));
  if (CreateLocalNamesTable(QStringLiteral("Doctors")))
    ShowLaunch(QStringLiteral("Creating new doctors table"));
  if (CreateLocalNamesTable(QStringLiteral("Residents")))
    ShowLaunch(QStringLiteral("Creating new residents table"));
  if (CreateLocalNamesTable(QStringLiteral("Planners")))
    ShowLaunch(QStringLiteral("Creating new planners table"));
  return true;
}

DatabaseConnectionEvents &AppDatabase::Events() {
  static DatabaseConnectionEvents events;
  return events;
}

void AppDatabase::ConnectionMayHaveChanged() {
  const QString state = QStringList{QString::number(gPrefs.databaseLocation),
                                    gLocalDBConnected ? QStringLiteral("1") : QStringLiteral("0"),
                                    gServerDBConnected ? QStringLiteral("1") : QStringLiteral("0"),
                                    gConnectionID,
                                    gConnectionAddress,
                                    gConnectionUsername}
                            .join(QLatin1Char('\n'));
  if (state == mToldState)
    return;
  mToldState = state;
  emit Events().changed();
}

namespace {

QString NotConnectedText(int location) {
  return location == 1 ? QStringLiteral("the SQL server is not connected, and connecting to it again failed")
                       : QStringLiteral("the local database file is not open, and opening it again failed");
}

} // namespace

void AppDatabase::ReconnectChosen() {
  // A failed connection leaves its object in place, so that the next action
  // tries again.
  if (gPrefs.databaseLocation == 1) {
    // Whatever the old session was, it is gone: its object goes with it.
    myRemoteDB.reset();
    gConnectionID.clear();
    gServerDBConnected = ConnectToRemoteDatabase();
    if (!gServerDBConnected)
      gConnectionID.clear();
  } else {
    if (myLocalDB)
      myLocalDB->Close();
    myLocalDB.reset();
    gLocalDBConnected = ConnectToLocalDatabase();
  }
  const bool connected = gPrefs.databaseLocation == 1 ? gServerDBConnected : gLocalDBConnected;
  if (!connected) {
    // One try per turn of the event loop: the requests that follow at once
    // (a list after a save, the outlook after the list) would each wait the
    // time-out again for the same answer.
    mReconnectHeld = true;
    QTimer::singleShot(0, &Events(), [this] { mReconnectHeld = false; });
  }
  ConnectionMayHaveChanged();
}

QelDatabase *AppDatabase::Chosen(const QString &operation, bool *refused, bool mayReconnect) {
  *refused = false;
  mLastFailure.clear();
  const int location = gPrefs.databaseLocation;
  const auto connected = [location, this]() -> QelDatabase * {
    if (location == 1)
      return gServerDBConnected && myRemoteDB ? myRemoteDB.get() : nullptr;
    return gLocalDBConnected && myLocalDB ? myLocalDB.get() : nullptr;
  };
  if (location != 0 && location != 1) {
    MsgBox(operation + QStringLiteral(" error: database location constant not recognized"));
    mLastFailure = QStringLiteral("the database location setting is not recognized");
    *refused = true;
    return nullptr;
  }
  QelDatabase *db = connected();
  // Only a database the program has set up (at start-up, in the
  // preferences) is connected again; none is opened that it never chose.
  const bool setUp = location == 1 ? myRemoteDB != nullptr : myLocalDB != nullptr;
  if (!db && setUp && mayReconnect && !mReconnectHeld) {
    ReconnectChosen();
    db = connected();
  }
  if (!db)
    mLastFailure = setUp ? NotConnectedText(location) : QStringLiteral("no database is connected");
  return db;
}

bool AppDatabase::RevivedAfterLoss(QelDatabase **db) {
  QelDatabase *failed = *db;
  if (!failed->IsRemote() || failed->DataError() || failed->InTransaction() || gPrefs.databaseLocation != 1 ||
      failed->Answers())
    return false;
  const QString lost = failed->ErrorMessage();
  if (mReconnectHeld) {
    gConnectionID.clear();
    gServerDBConnected = false;
    ConnectionMayHaveChanged();
  } else {
    ReconnectChosen(); // drops the lost session's object
  }
  if (!gServerDBConnected || !myRemoteDB) {
    mLastFailure = QStringLiteral("the connection to the SQL server was lost (") + lost +
                   QStringLiteral("), and connecting to it again failed");
    *db = nullptr;
    return false;
  }
  *db = myRemoteDB.get();
  return true;
}

bool AppDatabase::Failed(QelDatabase *db, const QString &operation) {
  mLastFailure =
      QStringLiteral("the database reported an error (") + db->ErrorCode() + QStringLiteral("): ") + db->ErrorMessage();
  // The open transaction goes with the failure, so that the caller's next
  // "begin transaction" starts afresh.
  if (db->IsRemote())
    DisplayRemoteDatabaseError(operation, true);
  else
    DisplayLocalDatabaseError(operation, true);
  return false;
}

bool AppDatabase::MySQLSelect(const QString &callerName, const QString &sql, std::unique_ptr<RecordSet> &rs,
                              const QVariantList &params) {
  rs.reset();
  bool refused = false;
  QelDatabase *db = Chosen(QStringLiteral("MySQLSelect"), &refused);
  if (!db)
    return false;
  std::unique_ptr<RecordSet> result = db->SQLSelect(sql, params);
  if (!result || db->Error()) {
    if (!RevivedAfterLoss(&db)) {
      if (!db)
        return false;
      return Failed(db, QStringLiteral("MySQLSelect from ") + callerName);
    }
    result = db->SQLSelect(sql, params);
    if (!result || db->Error())
      return Failed(db, QStringLiteral("MySQLSelect from ") + callerName);
  }
  rs = std::move(result);
  return true;
}

bool AppDatabase::MySQLExecute(const QString &sql, const QVariantList &params) {
  bool refused = false;
  QelDatabase *db = Chosen(QStringLiteral("MySQLExecute"), &refused);
  if (!db)
    return false;
  if (!db->SQLExecute(sql, params)) {
    if (!RevivedAfterLoss(&db)) {
      if (!db)
        return false;
      return Failed(db, QStringLiteral("MySQLExecute"));
    }
    if (!db->SQLExecute(sql, params))
      return Failed(db, QStringLiteral("MySQLExecute"));
  }
  return true;
}

bool AppDatabase::MySQLCommit() {
  bool refused = false;
  QelDatabase *db = Chosen(QStringLiteral("MySQLCommit"), &refused, false);
  if (!db)
    return false;
  if (!db->Commit())
    return Failed(db, QStringLiteral("MySQLCommit"));
  return true;
}

bool AppDatabase::CreateRemoteDatabaseTable() {
  if (!myRemoteDB)
    return false;
  if (!myRemoteDB->SQLExecute(CreateSQLPatientsTableMessage(QStringLiteral("Patients")))) {
    DisplayRemoteDatabaseError(QStringLiteral("CreateRemoteDatabaseTable"), false);
    return false;
  }
  return true;
}

void AppDatabase::DisplayRemoteDatabaseError(const QString &operation, bool rollBack) {
  const QString code = myRemoteDB ? myRemoteDB->ErrorCode() : QStringLiteral("0");
  const QString message = myRemoteDB ? myRemoteDB->ErrorMessage() : QString();
  if (myRemoteDB && myRemoteDB->DataError()) {
    // The server refused what the statement carried, and nothing else: the
    // row stays out (its transaction is rolled back) and the connection
    // serves the next statement. The server's message names the column or
    // index that refused it.
    MsgBox(QStringLiteral("The SQL server refused the data of ") + operation + QStringLiteral(": ") + code +
           QStringLiteral("\n\n") + message);
    if (rollBack)
      myRemoteDB->Rollback();
    return;
  }
  MsgBox(QStringLiteral("Remote database error from ") + operation + QStringLiteral(": ") + code +
         QStringLiteral("\n\n") + message);
  if (rollBack && myRemoteDB)
    myRemoteDB->Rollback();
  HandleRemoteDatabaseError(operation);
}

bool AppDatabase::RefusedName(const QString &operation, const QString &column, const QString &value) {
  if (const QString control = NameControlCharacter(value); !control.isEmpty()) {
    MsgBox(operation + QStringLiteral(": the ") + column + QStringLiteral(" holds a control character (") + control +
           QStringLiteral("), which no name may hold; the row was not saved."));
    Instance().mLastFailure =
        QStringLiteral("the ") + column + QStringLiteral(" holds a control character (") + control + QLatin1Char(')');
    return true;
  }
  if (value.size() <= kMaxNameLength)
    return false;
  MsgBox(operation + QStringLiteral(": the ") + column + QStringLiteral(" is longer than ") +
         QString::number(kMaxNameLength) +
         QStringLiteral(" characters, more than a database keeps; the row was not "
                        "saved."));
  Instance().mLastFailure = QStringLiteral("the ") + column + QStringLiteral(" is longer than ") +
                            QString::number(kMaxNameLength) + QStringLiteral(" characters");
  return true;
}

bool AppDatabase::MyInsertRecord(const QString &table, const DatabaseRecord &record) {
  // Checked before anything is sent, also before a reconnection.
  for (const char *column : {"Filename", "Name", "ID", "Site", "Revision", "Doctor", "Resident", "Planner"}) {
    const QString name = QLatin1String(column);
    const QString value = record.Value(name).toString();
    // The key joins the others and may be longer than any one of them.
    if (name == QLatin1String("Filename")
            ? !NameControlCharacter(value).isEmpty() && RefusedName(QStringLiteral("MyInsertRecord"), name, value)
            : RefusedName(QStringLiteral("MyInsertRecord"), name, value)) {
      // The caller's transaction ends here, on the connection it began on.
      QelDatabase *open = gPrefs.databaseLocation == 1 ? static_cast<QelDatabase *>(myRemoteDB.get())
                                                       : static_cast<QelDatabase *>(myLocalDB.get());
      if (open && open->InTransaction())
        open->Rollback();
      return false;
    }
  }
  bool refused = false;
  QelDatabase *db = Chosen(QStringLiteral("MyInsertRecord"), &refused);
  if (!db)
    return false;
  // A name that is none of the four tables reaches the database as no name,
  // which it refuses.
  if (!db->InsertRecord(CanonicalTableName(table), record)) {
    if (!RevivedAfterLoss(&db)) {
      if (!db)
        return false;
      return Failed(db, QStringLiteral("MyInsertRecord"));
    }
    if (!db->InsertRecord(CanonicalTableName(table), record))
      return Failed(db, QStringLiteral("MyInsertRecord"));
  }
  return true;
}

bool AppDatabase::CreateRemoteNamesTable(const QString &table) {
  if (!myRemoteDB)
    return false;
  const QString name = CanonicalTableName(table);
  if (name.isEmpty())
    return false;
  if (!myRemoteDB->SQLExecute(CreateSQLNamesTableMessage(name))) {
    DisplayRemoteDatabaseError(QStringLiteral("CreateRemoteNamesTable"), false);
    return false;
  }
  return true;
}

bool AppDatabase::CreateLocalNamesTable(const QString &table) {
  if (!myLocalDB)
    return false;
  const QString name = CanonicalTableName(table);
  if (name.isEmpty())
    return false;
  if (!myLocalDB->SQLExecute(CreateSQLNamesTableMessage(name))) {
    DisplayLocalDatabaseError(QStringLiteral("CreateLocalNamesTable"), false);
    return false;
  }
  return true;
}

QString AppDatabase::CreateSQLPatientsTableMessage(const QString &table) {
  QStringList columns{QStringLiteral("Filename varchar NOT NULL PRIMARY KEY")};
  for (const char *name : {"Name", "ID", "Revision", "Doctor", "Resident", "Planner", "Gender", "Site", "Stage",
                           "Protocol", "Misc", "EmailCC"})
    columns.append(QString::fromLatin1(name) + QStringLiteral(" varchar"));
  columns.append(QStringLiteral("EmailOK boolean"));
  columns.append(QStringLiteral("Private blob"));
  columns.append(QStringLiteral("QelFileImage blob"));
  for (int k = 1; k <= 8; ++k) {
    const QString prefix = QStringLiteral("Course") + QString::number(k);
    columns.append(prefix + QStringLiteral("Name varchar"));
    columns.append(prefix + QStringLiteral("Date date"));
    columns.append(prefix + QStringLiteral("Plan boolean"));
    columns.append(prefix + QStringLiteral("Data blob"));
  }
  return QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
         QStringLiteral(")");
}

QString AppDatabase::CreateSQLNamesTableMessage(const QString &table) {
  return QStringLiteral("CREATE TABLE ") + table +
         QStringLiteral(" (Name varchar NOT NULL PRIMARY KEY, Email boolean, Maildays varchar, Address varchar, "
                        "Mailsent TimeStamp, Private blob)");
}

namespace {

// Every other column the patient lists read, for the index of course k's
// date.
QString ListedColumns(int k) {
  QString columns = QStringLiteral(", Name, ID, Site, Revision, Doctor, Resident, Planner, EmailOK, EmailCC");
  for (int c = 1; c <= 8; ++c)
    columns += c == k ? QStringLiteral(", Course%1Name, Course%1Plan").arg(c)
                      : QStringLiteral(", Course%1Name, Course%1Date, Course%1Plan").arg(c);
  return columns;
}

} // namespace

QStringList AppDatabase::CreateSQLPatientsIndexMessages(const QelDatabase &db) {
  auto index = [](const QString &name, const QString &expression) -> QString {
    return QStringLiteral("CREATE INDEX IF NOT EXISTS Patients") + name + QStringLiteral(" ON Patients (") +
           expression + QStringLiteral(")");
  };
  QStringList statements{index(QStringLiteral("FilenameNoCase"), db.NoCaseIndexExpression(QStringLiteral("Filename")))};
  for (const char *column : {"Name", "Doctor", "Resident", "Planner"})
    statements.append(index(QLatin1String(column), QLatin1String(column)));
  // A course that is not included keeps the moment of its plan's save as its
  // date: the lists never look for it, so its index leaves it out, and a
  // list's search by course start meets only courses it may show.
  // In the local file a row keeps its course columns behind the plan image,
  // on overflow pages spread over the file; there each course-date index
  // also carries every column the lists show, so that a list is read from
  // the index alone. The server keeps the image apart from the row anyway.
  for (int k = 1; k <= 8; ++k) {
    const QString column = QStringLiteral("Course%1Date").arg(k);
    const QString columns = db.IsRemote() ? column : column + ListedColumns(k);
    statements.append(index(column, columns) + QStringLiteral(" WHERE Course%1Name <> 'not included'").arg(k));
  }
  return statements;
}

bool AppDatabase::CreatePatientsIndexes(QelDatabase &db, const std::function<void()> &beforeMaking) {
  if (!db.IsOpen())
    return false;
  // The database is asked which indexes it has, so that a connection sends
  // only what is missing, and says when it makes any.
  QStringList present;
  bool told = false;
  const auto tell = [&] {
    if (!told && beforeMaking)
      beforeMaking();
    told = true;
  };
  if (db.IsRemote()) {
    const std::unique_ptr<RecordSet> indexes =
        db.SQLSelect(QStringLiteral("SELECT indexname::text FROM pg_indexes WHERE lower(tablename::text) = 'patients' "
                                    "AND schemaname = current_schema()"));
    for (; indexes && !indexes->AtEnd(); indexes->MoveNext())
      present.append(indexes->FieldText(0));
  } else {
    const std::unique_ptr<RecordSet> indexes =
        db.SQLSelect(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index'"));
    for (; indexes && !indexes->AtEnd(); indexes->MoveNext()) {
      const QString name = indexes->FieldText(0);
      // A file of an earlier release has course-date indexes without the
      // listed columns: made again with them (once; seconds on a large file).
      const bool outdated = name.startsWith(QStringLiteral("PatientsCourse"), Qt::CaseInsensitive) &&
                            !indexes->FieldText(1).contains(QStringLiteral("EmailCC"), Qt::CaseInsensitive);
      if (!outdated) {
        present.append(name);
        continue;
      }
      tell();
      if (!db.SQLExecute(QStringLiteral("DROP INDEX ") + name))
        return false;
    }
  }
  for (const QString &statement : CreateSQLPatientsIndexMessages(db)) {
    // "CREATE INDEX IF NOT EXISTS <name> ON ..."
    if (present.contains(statement.section(QLatin1Char(' '), 5, 5), Qt::CaseInsensitive))
      continue;
    tell();
    if (!db.SQLExecute(statement))
      return false;
  }
  return true;
}

QString AppDatabase::PatientKeyCondition() const {
  const QString column = QStringLiteral("Filename");
  if (gPrefs.databaseLocation == 1 && myRemoteDB)
    return myRemoteDB->NoCaseEquals(column);
  if (gPrefs.databaseLocation == 0 && myLocalDB)
    return myLocalDB->NoCaseEquals(column);
  // No database to ask: the request will be refused anyway.
  return column + QStringLiteral(" = ?");
}

void AppDatabase::HandleRemoteDatabaseError(const QString & /*operation*/) {
  if (myRemoteDB && !gConnectionID.isEmpty()) {
    if (!myRemoteDB->SQLExecute(QStringLiteral("CLOSE CONNECTION ") + gConnectionID)) {
      MsgBox(QStringLiteral("Error closing connection to SQL server: ") + myRemoteDB->ErrorMessage() +
             QStringLiteral(" (") + myRemoteDB->ErrorCode() + QStringLiteral(")"));
    } else {
      MsgBox(QStringLiteral("The connection to the SQL server has been closed, try reconnecting in Qel preferences."));
    }
  }
  gServerDBConnected = false;
  ConnectionMayHaveChanged();
}

bool AppDatabase::WorkerTarget(bool *remote, DatabaseSettings *settings) const {
  switch (gPrefs.databaseLocation) {
  case 0:
    if (!myLocalDB || myLocalDB->DatabaseFile().isEmpty())
      return false;
    *remote = false;
    *settings = myLocalDB->Settings();
    return true;
  case 1:
    // Also after this thread's own connection was found closed: the worker
    // tries its own with the same settings.
    if (!myRemoteDB)
      return false;
    *remote = true;
    *settings = myRemoteDB->Settings();
    return true;
  default: return false;
  }
}

void AppDatabase::CloseConnections() {
  if (myLocalDB)
    myLocalDB->Close();
  // The session of a program connected on its database worker ends with the
  // worker; only one this thread opened is closed here.
  if (myRemoteDB && myRemoteDB->IsOpen() && !gConnectionID.isEmpty()) {
    if (!myRemoteDB->SQLExecute(QStringLiteral("CLOSE CONNECTION ") + gConnectionID)) {
      MsgBox(QStringLiteral("Error closing connection: ") + myRemoteDB->ErrorMessage() + QStringLiteral(" (") +
             myRemoteDB->ErrorCode() + QStringLiteral(")"));
    }
  }
}

AppDatabase::Reconnected AppDatabase::Reconnect() {
  mReconnectHeld = false;
  const Reconnected result = ReconnectNow();
  ConnectionMayHaveChanged();
  return result;
}

AppDatabase::Reconnected AppDatabase::ReconnectNow() {
  ++mGeneration;
  if (myLocalDB) {
    myLocalDB->Close();
    myLocalDB.reset();
    gLocalDBConnected = false;
  }
  if (myRemoteDB) {
    if (!gConnectionID.isEmpty() && !myRemoteDB->SQLExecute(QStringLiteral("CLOSE CONNECTION ") + gConnectionID))
      MsgBox(QStringLiteral("Error closing connection: ") + myRemoteDB->ErrorMessage() + QStringLiteral(" (") +
             myRemoteDB->ErrorCode() + QStringLiteral(")"));
    // Dropped whatever the server answered: the object's own connection goes
    // with it, so no session of ours stays open that nothing refers to.
    myRemoteDB.reset();
  }
  gConnectionID.clear();
  gServerDBConnected = false;

  // The clinic's own file, as the preferences name it: the fall-back of a
  // server that cannot be had. The setting is the user's and stays as it is
  // whatever fails; a program that quietly moved to another file would show
  // another patient list and save into it.
  const auto openLocal = [this] {
    gLocalDBConnected = ConnectToLocalDatabase();
    if (!gLocalDBConnected)
      myLocalDB.reset();
    return gLocalDBConnected;
  };
  const auto named = [](const QString &file) { return QDir::toNativeSeparators(file); };

  if (gPrefs.databaseLocation == 1) {
    gServerDBConnected = ConnectToRemoteDatabase();
    if (gServerDBConnected)
      return Reconnected::Chosen;
    myRemoteDB.reset();
    gConnectionID.clear();
    const QString why = QStringLiteral("The database server could not be connected.");
    if (!openLocal()) {
      MsgBox(why + QStringLiteral(" The local database file ") + named(LocalDatabaseFile()) +
             QStringLiteral(" could not be opened either: no database is connected."));
      return Reconnected::Nothing;
    }
    // Requests go where the program is connected, and the preferences
    // window shows the local file chosen.
    gPrefs.databaseLocation = 0;
    MsgBox(why + QStringLiteral(" Qel now uses the local database file ") + named(myLocalDB->DatabaseFile()));
    return Reconnected::LocalFile;
  }
  if (openLocal())
    return Reconnected::Chosen;
  MsgBox(QStringLiteral("The local database file ") + named(LocalDatabaseFile()) +
         QStringLiteral(" could not be opened: no database is connected."));
  return Reconnected::Nothing;
}

AppDatabase::ConnectPlan AppDatabase::BeginConnect(bool startUp) {
  ConnectPlan plan;
  plan.startUp = startUp;
  plan.location = gPrefs.databaseLocation;
  // This thread keeps no connection of its own: whatever it had goes, and
  // the objects stay only as the settings the worker connects with.
  if (myLocalDB)
    myLocalDB->Close();
  myLocalDB.reset();
  myRemoteDB.reset();
  gLocalDBConnected = false;
  gServerDBConnected = false;
  gConnectionID.clear();
  mReconnectHeld = false;
  plan.localFile = LocalDatabaseFile();
  if (plan.location == 1) {
    const QStringList addresses = networkAddresses ? networkAddresses() : QStringList();
    plan.serverUsable = !addresses.isEmpty();
    if (plan.serverUsable)
      plan.ipAddress = addresses.first();
    plan.server = ServerSettings();
    if (plan.serverUsable)
      myRemoteDB = std::make_shared<RemoteDatabase>(plan.server);
  } else if (plan.location == 0 && !plan.localFile.isEmpty()) {
    myLocalDB = std::make_shared<SQLiteDatabase>();
    myLocalDB->SetDatabaseFile(plan.localFile);
  }
  plan.generation = ++mGeneration;
  ConnectionMayHaveChanged();
  return plan;
}

bool AppDatabase::SetUpServer(RemoteDatabase &db, const ConnectPlan &plan, ConnectOutcome *out) {
  const auto failure = [&db](const QString &what) -> QString {
    return what + db.ErrorMessage() + QStringLiteral(" (") + db.ErrorCode() + QStringLiteral(")");
  };
  std::unique_ptr<RecordSet> rs = db.SQLSelect(QStringLiteral("SHOW CONNECTIONS"));
  if (!rs || db.Error()) {
    out->messages.append(failure(QStringLiteral("Unable to get connections list from server: ")));
    return false;
  }
  for (; !rs->AtEnd(); rs->MoveNext()) {
    const QString username = rs->FieldText(QStringLiteral("username"));
    const QString address = rs->FieldText(QStringLiteral("address"));
    if (username.compare(plan.server.userName, Qt::CaseInsensitive) == 0 ||
        address.compare(plan.ipAddress, Qt::CaseInsensitive) == 0) {
      out->sessionFound = true;
      out->sessionID = rs->FieldText(QStringLiteral("id"));
      out->sessionAddress = address;
      out->sessionUsername = username;
      break;
    }
  }
  rs->Close();

  rs = db.SQLSelect(QStringLiteral("SHOW TABLES FOR DATABASE ") + plan.server.databaseName);
  if (!rs || db.Error()) {
    out->messages.append(failure(QStringLiteral("Unable to get list from server: ")));
    return true;
  }
  QStringList present;
  for (; !rs->AtEnd(); rs->MoveNext()) {
    const QString name = CanonicalTableName(rs->FieldText(QStringLiteral("tablename")));
    if (!name.isEmpty())
      present.append(name);
  }
  rs->Close();
  for (const QString &table : TableNames()) {
    if (present.contains(table))
      continue;
    const bool patients = table == QLatin1String("Patients");
    const QString statement = patients ? CreateSQLPatientsTableMessage(table) : CreateSQLNamesTableMessage(table);
    if (!db.SQLExecute(statement)) {
      out->messages.append(
          QStringLiteral("Remote database error from ") +
          (patients ? QStringLiteral("CreateRemoteDatabaseTable") : QStringLiteral("CreateRemoteNamesTable")) +
          QStringLiteral(": ") + db.ErrorCode() + QStringLiteral("\n\n") + db.ErrorMessage());
      return false;
    }
    if (patients)
      CreatePatientsIndexes(db);
    out->messages.append(QStringLiteral("Table ") + table + QStringLiteral(" created on remote server"));
  }
  return true;
}

bool AppDatabase::SetUpLocalFile(SQLiteDatabase &db, ConnectOutcome *out) {
  const auto error = [&db](const QString &operation) -> QString {
    return QStringLiteral("Local database error from ") + operation + QStringLiteral(": ") + db.ErrorCode() +
           QStringLiteral("\n\n") + db.ErrorMessage();
  };
  if (db.DatabaseFile().isEmpty())
    return false;
  if (db.Exists()) {
    if (!db.Connect()) {
      out->messages.append(error(QStringLiteral("ConnectToLocalDatabase")));
      return false;
    }
    out->launch.append(QFileInfo(db.DatabaseFile()).fileName() + QStringLiteral(" found"));
    return true;
  }
  out->launch.append(QStringLiteral("Creating new database file"));
  if (!db.CreateDatabaseFile()) {
    out->messages.append(QStringLiteral(
        "Database Error from CreateLocalDatabaseFile: \n\nThere was an error when creating the database."));
    return false;
  }
  if (db.SQLExecute(CreateSQLPatientsTableMessage(QStringLiteral("Patients"))))
    CreatePatientsIndexes(db);
  out->launch.append(QStringLiteral("Creating new patients table"));
  for (const QString &table : {QStringLiteral("Doctors"), QStringLiteral("Residents"), QStringLiteral("Planners")}) {
    if (db.SQLExecute(CreateSQLNamesTableMessage(table)))
      out->launch.append(QStringLiteral("Creating new ") + table.toLower() + QStringLiteral(" table"));
    else
      out->messages.append(error(QStringLiteral("CreateLocalNamesTable")));
  }
  return true;
}

AppDatabase::Reconnected AppDatabase::FinishConnect(const ConnectPlan &plan, const ConnectOutcome &outcome) {
  if (plan.generation != mGeneration)
    return Reconnected::Nothing;
  for (const QString &line : outcome.launch)
    ShowLaunch(line);
  for (const QString &message : outcome.messages)
    MsgBox(message);
  gServerDBConnected = outcome.server;
  gLocalDBConnected = outcome.local;
  if (outcome.server && outcome.sessionFound) {
    gConnectionID = outcome.sessionID;
    gConnectionAddress = outcome.sessionAddress;
    gConnectionUsername = outcome.sessionUsername;
  }
  Reconnected result = Reconnected::Nothing;
  const auto named = [](const QString &file) { return QDir::toNativeSeparators(file); };
  if (plan.location == 1 && !outcome.server) {
    if (outcome.local) {
      myLocalDB = std::make_shared<SQLiteDatabase>();
      myLocalDB->SetDatabaseFile(plan.localFile);
    }
    if (plan.startUp) {
      // The preference keeps saying "server": the next request tries it
      // again, on a connection of a new generation.
      ++mGeneration;
      result = outcome.local ? Reconnected::LocalFile : Reconnected::Nothing;
    } else {
      myRemoteDB.reset();
      const QString why = QStringLiteral("The database server could not be connected.");
      if (outcome.local) {
        gPrefs.databaseLocation = 0;
        MsgBox(why + QStringLiteral(" Qel now uses the local database file ") + named(plan.localFile));
        result = Reconnected::LocalFile;
      } else {
        MsgBox(why + QStringLiteral(" The local database file ") + named(plan.localFile) +
               QStringLiteral(" could not be opened either: no database is connected."));
      }
    }
  } else if (plan.location == 0 && !outcome.local) {
    // At start-up the file stays the one requests go to, and the next one
    // tries it again.
    if (!plan.startUp) {
      MsgBox(QStringLiteral("The local database file ") + named(plan.localFile) +
             QStringLiteral(" could not be opened: no database is connected."));
      myLocalDB.reset();
    }
  } else if (plan.location == 0 || plan.location == 1) {
    result = Reconnected::Chosen;
  }
  ConnectionMayHaveChanged();
  return result;
}

void AppDatabase::TakeSession(quint64 generation, bool connected, const QString &id, const QString &address,
                              const QString &username) {
  if (generation != mGeneration || gPrefs.databaseLocation != 1)
    return;
  gServerDBConnected = connected;
  gConnectionID = connected ? id : QString();
  if (connected && !id.isEmpty()) {
    gConnectionAddress = address;
    gConnectionUsername = username;
  }
  ConnectionMayHaveChanged();
}
