#include "platform/credentials.h"

#include "platform/uiseam.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

CredentialStore *gInstalledStore = nullptr;

// A job that has not answered by then counts as no store at all, so a
// missing or wedged Secret Service can never hang the program.
constexpr int kJobTimeoutMs = 15000;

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

// Starts job and hands its outcome to done once: when it finishes, or as
// Unavailable when it has not answered in time or there is no application
// to run it in. The job deletes itself when it ends.
void StartJob(QKeychain::Job *job, CredentialStore::Done done) {
  if (QCoreApplication::instance() == nullptr) {
    delete job;
    done(CredentialStore::Status::Unavailable);
    return;
  }
  job->setAutoDelete(true);
  auto answered = std::make_shared<bool>(false);
  QObject::connect(job, &QKeychain::Job::finished, job, [job, answered, done] {
    if (*answered)
      return;
    *answered = true;
    done(StatusOf(job->error()));
  });
  // Bound to the job, so the timer goes with it when the job ends first.
  QTimer::singleShot(kJobTimeoutMs, job, [answered, done] {
    if (*answered)
      return;
    *answered = true;
    done(CredentialStore::Status::Unavailable);
  });
  job->start();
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
  if (QCoreApplication::instance() == nullptr)
    return Status::Unavailable;
  auto *job = new QKeychain::ReadPasswordJob(mService);
  job->setInsecureFallback(false);
  job->setKey(key);
  // A job that times out outlives this call; it never reports again then.
  bool finished = false;
  Status status = Status::Unavailable;
  QString text;
  QEventLoop loop;
  QObject::connect(job, &QKeychain::Job::finished, &loop, [job, &text] { text = job->textData(); });
  StartJob(job, [&finished, &status, &loop](Status answer) {
    finished = true;
    status = answer;
    loop.quit();
  });
  if (!finished)
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (status == Status::Ok && password != nullptr)
    *password = text;
  return status;
}

void KeychainCredentialStore::StartWrite(const QString &key, const QString &password, Done done) {
  auto *job = new QKeychain::WritePasswordJob(mService);
  job->setInsecureFallback(false);
  job->setKey(key);
  job->setTextData(password);
  StartJob(job, std::move(done));
}

void KeychainCredentialStore::StartRemove(const QString &key, Done done) {
  auto *job = new QKeychain::DeletePasswordJob(mService);
  job->setInsecureFallback(false);
  job->setKey(key);
  StartJob(job, std::move(done));
}

CredentialStore::Status MemoryCredentialStore::Read(const QString &key, QString *password) {
  ++reads;
  if (!available)
    return Status::Unavailable;
  const auto it = entries.constFind(key);
  if (it == entries.constEnd())
    return Status::NotFound;
  if (password != nullptr)
    *password = it.value();
  return Status::Ok;
}

void MemoryCredentialStore::Run(std::function<Status()> change, Done done) {
  ++changes;
  if (!deferred || QCoreApplication::instance() == nullptr) {
    done(change());
    return;
  }
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [change, done] { done(change()); }, Qt::QueuedConnection);
}

void MemoryCredentialStore::StartWrite(const QString &key, const QString &password, Done done) {
  Run(
      [this, key, password] {
        if (!available)
          return Status::Unavailable;
        entries.insert(key, password);
        return Status::Ok;
      },
      std::move(done));
}

void MemoryCredentialStore::StartRemove(const QString &key, Done done) {
  Run(
      [this, key] {
        if (!available)
          return Status::Unavailable;
        return entries.remove(key) > 0 ? Status::Ok : Status::NotFound;
      },
      std::move(done));
}

namespace {

// What the session holds for one key.
struct Held {
  bool known = false; // the store's content is known: value when has, no entry otherwise
  bool has = false;   // the session has a password for the key
  QString value;
  quint64 change = 0; // the last change sent for the key
};

QHash<QString, Held> &Session() {
  static QHash<QString, Held> held;
  return held;
}

// Answers from the store that belong to an earlier session are dropped.
quint64 gSessionNumber = 0;
quint64 gChangeNumber = 0;
int gPending = 0;
bool gToldUnavailable = false;

void TellUnavailableOnce() {
  if (gToldUnavailable)
    return;
  gToldUnavailable = true;
  MsgBox(QStringLiteral("The system's password store is not available. Qel keeps its passwords "
                        "for this session only; enter them again in the preferences after the "
                        "next start."));
}

Held LoadedFrom(CredentialStore::Status status, const QString &stored) {
  Held held;
  held.known = status != CredentialStore::Status::Unavailable;
  held.has = status == CredentialStore::Status::Ok;
  if (held.has)
    held.value = stored;
  return held;
}

Held &Load(const QString &key) {
  auto it = Session().find(key);
  if (it != Session().end())
    return it.value();
  QString stored;
  const CredentialStore::Status status = CredentialStore::Get().Read(key, &stored);
  return Session().insert(key, LoadedFrom(status, stored)).value();
}

} // namespace

namespace Secrets {

void LoadAll(const QStringList &keys) {
  bool answering = true;
  for (const QString &key : keys) {
    if (Session().contains(key))
      continue;
    if (!answering) {
      Session().insert(key, Held());
      continue;
    }
    answering = Load(key).known;
  }
}

CredentialStore::Status ReadPassword(const QString &key, QString *password) {
  const Held &held = Load(key);
  if (held.has) {
    if (password != nullptr)
      *password = held.value;
    return CredentialStore::Status::Ok;
  }
  if (held.known)
    return CredentialStore::Status::NotFound;
  TellUnavailableOnce();
  return CredentialStore::Status::Unavailable;
}

void WritePassword(const QString &key, const QString &password, const QString &defaultValue,
                   std::function<void(bool stored)> done) {
  const auto finish = [&done](bool stored) {
    if (done)
      done(stored);
  };
  Held &held = Load(key);
  const bool isDefault = password == defaultValue;
  if (held.known && (held.has ? held.value == password : isDefault)) {
    finish(true);
    return;
  }
  if (!held.known && isDefault) {
    // The store may still hold a password from an earlier session: a default
    // must never replace it.
    held.has = true;
    held.value = password;
    finish(false);
    return;
  }

  // Reads see the change at once; the store hears of it in the background.
  const quint64 change = ++gChangeNumber;
  held.change = change;
  held.known = true;
  held.has = !isDefault;
  held.value = isDefault ? QString() : password;
  ++gPending;
  const quint64 session = gSessionNumber;
  const auto answered = [key, password, isDefault, change, session, done](CredentialStore::Status status) {
    if (session != gSessionNumber)
      return;
    --gPending;
    const bool stored = status == CredentialStore::Status::Ok ||
                        (isDefault && status == CredentialStore::Status::NotFound);
    auto it = Session().find(key);
    if (!stored && it != Session().end() && it->change == change) {
      // The session keeps the password it was given; what the store holds is
      // no longer known.
      it->known = false;
      it->has = true;
      it->value = password;
      TellUnavailableOnce();
    }
    emit Events::Get().changeFinished(key, stored);
    if (done)
      done(stored);
  };
  if (isDefault)
    CredentialStore::Get().StartRemove(key, answered);
  else
    CredentialStore::Get().StartWrite(key, password, answered);
}

int PendingChanges() { return gPending; }

void ResetSession() {
  Session().clear();
  gToldUnavailable = false;
  gPending = 0;
  ++gSessionNumber;
}

Events &Events::Get() {
  static Events events;
  return events;
}

} // namespace Secrets
