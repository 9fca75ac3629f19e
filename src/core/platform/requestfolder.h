#pragma once

// A folder of the user's own through which programs of the same user leave
// each other requests. Nothing in it is trusted: the folder is opened once
// and checked (a folder, not a link, of this user, readable by the user
// alone), and every entry is then reached from the folder so opened, never
// through its path again, so a link put in its place or among its entries
// leads nowhere. An entry is read only when, opened without following a
// link, it is a regular file, and then only up to the size its caller
// allows. Removing an entry removes that entry, a link itself included,
// never what a link leads to.

#include <QByteArray>
#include <QString>
#include <QStringList>

class RequestFolder {
public:
  // What stands at the folder's path.
  enum class State {
    Usable,     // a folder of this user's, readable by the user alone
    Missing,    // nothing, and it was not to be made
    Link,       // a link: not used, and nothing behind it is touched
    NotAFolder, // a file or some other thing
    OtherOwner, // a folder of another user
    Failed,     // could not be made, opened or narrowed
  };

  RequestFolder() = default;
  ~RequestFolder();
  RequestFolder(RequestFolder &&other) noexcept;
  RequestFolder &operator=(RequestFolder &&other) noexcept;
  RequestFolder(const RequestFolder &) = delete;
  RequestFolder &operator=(const RequestFolder &) = delete;

  // Opens the folder at path. make: made, readable by the user alone, when
  // there is nothing there. A folder of the user's that others may read or
  // enter is narrowed to the user alone.
  static RequestFolder Open(const QString &path, bool make);

  State Status() const { return mState; }
  bool Usable() const { return mState == State::Usable; }
  QString Path() const { return mPath; }

  // The names of the entries that end in suffix, oldest first (equal times
  // by name). Folders are left out; links and other things are not, so
  // that the caller can refuse them.
  QStringList Entries(const QString &suffix) const;
  bool HasEntry(const QString &name) const;

  enum class ReadOutcome {
    Read,
    Gone,            // no such entry (taken meanwhile)
    NotARegularFile, // a link, a folder, a device, a pipe ...
    TooLarge,        // more than maxBytes
    Failed,
  };
  // The bytes of the entry `name`, when it is a regular file of at most
  // maxBytes; a larger one is never read beyond maxBytes + 1.
  ReadOutcome ReadEntry(const QString &name, qint64 maxBytes, QByteArray &bytes) const;
  // Removes the entry itself (false when it is not there or is a folder).
  bool RemoveEntry(const QString &name) const;
  // Writes the entry whole: first as name + ".part", readable by the user
  // alone, then renamed, so that a reader never meets half of it. False,
  // with nothing left behind, when either step failed or the name is taken.
  bool WriteEntry(const QString &name, const QByteArray &bytes) const;

private:
  State mState = State::Missing;
  QString mPath;
  int mFd = -1;
};
