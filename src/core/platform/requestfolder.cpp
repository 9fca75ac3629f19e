/*
 * Opens a folder once, checks it, and then lists, reads, writes and removes its entries through
 * the open descriptor. Open is the only place that sets mFd, and it does so after its last check;
 * the entry methods test mFd, not mState, and refuse their work when it is negative. They pass
 * bare names to the *at calls, so what later happens to the folder's path does not redirect them.
 * On systems other than Unix, Open reports Failed and the entry methods do nothing.
 */
#include "platform/requestfolder.h"

#include <QFile>

#include <algorithm>
#include <utility>
#include <vector>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// An entry is one name inside the folder, never a path.
bool PlainName(const QString &name) {
  // A slash would let the *at calls reach outside the folder, and a null character would cut the
  // name short once it is passed as a C string.
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

} // namespace

RequestFolder::~RequestFolder() {
#if defined(Q_OS_UNIX)
  if (mFd >= 0)
    ::close(mFd);
#endif
}

// The descriptor has one owner: the source is left with -1, so its destructor does not close what
// this object now uses.
RequestFolder::RequestFolder(RequestFolder &&other) noexcept
    : mState(other.mState), mPath(std::move(other.mPath)), mFd(std::exchange(other.mFd, -1)) {}

RequestFolder &RequestFolder::operator=(RequestFolder &&other) noexcept {
  // Without this test a self-move would close the descriptor and then keep its stale number.
  if (this != &other) {
#if defined(Q_OS_UNIX)
    if (mFd >= 0)
      ::close(mFd);
#endif
    mState = other.mState;
    mPath = std::move(other.mPath);
    mFd = std::exchange(other.mFd, -1);
  }
  return *this;
}

#if defined(Q_OS_UNIX)

RequestFolder RequestFolder::Open(const QString &path, bool make) {
  RequestFolder folder;
  folder.mPath = path;
  const QByteArray native = QFile::encodeName(path);
  struct stat seen {};
  // lstat describes a link itself, not its target, so a link is still recognised below.
  if (::lstat(native.constData(), &seen) != 0) {
    if (errno != ENOENT) {
      folder.mState = State::Failed;
      return folder;
    }
    if (!make) {
      folder.mState = State::Missing;
      return folder;
    }
    // Made for the user alone; another one made meanwhile is checked below
    // as any folder found there is.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
      folder.mState = State::Failed;
      return folder;
    }
    if (::lstat(native.constData(), &seen) != 0) {
      folder.mState = State::Failed;
      return folder;
    }
  }
  if (S_ISLNK(seen.st_mode)) {
    folder.mState = State::Link;
    return folder;
  }
  if (!S_ISDIR(seen.st_mode)) {
    folder.mState = State::NotAFolder;
    return folder;
  }
  const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    folder.mState = errno == ELOOP ? State::Link : State::Failed;
    return folder;
  }
  struct stat opened {};
  // What was opened is what was looked at: a folder swapped for another
  // between the two is not used.
  if (::fstat(fd, &opened) != 0 || !S_ISDIR(opened.st_mode) || opened.st_dev != seen.st_dev ||
      opened.st_ino != seen.st_ino) {
    ::close(fd);
    folder.mState = State::Failed;
    return folder;
  }
  // The owner is checked before the mode, so another user's folder is turned down without an
  // attempt to change it.
  if (opened.st_uid != ::geteuid()) {
    ::close(fd);
    folder.mState = State::OtherOwner;
    return folder;
  }
  // Only bits are taken away: 0755 becomes 0700, and 0550 becomes 0500. Working on fd changes the
  // very folder that was checked.
  if ((opened.st_mode & 077) != 0 && ::fchmod(fd, opened.st_mode & 0700) != 0) {
    ::close(fd);
    folder.mState = State::Failed;
    return folder;
  }
  folder.mFd = fd;
  folder.mState = State::Usable;
  return folder;
}

QStringList RequestFolder::Entries(const QString &suffix) const {
  if (mFd < 0)
    return {};
  const int listed = ::dup(mFd);
  if (listed < 0)
    return {};
  // closedir also closes the descriptor given to fdopendir, hence the duplicate, which keeps mFd
  // open for later calls. Both share one read position, so without the rewind a second listing
  // would start where the first ended.
  DIR *dir = ::fdopendir(listed);
  if (!dir) {
    ::close(listed);
    return {};
  }
  ::rewinddir(dir);
  struct Found {
    QString name;
    qint64 seconds;
    qint64 nanoseconds;
  };
  std::vector<Found> found;
  while (const dirent *e = ::readdir(dir)) {
    const QString name = QFile::decodeName(e->d_name);
    if (!PlainName(name) || !name.endsWith(suffix))
      continue;
    struct stat st {};
    // An entry removed since readdir returned it fails here and is left out.
    if (::fstatat(mFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode))
      continue;
#if defined(Q_OS_DARWIN)
    const timespec &modified = st.st_mtimespec;
#else
    const timespec &modified = st.st_mtim;
#endif
    found.push_back({name, qint64(modified.tv_sec), qint64(modified.tv_nsec)});
  }
  ::closedir(dir);
  std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
    if (a.seconds != b.seconds)
      return a.seconds < b.seconds;
    if (a.nanoseconds != b.nanoseconds)
      return a.nanoseconds < b.nanoseconds;
    return a.name < b.name;
  });
  QStringList names;
  for (const Found &f : found)
    names << f.name;
  return names;
}

bool RequestFolder::HasEntry(const QString &name) const {
  if (mFd < 0 || !PlainName(name))
    return false;
  struct stat st {};
  // A link counts as an entry even when its target does not exist.
  return ::fstatat(mFd, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

RequestFolder::ReadOutcome RequestFolder::ReadEntry(const QString &name, qint64 maxBytes, QByteArray &bytes) const {
  bytes.clear();
  if (mFd < 0 || !PlainName(name))
    return ReadOutcome::Failed;
  // Not blocking: a pipe put there would otherwise hold the open until a
  // writer came.
  const int fd =
      ::openat(mFd, QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT)
      return ReadOutcome::Gone;
    return errno == ELOOP || errno == ENXIO ? ReadOutcome::NotARegularFile : ReadOutcome::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return ReadOutcome::Failed;
  }
  // Type and size are taken from the open descriptor, so they describe the file that is read, even
  // if its name has since passed to another.
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return ReadOutcome::NotARegularFile;
  }
  if (st.st_size > maxBytes) {
    ::close(fd);
    return ReadOutcome::TooLarge;
  }
  // One byte more than allowed tells a file that grew since it was looked at.
  QByteArray buffer(maxBytes + 1, Qt::Uninitialized);
  // With maxBytes 10 the buffer holds 11 bytes: a file that has grown to 500 stops the loop at 11,
  // which is over 10 and gives TooLarge. read may return less than asked for, so the loop goes on
  // until end of file or a full buffer.
  qint64 got = 0;
  while (got < buffer.size()) {
    const ssize_t n = ::read(fd, buffer.data() + got, size_t(buffer.size() - got));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      ::close(fd);
      return ReadOutcome::Failed;
    }
    if (n == 0)
      break;
    got += n;
  }
  ::close(fd);
  if (got > maxBytes)
    return ReadOutcome::TooLarge;
  buffer.truncate(got);
  bytes = buffer;
  return ReadOutcome::Read;
}

bool RequestFolder::RemoveEntry(const QString &name) const {
  if (mFd < 0 || !PlainName(name))
    return false;
  return ::unlinkat(mFd, QFile::encodeName(name).constData(), 0) == 0;
}

bool RequestFolder::WriteEntry(const QString &name, const QByteArray &bytes) const {
  if (mFd < 0 || !PlainName(name))
    return false;
  const QByteArray part = QFile::encodeName(name + QStringLiteral(".part"));
  // O_EXCL makes the write fail when the .part name already exists, and that earlier file is left
  // as it is, since the clean-up below is not reached.
  const int fd = ::openat(mFd, part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  qint64 written = 0;
  bool ok = true;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      ok = false;
      break;
    }
    // write may take only part of the bytes; the next round goes on from there.
    written += n;
  }
  // Some file systems report a failed write only at close, so its result counts before the rename.
  if (::close(fd) != 0)
    ok = false;
  const QByteArray whole = QFile::encodeName(name);
  struct stat st {};
  // A name already there is never replaced.
  if (ok && ::fstatat(mFd, whole.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
    ok = false;
  // Both names lie in the same folder, so the rename shows the finished file under its name in one
  // step.
  if (ok && ::renameat(mFd, part.constData(), mFd, whole.constData()) != 0)
    ok = false;
  if (!ok)
    ::unlinkat(mFd, part.constData(), 0);
  return ok;
}

#else

// Elsewhere the folder is not used: no program takes requests, and none is
// handed any.
RequestFolder RequestFolder::Open(const QString &path, bool) {
  RequestFolder folder;
  folder.mPath = path;
  folder.mState = State::Failed;
  return folder;
}
// These fixed answers let callers use the class without a platform test of their own.
QStringList RequestFolder::Entries(const QString &) const { return {}; }
bool RequestFolder::HasEntry(const QString &) const { return false; }
RequestFolder::ReadOutcome RequestFolder::ReadEntry(const QString &, qint64, QByteArray &bytes) const {
  bytes.clear();
  return ReadOutcome::Failed;
}
bool RequestFolder::RemoveEntry(const QString &) const { return false; }
bool RequestFolder::WriteEntry(const QString &, const QByteArray &) const { return false; }

#endif
