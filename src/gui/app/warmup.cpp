#include "app/warmup.h"

#include <QLibrary>
#include <QLibraryInfo>
#include <QString>

#ifdef QEL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace {

// The font configuration first (the launch window's first line of text waits
// for it), then the database driver. The driver is loaded and kept: the
// plug-in loader that asks for it later finds it in the process; one that is
// missing only costs the attempt.
void WarmUp(const QString &sqlDriver) {
#ifdef QEL_HAVE_FONTCONFIG
  FcInit();
#endif
  QLibrary library(sqlDriver);
  library.setLoadHints(QLibrary::PreventUnloadHint);
  library.load();
}

} // namespace

// Where the plug-ins are is asked here, on the main thread: Qt reads its own
// configuration the first time, which is not for two threads at once.
StartUpWarmUp::StartUpWarmUp() {
  QString sqlDriver = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/sqldrivers/qsqlite");
  mThread = std::thread(WarmUp, std::move(sqlDriver));
}

StartUpWarmUp::~StartUpWarmUp() {
  if (mThread.joinable())
    mThread.join();
}
