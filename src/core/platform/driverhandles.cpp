#include "platform/driverhandles.h"

#include <QSqlDriver>
#include <QVariant>

#if QEL_SQLITE_HANDLE || QEL_SERVER_ROW_HANDLE
#include <dlfcn.h>
#endif

namespace {

#if QEL_SQLITE_HANDLE || QEL_SERVER_ROW_HANDLE
// The driver's plugin, found by its meta-object (which the plugin defines),
// kept loaded for as long as the program runs: its calls are kept.
void *DriverLibrary(const QSqlDriver *driver) {
  Dl_info info{};
  if (driver == nullptr || dladdr(static_cast<const void *>(driver->metaObject()), &info) == 0 ||
      info.dli_fname == nullptr)
    return nullptr;
  return dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
}

// Looks each call up in the plugin and the libraries it loaded (the search a
// plugin's own calls go through); false when one is missing.
template <typename T>
bool Find(void *library, const char *name, T *call) {
  *call = reinterpret_cast<T>(dlsym(library, name));
  return *call != nullptr;
}
#endif

} // namespace

#if QEL_SQLITE_HANDLE
const SQLiteCalls *SQLiteCallsOf(const QSqlDriver *driver) {
  if (driver == nullptr || qstrcmp(driver->handle().typeName(), "sqlite3*") != 0)
    return nullptr;
  // One SQLite driver per program: looked up once, by whichever thread asks
  // first.
  static const SQLiteCalls *calls = [driver]() -> const SQLiteCalls * {
    static SQLiteCalls c{};
    void *lib = DriverLibrary(driver);
    if (lib == nullptr)
      return nullptr;
    const bool all =
        Find(lib, "sqlite3_prepare_v2", &c.prepare) && Find(lib, "sqlite3_finalize", &c.finalize) &&
        Find(lib, "sqlite3_reset", &c.reset) && Find(lib, "sqlite3_clear_bindings", &c.clearBindings) &&
        Find(lib, "sqlite3_bind_parameter_count", &c.parameterCount) &&
        Find(lib, "sqlite3_bind_text16", &c.bindText16) && Find(lib, "sqlite3_bind_null", &c.bindNull) &&
        Find(lib, "sqlite3_step", &c.step) && Find(lib, "sqlite3_column_count", &c.columnCount) &&
        Find(lib, "sqlite3_column_name16", &c.columnName16) && Find(lib, "sqlite3_column_type", &c.columnType) &&
        Find(lib, "sqlite3_column_text", &c.columnText) && Find(lib, "sqlite3_column_bytes", &c.columnBytes) &&
        Find(lib, "sqlite3_column_text16", &c.columnText16) && Find(lib, "sqlite3_column_bytes16", &c.columnBytes16) &&
        Find(lib, "sqlite3_column_int64", &c.columnInt64) && Find(lib, "sqlite3_column_double", &c.columnDouble) &&
        Find(lib, "sqlite3_column_blob", &c.columnBlob) && Find(lib, "sqlite3_errmsg16", &c.errorMessage16);
    return all ? &c : nullptr;
  }();
  return calls;
}
#endif

#if QEL_SERVER_ROW_HANDLE
const ServerRowCalls *ServerRowCallsOf(const QSqlDriver *driver) {
  if (driver == nullptr)
    return nullptr;
  // The name Qt gives the type: the client library's struct or its typedef.
  const char *type = driver->handle().typeName();
  if (qstrcmp(type, "pg_conn*") != 0 && qstrcmp(type, "PGconn*") != 0)
    return nullptr;
  static const ServerRowCalls *calls = [driver]() -> const ServerRowCalls * {
    static ServerRowCalls c{};
    void *lib = DriverLibrary(driver);
    if (lib == nullptr)
      return nullptr;
    const bool all = Find(lib, "PQnfields", &c.fieldCount) && Find(lib, "PQntuples", &c.rowCount) &&
                     Find(lib, "PQftype", &c.fieldType) && Find(lib, "PQgetisnull", &c.isNull) &&
                     Find(lib, "PQgetvalue", &c.value) && Find(lib, "PQgetlength", &c.length);
    return all ? &c : nullptr;
  }();
  return calls;
}
#endif
