#include "platform/httpget.h"

#include "platform/httpmodule.h"
#include "platform/netinterfaces.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <algorithm>

namespace {

#ifdef QEL_HTTP_MODULE_TEST_HOOK
QStringList gTestFolders;
#endif

// Where the module may be: beside the program, in the installed program's
// library folder (given from the program's own folder), in the build tree.
// Fixed places only: a folder named by the environment, the preferences or
// the network would let anyone who can write there run code in the program.
QStringList ModuleFolders() {
#ifdef QEL_HTTP_MODULE_TEST_HOOK
  return gTestFolders;
#else
  const QString program = QCoreApplication::applicationDirPath();
  return {program, QDir::cleanPath(QDir(program).filePath(QStringLiteral(QEL_HTTP_MODULE_INSTALLED))),
          QStringLiteral(QEL_HTTP_MODULE_BUILD_DIR)};
#endif
}

// The module's entry point, loaded on first use. A failed look is not
// remembered: each check looks again, so a module installed meanwhile is
// found. Only the user-interface thread fetches.
QelHttpGetEntry HttpModule() {
  static QelHttpGetEntry entry = nullptr;
  if (entry != nullptr)
    return entry;
  for (const QString &folder : ModuleFolders()) {
    if (folder.isEmpty())
      continue;
    const QString file = QDir(folder).absoluteFilePath(QStringLiteral(QEL_HTTP_MODULE_FILE_NAME));
    if (!QFileInfo(file).isFile())
      continue;
    // The library stays loaded for the rest of the run, whether or not it
    // proves to be ours: unloading a library that brought Qt's network
    // library in is not worth the risk.
    QLibrary library(file);
    entry = reinterpret_cast<QelHttpGetEntry>(library.resolve(QEL_HTTP_MODULE_ENTRY));
    if (entry != nullptr)
      return entry;
  }
  return nullptr;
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
