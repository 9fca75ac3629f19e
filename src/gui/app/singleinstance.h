#pragma once

#include "platform/requestfolder.h"

#include <QFileSystemWatcher>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// One Qel per user: the first program started holds a lock in the
// preferences folder, where the restore file lives, and takes plan files
// handed over by any Qel started after it. A later one hands its files over
// (or just asks the first to come to the front) and ends; should the first
// not take them, it runs on its own without ever writing the restore file,
// so that the first one's plan is never overwritten.
//
// The requests come through a folder of the first program's own
// (RequestFolder): a request is a file of paths, one a line, and is taken
// only within the bounds below; a larger one, or anything that is not a
// plain file, is refused whole.
class SingleInstance : public QObject {
  Q_OBJECT
public:
  // What one request may hold.
  static constexpr qint64 kMaxRequestBytes = 64 * 1024;
  static constexpr qsizetype kMaxRequestLineBytes = 4096;
  static constexpr int kMaxRequestFiles = 1000;

  // folder: the preferences folder.
  explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
  ~SingleInstance() override;

  // This program holds the lock: it is the user's first Qel, and listens for
  // files handed over.
  bool First() const { return mFirst; }
  // The lock is held in the name of another computer (a home folder shared
  // between computers): that computer's name; empty otherwise. From here
  // there is no telling whether Qel still runs there or ended there without
  // clearing its lock.
  QString LockHolderHost() const { return mLockHost; }
  // The user has said that Qel no longer runs on that computer: the lock is
  // taken over, and true when this program now holds it as the first.
  bool TakeOver();
  // The first program that takes no requests in this session (the request
  // folder is a link, belongs to another user, ...): the message that says
  // so; empty when it takes them.
  QString RequestFolderProblem() const;
  // A later program: hands the files (made absolute) to the first, waiting
  // up to waitMs for it to take them, and true when it did.
  bool HandOver(const QStringList &files, int waitMs = 5000);

  // The folder the requests are left in.
  static QString RequestFolderPath(const QString &folder);
  // This computer's name as the lock names it; tests give the program
  // another name to meet a lock held elsewhere.
  static std::function<QString()> &HostName();

signals:
  // The first program: another Qel of this user handed these files over
  // (none: it was started without files) and ended.
  void filesHandedOver(const QStringList &files);
  // The first program: this many requests found together were refused whole.
  void requestsRefused(int count);

private:
  void BecomeFirst();
  void TakeRequests();

  QString mFolder;
  std::unique_ptr<QLockFile> mLock;
  bool mFirst = false;
  QString mLockHost;
  RequestFolder mRequests;
  QFileSystemWatcher mWatcher;
};

class QelApp;

// Start-up's part: with another Qel of this user running, hands it the
// files and tells the user, and true when this program is to end; when that
// one did not take them, tells the user that this one runs without writing
// the restore file, and false. A lock held in another computer's name is
// first offered to the user to take over; not taken over, this program runs
// on its own without writing the restore file. As the first, the handed
// files are queued in app (QelApp::OpenDocuments) and its planning window
// comes to the front; false.
bool SettleOtherInstance(SingleInstance &guard, QelApp &app, const QStringList &files, int waitMs = 5000);

// The messages it shows.
inline constexpr const char *kAlreadyRunningMessage = "Qel is already running for this user.";
inline constexpr const char *kHandedOverExplanation = "The plan files named were opened in the Qel that is running.";
inline constexpr const char *kRunningAloneMessage =
    "Qel is already running for this user, but did not answer. This Qel runs on its own and does not write the "
    "restore file: the plan left in it is not there at the next start.";
// %1: the other computer's name.
inline constexpr const char *kLockElsewhereMessage =
    "Qel is already running for this user on the computer \"%1\", or it ended there without clearing its lock.";
inline constexpr const char *kLockElsewhereExplanation =
    "If Qel no longer runs there, take over: this Qel then keeps the plan for the next start (the restore file). "
    "Otherwise this Qel runs on its own and does not write the restore file.";
// %1: the folder, %2: what is wrong with it.
inline constexpr const char *kRequestFolderRefusedMessage =
    "Plan files opened while this Qel runs cannot be handed to it in this session: the folder \"%1\" %2. Each "
    "opens in a Qel of its own, which does not write the restore file.";
// A request refused whole, and several found together.
inline constexpr const char *kRequestRefusedMessage =
    "A request to open plan files in this Qel was refused: a request is a plain file of at most 64 KiB naming at "
    "most 1,000 files, one a line, each line at most 4,096 bytes.";
// %1: how many.
inline constexpr const char *kRequestsRefusedMessage =
    "%1 requests to open plan files in this Qel were refused: a request is a plain file of at most 64 KiB naming "
    "at most 1,000 files, one a line, each line at most 4,096 bytes.";
