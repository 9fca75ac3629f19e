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

// Copies one file unless the target already exists, so a user's edited data
// is never overwritten by the shipped copy.
void SeedFile(const QString &from, const QString &to) {
  if (QFileInfo::exists(to))
    return;
  QDir().mkpath(QFileInfo(to).path());
  QFile::copy(from, to);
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
  // A build tree or portable copy carries its data beside the program; an
  // installed program finds it in the shared data folder next to bin.
  const bool beside = !exeDir.isEmpty() && QFileInfo(exeDir + QStringLiteral("/QelData")).isDir();
  const QString installed = QDir(exeDir).absoluteFilePath(QStringLiteral("../share/qel"));
  const bool isInstalled = !exeDir.isEmpty() && !beside && QFileInfo(installed + QStringLiteral("/QelData")).isDir();
  if (!exeDir.isEmpty() && info.isDir() && info.isWritable() && !isInstalled) {
    cached = exeDir;
  } else {
    cached = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(cached);
    if (!exeDir.isEmpty())
      SeedShippedData(isInstalled ? installed : exeDir, cached);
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

QString ExistingPreferencesFolder() {
  const QString folder = PreferencesFolder();
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    return QString();
  return folder;
}

QString DataFolder(const QString &name) { return ApplicationFolder() + QLatin1Char('/') + name; }

void SeedShippedData(const QString &from, const QString &to) {
  static const char *const kShipped[] = {"QelData",  "QelHolidays",  "QelPatients",
                                         "QelStaff", "QelUserGuide", "ReadMe.txt"};
  QDir().mkpath(to);
  for (const char *entry : kShipped) {
    const QString source = from + QLatin1Char('/') + QLatin1String(entry);
    const QString target = to + QLatin1Char('/') + QLatin1String(entry);
    const QFileInfo info(source);
    if (info.isFile()) {
      SeedFile(source, target);
    } else if (info.isDir()) {
      QDir().mkpath(target);
      QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
      while (it.hasNext()) {
        const QString f = it.next();
        SeedFile(f, target + QLatin1Char('/') + QDir(source).relativeFilePath(f));
      }
    }
  }
}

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
