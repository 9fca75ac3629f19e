#pragma once

// The calls of the libraries the Qt SQL drivers read with (SQLite's, and the
// PostgreSQL client's), for readers that take values from a driver's own
// handle rather than through a QVariant each. They are looked up in the
// driver's plugin and what it loaded, never linked into the program: the
// handle belongs to that very library (a plugin may carry its own SQLite),
// and the program does not load the server's client library before a
// connection does. Null when the driver is another, or its library cannot
// be found: the reader then goes through Qt.

#if QEL_SQLITE_HANDLE
#include <sqlite3.h>
#endif
#if QEL_SERVER_ROW_HANDLE
#include <libpq-fe.h>
#endif

class QSqlDriver;

#if QEL_SQLITE_HANDLE
struct SQLiteCalls {
  decltype(&sqlite3_prepare_v2) prepare;
  decltype(&sqlite3_finalize) finalize;
  decltype(&sqlite3_reset) reset;
  decltype(&sqlite3_clear_bindings) clearBindings;
  decltype(&sqlite3_bind_parameter_count) parameterCount;
  decltype(&sqlite3_bind_text16) bindText16;
  decltype(&sqlite3_bind_null) bindNull;
  decltype(&sqlite3_step) step;
  decltype(&sqlite3_column_count) columnCount;
  decltype(&sqlite3_column_name16) columnName16;
  decltype(&sqlite3_column_type) columnType;
  decltype(&sqlite3_column_text) columnText;
  decltype(&sqlite3_column_bytes) columnBytes;
  decltype(&sqlite3_column_text16) columnText16;
  decltype(&sqlite3_column_bytes16) columnBytes16;
  decltype(&sqlite3_column_int64) columnInt64;
  decltype(&sqlite3_column_double) columnDouble;
  decltype(&sqlite3_column_blob) columnBlob;
  decltype(&sqlite3_errmsg16) errorMessage16;
};
// For a driver of the local file ("QSQLITE") whose handle is a sqlite3*.
const SQLiteCalls *SQLiteCallsOf(const QSqlDriver *driver);
#endif

#if QEL_SERVER_ROW_HANDLE
struct ServerRowCalls {
  decltype(&PQnfields) fieldCount;
  decltype(&PQntuples) rowCount;
  decltype(&PQftype) fieldType;
  decltype(&PQgetisnull) isNull;
  decltype(&PQgetvalue) value;
  decltype(&PQgetlength) length;
};
// For a driver of the server ("QPSQL") whose results are PGresult*.
const ServerRowCalls *ServerRowCallsOf(const QSqlDriver *driver);
#endif
