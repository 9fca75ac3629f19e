#include "app/singleinstance.h"

#include "app/app.h"
#include "plan/restore.h"
#include "platform/textfile.h"
#include "platform/uiseam.h"
#include "windows/planning/qelwndw.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUuid>

namespace {

constexpr const char *kLockName = "QelRunning.lock";
constexpr const char *kRequestFolder = "QelOpenRequests";
constexpr const char *kRequestSuffix = ".request";

} // namespace

QString SingleInstance::RequestFolder(const QString &folder) {
  return QDir(folder).filePath(QLatin1String(kRequestFolder));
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
  mFirst = mLock->tryLock(0);
  if (!mFirst)
    return;
  const QString requests = RequestFolder(mFolder);
  QDir(requests).removeRecursively(); // left by a program that ended without taking them
  QDir().mkpath(requests);
  mWatcher.addPath(requests);
  connect(&mWatcher, &QFileSystemWatcher::directoryChanged, this, [this] { TakeRequests(); });
}

SingleInstance::~SingleInstance() {
  if (mFirst && mLock)
    mLock->unlock();
}

void SingleInstance::TakeRequests() {
  QDir requests(RequestFolder(mFolder));
  const QStringList names = requests.entryList({QStringLiteral("*") + QLatin1String(kRequestSuffix)}, QDir::Files,
                                               QDir::Time | QDir::Reversed);
  for (const QString &name : names) {
    QFile file(requests.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
      continue;
    const QByteArray bytes = file.readAll();
    file.close();
    // Taken: the later program sees its request gone.
    if (!QFile::remove(requests.filePath(name)))
      continue;
    QStringList files = SplitLines(QString::fromUtf8(bytes));
    files.removeAll(QString());
    emit filesHandedOver(files);
  }
}

bool SingleInstance::HandOver(const QStringList &files, int waitMs) {
  if (mFirst || mFolder.isEmpty())
    return false;
  QStringList paths;
  for (const QString &file : files)
    paths << QFileInfo(file).absoluteFilePath();
  const QString requests = RequestFolder(mFolder);
  const QString path =
      QDir(requests).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1String(kRequestSuffix));
  // Written whole under another name first, so that the first program never
  // reads half a request.
  const QString partial = path + QStringLiteral(".part");
  {
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly))
      return false;
    file.write(paths.join(QLatin1Char('\n')).toUtf8());
    if (!file.flush()) {
      file.close();
      QFile::remove(partial);
      return false;
    }
  }
  if (!QFile::rename(partial, path)) {
    QFile::remove(partial);
    return false;
  }
  const QDeadlineTimer deadline(waitMs);
  while (!deadline.hasExpired()) {
    if (!QFileInfo::exists(path))
      return true;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(10);
  }
  // Not taken in time: taken back, unless it was taken just now.
  return !QFile::remove(path);
}

bool SettleOtherInstance(SingleInstance &guard, QelApp &app, const QStringList &files, int waitMs) {
  if (guard.First()) {
    QObject::connect(&guard, &SingleInstance::filesHandedOver, &app, [&app](const QStringList &handed) {
      for (const QString &file : handed)
        app.Event_OpenDocument(file);
      if (QelWndw::exists()) {
        QelWndw &planning = QelWndw::instance();
        planning.show();
        planning.raise();
        planning.activateWindow();
      }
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
