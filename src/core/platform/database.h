#pragma once

#include "platform/qeldate.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <utility>

class QSqlError;
class QSqlQuery;

// A value read from a database as the program takes it. NULL reads as empty,
// false and the 1904 origin. Text: booleans as 1/0, driver dates in the
// program's form. Boolean: 1/0, boolean, "t"/"true"/"yes", whatever the
// database kept. Date: "yyyy-MM-dd HH:mm:ss", a bare date, or a driver date
// value.
QString ValueText(const QVariant &value);
bool ValueBoolean(const QVariant &value);
QelDate ValueDate(const QVariant &value);

// The rows a select brought back, read once and kept, so that no statement
// stays open on the database while the caller walks them (an open statement
// would block a later commit). Column names match whatever their letter case:
// the server folds unquoted names to lower case.
class RecordSet {
public:
  RecordSet() = default;
  // The column names once, then each row's values in that order.
  RecordSet(QStringList columns, QList<QVariantList> rows) : mColumns(std::move(columns)), mRows(std::move(rows)) {}

  bool AtEnd() const { return mRow >= mRows.size(); }
  void MoveNext() {
    if (mRow < mRows.size())
      ++mRow;
  }
  int RowCount() const { return int(mRows.size()); }
  bool HasField(const QString &column) const;
  // The position of a column, for readers of many rows that look each
  // column up once; -1 when there is none.
  int ColumnOf(const QString &column) const { return ColumnIndex(column); }

  // The current row's value of a column, by name or position. Missing
  // columns and NULL read as empty, false, the 1904 origin and no bytes.
  QVariant Field(const QString &column) const { return Field(ColumnIndex(column)); }
  QVariant Field(int column) const;
  QString FieldText(const QString &column) const { return FieldText(ColumnIndex(column)); }
  QString FieldText(int column) const;
  // 1/0, boolean, "t"/"true"/"yes": whatever the database kept.
  bool FieldBoolean(const QString &column) const { return FieldBoolean(ColumnIndex(column)); }
  bool FieldBoolean(int column) const;
  // "yyyy-MM-dd HH:mm:ss", a bare date, or a driver date value.
  QelDate FieldDate(const QString &column) const { return FieldDate(ColumnIndex(column)); }
  QelDate FieldDate(int column) const;
  QByteArray FieldBytes(const QString &column) const;

  void Close() {
    mRows.clear();
    mRow = 0;
  }

private:
  int ColumnIndex(const QString &column) const;
  QStringList mColumns;
  QList<QVariantList> mRows;
  qsizetype mRow = 0;
  mutable QHash<QString, int> mIndex; // names asked for, found or not (-1)
};

// The current row of a select that is read row by row as the database
// delivers it (QelDatabase::SQLSelectEach), for readers of many rows that
// keep only what they make of them: no copy of the rows is kept. Columns by
// position, looked up once by name with ColumnOf; every value as the
// driver gives it, read as RecordSet reads it.
class SelectRow {
public:
  int ColumnOf(const QString &column) const;
  QVariant Field(int column) const;
  bool IsNull(int column) const;
  QString FieldText(int column) const { return ValueText(Field(column)); }
  // The same, sharing *previous when the column reads the same text (a list
  // holds thousands of the same names); *previous becomes the text read.
  QString FieldText(int column, QString *previous) const;
  bool FieldBoolean(int column) const { return ValueBoolean(Field(column)); }
  QelDate FieldDate(int column) const { return ValueDate(Field(column)); }
  // No more rows after this one: the select ends here (a reader that a
  // newer request made void).
  void Stop() const { mStop = true; }

private:
  friend class QelDatabase;
  SelectRow(const QSqlQuery &query, const QStringList &columns) : mQuery(query), mColumns(columns) {}
  const QSqlQuery &mQuery;
  const QStringList &mColumns;
  mutable bool mStop = false;
};
// Column values for an insert, by column name, in the order they are set.
class DatabaseRecord {
public:
  void Column(const QString &name, const QString &value) { Set(name, QVariant(value)); }
  void BooleanColumn(const QString &name, bool value) { Set(name, QVariant(value)); }
  // Stored as "yyyy-MM-dd HH:mm:ss", which keeps the time and sorts as text.
  void DateColumn(const QString &name, const QelDate &value) { Set(name, QVariant(value.SQLText())); }
  void BlobColumn(const QString &name, const QByteArray &value) { Set(name, QVariant(value)); }

  const QList<std::pair<QString, QVariant>> &Values() const { return mValues; }
  QVariant Value(const QString &name) const;

private:
  void Set(const QString &name, const QVariant &value);
  QList<std::pair<QString, QVariant>> mValues;
};

// Where and how to connect, handed over by the caller: the platform never reads
// the program's settings itself.
struct DatabaseSettings {
  QString file; // the SQLite file
  QString host; // the server
  int port = 0; // 0: the driver's default
  QString userName;
  QString password;
  QString databaseName;
  int timeOut = 15; // seconds, for connecting and for every answer
  // How long one of those seconds lasts; tests shorten it. The connection
  // waits whole seconds (the server driver's unit), at least one.
  std::chrono::milliseconds second = std::chrono::seconds(1);
  // How long a statement on the local file waits for another connection's
  // lock before it fails; 0 for the driver's default.
  int fileLockWaitMs = 0;
};

// One database: the local SQLite file or this client's session on the SQL
// server. After every call Error() tells whether it failed, with the
// database's code and message. Values always travel as bound parameters; a
// statement with parameters is prepared once per connection and reused.
class QelDatabase {
public:
  virtual ~QelDatabase();

  virtual bool IsRemote() const = 0;
  virtual bool Connect() = 0;
  virtual void Close();
  bool IsOpen() const;

  const DatabaseSettings &Settings() const { return mSettings; }
  void SetSettings(const DatabaseSettings &settings) { mSettings = settings; }

  // Runs a query; nullptr on error.
  virtual std::unique_ptr<RecordSet> SQLSelect(const QString &sql, const QVariantList &params = {});
  virtual bool SQLExecute(const QString &sql, const QVariantList &params = {});
  // Runs a plain select and hands each row to onRow as it is read, without
  // keeping the rows; false on error (rows handed over before the error
  // stay handed over). onRow must not send statements to this database:
  // the select is still open while it runs. A row's Stop ends the select
  // after it, without an error.
  bool SQLSelectEach(const QString &sql, const QVariantList &params,
                     const std::function<void(const SelectRow &)> &onRow);
  bool Commit();
  bool Rollback();
  // The table name must be a plain identifier; an empty one is refused.
  bool InsertRecord(const QString &table, const DatabaseRecord &record);
  bool InTransaction() const { return mInTransaction; }

  // A condition, with one "?" for the value, that compares the column with
  // the value ignoring the letter case of A-Z, and that an index made on
  // NoCaseIndexExpression(column) serves.
  virtual QString NoCaseEquals(const QString &column) const = 0;
  virtual QString NoCaseIndexExpression(const QString &column) const = 0;

  // Whether the session still answers: a plain "SELECT 1" on it, which
  // leaves the last statement's error as it was. A server that ended the
  // session (a restart, a dropped network) shows only here, since the
  // driver keeps calling a lost connection open.
  bool Answers();

  bool Error() const { return mError; }
  // The last statement failed on its data, not on the connection: the
  // server refused a value (SQLSTATE class 22, data exception), a key or
  // constraint (class 23) or a limit of its own, such as an index entry too
  // large (class 54), and the connection is still open. A broken connection
  // (class 08, or the driver's own "not open") is never a data error.
  bool DataError() const;
  QString ErrorCode() const { return mErrorCode; }
  QString ErrorMessage() const { return mErrorMessage; }

  QString ConnectionName() const { return mConnectionName; }

protected:
  explicit QelDatabase(const QString &driver);
  void ClearError();
  void SetError(const QString &code, const QString &message);
  void SetErrorFrom(const QSqlError &error);
  // What a statement leaves to be scrubbed from a message (the password).
  virtual QString Scrub(const QString &message) const { return message; }
  // Prepared statements belong to the open connection: dropped before it closes.
  void DropPrepared();
  // Runs the statement, forward-only; the query to read its rows from (the
  // kept prepared one, or plain), or nullptr with the error set.
  QSqlQuery *Run(const QString &sql, const QVariantList &params, std::unique_ptr<QSqlQuery> &plain);

  QString mConnectionName;
  bool mInTransaction = false;
  DatabaseSettings mSettings;

private:
  bool mError = false;
  QString mErrorCode;
  QString mErrorMessage;
  // By text.
  std::map<QString, std::unique_ptr<QSqlQuery>> mPrepared;
};

class SQLiteDatabase : public QelDatabase {
public:
  SQLiteDatabase();
  explicit SQLiteDatabase(const DatabaseSettings &settings);
  bool IsRemote() const override { return false; }

  QString DatabaseFile() const { return mSettings.file; }
  void SetDatabaseFile(const QString &path) { mSettings.file = path; }
  bool Exists() const;
  // Creates the file and leaves it open.
  bool CreateDatabaseFile();
  bool Connect() override;

  QString NoCaseEquals(const QString &column) const override;
  QString NoCaseIndexExpression(const QString &column) const override;

private:
  bool OpenFile();
};

// This client's session on the networked server, which answers the server's
// three commands of its own ("SHOW CONNECTIONS", "SHOW TABLES FOR DATABASE x",
// "CLOSE CONNECTION id") on top of ordinary SQL.
class RemoteDatabase : public QelDatabase {
public:
  RemoteDatabase();
  explicit RemoteDatabase(const DatabaseSettings &settings);
  bool IsRemote() const override { return true; }
  // False when the server driver is not installed.
  bool Usable() const;

  bool Connect() override;
  std::unique_ptr<RecordSet> SQLSelect(const QString &sql, const QVariantList &params = {}) override;
  bool SQLExecute(const QString &sql, const QVariantList &params = {}) override;

  QString NoCaseEquals(const QString &column) const override;
  QString NoCaseIndexExpression(const QString &column) const override;

  // This session's id on the server, known once connected.
  QString SessionID() const { return mSessionID; }

protected:
  QString Scrub(const QString &message) const override;

private:
  bool CloseConnection(const QString &id);
  QString mSessionID;
};
