#include "plan/restore.h"

#include "plan/planfile.h"
#include "platform/appfolders.h"
#include "platform/textfile.h"
#include "platform/uiseam.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const char *const kRestoreName = "QelRestore";

bool &Writable() {
  static bool writable = true;
  return writable;
}

// The message names the preferences folder by its name, not the restore file.
void ReportIO(const QString &folder, const char *where) {
  MsgBox(QDir(folder).dirName() + QStringLiteral(" an IO exception occurred in ") + QLatin1String(where));
}
} // namespace

void SetRestoreFileWritable(bool writable) { Writable() = writable; }
bool RestoreFileWritable() { return Writable(); }

QString RestoreFilePath() {
  const QString folder = AppFolders::PreferencesFolder();
  if (folder.isEmpty())
    return {};
  return QDir(folder).filePath(QLatin1String(kRestoreName));
}

bool LoadRestore(PlanFileParts &parts) {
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
  if (!QFileInfo::exists(path) || !Writable())
    return false;
  // QSaveFile replaces the old file only once the new one is whole, so a
  // failed write at close still leaves the last good plan to restore.
  if (!WritePlanFile(path, parts)) {
    ReportIO(folder, "SaveRestore");
    return false;
  }
  return true;
}
