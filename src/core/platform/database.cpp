#include "platform/database.h"

#include "platform/textparse.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <initializer_list>

namespace {

// Enough for every statement the program sends with values; more means
// statements that differ in their text, which are not worth keeping.
constexpr std::size_t kMaxPrepared = 64;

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

// Whether words is one of the given commands, with or without a trailing
// " transaction", in any case.
bool IsCommand(const QString &words, std::initializer_list<QLatin1StringView> commands) {
  QStringView w(words);
  if (w.endsWith(QLatin1StringView(" transaction"), Qt::CaseInsensitive))
    w.chop(qsizetype(qstrlen(" transaction")));
  for (QLatin1StringView command : commands)
    if (w.compare(command, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

bool IsBegin(const QString &words) { return IsCommand(words, {QLatin1StringView("begin")}); }

bool IsCommit(const QString &words) {
  return IsCommand(words, {QLatin1StringView("commit"), QLatin1StringView("end")});
}

bool IsRollback(const QString &words) { return IsCommand(words, {QLatin1StringView("rollback")}); }

bool IsIdentifier(const QString &name) {
  if (name.isEmpty())
    return false;
  for (qsizetype k = 0; k < name.size(); ++k) {
    const char16_t c = name.at(k).unicode();
    const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
    if (!letter && (k == 0 || c < u'0' || c > u'9'))
      return false;
  }
  return true;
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

// ---------------------------------------------------------------- RecordSet

int RecordSet::ColumnIndex(const QString &column) const {
  if (const auto it = mIndex.constFind(column); it != mIndex.cend())
    return *it;
  int found = int(mColumns.indexOf(column));
  if (found < 0)
    for (int k = 0; k < mColumns.size(); ++k)
      if (mColumns.at(k).compare(column, Qt::CaseInsensitive) == 0) {
        found = k;
        break;
      }
  mIndex.insert(column, found);
  return found;
}

bool RecordSet::HasField(const QString &column) const {
  if (mRows.isEmpty())
    return false;
  return ColumnIndex(column) >= 0;
}

QVariant RecordSet::Field(int column) const {
  if (AtEnd())
    return {};
  const QVariantList &row = mRows.at(mRow);
  if (column < 0 || column >= row.size())
    return {};
  return row.at(column);
}

QString RecordSet::FieldText(int column) const { return ValueText(Field(column)); }

bool RecordSet::FieldBoolean(int column) const { return ValueBoolean(Field(column)); }

QelDate RecordSet::FieldDate(int column) const { return ValueDate(Field(column)); }

QString ValueText(const QVariant &v) {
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

bool ValueBoolean(const QVariant &v) {
  if (v.isNull())
    return false;
  switch (v.typeId()) {
  case QMetaType::Bool: return v.toBool();
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  case QMetaType::Double: return v.toDouble() != 0.0;
  default: break;
  }
  const QString t = v.toString().trimmed();
  if (t.isEmpty())
    return false;
  const QChar c = t.at(0).toLower();
  if (c == QLatin1Char('t') || c == QLatin1Char('y'))
    return true;
  return PrefixDouble(t) != 0.0;
}

namespace {

// The text the program itself writes, "yyyy-MM-dd HH:mm:ss", or a bare day,
// read without a regular expression: a list reads thousands of them. The
// same checks as the general reading; false for any other text, which that
// reading then takes. at(i) is the text's i-th character (of n).
template <typename CharAt>
bool ReadWrittenDate(qsizetype n, const CharAt &at, QelDate *out) {
  if (n != 10 && n != 19)
    return false;
  const auto number = [&at](qsizetype from, qsizetype count, int *value) {
    int v = 0;
    for (qsizetype i = from; i < from + count; ++i) {
      const char16_t c = at(i);
      if (c < u'0' || c > u'9')
        return false;
      v = v * 10 + int(c - u'0');
    }
    *value = v;
    return true;
  };
  int year, month, day, hour = 12, minute = 0, second = 0;
  if (at(4) != u'-' || at(7) != u'-' || !number(0, 4, &year) || !number(5, 2, &month) || !number(8, 2, &day))
    return false;
  if (n == 19 && (at(10) != u' ' || at(13) != u':' || at(16) != u':' || !number(11, 2, &hour) ||
                  !number(14, 2, &minute) || !number(17, 2, &second)))
    return false;
  if (year == 0 || !QDate::isValid(year, month, day) || hour > 23 || minute > 59 || second > 59)
    return false;
  *out = QelDate::FromYMD(year, month, day, hour, minute, second);
  return true;
}

bool ReadWrittenDate(const QString &t, QelDate *out) {
  return ReadWrittenDate(
      t.size(), [&t](qsizetype i) { return t.at(i).unicode(); }, out);
}

} // namespace

QelDate ValueDate(const QVariant &v) {
  if (v.isNull())
    return {};
  if (QelDate written; v.typeId() == QMetaType::QString && ReadWrittenDate(v.toString(), &written))
    return written;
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

// ---------------------------------------------------------------- SelectRow

int SelectRow::ColumnOf(const QString &column) const {
  const int found = int(mColumns.indexOf(column));
  if (found >= 0)
    return found;
  for (int k = 0; k < mColumns.size(); ++k)
    if (mColumns.at(k).compare(column, Qt::CaseInsensitive) == 0)
      return k;
  return -1;
}

QVariant SelectRow::Field(int column) const {
  if (column < 0 || column >= mColumns.size())
    return {};
  return mQuery.value(column);
}

bool SelectRow::IsNull(int column) const { return column < 0 || column >= mColumns.size() || mQuery.isNull(column); }

QString SelectRow::FieldText(int column, QString *previous) const {
  QString text = FieldText(column);
  if (text.isNull() == previous->isNull() && text == *previous)
    return *previous;
  *previous = text;
  return text;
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
  DropPrepared();
  {
    QSqlDatabase db = QSqlDatabase::database(mConnectionName, false);
    if (db.isOpen())
      db.close();
  }
  QSqlDatabase::removeDatabase(mConnectionName);
}

void QelDatabase::DropPrepared() { mPrepared.clear(); }

void QelDatabase::Close() {
  DropPrepared();
  QSqlDatabase db = QSqlDatabase::database(mConnectionName, false);
  if (db.isOpen())
    db.close();
  mInTransaction = false;
}

bool QelDatabase::IsOpen() const { return QSqlDatabase::database(mConnectionName, false).isOpen(); }

bool QelDatabase::Answers() {
  QSqlDatabase db = QSqlDatabase::database(mConnectionName, false);
  if (!db.isOpen())
    return false;
  QSqlQuery probe(db);
  return probe.exec(QStringLiteral("SELECT 1")) && probe.next();
}

bool QelDatabase::DataError() const {
  if (!mError || mErrorCode.size() != 5 || !IsOpen())
    return false;
  const QStringView sqlClass = QStringView(mErrorCode).left(2);
  return sqlClass == u"22" || sqlClass == u"23" || sqlClass == u"54";
}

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

QSqlQuery *QelDatabase::Run(const QString &sql, const QVariantList &params, std::unique_ptr<QSqlQuery> &plain) {
  ClearError();
  QSqlDatabase db = QSqlDatabase::database(mConnectionName, false);
  if (!db.isOpen()) {
    SetError(kOwnErrorCode, QStringLiteral("The database is not open."));
    return nullptr;
  }
  QSqlQuery *q = nullptr;
  bool ok;
  if (params.isEmpty()) {
    plain = std::make_unique<QSqlQuery>(db);
    q = plain.get();
    q->setForwardOnly(true);
    ok = q->exec(sql);
  } else {
    // The statements that take values are the ones sent again and again (a
    // row saved, a key looked up, a list): parsed and planned once per
    // connection.
    auto it = mPrepared.find(sql);
    if (it == mPrepared.end()) {
      auto fresh = std::make_unique<QSqlQuery>(db);
      fresh->setForwardOnly(true);
      if (!fresh->prepare(sql)) {
        SetErrorFrom(fresh->lastError());
        return nullptr;
      }
      if (mPrepared.size() >= kMaxPrepared)
        mPrepared.clear();
      it = mPrepared.emplace(sql, std::move(fresh)).first;
    }
    q = it->second.get();
    for (int i = 0; i < params.size(); ++i)
      q->bindValue(i, params.at(i));
    ok = q->exec();
  }
  if (!ok) {
    SetErrorFrom(q->lastError());
    q->finish();
    return nullptr;
  }
  return q;
}

std::unique_ptr<RecordSet> QelDatabase::SQLSelect(const QString &sql, const QVariantList &params) {
  std::unique_ptr<QSqlQuery> plain;
  QSqlQuery *q = Run(sql, params, plain);
  if (q == nullptr)
    return nullptr;
  // The layout once; per row only the values.
  const QSqlRecord layout = q->record();
  QStringList columns;
  for (int i = 0; i < layout.count(); ++i)
    columns.append(layout.fieldName(i));
  QList<QVariantList> rows;
  while (q->next()) {
    QVariantList row;
    row.reserve(columns.size());
    for (int i = 0; i < columns.size(); ++i)
      row.append(q->value(i));
    rows.append(std::move(row));
  }
  const QSqlError error = q->lastError();
  // A statement kept for later must not hold the file's read lock meanwhile.
  q->finish();
  if (error.isValid()) {
    SetErrorFrom(error);
    return nullptr;
  }
  return std::make_unique<RecordSet>(std::move(columns), std::move(rows));
}

bool QelDatabase::SQLSelectEach(const QString &sql, const QVariantList &params,
                                const std::function<void(const SelectRow &)> &onRow) {
  std::unique_ptr<QSqlQuery> plain;
  QSqlQuery *q = Run(sql, params, plain);
  if (q == nullptr)
    return false;
  const QSqlRecord layout = q->record();
  QStringList columns;
  for (int i = 0; i < layout.count(); ++i)
    columns.append(layout.fieldName(i));
  const SelectRow row(*q, columns);
  while (!row.mStop && q->next())
    onRow(row);
  const QSqlError error = row.mStop ? QSqlError() : q->lastError();
  // A statement kept for later must not hold the file's read lock meanwhile.
  q->finish();
  if (error.isValid()) {
    SetErrorFrom(error);
    return false;
  }
  return true;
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
  const QString name = table;
  if (!IsIdentifier(name)) {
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
  const QString sql = QStringLiteral("INSERT INTO ") + name + QStringLiteral(" (") +
                      columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                      marks.join(QStringLiteral(", ")) + QStringLiteral(")");
  return QelDatabase::SQLSelect(sql, values) != nullptr;
}

// ----------------------------------------------------------- SQLiteDatabase

SQLiteDatabase::SQLiteDatabase() : QelDatabase(QStringLiteral("QSQLITE")) {}

SQLiteDatabase::SQLiteDatabase(const DatabaseSettings &settings) : SQLiteDatabase() { mSettings = settings; }

bool SQLiteDatabase::Exists() const { return !mSettings.file.isEmpty() && QFileInfo::exists(mSettings.file); }

// NOCASE folds A-Z only, as lower() does on the server under the C collation.
QString SQLiteDatabase::NoCaseEquals(const QString &column) const {
  return column + QStringLiteral(" = ? COLLATE NOCASE");
}

QString SQLiteDatabase::NoCaseIndexExpression(const QString &column) const {
  return column + QStringLiteral(" COLLATE NOCASE");
}

bool SQLiteDatabase::OpenFile() {
  ClearError();
  if (mSettings.file.isEmpty()) {
    SetError(kOwnErrorCode, QStringLiteral("No database file."));
    return false;
  }
  DropPrepared();
  QSqlDatabase db = QSqlDatabase::database(mConnectionName, false);
  if (db.isOpen())
    db.close();
  mInTransaction = false;
  db.setDatabaseName(mSettings.file);
  if (mSettings.fileLockWaitMs > 0)
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(mSettings.fileLockWaitMs));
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
  // Reads go through memory mapped onto the first 64 MB of the file: the
  // lists read the course-date indexes, which a clinic's file keeps within
  // that, while mapping the whole file (plan images included) made it count
  // in full towards the program's resident memory. Writes and their journal
  // are unchanged; a refusal leaves reading as it was.
  probe.exec(QStringLiteral("PRAGMA mmap_size = 67108864"));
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

RemoteDatabase::RemoteDatabase(const DatabaseSettings &settings) : RemoteDatabase() { mSettings = settings; }

// The same expression in the index and in the query, so that the index serves.
QString RemoteDatabase::NoCaseEquals(const QString &column) const {
  return QStringLiteral("lower(") + column + QStringLiteral(") = lower(?)");
}

QString RemoteDatabase::NoCaseIndexExpression(const QString &column) const {
  return QStringLiteral("lower(") + column + QStringLiteral(")");
}

bool RemoteDatabase::Usable() const { return QSqlDatabase::database(mConnectionName, false).isValid(); }

QString RemoteDatabase::Scrub(const QString &message) const {
  // A very short password would mangle ordinary words of the message.
  if (mSettings.password.size() < 4)
    return message;
  QString m = message;
  m.replace(mSettings.password, QStringLiteral("****"));
  return m;
}

bool RemoteDatabase::Connect() {
  ClearError();
  QSqlDatabase db = QSqlDatabase::database(mConnectionName, false);
  if (!db.isValid()) {
    SetError(kOwnErrorCode, QStringLiteral("The SQL server driver is not installed."));
    return false;
  }
  DropPrepared();
  if (db.isOpen())
    db.close();
  mInTransaction = false;
  mSessionID.clear();
  const DatabaseSettings &s = mSettings;
  db.setHostName(s.host);
  if (s.port > 0)
    db.setPort(s.port);
  db.setUserName(s.userName);
  db.setPassword(s.password);
  db.setDatabaseName(s.databaseName);
  const qint64 waitMs = qint64(std::max(1, s.timeOut)) * std::max<qint64>(1, s.second.count());
  db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(std::max<qint64>(1, (waitMs + 999) / 1000)));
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
  // Dates the session writes out as text are "yyyy-MM-dd HH:mm:ss", the
  // program's own form, whatever the server's default style.
  if (!q.exec(QStringLiteral("SET statement_timeout = %1").arg(waitMs)) ||
      !q.exec(QStringLiteral("SET client_min_messages = warning")) ||
      !q.exec(QStringLiteral("SET datestyle = 'ISO, YMD'"))) {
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
      return QelDatabase::SQLSelect(
          QStringLiteral("SELECT pid::text AS id, COALESCE(host(client_addr), '') AS address, "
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
    SetError(kOwnErrorCode,
             QStringLiteral("CLOSE CONNECTION refused: connection %1 is not this client's connection.").arg(id));
    return false;
  }
  if (IsOpen()) {
    Rollback();
    ClearError();
    Close();
  }
  return true;
}
