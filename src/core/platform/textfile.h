#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Splits text into lines at CR, LF or CR LF. A final line end does not make
// an extra empty line.
QStringList SplitLines(const QString &text);

// Reads a whole file's bytes. False (with a reason) when it is a folder or
// cannot be opened or read.
bool ReadFileBytes(const QString &path, QByteArray *bytes, QString *error = nullptr);

// Reads a whole file as UTF-8 text. False (with a reason) when it cannot be
// opened or read.
bool ReadTextFile(const QString &path, QString *text, QString *error = nullptr);

// Writes the lines, each ended by CR, as UTF-8 through QSaveFile: either the
// whole new file replaces the old one or the old one stays. False with a
// reason on failure.
bool WriteTextFileCR(const QString &path, const QStringList &lines, QString *error = nullptr);

// Writes bytes through QSaveFile, as above.
bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);
