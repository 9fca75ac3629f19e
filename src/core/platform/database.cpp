#include "platform/database.h"

#include "platform/appfolders.h"
#include "platform/textparse.h"
#include "platform/uiseam.h"
#include "state/globals.h"
#include "state/prefs.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <cmath>

namespace {

constexpr auto kDefaultDatabaseName = "QelDatabase";
constexpr auto kDefaultDatabaseFile = "QelDatabase.sqlite";

// Our own refusals carry this code; the databases' codes are never negative.
const QString kOwnErrorCode = QStringLiteral("-1");

QString NextConnectionName() {
  static QAtomicInt counter;
  return QStringLiteral("qel-db-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// The statement's words with blanks collapsed and a trailing ";" dropped, for
// recognising the few commands that are not sent to the database as they are.
QString CommandWords(const QString &sql) {
  QString s = sql.simplified();
  while (s.endsWith(QLatin1Char(';')))
    s.chop(1);
  return s.trimmed();
}

bool IsBegin(const QString &words) {
  static const QRegularExpression re(QStringLiteral("^begin( transaction)?$"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re.match(words).hasMatch();
}

bool IsCommit(const QString &words) {
  static const QRegularExpression re(QStringLiteral("^(commit|end)( transaction)?$"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re.match(words).hasMatch();
}

bool IsRollback(const QString &words) {
  static const QRegularExpression re(QStringLiteral("^rollback( transaction)?$"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re.match(words).hasMatch();
}

bool IsIdentifier(const QString &name) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  return re.match(name).hasMatch();
}

bool AllDigits(const QString &text) {
  if (text.isEmpty())
    return false;
  for (QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return false;
  return true;
}

} // namespace

QStringList AppDatabase::SystemNetworkAddresses() {
  QStringList result;
  const auto interfaces = QNetworkInterface::allInterfaces();
  for (const QNetworkInterface &iface : interfaces) {
    QString address;
    const auto entries = iface.addressEntries();
    for (const QNetworkAddressEntry &entry : entries) {
      if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
        address = entry.ip().toString();
        break;
      }
    }
    if (address.isEmpty() && !entries.isEmpty())
      address = entries.first().ip().toString();
    result.append(address);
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

// ---------------------------------------------------------------- RecordSet

namespace {
int FindColumn(const QSqlRecord &rec, const QString &column) {
  int i = rec.indexOf(column);
  if (i >= 0)
    return i;
  for (int k = 0; k < rec.count(); ++k)
    if (rec.fieldName(k).compare(column, Qt::CaseInsensitive) == 0)
      return k;
  return -1;
}
} // namespace

bool RecordSet::HasField(const QString &column) const {
  if (mRows.isEmpty())
    return false;
  return FindColumn(mRows.first(), column) >= 0;
}

QVariant RecordSet::Field(const QString &column) const {
  if (AtEnd())
    return {};
  const QSqlRecord &rec = mRows.at(mRow);
  const int i = FindColumn(rec, column);
  if (i < 0)
    return {};
  return rec.value(i);
}

QString RecordSet::FieldText(const QString &column) const {
  const QVariant v = Field(column);
  if (v.isNull())
    return {};
  if (v.typeId() == QMetaType::Bool)
    return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
  if (v.typeId() == QMetaType::QDateTime)
    return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (v.typeId() == QMetaType::QDate)
    return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
  return v.toString();
}

bool RecordSet::FieldBoolean(const QString &column) const {
  const QVariant v = Field(column);
  if (v.isNull())
    return false;
  switch (v.typeId()) {
  case QMetaType::Bool:
    return v.toBool();
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Double:
    return v.toDouble() != 0.0;
  default:
    break;
  }
  const QString t = v.toString().trimmed();
  if (t.isEmpty())
    return false;
  const QChar c = t.at(0).toLower();
  if (c == QLatin1Char('t') || c == QLatin1Char('y'))
    return true;
  return PrefixDouble(t) != 0.0;
}

QelDate RecordSet::FieldDate(const QString &column) const {
  const QVariant v = Field(column);
  if (v.isNull())
    return {};
  if (v.typeId() == QMetaType::QDate)
    return QelDate::FromQDate(v.toDate());
  if (v.typeId() == QMetaType::QDateTime) {
    // The wall-clock fields as the database holds them, whatever zone the
    // driver attached.
    const QDateTime dt = v.toDateTime();
    const QDate d = dt.date();
    const QTime t = dt.time();
    return QelDate::FromYMD(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
  }
  QString text = v.toString().trimmed();
  text.replace(QLatin1Char('T'), QLatin1Char(' '));
  // Fractions of a second and zone suffixes are dropped.
  static const QRegularExpression head(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?: (\\d{2}:\\d{2}:\\d{2}))?"));
  const auto m = head.match(text);
  QelDate out;
  if (m.hasMatch()) {
    const QString core = m.hasCaptured(2) ? m.captured(1) + QLatin1Char(' ') + m.captured(2) : m.captured(1);
    if (QelDate::FromSQLText(core, &out))
      return out;
  }
  // A number: the program's own seconds.
  bool ok = false;
  const double seconds = text.toDouble(&ok);
  if (ok && std::isfinite(seconds))
    return QelDate::FromSeconds(seconds);
  return {};
}

QByteArray RecordSet::FieldBytes(const QString &column) const {
  const QVariant v = Field(column);
  if (v.isNull())
    return {};
  if (v.typeId() == QMetaType::QByteArray)
    return v.toByteArray();
  return v.toString().toUtf8();
}

// ----------------------------------------------------------- DatabaseRecord

void DatabaseRecord::Set(const QString &name, const QVariant &value) {
  for (auto &entry : mValues) {
    if (entry.first.compare(name, Qt::CaseInsensitive) == 0) {
      entry.second = value;
      return;
    }
  }
  mValues.append({name, value});
}

QVariant DatabaseRecord::Value(const QString &name) const {
  for (const auto &entry : mValues)
    if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
      return entry.second;
  return {};
}

// -------------------------------------------------------------- QelDatabase

QelDatabase::QelDatabase(const QString &driver) : mConnectionName(NextConnectionName()) {
  QSqlDatabase::addDatabase(driver, mConnectionName);
}

QelDatabase::~QelDatabase() {
  {
    QSqlDatabase db = QSqlDatabase::database(mConnectionName, false);
    if (db.isOpen())
      db.close();
  }
  QSqlDatabase::removeDatabase(mConnectionName);
}

void QelDatabase::Close() {
  QSqlDatabase db = QSqlDatabase::database(mConnectionName, false);
  if (db.isOpen())
    db.close();
  mInTransaction = false;
}

bool QelDatabase::IsOpen() const { return QSqlDatabase::database(mConnectionName, false).isOpen(); }

void QelDatabase::ClearError() {
  mError = false;
  mErrorCode.clear();
  mErrorMessage.clear();
}

void QelDatabase::SetError(const QString &code, const QString &message) {
  mError = true;
  mErrorCode = code.isEmpty() ? QStringLiteral("0") : code;
  mErrorMessage = Scrub(message);
}

void QelDatabase::SetErrorFrom(const QSqlError &error) {
  QString message = error.databaseText();
  if (message.isEmpty())
    message = error.driverText();
  if (message.isEmpty())
    message = error.text();
  SetError(error.nativeErrorCode(), message.trimmed());
}

std::unique_ptr<RecordSet> QelDatabase::SQLSelect(const QString &sql, const QVariantList &params) {
  ClearError();
  QSqlDatabase db = QSqlDatabase::database(mConnectionName, false);
  if (!db.isOpen()) {
    SetError(kOwnErrorCode, QStringLiteral("The database is not open."));
    return nullptr;
  }
  QSqlQuery q(db);
  q.setForwardOnly(true);
  bool ok;
  if (params.isEmpty()) {
    ok = q.exec(sql);
  } else {
    ok = q.prepare(sql);
    if (ok) {
      for (const QVariant &v : params)
        q.addBindValue(v);
      ok = q.exec();
    }
  }
  if (!ok) {
    SetErrorFrom(q.lastError());
    return nullptr;
  }
  QList<QSqlRecord> rows;
  while (q.next())
    rows.append(q.record());
  if (q.lastError().isValid()) {
    SetErrorFrom(q.lastError());
    return nullptr;
  }
  return std::make_unique<RecordSet>(std::move(rows));
}

bool QelDatabase::SQLExecute(const QString &sql, const QVariantList &params) {
  const QString words = CommandWords(sql);
  // Transactions go through the driver, so that it knows one is open.
  if (params.isEmpty()) {
    if (IsBegin(words)) {
      ClearError();
      QSqlDatabase db = QSqlDatabase::database(mConnectionName, false);
      if (!db.isOpen()) {
        SetError(kOwnErrorCode, QStringLiteral("The database is not open."));
        return false;
      }
      if (mInTransaction) {
        SetError(kOwnErrorCode, QStringLiteral("A transaction is already open."));
        return false;
      }
      if (!db.transaction()) {
        SetErrorFrom(db.lastError());
        return false;
      }
      mInTransaction = true;
      return true;
    }
    if (IsCommit(words))
      return Commit();
    if (IsRollback(words))
      return Rollback();
  }
  return SQLSelect(sql, params) != nullptr;
}

bool QelDatabase::Commit() {
  ClearError();
  if (!mInTransaction)
    return true;
  QSqlDatabase db = QSqlDatabase::database(mConnectionName, false);
  if (!db.commit()) {
    SetErrorFrom(db.lastError());
    return false;
  }
  mInTransaction = false;
  return true;
}

bool QelDatabase::Rollback() {
  ClearError();
  if (!mInTransaction)
    return true;
  mInTransaction = false;
  QSqlDatabase db = QSqlDatabase::database(mConnectionName, false);
  if (!db.isOpen())
    return true;
  if (!db.rollback()) {
    SetErrorFrom(db.lastError());
    return false;
  }
  return true;
}

bool QelDatabase::InsertRecord(const QString &table, const DatabaseRecord &record) {
  ClearError();
  const QString name = AppDatabase::CanonicalTableName(table);
  if (name.isEmpty()) {
    SetError(kOwnErrorCode, QStringLiteral("No table of that name."));
    return false;
  }
  QStringList columns;
  QStringList marks;
  QVariantList values;
  for (const auto &[column, value] : record.Values()) {
    if (!IsIdentifier(column)) {
      SetError(kOwnErrorCode, QStringLiteral("A column name is not valid."));
      return false;
    }
    columns.append(column);
    marks.append(QStringLiteral("?"));
    values.append(value);
  }
  if (columns.isEmpty()) {
    SetError(kOwnErrorCode, QStringLiteral("The record holds no column."));
    return false;
  }
  const QString sql = QStringLiteral("INSERT INTO ") + name + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
                      QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
  return QelDatabase::SQLSelect(sql, values) != nullptr;
}

// ----------------------------------------------------------- SQLiteDatabase

SQLiteDatabase::SQLiteDatabase() : QelDatabase(QStringLiteral("QSQLITE")) {}

bool SQLiteDatabase::Exists() const { return !mFile.isEmpty() && QFileInfo::exists(mFile); }

bool SQLiteDatabase::OpenFile() {
  ClearError();
  if (mFile.isEmpty()) {
    SetError(kOwnErrorCode, QStringLiteral("No database file."));
    return false;
  }
  QSqlDatabase db = QSqlDatabase::database(mConnectionName, false);
  if (db.isOpen())
    db.close();
  mInTransaction = false;
  db.setDatabaseName(mFile);
  if (!db.open()) {
    SetErrorFrom(db.lastError());
    return false;
  }
  // Opening is lazy: a file that is no database shows only at the first read.
  QSqlQuery probe(db);
  if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
    SetErrorFrom(probe.lastError());
    probe = QSqlQuery();
    db.close();
    return false;
  }
  return true;
}

bool SQLiteDatabase::CreateDatabaseFile() {
  if (Exists()) {
    ClearError();
    SetError(kOwnErrorCode, QStringLiteral("The database file exists already."));
    return false;
  }
  if (!OpenFile())
    return false;
  if (!Exists()) {
    // SQLite writes the file at its first change; make it exist now.
    QSqlQuery q(QSqlDatabase::database(mConnectionName, false));
    q.exec(QStringLiteral("PRAGMA user_version = 0"));
  }
  return true;
}

bool SQLiteDatabase::Connect() {
  if (!Exists()) {
    ClearError();
    SetError(kOwnErrorCode, QStringLiteral("The database file does not exist."));
    return false;
  }
  return OpenFile();
}

// ----------------------------------------------------------- RemoteDatabase

RemoteDatabase::RemoteDatabase() : QelDatabase(QStringLiteral("QPSQL")) {}

bool RemoteDatabase::Usable() const { return QSqlDatabase::database(mConnectionName, false).isValid(); }

QString RemoteDatabase::Scrub(const QString &message) const {
  // A very short password would mangle ordinary words of the message.
  if (password.size() < 4)
    return message;
  QString m = message;
  m.replace(password, QStringLiteral("****"));
  return m;
}

bool RemoteDatabase::Connect() {
  ClearError();
  QSqlDatabase db = QSqlDatabase::database(mConnectionName, false);
  if (!db.isValid()) {
    SetError(kOwnErrorCode, QStringLiteral("The SQL server driver is not installed."));
    return false;
  }
  if (db.isOpen())
    db.close();
  mInTransaction = false;
  mSessionID.clear();
  db.setHostName(host);
  if (port > 0)
    db.setPort(port);
  db.setUserName(userName);
  db.setPassword(password);
  db.setDatabaseName(databaseName);
  db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(std::max(1, timeOut)));
  const bool opened = db.open();
  // The driver keeps what it was given; the password need not stay there.
  db.setPassword(QString());
  if (!opened) {
    SetErrorFrom(db.lastError());
    return false;
  }
  QSqlQuery q(db);
  if (!q.exec(QStringLiteral("SELECT pg_backend_pid()")) || !q.next()) {
    SetErrorFrom(q.lastError());
    q = QSqlQuery();
    db.close();
    return false;
  }
  mSessionID = q.value(0).toString();
  // Every later answer is awaited within the same time-out as the connection,
  // so that a stalled server cannot hold the user interface indefinitely.
  if (!q.exec(QStringLiteral("SET statement_timeout = %1").arg(qint64(std::max(1, timeOut)) * 1000))) {
    SetErrorFrom(q.lastError());
    mSessionID.clear();
    q = QSqlQuery();
    db.close();
    return false;
  }
  return true;
}

std::unique_ptr<RecordSet> RemoteDatabase::SQLSelect(const QString &sql, const QVariantList &params) {
  const QString words = CommandWords(sql);
  if (params.isEmpty()) {
    if (words.compare(QLatin1String("SHOW CONNECTIONS"), Qt::CaseInsensitive) == 0) {
      // This session first, so that a client looking for its own row by
      // account or address finds it before any other session of the account.
      return QelDatabase::SQLSelect(QStringLiteral(
          "SELECT pid::text AS id, COALESCE(host(client_addr), '') AS address, "
          "COALESCE(usename::text, '') AS username FROM pg_stat_activity "
          "WHERE pid = pg_backend_pid() OR backend_type = 'client backend' "
          "ORDER BY (pid = pg_backend_pid()) DESC, backend_start, pid"));
    }
    static const QRegularExpression showTables(QStringLiteral("^SHOW TABLES FOR DATABASE (.*)$"),
                                               QRegularExpression::CaseInsensitiveOption);
    if (const auto m = showTables.match(words); m.hasMatch()) {
      return QelDatabase::SQLSelect(
          QStringLiteral("SELECT table_name::text AS tablename FROM information_schema.tables "
                         "WHERE lower(table_catalog::text) = lower(?) AND table_schema = current_schema() "
                         "AND table_type = 'BASE TABLE' ORDER BY table_name"),
          {QVariant(m.captured(1).trimmed())});
    }
  }
  return QelDatabase::SQLSelect(sql, params);
}

bool RemoteDatabase::SQLExecute(const QString &sql, const QVariantList &params) {
  const QString words = CommandWords(sql);
  if (params.isEmpty()) {
    static const QRegularExpression closeCmd(QStringLiteral("^CLOSE CONNECTION(?: (.*))?$"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (const auto m = closeCmd.match(words); m.hasMatch())
      return CloseConnection(m.captured(1).trimmed());
    static const QRegularExpression createTable(QStringLiteral("^CREATE TABLE "),
                                                QRegularExpression::CaseInsensitiveOption);
    if (createTable.match(words).hasMatch()) {
      // The server's name for a column of bytes; and a date column that keeps
      // the time of day, since course dates carry the moment of a save and
      // the patient lists order them as date-time text.
      static const QRegularExpression blob(QStringLiteral("\\bblob\\b"), QRegularExpression::CaseInsensitiveOption);
      static const QRegularExpression date(QStringLiteral("\\bdate\\b"), QRegularExpression::CaseInsensitiveOption);
      QString statement = sql;
      statement.replace(blob, QStringLiteral("bytea"));
      statement.replace(date, QStringLiteral("timestamp"));
      return QelDatabase::SQLExecute(statement, params);
    }
  }
  return QelDatabase::SQLExecute(sql, params);
}

bool RemoteDatabase::CloseConnection(const QString &id) {
  ClearError();
  // Only this session may be closed from here: another client's connection
  // is none of ours, whatever account or address it shares with us.
  if (!AllDigits(id)) {
    SetError(kOwnErrorCode, QStringLiteral("CLOSE CONNECTION refused: the connection id must be a number."));
    return false;
  }
  if (mSessionID.isEmpty() || id != mSessionID) {
    SetError(kOwnErrorCode, QStringLiteral("CLOSE CONNECTION refused: connection %1 is not this client's connection.").arg(id));
    return false;
  }
  if (IsOpen()) {
    Rollback();
    ClearError();
    Close();
  }
  return true;
}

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
    MsgBox(QStringLiteral("Database Error from CreateLocalDatabaseFile: \n\nThere was an error when creating the database."));
    return false;
  }
  myLocalDB->SQLExecute(CreateSQLPatientsTableMessage(QStringLiteral("Patients")));
  return true;
}

bool AppDatabase::ConnectToRemoteDatabase() {
  const QStringList addresses = networkAddresses ? networkAddresses() : QStringList();
  if (addresses.isEmpty())
    return false;
  const QString ipAddress = addresses.first();

  const QString dbName = gPrefs.databaseName.isEmpty() ? QString::fromLatin1(kDefaultDatabaseName) : gPrefs.databaseName;

  auto db = std::make_shared<RemoteDatabase>();
  myRemoteDB = db;
  if (!db->Usable())
    return false;

  db->databaseName = dbName;
  // Without readable preferences the typed values are not trusted; the
  // defaults of a fresh preferences record stand in.
  const PrefsClass defaults;
  const PrefsClass &p = gPrefsLoaded ? gPrefs : defaults;
  SplitHostPort(p.databaseHost, &db->host, &db->port);
  db->userName = p.databaseUsername;
  db->password = p.databasePassword;
  db->timeOut = TimeOutSeconds(p.databaseTimeOut);

  if (!db->Connect()) {
    MsgBox(QStringLiteral("SQL server connection failed: ") + db->ErrorMessage() + QStringLiteral(" (") +
           db->ErrorCode() + QStringLiteral(")"));
    return false;
  }

  std::unique_ptr<RecordSet> rs = db->SQLSelect(QStringLiteral("SHOW CONNECTIONS"));
  if (!rs || db->Error()) {
    MsgBox(QStringLiteral("Unable to get connections list from server: ") + db->ErrorMessage() + QStringLiteral(" (") +
           db->ErrorCode() + QStringLiteral(")"));
    return false;
  }
  while (!rs->AtEnd()) {
    const QString id = rs->FieldText(QStringLiteral("id"));
    const QString address = rs->FieldText(QStringLiteral("address"));
    const QString username = rs->FieldText(QStringLiteral("username"));
    if (username.compare(db->userName, Qt::CaseInsensitive) == 0 ||
        address.compare(ipAddress, Qt::CaseInsensitive) == 0) {
      gConnectionID = id;
      gConnectionAddress = address;
      gConnectionUsername = username;
      break;
    }
    rs->MoveNext();
  }
  rs->Close();

  rs = db->SQLSelect(QStringLiteral("SHOW TABLES FOR DATABASE ") + dbName);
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
    const bool created = table == QLatin1String("Patients") ? CreateRemoteDatabaseTable() : CreateRemoteNamesTable(table);
    // A failed creation has just closed this client's connection: it is
    // not usable.
    if (!created)
      return false;
    MsgBox(QStringLiteral("Table ") + table + QStringLiteral(" created on remote server"));
  }
  return true;
}

bool AppDatabase::ConnectToLocalDatabase() {
  myLocalDB = std::make_shared<SQLiteDatabase>();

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
      return false;
    file = QDir(folder).filePath(QString::fromLatin1(kDefaultDatabaseFile));
  }
  myLocalDB->SetDatabaseFile(file);

  if (myLocalDB->Exists()) {
    if (!myLocalDB->Connect()) {
      DisplayLocalDatabaseError(QStringLiteral("ConnectToLocalDatabase"), false);
      return false;
    }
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

QelDatabase *AppDatabase::Chosen(const QString &operation, bool *refused) {
  *refused = false;
  switch (gPrefs.databaseLocation) {
  case 0:
    return gLocalDBConnected && myLocalDB ? myLocalDB.get() : nullptr;
  case 1:
    return gServerDBConnected && myRemoteDB ? myRemoteDB.get() : nullptr;
  default:
    MsgBox(operation + QStringLiteral(" error: database location constant not recognized"));
    *refused = true;
    return nullptr;
  }
}

bool AppDatabase::Failed(QelDatabase *db, const QString &operation) {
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
  if (!result || db->Error())
    return Failed(db, QStringLiteral("MySQLSelect from ") + callerName);
  rs = std::move(result);
  return true;
}

bool AppDatabase::MySQLExecute(const QString &sql, const QVariantList &params) {
  bool refused = false;
  QelDatabase *db = Chosen(QStringLiteral("MySQLExecute"), &refused);
  if (!db)
    return false;
  if (!db->SQLExecute(sql, params))
    return Failed(db, QStringLiteral("MySQLExecute"));
  return true;
}

bool AppDatabase::MySQLCommit() {
  bool refused = false;
  QelDatabase *db = Chosen(QStringLiteral("MySQLCommit"), &refused);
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
  MsgBox(QStringLiteral("Remote database error from ") + operation + QStringLiteral(": ") + code +
         QStringLiteral("\n\n") + message);
  if (rollBack && myRemoteDB)
    myRemoteDB->Rollback();
  HandleRemoteDatabaseError(operation);
}

bool AppDatabase::MyInsertRecord(const QString &table, const DatabaseRecord &record) {
  bool refused = false;
  QelDatabase *db = Chosen(QStringLiteral("MyInsertRecord"), &refused);
  if (!db)
    return false;
  if (!db->InsertRecord(table, record))
    return Failed(db, QStringLiteral("MyInsertRecord"));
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
}

void AppDatabase::CloseConnections() {
  if (myLocalDB)
    myLocalDB->Close();
  if (myRemoteDB && !gConnectionID.isEmpty()) {
    if (!myRemoteDB->SQLExecute(QStringLiteral("CLOSE CONNECTION ") + gConnectionID)) {
      MsgBox(QStringLiteral("Error closing connection: ") + myRemoteDB->ErrorMessage() + QStringLiteral(" (") +
             myRemoteDB->ErrorCode() + QStringLiteral(")"));
    }
  }
}
