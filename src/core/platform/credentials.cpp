#include "platform/credentials.h"

#include "platform/uiseam.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

CredentialStore *gInstalledStore = nullptr;

// A change that has not been answered by then counts as no store at all, so
// a missing or wedged Secret Service can never leave it pending for ever.
constexpr int kJobTimeoutMs = 15000;

// QtKeychain runs its jobs one after another in a queue of its own on the
// thread that starts them. They all run here, on a thread of their own with
// its own event loop: nobody on the user-interface thread has to turn an
// event loop to get an answer, and a store that never answers holds only
// this thread. Made on first use; stopped as the application ends.
struct KeychainThread {
  QThread *thread = nullptr;
  QObject *context = nullptr; // lives on thread: the jobs' work is queued to it
  bool held = false;          // CredentialStore::HoldWork
  std::vector<std::function<void()>> heldWork;
};

KeychainThread &TheKeychainThread() {
  static KeychainThread keychain;
  return keychain;
}

void StopKeychainThread() {
  KeychainThread &k = TheKeychainThread();
  if (k.thread == nullptr)
    return;
  k.thread->quit();
  // A job may be stuck inside a store that does not answer; then the thread
  // is left to the end of the process rather than waited for.
  if (k.thread->wait(QDeadlineTimer(2000))) {
    delete k.context;
    delete k.thread;
  }
  k = KeychainThread();
}

// Runs work on the keychain thread; false when there is no application to
// run it in.
bool OnKeychainThread(std::function<void()> work) {
  if (QCoreApplication::instance() == nullptr)
    return false;
  KeychainThread &k = TheKeychainThread();
  if (k.held) {
    k.heldWork.push_back(std::move(work));
    return true;
  }
  if (k.thread == nullptr) {
    k.thread = new QThread;
    k.thread->setObjectName(QStringLiteral("Credential store"));
    k.context = new QObject;
    k.context->moveToThread(k.thread);
    k.thread->start();
    qAddPostRoutine(StopKeychainThread);
  }
  QMetaObject::invokeMethod(k.context, std::move(work), Qt::QueuedConnection);
  return true;
}

// done, run on the application's thread (where the caller started the change).
CredentialStore::Done OnApplicationThread(CredentialStore::Done done) {
  return [done](CredentialStore::Status status) {
    if (QCoreApplication *app = QCoreApplication::instance())
      QMetaObject::invokeMethod(
          app, [done, status] { done(status); }, Qt::QueuedConnection);
  };
}

CredentialStore::Status StatusOf(QKeychain::Error error) {
  switch (error) {
  case QKeychain::NoError: return CredentialStore::Status::Ok;
  case QKeychain::EntryNotFound: return CredentialStore::Status::NotFound;
  default: return CredentialStore::Status::Unavailable;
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

void CredentialStore::HoldWork(bool hold) {
  KeychainThread &k = TheKeychainThread();
  k.held = hold;
  if (hold)
    return;
  // In the order it was asked for.
  for (std::function<void()> &work : std::exchange(k.heldWork, {}))
    OnKeychainThread(std::move(work));
}

KeychainCredentialStore::KeychainCredentialStore(const QString &service) : mService(service) {}

std::shared_ptr<CredentialStore::Reads> KeychainCredentialStore::StartReads(const QStringList &keys) {
  auto reads = std::make_shared<Reads>(keys);
  const QString service = mService;
  const bool started = OnKeychainThread([reads, keys, service] {
    // Queued together: the store answers them back to back.
    for (const QString &key : keys) {
      auto *job = new QKeychain::ReadPasswordJob(service);
      job->setInsecureFallback(false);
      job->setKey(key);
      auto text = std::make_shared<QString>();
      QObject::connect(job, &QKeychain::Job::finished, job, [job, text] { *text = job->textData(); });
      StartJob(job, [reads, key, text](Status status) { reads->Deliver(key, status, *text); });
    }
  });
  if (!started)
    for (const QString &key : keys)
      reads->Deliver(key, Status::Unavailable);
  return reads;
}

CredentialStore::Status KeychainCredentialStore::Read(const QString &key, QString *password) {
  const QHash<QString, Answer> answers = StartReads({key})->Wait(QDeadlineTimer(kAnswerWait));
  const Answer answer = answers.value(key);
  if (answer.status == Status::Ok && password != nullptr)
    *password = answer.password;
  return answer.status;
}

void KeychainCredentialStore::StartWrite(const QString &key, const QString &password, Done done) {
  const QString service = mService;
  const Done answer = OnApplicationThread(done);
  if (!OnKeychainThread([service, key, password, answer] {
        auto *job = new QKeychain::WritePasswordJob(service);
        job->setInsecureFallback(false);
        job->setKey(key);
        job->setTextData(password);
        StartJob(job, answer);
      }))
    done(Status::Unavailable);
}

void KeychainCredentialStore::StartRemove(const QString &key, Done done) {
  const QString service = mService;
  const Done answer = OnApplicationThread(done);
  if (!OnKeychainThread([service, key, answer] {
        auto *job = new QKeychain::DeletePasswordJob(service);
        job->setInsecureFallback(false);
        job->setKey(key);
        StartJob(job, answer);
      }))
    done(Status::Unavailable);
}

CredentialStore::Reads::Reads(const QStringList &keys) : mKeys(keys) { mKeys.removeDuplicates(); }

void CredentialStore::Reads::Deliver(const QString &key, Status status, const QString &password) {
  QMutexLocker lock(&mMutex);
  if (!mKeys.contains(key) || mAnswers.contains(key))
    return;
  mAnswers.insert(key, Answer{status, status == Status::Ok ? password : QString()});
  if (mAnswers.size() < mKeys.size())
    return;
  mAnswered.wakeAll();
  const std::function<void()> done = std::exchange(mOnAllAnswered, nullptr);
  lock.unlock();
  if (done)
    done();
}

void CredentialStore::Reads::OnAllAnswered(std::function<void()> done) {
  QMutexLocker lock(&mMutex);
  if (mAnswers.size() < mKeys.size()) {
    mOnAllAnswered = std::move(done);
    return;
  }
  lock.unlock();
  done();
}

bool CredentialStore::Reads::AllAnswered() const {
  QMutexLocker lock(&mMutex);
  return mAnswers.size() == mKeys.size();
}

QHash<QString, CredentialStore::Answer> CredentialStore::Reads::Wait(QDeadlineTimer deadline) {
  HoldWork(false);
  QMutexLocker lock(&mMutex);
  while (mAnswers.size() < mKeys.size())
    if (!mAnswered.wait(&mMutex, deadline))
      break;
  return mAnswers;
}

std::shared_ptr<CredentialStore::Reads> CredentialStore::StartReads(const QStringList &keys) {
  auto reads = std::make_shared<Reads>(keys);
  bool answering = true;
  for (const QString &key : keys) {
    // After the store has shown it is not there, the others are not asked.
    QString password;
    const Status status = answering ? Read(key, &password) : Status::Unavailable;
    reads->Deliver(key, status, password);
    answering = status != Status::Unavailable;
  }
  return reads;
}

std::shared_ptr<CredentialStore::Reads> MemoryCredentialStore::StartReads(const QStringList &keys) {
  if (answers && readDelayMs <= 0)
    return CredentialStore::StartReads(keys);
  auto pending = std::make_shared<Reads>(keys);
  reads += int(keys.size());
  if (!answers)
    return pending;
  // The answers as the store holds them now, delivered later.
  QList<std::pair<QString, Answer>> later;
  for (const QString &key : keys) {
    const auto it = entries.constFind(key);
    later.append({key, !available                 ? Answer{Status::Unavailable, {}}
                       : it == entries.constEnd() ? Answer{Status::NotFound, {}}
                                                  : Answer{Status::Ok, it.value()}});
  }
  std::thread([pending, later, delay = readDelayMs] {
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    for (const auto &[key, answer] : later)
      pending->Deliver(key, answer.status, answer.password);
  }).detach();
  return pending;
}

CredentialStore::Status MemoryCredentialStore::Read(const QString &key, QString *password) {
  ++reads;
  if (!available || !answers)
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
  if (!answers)
    return;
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
// The store left reads unanswered past their time: it is asked nothing more.
bool gStoreSilent = false;

// The reads StartLoading began and FinishLoading has not taken in yet.
struct Loading {
  std::shared_ptr<CredentialStore::Reads> reads;
  QStringList keys;
  QElapsedTimer started;
};

Loading &PendingLoad() {
  static Loading loading;
  return loading;
}

void TellUnavailableOnce() {
  if (gToldUnavailable)
    return;
  gToldUnavailable = true;
  // Told without waiting for the user: the program works on without a store.
  Notice(QStringLiteral("The system's password store is not available. Qel keeps its passwords "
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
  if (PendingLoad().reads && PendingLoad().keys.contains(key))
    Secrets::FinishLoading();
  auto it = Session().find(key);
  if (it != Session().end())
    return it.value();
  if (gStoreSilent)
    return Session().insert(key, Held()).value();
  QString stored;
  const CredentialStore::Status status = CredentialStore::Get().Read(key, &stored);
  return Session().insert(key, LoadedFrom(status, stored)).value();
}

} // namespace

namespace Secrets {

void StartLoading(const QStringList &keys) {
  if (PendingLoad().reads)
    FinishLoading();
  QStringList wanted;
  for (const QString &key : keys)
    if (!Session().contains(key) && !wanted.contains(key))
      wanted.append(key);
  if (wanted.isEmpty() || gStoreSilent)
    return;
  Loading &loading = PendingLoad();
  loading.started.start();
  loading.keys = wanted;
  loading.reads = CredentialStore::Get().StartReads(wanted);
}

bool LoadingPending() { return PendingLoad().reads && !PendingLoad().reads->AllAnswered(); }

void FinishLoading(std::chrono::milliseconds wait) {
  Loading loading = std::exchange(PendingLoad(), Loading());
  if (!loading.reads)
    return;
  const qint64 left = std::max<qint64>(0, qint64(wait.count()) - loading.started.elapsed());
  const QHash<QString, CredentialStore::Answer> answers = loading.reads->Wait(QDeadlineTimer(left));
  for (const QString &key : std::as_const(loading.keys)) {
    if (Session().contains(key))
      continue;
    const auto answer = answers.constFind(key);
    if (answer == answers.constEnd()) {
      gStoreSilent = true;
      Session().insert(key, Held());
    } else {
      Session().insert(key, LoadedFrom(answer->status, answer->password));
    }
  }
}

void WhenLoaded(std::function<void()> done) {
  Loading &loading = PendingLoad();
  QCoreApplication *app = QCoreApplication::instance();
  if (!loading.reads || app == nullptr) {
    FinishLoading();
    done();
    return;
  }
  // Both roads lead here on the application's thread; the first one counts.
  const quint64 session = gSessionNumber;
  auto called = std::make_shared<bool>(false);
  const auto finish = [done, called, session] {
    if (*called || session != gSessionNumber)
      return;
    *called = true;
    FinishLoading();
    done();
  };
  loading.reads->OnAllAnswered([app, finish] { QMetaObject::invokeMethod(app, finish, Qt::QueuedConnection); });
  const qint64 left = std::max<qint64>(0, qint64(CredentialStore::kAnswerWait.count()) - loading.started.elapsed());
  QTimer::singleShot(std::chrono::milliseconds(left), app, finish);
}

void LoadAll(const QStringList &keys) {
  StartLoading(keys);
  FinishLoading();
}

bool StoreSilent() { return gStoreSilent; }

CredentialStore::Status ReadPassword(const QString &key, QString *password) {
  const Held &held = Load(key);
  if (held.has) {
    if (password != nullptr)
      *password = held.value;
    return CredentialStore::Status::Ok;
  }
  if (held.known)
    return CredentialStore::Status::NotFound;
  // Reading tells nothing: a user who never needs the password (the local
  // database, no mail) has nothing to lose by a missing store.
  return CredentialStore::Status::Unavailable;
}

void NeedPassword(const QString &key) {
  if (!Load(key).known)
    TellUnavailableOnce();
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
  if (gStoreSilent) {
    // A store that left the start-up reads unanswered would only leave this
    // change unanswered too: the session keeps the password.
    held.has = true;
    held.value = password;
    TellUnavailableOnce();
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
    const bool stored =
        status == CredentialStore::Status::Ok || (isDefault && status == CredentialStore::Status::NotFound);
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
  PendingLoad() = Loading();
  gStoreSilent = false;
  gToldUnavailable = false;
  gPending = 0;
  ++gSessionNumber;
}

Events &Events::Get() {
  static Events events;
  return events;
}

} // namespace Secrets
