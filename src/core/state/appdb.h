#pragma once

#include "platform/database.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

// Told whenever the connection as the program sees it changes (the
// location in use, its connected flag, this client's session on the server),
// whoever changed it: a reconnection from the preferences, a request that
// found the connection lost, a server error that closed it.
class DatabaseConnectionEvents : public QObject {
  Q_OBJECT
signals:
  void changed();
};

// The connection to the patient database as the program's own thread knows
// it: which database requests go to (the local file, or the server with its
// settings), whether it answered, and this client's session on the server.
// It holds no connection: every request runs on the patient database's
// worker (PatientQueries), on a connection of the worker's own, through one
// function per operation that takes the connection it runs on. One
// process-wide instance; it reads the preferences, and hands the functions
// below plain settings.
class AppDatabase {
public:
  static AppDatabase &Instance();

  // Forgets the database chosen: requests find none until the next
  // connection, and the workers' connections are opened anew.
  void Init();

  // The connection's notices; ConnectionMayHaveChanged tells them when the
  // state differs from what they last heard.
  static DatabaseConnectionEvents &Events();
  void ConnectionMayHaveChanged();

  // Counts the changes of the database chosen, so that a worker with a
  // connection of its own knows when to open its own anew.
  quint64 ConnectionGeneration() const { return mGeneration; }
  // What a worker opens to reach the database that requests go to now: the
  // local file, or the server's settings with the password the program
  // holds. False when there is none.
  bool WorkerTarget(bool *remote, DatabaseSettings *settings) const;
  // The local file requests go to, or stand in for a server that could not
  // be had; empty when none is chosen.
  QString LocalFile() const { return mLocalFile; }
  // The server connection the preferences name (their defaults where they
  // could not be read).
  DatabaseSettings ServerSettings() const;

  // How a connection ended.
  enum class Reconnected {
    Chosen,    // the database the preferences name is open
    LocalFile, // that failed; the local file is open instead (told)
    Nothing,   // nothing could be opened (told)
  };

  // ---- Connecting, on the patient database's worker ----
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
  // Forgets the connection state and the session of the program, and names
  // the database the worker is to connect to next: requests made from now
  // on wait for that connection.
  ConnectPlan BeginConnect(bool startUp);
  // Takes the worker's answer: the program's connection state, the messages
  // it has to tell. Stale answers (a newer connection begun since) change
  // nothing.
  Reconnected FinishConnect(const ConnectPlan &plan, const ConnectOutcome &outcome);
  // On the caller's connection: the server's session row and missing tables;
  // the local file opened, or made with its tables.
  static bool SetUpServer(RemoteDatabase &db, const ConnectPlan &plan, ConnectOutcome *out);
  static bool SetUpLocalFile(SQLiteDatabase &db, ConnectOutcome *out);
  // The program's session on the server changed on the worker (a lost
  // session made again, or none could be): the state the windows show.
  void TakeSession(quint64 generation, bool connected, const QString &id, const QString &address,
                   const QString &username);
  // A worker opened the local file of this generation, or could not (held
  // locked by another program, gone): the state the windows show follows.
  void TakeLocalFile(quint64 generation, bool open);

  // ---- The tables ----
  static QString CreateSQLPatientsTableMessage(const QString &table);
  static QString CreateSQLNamesTableMessage(const QString &table);
  // The indexes the patient lists and the row writer search by: the names of
  // patient, doctor, resident and planner, each included course's date, and
  // the row key with its letter case ignored. "IF NOT EXISTS": also run on
  // older files.
  static QStringList CreateSQLPatientsIndexMessages(const QelDatabase &db);
  // Makes whichever of those indexes are missing on db, one statement each;
  // false when one could not be made (the table missing, no right to change
  // it). Nothing is shown: the indexes only make the lists faster.
  // beforeMaking is called once before the first one is made (at a clinic's
  // size that takes seconds), and not at all when none is missing; made
  // after each one; stop, asked before each one, ends the making there (the
  // program quitting: the next connection makes the rest).
  static bool CreatePatientsIndexes(QelDatabase &db, const std::function<void()> &beforeMaking = {},
                                    const std::function<void()> &made = {}, const std::function<bool()> &stop = {});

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
  // longer than kMaxNameLength or one holding a control character: the row
  // that would carry it is not sent, since a server refuses a name beyond
  // what its index holds.
  static bool RefusedName(const QString &operation, const QString &column, const QString &value);

  // The four tables of the program.
  static const QStringList &TableNames();
  // The table's name as the program spells it; empty when it is none of the
  // four, so that no other name ever reaches a statement.
  static QString CanonicalTableName(const QString &table);
  // "0.5", "", "abc" -> 1; "20" -> 20.
  static int TimeOutSeconds(const QString &text);

private:
  AppDatabase();
  void ShowLaunch(const QString &message);
  // The local file gPrefs names, or the default one in the application's
  // folder; empty when there is no such folder.
  static QString LocalDatabaseFile();

  QString mToldState;
  quint64 mGeneration = 0;
  // The database requests go to: the local file, the server's settings.
  QString mLocalFile;
  std::optional<DatabaseSettings> mServer;
};

inline AppDatabase &AppDB() { return AppDatabase::Instance(); }

// A failed statement as the user is told of it: "Local database error from "
// (or "Remote ...") with the operation, the database's code and message.
QString DatabaseErrorText(const QelDatabase &db, const QString &operation);
