#include "platform/httpget.h"

#include "platform/httpmodule.h"
#include "platform/modulefile.h"
#include "platform/netinterfaces.h"

#include <algorithm>

namespace {

#ifdef QEL_HTTP_MODULE_TEST_HOOK
QStringList gTestFolders;
#endif

// Where the module may be: beside the program, in the installed program's
// library folder, in the build tree.
QStringList ModuleFolders() {
#ifdef QEL_HTTP_MODULE_TEST_HOOK
  return gTestFolders;
#else
  return ProgramModuleFolders(QStringLiteral(QEL_HTTP_MODULE_INSTALLED), QStringLiteral(QEL_HTTP_MODULE_BUILD_DIR));
#endif
}

// The module's entry point, loaded on first use. A failed look is not
// remembered: each check looks again, so a module installed meanwhile is
// found. Only the user-interface thread fetches.
QelHttpGetEntry HttpModule() {
  static QelHttpGetEntry entry = nullptr;
  if (entry == nullptr)
    entry = reinterpret_cast<QelHttpGetEntry>(
        ResolveModuleEntry(ModuleFolders(), QStringLiteral(QEL_HTTP_MODULE_FILE_NAME), QEL_HTTP_MODULE_ENTRY));
  return entry;
}

} // namespace

#ifdef QEL_HTTP_MODULE_TEST_HOOK
void SetHttpModuleFolders(const QStringList &folders) { gTestFolders = folders; }
#endif

HttpResult HttpGet(const QUrl &url, std::chrono::milliseconds timeout, qint64 maxBytes) {
  HttpResult result;
  if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
    result.error = QStringLiteral("not an http address");
    return result;
  }
  const int ms = static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 1, 24 * 3600 * 1000));
  maxBytes = std::clamp<qint64>(maxBytes, 0, qint64(1) << 40);
  const QelHttpGetEntry get = HttpModule();
  if (get == nullptr) {
    result.error = QStringLiteral("network support not installed");
    return result;
  }
  get(&url, ms, maxBytes, &result);
  return result;
}

bool NetworkInterfaceUp() {
  const std::vector<NetInterface> interfaces = NetworkInterfaces();
  return std::any_of(interfaces.begin(), interfaces.end(),
                     [](const NetInterface &i) { return i.up && i.running && !i.loopback && !i.addresses.empty(); });
}
