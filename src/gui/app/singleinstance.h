#pragma once

#include <QFileSystemWatcher>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

// One Qel per user: the first program started holds a lock in the
// preferences folder, where the restore file lives, and takes plan files
// handed over by any Qel started after it. A later one hands its files over
// (or just asks the first to come to the front) and ends; should the first
// not take them, it runs on its own without ever writing the restore file,
// so that the first one's plan is never overwritten.
class SingleInstance : public QObject {
  Q_OBJECT
public:
  // folder: the preferences folder.
  explicit SingleInstance(const QString &folder, QObject *parent = nullptr);
  ~SingleInstance() override;

  // This program holds the lock: it is the user's first Qel, and listens for
  // files handed over.
  bool First() const { return mFirst; }
  // A later program: hands the files (made absolute) to the first, waiting
  // up to waitMs for it to take them, and true when it did.
  bool HandOver(const QStringList &files, int waitMs = 5000);

  // The folder the requests are left in.
  static QString RequestFolder(const QString &folder);

signals:
  // The first program: another Qel of this user handed these files over
  // (none: it was started without files) and ended.
  void filesHandedOver(const QStringList &files);

private:
  void TakeRequests();

  QString mFolder;
  std::unique_ptr<QLockFile> mLock;
  bool mFirst = false;
  QFileSystemWatcher mWatcher;
};

class QelApp;

// Start-up's part: with another Qel of this user running, hands it the
// files and tells the user, and true when this program is to end; when that
// one did not take them, tells the user that this one runs without writing
// the restore file, and false. As the first, the handed files open in app
// and its planning window comes to the front; false.
bool SettleOtherInstance(SingleInstance &guard, QelApp &app, const QStringList &files, int waitMs = 5000);

// The messages it shows.
inline constexpr const char *kAlreadyRunningMessage = "Qel is already running for this user.";
inline constexpr const char *kHandedOverExplanation = "The plan files named were opened in the Qel that is running.";
inline constexpr const char *kRunningAloneMessage =
    "Qel is already running for this user, but did not answer. This Qel runs on its own and does not write the "
    "restore file: the plan left in it is not there at the next start.";
