#pragma once

#include "platform/database.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

// Told whenever the connection as the program sees it changes (the
// location in use, its connected flag, this client's session on the server),
// whoever changed it: a reconnection from the preferences, a request that
// found the connection lost, a server error that closed it.
class DatabaseConnectionEvents : public QObject {
  Q_OBJECT
signals:
  void changed();
};

// The application's database layer: the connection to the local file or to
// the server, the creation of the four tables, and the four requests every
// other part of the program sends its SQL through. One process-wide instance.
// It reads the preferences and keeps the connection state of the program; the
// backends below it are handed plain settings.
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

  // Why the last request that gave false failed, in words that finish the
  // sentence "... was not saved: " (the database's own message when it
  // reported an error); empty after a request that went through.
  QString LastFailure() const { return mLastFailure; }

  // The connection's notices; ConnectionMayHaveChanged tells them when the
  // state differs from what they last heard.
  static DatabaseConnectionEvents &Events();
  void ConnectionMayHaveChanged();

  // The indexes the patient lists and the row writer search by: the names of
  // patient, doctor, resident and planner, each included course's date, and
  // the row key with its letter case ignored. "IF NOT EXISTS": also run on
  // older files.
  static QStringList CreateSQLPatientsIndexMessages(const QelDatabase &db);
  // Makes whichever of those indexes are missing on the database; false when
  // one could not be made (the table missing, no right to change it).
  // Nothing is shown: the indexes only make the lists faster. beforeMaking
  // is called once before the first one is made (at a clinic's size that
  // takes seconds), and not at all when none is missing.
  static bool CreatePatientsIndexes(QelDatabase &db, const std::function<void()> &beforeMaking = {});

  // The condition, with one "?" for the key, that finds a Patients row by
  // its key ignoring letter case, written for the database that requests go
  // to now, so that the key index serves it.
  QString PatientKeyCondition() const;

  // Counts the changes of the connections (opened, dropped, replaced), so
  // that a worker thread with a connection of its own knows when to open
  // its own anew.
  quint64 ConnectionGeneration() const { return mGeneration; }
  // What a worker thread opens to reach the database that requests go to
  // now: the local file, or the server's settings with the password the
  // program holds. False when there is none.
  bool WorkerTarget(bool *remote, DatabaseSettings *settings) const;

  // At quit: closes the local file and tells the server to close this
  // client's connection.
  void CloseConnections();

  // How a reconnection ended.
  enum class Reconnected {
    Chosen,    // the database the preferences name is open
    LocalFile, // that failed; the local file is open instead (told)
    Nothing,   // nothing could be opened (told)
  };
  // Closes both connections, the server's whatever it answers, and opens the
  // one gPrefs.databaseLocation names. A server that cannot be had leaves
  // the program on the local file the preferences name (databaseLocation
  // then says so; databaseFile never changes); a local file that cannot be
  // opened leaves nothing connected. Never leaves a second connection.
  Reconnected Reconnect();

  // ---- Connecting on the patient database's worker ----
  // What a connection is made with, gathered from the preferences on the
  // program's thread; the worker connects with it on a connection of its
  // own, and the program's state changes only when its answer is back
  // (FinishConnect).
  struct ConnectPlan {
    int location = 0;          // as gPrefs.databaseLocation
    bool startUp = false;      // a failed server leaves the preference as it is
    bool serverUsable = false; // false: no network interface
    DatabaseSettings server;
    QString ipAddress;      // of the first network interface
    QString localFile;      // empty: there is no folder for it
    quint64 generation = 0; // the connection generation it opens
  };
  struct ConnectOutcome {
    bool server = false; // connected to the server
    bool local = false;  // the local file is open
    QString sessionID, sessionAddress, sessionUsername;
    bool sessionFound = false;
    QStringList messages; // message boxes, in their order
    QStringList launch;   // lines for the launch window
  };
  // Drops both connections of this thread and the session of the program,
  // and names the database the worker is to connect to next: requests made
  // from now on wait for that connection.
  ConnectPlan BeginConnect(bool startUp);
  // Takes the worker's answer: the program's connection state, the messages
  // it has to tell. Stale answers (a newer connection begun since) change
  // nothing.
  Reconnected FinishConnect(const ConnectPlan &plan, const ConnectOutcome &outcome);
  // On the caller's own thread and connection: the server's session row and
  // missing tables; the local file opened, or made with its tables.
  static bool SetUpServer(RemoteDatabase &db, const ConnectPlan &plan, ConnectOutcome *out);
  static bool SetUpLocalFile(SQLiteDatabase &db, ConnectOutcome *out);
  // The program's session on the server changed on the worker (a lost
  // session made again, or none could be): the state the windows show.
  void TakeSession(quint64 generation, bool connected, const QString &id, const QString &address,
                   const QString &username);

  // The line the launch window shows during start-up; the launch window
  // installs this, and it repaints there at once. Default: nothing.
  std::function<void(const QString &)> launchMessage;
  // The IP address of each network interface of this machine, in the
  // system's order; tests replace it.
  std::function<QStringList()> networkAddresses;
  static QStringList SystemNetworkAddresses();
  // How long one second of the server time-out lasts; tests shorten it.
  std::chrono::milliseconds timeOutSecond = std::chrono::seconds(1);

  // True, after a message naming operation and column, when value is a name
  // longer than kMaxNameLength: the row that would carry it is not sent,
  // since a server refuses a name beyond what its index holds.
  static bool RefusedName(const QString &operation, const QString &column, const QString &value);

  // The four tables of the program.
  static const QStringList &TableNames();
  // The table's name as the program spells it; empty when it is none of the
  // four, so that no other name ever reaches a statement.
  static QString CanonicalTableName(const QString &table);
  // "0.5", "", "abc" -> 1; "20" -> 20.
  static int TimeOutSeconds(const QString &text);

private:
  // The server connection the preferences name (their defaults where they
  // could not be read).
  DatabaseSettings ServerSettings() const;
  AppDatabase();
  // The database the request goes to. One that the program set up and that
  // is not connected (lost, closed after an error, never reached) is
  // connected again once, with the settings in force, unless the request is
  // a commit (whose transaction went with the connection) or a connection
  // failed already since the event loop last ran.
  QelDatabase *Chosen(const QString &operation, bool *refused, bool mayReconnect = true);
  void ReconnectChosen();
  Reconnected ReconnectNow();
  // After a statement on the server failed while no transaction was open:
  // true when the session was found lost and a new one is open, so that
  // the statement can be sent once more; the new database in *db.
  bool RevivedAfterLoss(QelDatabase **db);
  void ShowLaunch(const QString &message);
  bool Failed(QelDatabase *db, const QString &operation);
  // The local file gPrefs names, or the default one in the application's
  // folder; empty when there is no such folder.
  static QString LocalDatabaseFile();

  QString mLastFailure;
  bool mReconnectHeld = false;
  QString mToldState;
  quint64 mGeneration = 0;
};

inline AppDatabase &AppDB() { return AppDatabase::Instance(); }
