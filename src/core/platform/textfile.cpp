#include "textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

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

TextLineReader::TextLineReader(const QString &path, qsizetype maxLineBytes)
    : mFile(path), mMaxLine(std::max<qsizetype>(maxLineBytes, 0)) {
  if (QFileInfo(path).isDir()) {
    mStatus = Status::Failed;
    mError = QStringLiteral("%1 is a folder, not a file").arg(path);
  } else if (!mFile.open(QIODevice::ReadOnly)) {
    mStatus = Status::Failed;
    mError = mFile.errorString();
  }
}

bool TextLineReader::Fill() {
  // Bytes before the line in hand are done with; dropping them now and then
  // keeps the buffer within one line and one piece.
  if (mStart > 0) {
    mBuffer.remove(0, mStart);
    mStart = 0;
  }
  constexpr qint64 kPiece = 64 * 1024;
  const qsizetype had = mBuffer.size();
  mBuffer.resize(had + kPiece);
  const qint64 n = mFile.read(mBuffer.data() + had, kPiece);
  if (n < 0) {
    mBuffer.resize(had);
    mStatus = Status::Failed;
    mError = mFile.errorString();
    return false;
  }
  mBuffer.resize(had + qsizetype(n));
  if (n == 0)
    mEof = true;
  return n > 0;
}

namespace {

// A byte-order mark inside the file is text like any other; only the one the
// file starts with is dropped, before the first line is cut.
QString DecodeLine(const char *data, qsizetype size) {
  QStringDecoder decode(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  return decode(QByteArrayView(data, size));
}

} // namespace

bool TextLineReader::Next(QString *line) {
  if (mStatus != Status::Reading)
    return false;
  if (mFirst) {
    // Editors on some systems start UTF-8 files with a byte-order mark; it
    // is not part of the first line.
    mFirst = false;
    while (mBuffer.size() < 3 && !mEof && Fill()) {
    }
    if (mStatus == Status::Failed)
      return false;
    if (mBuffer.startsWith("\xEF\xBB\xBF"))
      mStart = 3;
  }
  for (;;) {
    if (mSkipLF && mStart < mBuffer.size()) {
      mSkipLF = false;
      if (mBuffer.at(mStart) == '\n')
        ++mStart;
    }
    // Only the bytes not looked at before are searched.
    const char *data = mBuffer.constData();
    qsizetype end = -1;
    for (qsizetype i = mStart + mScanned; i < mBuffer.size(); ++i) {
      if (data[i] == '\r' || data[i] == '\n') {
        end = i;
        break;
      }
    }
    if (end >= 0) {
      if (end - mStart > mMaxLine) {
        mStatus = Status::LineTooLong;
        return false;
      }
      if (line)
        *line = DecodeLine(data + mStart, end - mStart);
      mSkipLF = data[end] == '\r';
      mStart = end + 1;
      mScanned = 0;
      return true;
    }
    mScanned = mBuffer.size() - mStart;
    if (mScanned > mMaxLine) {
      mStatus = Status::LineTooLong;
      return false;
    }
    if (mEof || !Fill()) {
      if (mStatus == Status::Failed)
        return false;
      if (mBuffer.size() > mStart) {
        if (line)
          *line = DecodeLine(mBuffer.constData() + mStart, mBuffer.size() - mStart);
        mStart = mBuffer.size();
        mScanned = 0;
        return true;
      }
      mStatus = Status::AtEnd;
      return false;
    }
  }
}

TextLinesStatus ReadTextLines(const QString &path, qsizetype maxLineBytes, QStringList *lines, QString *error) {
  TextLineReader reader(path, maxLineBytes);
  QStringList out;
  QString line;
  while (reader.Next(&line))
    out.append(line);
  if (lines)
    *lines = out;
  switch (reader.GetStatus()) {
  case TextLineReader::Status::LineTooLong: return TextLinesStatus::LineTooLong;
  case TextLineReader::Status::Failed:
    if (error)
      *error = reader.ErrorString();
    return TextLinesStatus::Failed;
  case TextLineReader::Status::Reading:
  case TextLineReader::Status::AtEnd: break;
  }
  return TextLinesStatus::Ok;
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
