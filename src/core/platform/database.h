#pragma once

#include "platform/qeldate.h"

#include <QByteArray>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>

class QSqlError;

// The rows a select brought back, read once and kept, so that no statement
// stays open on the database while the caller walks them (an open statement
// would block a later commit). Column names match whatever their letter case:
// the server folds unquoted names to lower case.
class RecordSet {
public:
  RecordSet() = default;
  explicit RecordSet(QList<QSqlRecord> rows) : mRows(std::move(rows)) {}

  bool AtEnd() const { return mRow >= mRows.size(); }
  void MoveNext() {
    if (mRow < mRows.size())
      ++mRow;
  }
  int RowCount() const { return int(mRows.size()); }
  bool HasField(const QString &column) const;

  // The current row's value of a column. Missing columns and NULL read as
  // empty, false, the 1904 origin and no bytes.
  QVariant Field(const QString &column) const;
  QString FieldText(const QString &column) const;
  // 1/0, boolean, "t"/"true"/"yes": whatever the database kept.
  bool FieldBoolean(const QString &column) const;
  // "yyyy-MM-dd HH:mm:ss", a bare date, or a driver date value.
  QelDate FieldDate(const QString &column) const;
  QByteArray FieldBytes(const QString &column) const;

  void Close() {
    mRows.clear();
    mRow = 0;
  }

private:
  QList<QSqlRecord> mRows;
  qsizetype mRow = 0;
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

// One database: the local SQLite file or this client's session on the SQL
// server. After every call Error() tells whether it failed, with the
// database's code and message. Values always travel as bound parameters.
class QelDatabase {
public:
  virtual ~QelDatabase();

  virtual bool IsRemote() const = 0;
  virtual bool Connect() = 0;
  virtual void Close();
  bool IsOpen() const;

  // Runs a query; nullptr on error.
  virtual std::unique_ptr<RecordSet> SQLSelect(const QString &sql, const QVariantList &params = {});
  virtual bool SQLExecute(const QString &sql, const QVariantList &params = {});
  bool Commit();
  bool Rollback();
  bool InsertRecord(const QString &table, const DatabaseRecord &record);
  bool InTransaction() const { return mInTransaction; }

  bool Error() const { return mError; }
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

  QString mConnectionName;
  bool mInTransaction = false;

private:
  bool mError = false;
  QString mErrorCode;
  QString mErrorMessage;
};

class SQLiteDatabase : public QelDatabase {
public:
  SQLiteDatabase();
  bool IsRemote() const override { return false; }

  QString DatabaseFile() const { return mFile; }
  void SetDatabaseFile(const QString &path) { mFile = path; }
  bool Exists() const;
  // Creates the file and leaves it open.
  bool CreateDatabaseFile();
  bool Connect() override;

private:
  bool OpenFile();
  QString mFile;
};

// This client's session on the networked server, which answers the server's
// three commands of its own ("SHOW CONNECTIONS", "SHOW TABLES FOR DATABASE x",
// "CLOSE CONNECTION id") on top of ordinary SQL.
class RemoteDatabase : public QelDatabase {
public:
  RemoteDatabase();
  bool IsRemote() const override { return true; }
  // False when the server driver is not installed.
  bool Usable() const;

  QString host;
  QString userName;
  QString password;
  QString databaseName;
  int port = 0;        // 0: the driver's default
  int timeOut = 15;    // seconds

  bool Connect() override;
  std::unique_ptr<RecordSet> SQLSelect(const QString &sql, const QVariantList &params = {}) override;
  bool SQLExecute(const QString &sql, const QVariantList &params = {}) override;

  // This session's id on the server, known once connected.
  QString SessionID() const { return mSessionID; }

protected:
  QString Scrub(const QString &message) const override;

private:
  bool CloseConnection(const QString &id);
  QString mSessionID;
};

// The application's database layer: the connection to the local file or to
// the server, the creation of the four tables, and the four requests every
// other part of the program sends its SQL through. One process-wide instance.
class AppDatabase {
public:
  static AppDatabase &Instance();

  std::shared_ptr<SQLiteDatabase> myLocalDB;
  std::shared_ptr<RemoteDatabase> myRemoteDB;

  void Init();

  void DisplayLocalDatabaseError(const QString &operation, bool rollBack);
  bool CreateLocalDatabaseFile();
  bool ConnectToRemoteDatabase();
  bool ConnectToLocalDatabase();

  // On true, rs holds the rows; on false it is empty. Write values as "?"
  // placeholders and pass them in params.
  bool MySQLSelect(const QString &callerName, const QString &sql, std::unique_ptr<RecordSet> &rs,
                   const QVariantList &params = {});
  bool MySQLExecute(const QString &sql, const QVariantList &params = {});
  bool MySQLCommit();
  bool CreateRemoteDatabaseTable();
  void DisplayRemoteDatabaseError(const QString &operation, bool rollBack);
  bool MyInsertRecord(const QString &table, const DatabaseRecord &record);
  bool CreateRemoteNamesTable(const QString &table);
  bool CreateLocalNamesTable(const QString &table);
  static QString CreateSQLPatientsTableMessage(const QString &table);
  static QString CreateSQLNamesTableMessage(const QString &table);
  void HandleRemoteDatabaseError(const QString &operation);

  // At quit: closes the local file and tells the server to close this
  // client's connection.
  void CloseConnections();

  // The line the launch window shows during start-up; the launch window
  // installs this, and it repaints there at once. Default: nothing.
  std::function<void(const QString &)> launchMessage;
  // The IP address of each network interface of this machine, in the
  // system's order; tests replace it.
  std::function<QStringList()> networkAddresses;
  static QStringList SystemNetworkAddresses();

  // The four tables of the program.
  static const QStringList &TableNames();
  // The table's name as the program spells it; empty when it is none of the
  // four, so that no other name ever reaches a statement.
  static QString CanonicalTableName(const QString &table);
  // "0.5", "", "abc" -> 1; "20" -> 20.
  static int TimeOutSeconds(const QString &text);

private:
  AppDatabase();
  QelDatabase *Chosen(const QString &operation, bool *refused);
  void ShowLaunch(const QString &message);
  bool Failed(QelDatabase *db, const QString &operation);
};

inline AppDatabase &AppDB() { return AppDatabase::Instance(); }
