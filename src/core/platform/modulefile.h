#pragma once

#include <QFunctionPointer>
#include <QString>
#include <QStringList>

// The parts of the program that bring heavy libraries along (Qt's network
// library, libcurl) are modules loaded on first use, so that a start loads
// none of them. Each is looked for in fixed places only: a folder named by
// the environment, the preferences or the network would let anyone who can
// write there run code in the program.

// The program's folder, the installed program's library folder (relative to
// the program's folder) and the build tree's folder of the module.
QStringList ProgramModuleFolders(const QString &installedRelative, const QString &buildFolder);

// The entry point of the first file named fileName in folders that exports
// it; null when none does. A library once loaded stays loaded for the rest
// of the run, whether or not it proves to be ours: unloading one that
// brought other libraries in is not worth the risk.
QFunctionPointer ResolveModuleEntry(const QStringList &folders, const QString &fileName, const char *entry);
