#include "refdata/keyword.h"

#include "platform/appfolders.h"
#include "platform/textfile.h"
#include "platform/textparse.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

QStringView FirstField(const QString &line) {
  const qsizetype tab = line.indexOf(QLatin1Char('\t'));
  return tab < 0 ? QStringView(line) : QStringView(line).left(tab);
}

// A hash of the key with every code point case-folded one by one, as the
// case-blind comparison folds them: keys that compare equal hash alike.
quint64 FoldedHash(QStringView key) {
  quint64 h = 14695981039346656037ull; // FNV-1a
  const auto mix = [&h](char32_t c) {
    h ^= c;
    h *= 1099511628211ull;
  };
  for (qsizetype i = 0; i < key.size(); ++i) {
    const char16_t c = key.at(i).unicode();
    if (c < 0x80) {
      mix(c >= u'A' && c <= u'Z' ? c + 32 : c);
    } else if (QChar::isHighSurrogate(c) && i + 1 < key.size() && key.at(i + 1).isLowSurrogate()) {
      mix(QChar::toCaseFolded(QChar::surrogateToUcs4(c, key.at(i + 1).unicode())));
      ++i;
    } else {
      mix(QChar::toCaseFolded(char32_t(c)));
    }
  }
  return h;
}

// The lines of one buffer by the hash of their key. A loader asks for
// hundreds of keys of the same buffer; scanning the buffer for each would
// make a long file take minutes.
class KeyIndex {
public:
  struct Entry {
    quint64 hash;
    qsizetype line;
    friend bool operator<(const Entry &a, const Entry &b) {
      return a.hash != b.hash ? a.hash < b.hash : a.line < b.line;
    }
  };

  // The lines of the buffer whose key may equal `key`, ascending, beginning
  // with the first at or after line `from`.
  std::pair<const Entry *, const Entry *> Candidates(const QStringList &lines, QStringView key, qsizetype from) {
    if (!mBuilt || lines.size() != mLines.size() || lines.constData() != mLines.constData())
      Build(lines);
    const quint64 h = FoldedHash(key);
    const Entry *begin = mEntries.data();
    const Entry *end = begin + mEntries.size();
    return {std::lower_bound(begin, end, Entry{h, from}), std::upper_bound(begin, end, Entry{h, lines.size()})};
  }

private:
  void Build(const QStringList &lines) {
    // Holding a share of the buffer keeps it alive while it is indexed, and
    // any later edit of the caller's list detaches from it, so the identity
    // test above can never mistake a changed list for the indexed one.
    mLines = lines;
    mEntries.clear();
    mEntries.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
      mEntries.push_back({FoldedHash(FirstField(lines.at(i))), i});
    std::sort(mEntries.begin(), mEntries.end());
    mBuilt = true;
  }

  QStringList mLines;
  std::vector<Entry> mEntries;
  bool mBuilt = false;
};

KeyIndex &Index() {
  static KeyIndex index;
  return index;
}

} // namespace

QString GetKeyWordValue(const QStringList &lines, const QString &key, int n, int first, int last) {
  const qsizetype from = std::max(first, 0);
  const qsizetype to = std::min<qsizetype>(last, lines.size() - 1);
  if (from > to)
    return QStringLiteral("0");
  const auto [begin, end] = Index().Candidates(lines, key, from);
  for (const auto *it = begin; it != end && it->line <= to; ++it) {
    const QString &line = lines.at(it->line);
    if (FirstField(line).compare(key, Qt::CaseInsensitive) != 0)
      continue;
    // Only the earliest line with the key counts, even if it lacks field n.
    if (n < 1)
      return QStringLiteral("0");
    // Field n only: a loader asks for every field of a line in turn, and
    // splitting the whole line for each made start-up read its tables slowly.
    qsizetype start = 0;
    for (int field = 1; field < n; ++field) {
      const qsizetype tab = line.indexOf(QLatin1Char('\t'), start);
      if (tab < 0)
        return QStringLiteral("0");
      start = tab + 1;
    }
    const qsizetype stop = line.indexOf(QLatin1Char('\t'), start);
    const qsizetype length = (stop < 0 ? line.size() : stop) - start;
    if (length == 0)
      return QStringLiteral("0");
    return line.mid(start, length);
  }
  return QStringLiteral("0");
}

namespace {

double KeyWordNumber(const QStringList &lines, const QString &key, int n, int first, int last, bool *ok) {
  const double v = PrefixDouble(GetKeyWordValue(lines, key, n, first, last));
  if (!std::isfinite(v) && ok)
    *ok = false;
  return v;
}

} // namespace

double KeyWordDouble(const QStringList &lines, const QString &key, int n, int first, int last, bool *ok) {
  // A number too large for a double (1e999) would carry an infinity into
  // every dose and BED computed from it; it counts as no number at all.
  const double v = KeyWordNumber(lines, key, n, first, last, ok);
  return std::isfinite(v) ? v : 0.0;
}

int KeyWordInt(const QStringList &lines, const QString &key, int n, int first, int last, bool *ok) {
  const double v = std::trunc(KeyWordNumber(lines, key, n, first, last, ok));
  if (v >= double(std::numeric_limits<int>::min()) && v <= double(std::numeric_limits<int>::max()))
    return int(v);
  if (ok)
    *ok = false;
  return v > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

bool KeyWordFlag(const QStringList &lines, const QString &key, int n, int first, int last, bool *ok) {
  return KeyWordNumber(lines, key, n, first, last, ok) != 0.0;
}

KeywordFileStatus ReadKeywordFile(const QString &path, const QString &kind, QStringList *buffer) {
  const QFileInfo info(path);
  if (!info.exists())
    return KeywordFileStatus::NotFound;
  if (info.isDir())
    return KeywordFileStatus::IOError;
  // The line reader drops a byte-order mark, which would otherwise spoil
  // the kind, and gives up on a line longer than any keyword line.
  QStringList lines;
  switch (ReadTextLines(path, kMaxTextLineBytes, &lines)) {
  case TextLinesStatus::Ok: break;
  case TextLinesStatus::LineTooLong: return KeywordFileStatus::WrongKind;
  case TextLinesStatus::Failed: return KeywordFileStatus::IOError;
  }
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
