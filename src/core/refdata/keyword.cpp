#include "refdata/keyword.h"

#include "platform/appfolders.h"
#include "platform/textfile.h"
#include "platform/textparse.h"
#include "state/globals.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

// A view, not a copy: every lookup scans the whole buffer.
QStringView FirstField(const QString &line) {
  const qsizetype tab = line.indexOf(QLatin1Char('\t'));
  return tab < 0 ? QStringView(line) : QStringView(line).left(tab);
}

} // namespace

QString GetKeyWordValue(const QStringList &lines, const QString &key, int n, int first, int last) {
  const int from = std::max(first, 0);
  const int to = std::min<qsizetype>(last, lines.size() - 1);
  for (int i = from; i <= to; ++i) {
    const QString &line = lines.at(i);
    if (FirstField(line).compare(key, Qt::CaseInsensitive) != 0)
      continue;
    // Only the earliest line with the key counts, even if it lacks field n.
    if (n < 1)
      return QStringLiteral("0");
    const QStringList fields = line.split(QLatin1Char('\t'));
    if (n > fields.size() || fields.at(n - 1).isEmpty())
      return QStringLiteral("0");
    return fields.at(n - 1);
  }
  return QStringLiteral("0");
}

QString GetKeyWordValue(const QStringList &lines, const QString &key, int n) {
  return GetKeyWordValue(lines, key, n, gBufferOffset, gBufferNumLines);
}

double KeyWordDouble(const QStringList &lines, const QString &key, int n, int first, int last) {
  // A number too large for a double (1e999) would carry an infinity into
  // every dose and BED computed from it; it counts as no number at all.
  const double v = PrefixDouble(GetKeyWordValue(lines, key, n, first, last));
  return std::isfinite(v) ? v : 0.0;
}

int KeyWordInt(const QStringList &lines, const QString &key, int n, int first, int last) {
  return PrefixInt(GetKeyWordValue(lines, key, n, first, last));
}

bool KeyWordFlag(const QStringList &lines, const QString &key, int n, int first, int last) {
  return PrefixDouble(GetKeyWordValue(lines, key, n, first, last)) != 0.0;
}

KeywordFileStatus ReadKeywordFile(const QString &path, const QString &kind, QStringList *buffer) {
  const QFileInfo info(path);
  if (!info.exists())
    return KeywordFileStatus::NotFound;
  if (info.isDir())
    return KeywordFileStatus::IOError;
  QString text;
  if (!ReadTextFile(path, &text))
    return KeywordFileStatus::IOError;
  // Editors on some systems put a byte-order mark in front of UTF-8 text;
  // it would otherwise spoil the kind.
  if (text.startsWith(QChar(0xFEFF)))
    text.remove(0, 1);
  QStringList lines = SplitLines(text);
  if (lines.isEmpty() || FirstField(lines.first()).compare(kind, Qt::CaseInsensitive) != 0)
    return KeywordFileStatus::WrongKind;
  lines.removeFirst();
  if (lines.isEmpty())
    lines.append(QString());
  *buffer = lines;
  return KeywordFileStatus::Read;
}

QString ReferenceDataFolder() {
  const QString app = AppFolders::ApplicationFolder();
  if (app.isEmpty())
    return QString();
  const QString folder = QDir(app).filePath(QStringLiteral("QelData"));
  return QFileInfo(folder).isDir() ? folder : QString();
}
