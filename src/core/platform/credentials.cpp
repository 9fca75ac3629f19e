#include "platform/credentials.h"

#include "platform/uiseam.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

CredentialStore *gInstalledStore = nullptr;

// A job that has not answered by then counts as no store at all, so a
// missing or wedged Secret Service can never hang the program.
constexpr int kJobTimeoutMs = 15000;

// Runs a keychain job to its end in a local event loop. False when it did not
// finish in time (or there is no application to run it in).
bool RunJob(QKeychain::Job *job) {
  if (QCoreApplication::instance() == nullptr) {
    delete job;
    return false;
  }
  job->setAutoDelete(false);
  QEventLoop loop;
  bool finished = false;
  QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer::singleShot(kJobTimeoutMs, &loop, &QEventLoop::quit);
  job->start();
  if (!finished)
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  return finished;
}

CredentialStore::Status StatusOf(QKeychain::Error error) {
  switch (error) {
  case QKeychain::NoError:
    return CredentialStore::Status::Ok;
  case QKeychain::EntryNotFound:
    return CredentialStore::Status::NotFound;
  default:
    return CredentialStore::Status::Unavailable;
  }
}

// Runs job, then deletes it once it is done (a job that timed out is left to
// delete itself when it ends, since it may still be talking to the bus).
template <class Job, class Fn>
CredentialStore::Status Finish(Job *job, Fn &&onOk) {
  if (!RunJob(job)) {
    if (QCoreApplication::instance() != nullptr) {
      QObject::connect(job, &QKeychain::Job::finished, job, &QObject::deleteLater);
    }
    return CredentialStore::Status::Unavailable;
  }
  const CredentialStore::Status status = StatusOf(job->error());
  if (status == CredentialStore::Status::Ok)
    onOk(job);
  delete job;
  return status;
}

} // namespace

CredentialStore &CredentialStore::Get() {
  if (gInstalledStore != nullptr)
    return *gInstalledStore;
  // A test run never reaches a real user's keyring unless it asks for one.
  if (QStandardPaths::isTestModeEnabled()) {
    static MemoryCredentialStore testStore;
    return testStore;
  }
  static KeychainCredentialStore systemStore;
  return systemStore;
}

void CredentialStore::Set(CredentialStore *store) { gInstalledStore = store; }

KeychainCredentialStore::KeychainCredentialStore(const QString &service) : mService(service) {}

CredentialStore::Status KeychainCredentialStore::Read(const QString &key, QString *password) {
  auto *job = new QKeychain::ReadPasswordJob(mService);
  job->setInsecureFallback(false);
  job->setKey(key);
  return Finish(job, [password](QKeychain::ReadPasswordJob *done) {
    if (password != nullptr)
      *password = done->textData();
  });
}

CredentialStore::Status KeychainCredentialStore::Write(const QString &key, const QString &password) {
  auto *job = new QKeychain::WritePasswordJob(mService);
  job->setInsecureFallback(false);
  job->setKey(key);
  job->setTextData(password);
  return Finish(job, [](QKeychain::WritePasswordJob *) {});
}

CredentialStore::Status KeychainCredentialStore::Remove(const QString &key) {
  auto *job = new QKeychain::DeletePasswordJob(mService);
  job->setInsecureFallback(false);
  job->setKey(key);
  return Finish(job, [](QKeychain::DeletePasswordJob *) {});
}

CredentialStore::Status MemoryCredentialStore::Read(const QString &key, QString *password) {
  if (!available)
    return Status::Unavailable;
  const auto it = entries.constFind(key);
  if (it == entries.constEnd())
    return Status::NotFound;
  if (password != nullptr)
    *password = it.value();
  return Status::Ok;
}

CredentialStore::Status MemoryCredentialStore::Write(const QString &key, const QString &password) {
  if (!available)
    return Status::Unavailable;
  entries.insert(key, password);
  return Status::Ok;
}

CredentialStore::Status MemoryCredentialStore::Remove(const QString &key) {
  if (!available)
    return Status::Unavailable;
  return entries.remove(key) > 0 ? Status::Ok : Status::NotFound;
}

namespace {

// Passwords this session had to keep because no store answered.
QHash<QString, QString> &SessionPasswords() {
  static QHash<QString, QString> passwords;
  return passwords;
}

bool gToldUnavailable = false;

void TellUnavailableOnce() {
  if (gToldUnavailable)
    return;
  gToldUnavailable = true;
  MsgBox(QStringLiteral("The system's password store is not available. Qel keeps its passwords "
                        "for this session only; enter them again in the preferences after the "
                        "next start."));
}

} // namespace

namespace Secrets {

CredentialStore::Status ReadPassword(const QString &key, QString *password) {
  const auto it = SessionPasswords().constFind(key);
  if (it != SessionPasswords().constEnd()) {
    if (password != nullptr)
      *password = it.value();
    return CredentialStore::Status::Ok;
  }
  const CredentialStore::Status status = CredentialStore::Get().Read(key, password);
  if (status == CredentialStore::Status::Unavailable)
    TellUnavailableOnce();
  return status;
}

bool WritePassword(const QString &key, const QString &password) {
  if (CredentialStore::Get().Write(key, password) == CredentialStore::Status::Ok) {
    SessionPasswords().remove(key);
    return true;
  }
  SessionPasswords().insert(key, password);
  TellUnavailableOnce();
  return false;
}

void ResetSession() {
  SessionPasswords().clear();
  gToldUnavailable = false;
}

} // namespace Secrets
