#include "app/singleinstance.h"

#include "app/app.h"
#include "plan/restore.h"
#include "platform/uiseam.h"
#include "windows/planning/qelwndw.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>
#include <QUuid>

#include <optional>

namespace {

constexpr const char *kLockName = "QelRunning.lock";
constexpr const char *kRequestFolder = "QelOpenRequests";
constexpr const char *kRequestSuffix = ".request";
constexpr const char *kPartSuffix = ".request.part";

// The files a request names, one a line; none when it holds more than a
// request may.
std::optional<QStringList> RequestedFiles(const QByteArray &bytes) {
  QStringList files;
  qsizetype start = 0;
  while (start <= bytes.size()) {
    qsizetype end = start;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
      ++end;
    if (end - start > SingleInstance::kMaxRequestLineBytes)
      return std::nullopt;
    if (end > start) {
      if (files.size() >= SingleInstance::kMaxRequestFiles)
        return std::nullopt;
      files << QString::fromUtf8(bytes.constData() + start, end - start);
    }
    start = end + 1;
  }
  return files;
}

} // namespace

QString SingleInstance::RequestFolderPath(const QString &folder) {
  return QDir(folder).filePath(QLatin1String(kRequestFolder));
}

std::function<QString()> &SingleInstance::HostName() {
  static std::function<QString()> name = [] { return QSysInfo::machineHostName(); };
  return name;
}

SingleInstance::SingleInstance(const QString &folder, QObject *parent) : QObject(parent), mFolder(folder) {
  if (mFolder.isEmpty() || !QDir().mkpath(mFolder)) {
    // Nowhere to keep the lock: nothing to share either.
    mFirst = true;
    return;
  }
  mLock = std::make_unique<QLockFile>(QDir(mFolder).filePath(QLatin1String(kLockName)));
  // Held as long as the program runs: stale only when its program is gone.
  mLock->setStaleLockTime(0);
  if (mLock->tryLock(0)) {
    BecomeFirst();
    return;
  }
  // A lock of this computer's whose program is gone has been cleared by
  // tryLock; one of another computer's cannot be told stale from here.
  qint64 pid = 0;
  QString host, application;
  if (mLock->getLockInfo(&pid, &host, &application) && !host.isEmpty() && host != HostName()())
    mLockHost = host;
}

SingleInstance::~SingleInstance() {
  if (mFirst && mLock)
    mLock->unlock();
}

bool SingleInstance::TakeOver() {
  if (mFirst || mLockHost.isEmpty() || !mLock)
    return false;
  // QLockFile will not remove a lock of another computer's by itself: the
  // user has said that its program is gone.
  QFile::remove(QDir(mFolder).filePath(QLatin1String(kLockName)));
  if (!mLock->tryLock(0))
    return false;
  mLockHost.clear();
  BecomeFirst();
  return true;
}

void SingleInstance::BecomeFirst() {
  mFirst = true;
  const QString path = RequestFolderPath(mFolder);
  mRequests = RequestFolder::Open(path, true);
  if (!mRequests.Usable())
    return;
  // Left by a program that ended before they were taken: the requests and
  // their halves go, each entry itself, and nothing else in the folder.
  for (const QString &name :
       mRequests.Entries(QLatin1String(kRequestSuffix)) + mRequests.Entries(QLatin1String(kPartSuffix)))
    mRequests.RemoveEntry(name);
  mWatcher.addPath(path);
  connect(&mWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { TakeRequests(); });
}

QString SingleInstance::RequestFolderProblem() const {
  if (!mFirst || !mLock)
    return {};
  QString what;
  switch (mRequests.Status()) {
  case RequestFolder::State::Usable: return {};
  case RequestFolder::State::Link: what = QStringLiteral("is a link"); break;
  case RequestFolder::State::NotAFolder: what = QStringLiteral("is not a folder"); break;
  case RequestFolder::State::OtherOwner: what = QStringLiteral("belongs to another user"); break;
  case RequestFolder::State::Missing:
  case RequestFolder::State::Failed: what = QStringLiteral("could not be made or opened"); break;
  }
  return QString::fromLatin1(kRequestFolderRefusedMessage)
      .arg(QDir::toNativeSeparators(RequestFolderPath(mFolder)), what);
}

void SingleInstance::TakeRequests() {
  if (!mRequests.Usable())
    return;
  int refused = 0;
  for (const QString &name : mRequests.Entries(QLatin1String(kRequestSuffix))) {
    QByteArray bytes;
    const RequestFolder::ReadOutcome read = mRequests.ReadEntry(name, kMaxRequestBytes, bytes);
    if (read == RequestFolder::ReadOutcome::Gone)
      continue;
    // Taken, or refused: either way the later program sees its request gone,
    // and nothing is read from it again.
    if (!mRequests.RemoveEntry(name))
      continue;
    const std::optional<QStringList> files =
        read == RequestFolder::ReadOutcome::Read ? RequestedFiles(bytes) : std::nullopt;
    if (!files) {
      ++refused;
      continue;
    }
    emit filesHandedOver(*files);
  }
  if (refused > 0)
    emit requestsRefused(refused);
}

bool SingleInstance::HandOver(const QStringList &files, int waitMs) {
  if (mFirst || mFolder.isEmpty())
    return false;
  QStringList paths;
  for (const QString &file : files)
    paths << QFileInfo(file).absoluteFilePath();
  // The first program's folder, checked as the first checks it: a link or a
  // folder of another user is handed nothing.
  const RequestFolder requests = RequestFolder::Open(RequestFolderPath(mFolder), false);
  if (!requests.Usable())
    return false;
  const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1String(kRequestSuffix);
  if (!requests.WriteEntry(name, paths.join(QLatin1Char('\n')).toUtf8()))
    return false;
  const QDeadlineTimer deadline(waitMs);
  while (!deadline.hasExpired()) {
    if (!requests.HasEntry(name))
      return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(10);
  }
  // Not taken in time: taken back, unless it was taken just now.
  return !requests.RemoveEntry(name);
}

bool SettleOtherInstance(SingleInstance &guard, QelApp &app, const QStringList &files, int waitMs) {
  if (!guard.First() && !guard.LockHolderHost().isEmpty()) {
    UiSeam::Dialog d;
    d.icon = UiSeam::Icon::Caution;
    d.message = QString::fromLatin1(kLockElsewhereMessage).arg(guard.LockHolderHost());
    d.explanation = QString::fromLatin1(kLockElsewhereExplanation);
    d.actionCaption = QStringLiteral("Take Over");
    d.cancelCaption = QStringLiteral("Don't Take Over");
    d.cancelVisible = true;
    if (UiSeam::Get().ShowDialog(d) != UiSeam::Button::Action || !guard.TakeOver()) {
      // No program here takes files, and the restore file may be the other
      // computer's program's.
      SetRestoreFileWritable(false);
      return false;
    }
  }
  if (guard.First()) {
    if (const QString problem = guard.RequestFolderProblem(); !problem.isEmpty())
      MsgBox(problem);
    QObject::connect(&guard, &SingleInstance::filesHandedOver, &app, [&app](const QStringList &handed) {
      app.OpenDocuments(handed);
      if (QelWndw::exists()) {
        QelWndw &planning = QelWndw::instance();
        planning.show();
        planning.raise();
        planning.activateWindow();
      }
    });
    QObject::connect(&guard, &SingleInstance::requestsRefused, &app, [](int count) {
      Notice(count == 1 ? QString::fromLatin1(kRequestRefusedMessage)
                        : QString::fromLatin1(kRequestsRefusedMessage).arg(count));
    });
    return false;
  }
  if (guard.HandOver(files, waitMs)) {
    UiSeam::Dialog d;
    d.message = QString::fromLatin1(kAlreadyRunningMessage);
    if (!files.isEmpty())
      d.explanation = QString::fromLatin1(kHandedOverExplanation);
    UiSeam::Get().ShowDialog(d);
    return true;
  }
  // The restore file is the running program's.
  SetRestoreFileWritable(false);
  MsgBox(QString::fromLatin1(kRunningAloneMessage));
  return false;
}
