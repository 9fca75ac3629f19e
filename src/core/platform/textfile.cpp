#include "textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QStringList SplitLines(const QString &text) {
  QStringList lines;
  qsizetype start = 0;
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar c = text.at(i);
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      lines.append(text.mid(start, i - start));
      if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
        ++i;
      start = i + 1;
    }
    ++i;
  }
  if (start < n)
    lines.append(text.mid(start));
  return lines;
}

bool ReadFileBytes(const QString &path, QByteArray *bytes, QString *error) {
  if (QFileInfo(path).isDir()) {
    if (error)
      *error = QStringLiteral("%1 is a folder, not a file").arg(path);
    return false;
  }
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error)
      *error = f.errorString();
    return false;
  }
  *bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    if (error)
      *error = f.errorString();
    return false;
  }
  return true;
}

bool ReadTextFile(const QString &path, QString *text, QString *error) {
  QByteArray bytes;
  if (!ReadFileBytes(path, &bytes, error))
    return false;
  QString s = QString::fromUtf8(bytes);
  // Editors on some systems start UTF-8 files with a byte-order mark; it is
  // not part of the first line.
  if (s.startsWith(QChar(0xFEFF)))
    s.remove(0, 1);
  if (text)
    *text = s;
  return true;
}

bool WriteTextFileCR(const QString &path, const QStringList &lines, QString *error) {
  QString joined;
  for (const QString &line : lines) {
    joined += line;
    joined += QLatin1Char('\r');
  }
  return WriteFileAtomically(path, joined.toUtf8(), error);
}

bool WriteFileAtomically(const QString &path, const QByteArray &bytes, QString *error) {
  if (QFileInfo(path).isDir()) {
    if (error)
      *error = QStringLiteral("%1 is a folder, not a file").arg(path);
    return false;
  }
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) {
    if (error)
      *error = f.errorString();
    return false;
  }
  if (f.write(bytes) != bytes.size()) {
    if (error)
      *error = f.errorString();
    f.cancelWriting();
    return false;
  }
  if (!f.commit()) {
    if (error)
      *error = f.errorString();
    return false;
  }
  return true;
}
