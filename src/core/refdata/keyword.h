#pragma once

#include <QString>
#include <QStringList>

// The keyword text files of QelData: line 1 names the kind, every later line
// is a tab-separated keyword line (field 1 the key, letter case ignored).

// Field n (1 = the key) of the first line among lines[first..last] whose
// field 1 equals key; "0" when none matches or that field is missing or
// empty. The range is clipped to the list.
QString GetKeyWordValue(const QStringList &lines, const QString &key, int n, int first, int last);

// Typed reads of a keyword value: the number at the start of the field, that
// number truncated to an integer, and a flag (number not 0). A number beyond
// the range of a double reads as 0, and one beyond the 32-bit range as an
// integer is clamped to it. No program writes such a number: each of them
// also clears *ok, so that a loader can take its file for damaged.
double KeyWordDouble(const QStringList &lines, const QString &key, int n, int first, int last, bool *ok = nullptr);
int KeyWordInt(const QStringList &lines, const QString &key, int n, int first, int last, bool *ok = nullptr);
bool KeyWordFlag(const QStringList &lines, const QString &key, int n, int first, int last, bool *ok = nullptr);

// Outcome of reading one keyword file into a line buffer.
enum class KeywordFileStatus {
  Read,      // kind matched; buffer holds the lines after line 1 (at least one)
  NotFound,  // no such file
  WrongKind, // not a file of the kind: field 1 of line 1 is not the kind (an
             // empty file too), or a line is longer than any such file holds
  IOError,   // exists but could not be opened or read
};

// Reads path: checks line 1's field 1 against kind and puts the following
// lines into buffer. No message of its own.
KeywordFileStatus ReadKeywordFile(const QString &path, const QString &kind, QStringList *buffer);

// The QelData folder of the application when it exists and is a folder,
// otherwise empty.
QString ReferenceDataFolder();
