#include "app/warmup.h"

#include "widgets/pictures.h"
#include "windows/launch/launchwndw.h"

#include <QBuffer>
#include <QDate>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QLibrary>
#include <QLibraryInfo>
#include <QSqlDatabase>
#include <QString>
#include <QThread>

#include <chrono>
#include <future>
#include <mutex>

#include <pthread.h>
#include <sched.h>

#ifdef QEL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace {

constexpr auto kFontWaitLimit = std::chrono::seconds(3);

std::mutex &FontsMutex() {
  static std::mutex m;
  return m;
}

// Set while a warm-up runs; ready once it has read the font configuration.
std::shared_future<void> &FontsRead() {
  static std::shared_future<void> read;
  return read;
}

// The font configuration (the launch window's first line of text waits for
// it).
void ReadFontConfiguration(std::promise<void> fontsRead) {
#ifdef QEL_HAVE_FONTCONFIG
  FcInit();
#endif
  fontsRead.set_value();
}

// A library loaded and kept: the plug-in loader that asks for it later finds
// it in the process; one that is missing only costs the attempt.
void LoadKept(const QString &path) {
  QLibrary library(path);
  library.setLoadHints(QLibrary::PreventUnloadHint);
  library.load();
}

// The launch window's backdrop and the local time zone (the plan and the
// holidays take dates from today) before the main thread asks for them, then
// the database driver: the local database file opens before the font
// configuration has been read, and would load the driver itself were it not
// in the process by then.
void PrepareFirstSteps(const QString &sqlDriver) {
  (void)QelPicture(QLatin1String(LaunchWndw::kBackdrop));
  (void)QDate::currentDate();
  LoadKept(sqlDriver);
}

// Every image plug-in is asked whether it reads bytes that no format starts
// with, which loads them all, as the first icon the main thread makes from a
// file would (the menu bar's extension arrow) before its first paint.
void WarmUpApplication() {
  WaitForFontConfiguration();
  (void)QFontDatabase::families();
  (void)QFontMetrics(QGuiApplication::font()).horizontalAdvance(QStringLiteral("Qel 0.5"));
  QByteArray nothing(16, '\0');
  QBuffer buffer(&nothing);
  buffer.open(QIODevice::ReadOnly);
  (void)QImageReader(&buffer).format();
  (void)QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"));
}

} // namespace

// Where the plug-ins are is asked here, on the main thread: Qt reads its own
// configuration the first time, which is not for two threads at once.
//
// Qt takes the first thread that asks for its thread data as the
// application's main thread. The warm-up's QLibrary asks for it, and with the
// font configuration cached it used to ask before the main thread had made
// any Qt object: Qt then took the warm-up for the main thread, warned that
// the application "was not created in the main() thread", and the program
// hung when it quit. The main thread asks first, before the warm-up starts.
StartUpWarmUp::StartUpWarmUp() {
  QThread::currentThread();
  // Qt's own configuration is read here, on the main thread (see above).
  (void)QLibraryInfo::path(QLibraryInfo::PluginsPath);
  std::promise<void> fontsRead;
  {
    const std::lock_guard lock(FontsMutex());
    FontsRead() = fontsRead.get_future().share();
  }
  mThread = std::thread(ReadFontConfiguration, std::move(fontsRead));
  RunBeside(mThread);
}

StartUpWarmUp::~StartUpWarmUp() {
  if (mThread.joinable())
    mThread.join();
  const std::lock_guard lock(FontsMutex());
  FontsRead() = {};
}

ApplicationWarmUp::ApplicationWarmUp() {
  QString sqlDriver = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/sqldrivers/qsqlite");
  mThread = std::thread(WarmUpApplication);
  RunBeside(mThread);
  mDriverThread = std::thread(PrepareFirstSteps, std::move(sqlDriver));
  RunBeside(mDriverThread);
}

ApplicationWarmUp::~ApplicationWarmUp() {
  if (mThread.joinable())
    mThread.join();
  if (mDriverThread.joinable())
    mDriverThread.join();
}

PrinterSupportWarmUp::PrinterSupportWarmUp() {
  // Where the plug-ins are is asked here, on the main thread (see above).
  QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/printsupport/cupsprintersupport");
  mThread = std::thread([this, plugin = std::move(plugin)] {
    LoadKept(plugin);
    mDone = true;
  });
  RunBeside(mThread);
}

PrinterSupportWarmUp::~PrinterSupportWarmUp() {
  if (mThread.joinable())
    mThread.join();
}

// A new thread may start on the CPU of the thread that made it and take it
// over for a whole time slice, stalling the start-up it was meant to speed
// up; kept off that CPU it runs beside it. Where there is only one CPU, or
// the mask cannot be had, the thread stays where the system put it.
void RunBeside(std::thread &thread) {
  const int here = sched_getcpu();
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (here < 0 || pthread_getaffinity_np(pthread_self(), sizeof cpus, &cpus) != 0 || CPU_COUNT(&cpus) < 2 ||
      !CPU_ISSET(here, &cpus))
    return;
  CPU_CLR(here, &cpus);
  pthread_setaffinity_np(thread.native_handle(), sizeof cpus, &cpus);
}

void WaitForFontConfiguration() {
  std::shared_future<void> read;
  {
    const std::lock_guard lock(FontsMutex());
    read = FontsRead();
  }
  if (read.valid())
    read.wait_for(kFontWaitLimit);
}
