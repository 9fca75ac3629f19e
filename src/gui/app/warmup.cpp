#include "app/warmup.h"

#include <QLibrary>
#include <QLibraryInfo>
#include <QString>

#ifdef QEL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace {

void WarmUp() {
#ifdef QEL_HAVE_FONTCONFIG
  FcInit();
#endif
  // Loaded and kept: the plug-in loader that asks for them later finds them
  // in the process, and a library that is missing only costs the attempt.
  const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
  for (const char *plugin :
       {"/sqldrivers/qsqlite", "/imageformats/qgif", "/imageformats/qico", "/imageformats/qjpeg"}) {
    QLibrary library(plugins + QLatin1String(plugin));
    library.setLoadHints(QLibrary::PreventUnloadHint);
    library.load();
  }
}

} // namespace

StartUpWarmUp::StartUpWarmUp() : mThread(WarmUp) {}

StartUpWarmUp::~StartUpWarmUp() {
  if (mThread.joinable())
    mThread.join();
}
