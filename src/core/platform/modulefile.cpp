#include "platform/modulefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

QStringList ProgramModuleFolders(const QString &installedRelative, const QString &buildFolder) {
  const QString program = QCoreApplication::applicationDirPath();
  return {program, QDir::cleanPath(QDir(program).filePath(installedRelative)), buildFolder};
}

QFunctionPointer ResolveModuleEntry(const QStringList &folders, const QString &fileName, const char *entry) {
  for (const QString &folder : folders) {
    if (folder.isEmpty())
      continue;
    const QString file = QDir(folder).absoluteFilePath(fileName);
    if (!QFileInfo(file).isFile())
      continue;
    QLibrary library(file);
    if (const QFunctionPointer found = library.resolve(entry))
      return found;
  }
  return nullptr;
}
