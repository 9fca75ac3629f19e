#include "plan/restore.h"

#include "plan/planfile.h"
#include "platform/appfolders.h"
#include "platform/textfile.h"
#include "platform/uiseam.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <thread>

namespace {
const char *const kRestoreName = "QelRestore";

bool &Writable() {
  static bool writable = true;
  return writable;
}

// A restore file found missing while its creation was deferred: its first
// content, made then, and the thread that writes it.
struct DeferredCreation {
  bool deferring = false;
  bool pending = false;
  QByteArray image;
  std::thread writer;
};
DeferredCreation &Deferred() {
  static DeferredCreation deferred;
  return deferred;
}

// Whatever reads or writes the restore file comes after the first content.
void JoinWriter() {
  if (Deferred().writer.joinable())
    Deferred().writer.join();
}

// The message names the preferences folder by its name, not the restore file.
void ReportIO(const QString &folder, const char *where) {
  MsgBox(QDir(folder).dirName() + QStringLiteral(" an IO exception occurred in ") + QLatin1String(where));
}
} // namespace

void SetRestoreFileWritable(bool writable) { Writable() = writable; }
bool RestoreFileWritable() { return Writable(); }

void DeferRestoreFileCreation(bool defer) {
  JoinWriter();
  Deferred().deferring = defer;
  if (!defer) {
    Deferred().pending = false;
    Deferred().image.clear();
  }
}

bool CreateDeferredRestoreFile() {
  const bool pending = Deferred().pending;
  const QByteArray image = Deferred().image;
  DeferRestoreFileCreation(false);
  if (!pending || !Writable())
    return true;
  const QString folder = AppFolders::PreferencesFolder();
  if (folder.isEmpty())
    return false;
  const QString path = QDir(folder).filePath(QLatin1String(kRestoreName));
  if (QFileInfo::exists(path))
    return true;
  QDir().mkpath(folder);
  // The disk's confirmation of the write is waited for on a thread of its
  // own; a failure is told on the thread of the message boxes.
  Deferred().writer = std::thread([path, folder, image] {
    if (!WriteFileAtomically(path, image))
      if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [folder] { ReportIO(folder, "LoadRestore"); }, Qt::QueuedConnection);
  });
  return true;
}

QString RestoreFilePath() {
  const QString folder = AppFolders::PreferencesFolder();
  if (folder.isEmpty())
    return {};
  return QDir(folder).filePath(QLatin1String(kRestoreName));
}

bool LoadRestore(PlanFileParts &parts) {
  JoinWriter();
  const QString folder = AppFolders::PreferencesFolder();
  if (folder.isEmpty())
    return false;
  const QString path = QDir(folder).filePath(QLatin1String(kRestoreName));
  QFileInfo info(path);
  if (info.exists()) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      ReportIO(folder, "LoadRestore");
      return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
      ReportIO(folder, "LoadRestore");
      return false;
    }
    return LoadPlanImage(bytes, parts);
  }
  if (!Writable())
    return false;
  if (Deferred().deferring) {
    Deferred().pending = true;
    Deferred().image = PlanFileImage(parts);
    return true;
  }
  QDir().mkpath(folder);
  if (!WritePlanFile(path, parts)) {
    ReportIO(folder, "LoadRestore");
    return false;
  }
  return true;
}

bool SaveRestore(const PlanFileParts &parts) {
  const QString folder = AppFolders::PreferencesFolder();
  if (folder.isEmpty())
    return false;
  const QString path = QDir(folder).filePath(QLatin1String(kRestoreName));
  JoinWriter();
  if ((!QFileInfo::exists(path) && !Deferred().pending) || !Writable())
    return false;
  // Written now, the deferred first content has nothing left to do.
  DeferRestoreFileCreation(false);
  // QSaveFile replaces the old file only once the new one is whole, so a
  // failed write at close still leaves the last good plan to restore.
  if (!WritePlanFile(path, parts)) {
    ReportIO(folder, "SaveRestore");
    return false;
  }
  return true;
}
