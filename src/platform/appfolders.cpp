#include "appfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString gAppOverride;
QString gPrefsOverride;

// Copies the shipped folders from beside the executable into a per-user
// folder, leaving anything already there alone.
void SeedFrom(const QString &from, const QString &to) {
  QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(f);
    if (QFileInfo::exists(target))
      continue;
    QDir().mkpath(QFileInfo(target).path());
    QFile::copy(f, target);
  }
}
} // namespace

namespace AppFolders {

QString ApplicationFolder() {
  if (!gAppOverride.isEmpty())
    return gAppOverride;
  static QString cached;
  if (!cached.isEmpty())
    return cached;
  const QString exeDir = QCoreApplication::applicationDirPath();
  QFileInfo info(exeDir);
  if (!exeDir.isEmpty() && info.isDir() && info.isWritable()) {
    cached = exeDir;
  } else {
    cached = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(cached);
    if (!exeDir.isEmpty())
      SeedFrom(exeDir, cached);
  }
  return cached;
}

QString PreferencesFolder() {
  if (!gPrefsOverride.isEmpty())
    return gPrefsOverride;
  const QString path = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  QDir().mkpath(path);
  return path;
}

QString DataFolder(const QString &name) { return ApplicationFolder() + QLatin1Char('/') + name; }

void SetApplicationFolderOverride(const QString &path) { gAppOverride = path; }
void SetPreferencesFolderOverride(const QString &path) { gPrefsOverride = path; }

bool IsPlainFileName(const QString &name) {
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
    return false;
  if (name.startsWith(QLatin1Char('.')))
    return false;
  for (QChar c : name) {
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
      return false;
  }
  return true;
}

QString SanitizeFileName(const QString &name) {
  QString out;
  out.reserve(name.size());
  for (QChar c : name) {
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20 ||
        c.unicode() == 0x7f)
      out += QLatin1Char('_');
    else
      out += c;
  }
  int i = 0;
  while (i < out.size() && out.at(i) == QLatin1Char('.'))
    out[i++] = QLatin1Char('_');
  if (out.isEmpty())
    out = QStringLiteral("_");
  return out;
}

} // namespace AppFolders
