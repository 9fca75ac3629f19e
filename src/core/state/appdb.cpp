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
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr auto kDefaultDatabaseName = "QelDatabase";
constexpr auto kDefaultDatabaseFile = "QelDatabase.sqlite";

} // namespace

QString DatabaseErrorText(const QelDatabase &db, const QString &operation) {
  return (db.IsRemote() ? QStringLiteral("Remote database error from ")
                        : QStringLiteral("Local database error from ")) +
         operation + QStringLiteral(": ") + db.ErrorCode() + QStringLiteral("\n\n") + db.ErrorMessage();
}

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

AppDatabase::AppDatabase() : networkAddresses(&AppDatabase::SystemNetworkAddresses) {}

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
  mLocalFile.clear();
  mServer.reset();
}

void AppDatabase::ShowLaunch(const QString &message) {
  if (launchMessage)
    launchMessage(message);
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

bool AppDatabase::RefusedName(const QString &operation, const QString &column, const QString &value) {
  if (const QString control = NameControlCharacter(value); !control.isEmpty()) {
    MsgBox(operation + QStringLiteral(": the ") + column + QStringLiteral(" holds a control character (") + control +
           QStringLiteral("), which no name may hold; the row was not saved."));
    return true;
  }
  if (value.size() <= kMaxNameLength)
    return false;
  MsgBox(operation + QStringLiteral(": the ") + column + QStringLiteral(" is longer than ") +
         QString::number(kMaxNameLength) +
         QStringLiteral(" characters, more than a database keeps; the row was not "
                        "saved."));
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

bool AppDatabase::CreatePatientsIndexes(QelDatabase &db, const std::function<void()> &beforeMaking,
                                        const std::function<void()> &made, const std::function<bool()> &stop) {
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
  // Each statement is one index, in a transaction of its own: one cut short
  // by the program's end is dropped by the database, and those made before
  // it stay.
  const auto stopped = [&] { return stop && stop(); };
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
      if (stopped())
        return false;
      tell();
      if (!db.SQLExecute(QStringLiteral("DROP INDEX ") + name))
        return false;
    }
  }
  for (const QString &statement : CreateSQLPatientsIndexMessages(db)) {
    // "CREATE INDEX IF NOT EXISTS <name> ON ..."
    if (present.contains(statement.section(QLatin1Char(' '), 5, 5), Qt::CaseInsensitive))
      continue;
    if (stopped())
      return false;
    tell();
    if (!db.SQLExecute(statement))
      return false;
    if (made)
      made();
  }
  return true;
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
    if (outcome.local)
      mLocalFile = plan.localFile;
    if (plan.startUp) {
      // The preference keeps saying "server": the next request tries it
      // again, on a connection of a new generation.
      ++mGeneration;
      result = outcome.local ? Reconnected::LocalFile : Reconnected::Nothing;
    } else {
      mServer.reset();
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
      mLocalFile.clear();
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

void AppDatabase::TakeLocalFile(quint64 generation, bool open) {
  if (generation != mGeneration || gPrefs.databaseLocation != 0 || mLocalFile.isEmpty())
    return;
  gLocalDBConnected = open;
  ConnectionMayHaveChanged();
}

bool AppDatabase::WorkerTarget(bool *remote, DatabaseSettings *settings) const {
  switch (gPrefs.databaseLocation) {
  case 0:
    if (mLocalFile.isEmpty())
      return false;
    *remote = false;
    *settings = DatabaseSettings();
    settings->file = mLocalFile;
    return true;
  case 1:
    // Also after the worker's own connection was found closed: the next
    // worker tries its own with the same settings.
    if (!mServer)
      return false;
    *remote = true;
    *settings = *mServer;
    return true;
  default: return false;
  }
}

AppDatabase::ConnectPlan AppDatabase::BeginConnect(bool startUp) {
  ConnectPlan plan;
  plan.startUp = startUp;
  plan.location = gPrefs.databaseLocation;
  mLocalFile.clear();
  mServer.reset();
  gLocalDBConnected = false;
  gServerDBConnected = false;
  gConnectionID.clear();
  plan.localFile = LocalDatabaseFile();
  if (plan.location == 1) {
    const QStringList addresses = networkAddresses ? networkAddresses() : QStringList();
    plan.serverUsable = !addresses.isEmpty();
    if (plan.serverUsable)
      plan.ipAddress = addresses.first();
    plan.server = ServerSettings();
    if (plan.serverUsable)
      mServer = plan.server;
  } else if (plan.location == 0) {
    mLocalFile = plan.localFile;
  }
  plan.generation = ++mGeneration;
  ConnectionMayHaveChanged();
  return plan;
}
