#pragma once

#include "testsupport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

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
// The database the program's layer is connected to: the local file or the
// server, as the preferences say.
QelDatabase *StoreDb();
// Connects the program's database layer to a fresh SQLite file ("sqlite") or
// to an emptied schema of the server's database ("postgres").
bool ConnectStore(const QString &backend, const std::optional<TestServerConfig> &server);
