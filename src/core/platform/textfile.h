#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

// Splits text into lines at CR, LF or CR LF. A final line end does not make
// an extra empty line.
QStringList SplitLines(const QString &text);

// No text file the program reads holds a line anywhere near this long; a
// reader that meets a longer one takes the file for damaged rather than
// reading on.
inline constexpr qsizetype kMaxTextLineBytes = 64 * 1024;

// Reads a text file line by line, a piece at a time, with lines ended by CR,
// LF or CR LF and read as UTF-8 (a byte-order mark before the first line is
// dropped). Every byte is looked at once, however the lines run, and a line
// is given up on as soon as it is longer than the bound: the reader then
// stops without reading the rest of the file.
class TextLineReader {
public:
  enum class Status { Reading, AtEnd, LineTooLong, Failed };

  TextLineReader(const QString &path, qsizetype maxLineBytes);
  TextLineReader(const TextLineReader &) = delete;
  TextLineReader &operator=(const TextLineReader &) = delete;

  // The next line into *line; false at the end of the file and when the
  // reader gave up (Status tells which). A final line end does not make an
  // extra empty line.
  bool Next(QString *line);
  Status GetStatus() const { return mStatus; }
  // Why it failed (Failed only).
  QString ErrorString() const { return mError; }

private:
  bool Fill();

  QFile mFile;
  qsizetype mMaxLine;
  QByteArray mBuffer;
  qsizetype mStart = 0;   // first byte of the line being read
  qsizetype mScanned = 0; // bytes from mStart already known to hold no line end
  bool mSkipLF = false;   // the last line ended with CR: a LF right after belongs to it
  bool mFirst = true;
  bool mEof = false;
  Status mStatus = Status::Reading;
  QString mError;
};

enum class TextLinesStatus { Ok, LineTooLong, Failed };

// All lines of a text file through TextLineReader. On LineTooLong, lines
// holds the lines before the long one; on Failed, error says why.
TextLinesStatus ReadTextLines(const QString &path, qsizetype maxLineBytes, QStringList *lines,
                              QString *error = nullptr);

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
