#pragma once

#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWaitCondition>

#include <chrono>
#include <functional>
#include <memory>

// The platform's credential store, where every password of the program lives
// (database, SMTP, record-and-verify). Settings files keep empty password
// items.
class CredentialStore {
public:
  enum class Status {
    Ok,
    NotFound,   // the store answered and holds no entry for the key
    Unavailable // no store answered
  };
  // Called exactly once with the outcome of a write or removal.
  using Done = std::function<void(Status)>;

  // What the store answered for one key.
  struct Answer {
    Status status = Status::Unavailable;
    QString password; // when Ok
  };

  // Reads under way. The store hands in its answers from whichever thread
  // it answers on; the reader collects them with Wait, which blocks its own
  // thread up to a deadline and runs no event loop, so nothing else the
  // program has queued (a click, a timer) runs in the middle of start-up.
  class Reads {
  public:
    explicit Reads(const QStringList &keys);
    // The first answer for a key counts; answers for other keys are dropped.
    void Deliver(const QString &key, Status status, const QString &password = {});
    bool AllAnswered() const;
    // The answers in by the time every key has answered or deadline has
    // passed, whichever comes first; a key still unanswered is missing.
    QHash<QString, Answer> Wait(QDeadlineTimer deadline);
    // Calls done once every key has answered, on the thread of the last
    // answer (at once when they all have).
    void OnAllAnswered(std::function<void()> done);

  private:
    mutable QMutex mMutex;
    QWaitCondition mAnswered;
    QStringList mKeys;
    QHash<QString, Answer> mAnswers;
    std::function<void()> mOnAllAnswered;
  };

  virtual ~CredentialStore() = default;
  // Asks for the entries of keys all at once and returns at once. By
  // default each key is read in turn with Read, and after the first key the
  // store does not answer for the others count as unanswered too, without
  // asking: a missing store costs one answer, not one per key.
  virtual std::shared_ptr<Reads> StartReads(const QStringList &keys);
  // Reads one entry and waits for the answer, at most kAnswerWait for a
  // store that answers on its own time. Only start-up and tests wait.
  virtual Status Read(const QString &key, QString *password) = 0;
  // How long a read waits for a store before it counts as not answering.
  static constexpr std::chrono::milliseconds kAnswerWait{1000};
  // Start a write or a removal and return at once; done follows when the
  // store has answered (or counts as not answering).
  virtual void StartWrite(const QString &key, const QString &password, Done done) = 0;
  virtual void StartRemove(const QString &key, Done done) = 0;

  // The store in force: by default the system's (KeychainCredentialStore);
  // in QStandardPaths' test mode a process-wide MemoryCredentialStore.
  static CredentialStore &Get();
  // Installs store (not owned); nullptr restores the system's.
  static void Set(CredentialStore *store);

  // Held, the system store's work (loading its library, reaching the
  // session bus, the jobs) waits, queued in order, until it is let go:
  // start-up asks for the passwords first thing but has the store answer
  // once its window is up, unless it needs a password before. A wait for an
  // answer lets the work go first, so a held store answers later, never not
  // at all. Called on the application's thread.
  static void HoldWork(bool hold);
};

// The Secret Service (or the platform's own keychain) through QtKeychain.
// Its jobs all run on one thread of their own, so a store that never answers
// can hold neither the user interface nor a wait: reads are bounded by their
// deadline, writes and removals never wait and report on the thread that
// started them. A job that does not answer in time counts as no store.
class KeychainCredentialStore : public CredentialStore {
public:
  explicit KeychainCredentialStore(const QString &service = QStringLiteral("Qel"));
  std::shared_ptr<Reads> StartReads(const QStringList &keys) override;
  Status Read(const QString &key, QString *password) override;
  void StartWrite(const QString &key, const QString &password, Done done) override;
  void StartRemove(const QString &key, Done done) override;

private:
  QString mService;
};

// A store in memory, for tests; `available` false makes it behave as a store
// that answers that it is not there. With `deferred` set, writes and
// removals take effect and report on the next turn of the event loop, like a
// real store; otherwise at once, inside the call. With `answers` false it
// takes every request and never answers, like a keyring waiting for an
// unlock that nobody sees: reads started are never answered (Read itself
// gives Unavailable at once), writes and removals never report. With
// readDelayMs, reads started together are answered that much later from a
// thread of their own, like a store answering in its own time.
class MemoryCredentialStore : public CredentialStore {
public:
  std::shared_ptr<Reads> StartReads(const QStringList &keys) override;
  Status Read(const QString &key, QString *password) override;
  void StartWrite(const QString &key, const QString &password, Done done) override;
  void StartRemove(const QString &key, Done done) override;

  bool available = true;
  bool deferred = false;
  bool answers = true;
  int readDelayMs = 0;
  QHash<QString, QString> entries;
  int reads = 0;   // Read calls
  int changes = 0; // StartWrite and StartRemove calls

private:
  void Run(std::function<Status()> change, Done done);
};

// The program's road to its passwords. Every password is read from the store
// once, at start-up (LoadAll), and kept for the session; later reads never
// wait. A change goes into the session at once and to the store in the
// background. When no store answers, or it refuses a change, the password is
// kept for the session only; it is never written anywhere in the clear and
// never shown in a message. The user is told of a missing store at most once
// a session, and only when a password is set (WritePassword) or needed
// (NeedPassword): reading one at start-up tells nothing, so a user of the
// local database who has set no password never hears of it.
namespace Secrets {

// Asks the store for the entries of keys, all together, and returns at
// once; start-up calls it first thing, so that the store answers while the
// rest of start-up runs.
void StartLoading(const QStringList &keys);
// True while reads StartLoading began are still unanswered.
bool LoadingPending();
// Takes the answers of StartLoading into the session, waiting for them at
// most until `wait` after the reads began, without running an event loop. A
// store that has not answered every key by then is unavailable for the rest
// of the session: it is asked nothing more (reads and changes stay in the
// session) and the user is told once.
void FinishLoading(std::chrono::milliseconds wait = CredentialStore::kAnswerWait);
// Calls done on the application's thread, from its event loop, once the
// reads StartLoading began are all answered or their time is up (the store
// is then unavailable for the session), after taking them in as
// FinishLoading does; at once when none are under way. Nothing waits
// meanwhile. A new session (ResetSession) drops the call.
void WhenLoaded(std::function<void()> done);
// StartLoading and FinishLoading in one.
void LoadAll(const QStringList &keys);
// True once the store has failed to answer in time this session.
bool StoreSilent();

// The password the session holds for key. NotFound: the store holds none
// (the caller uses the setting's default). Unavailable: the store did not
// answer and the session has none (the caller keeps the value it has; the
// user is not told here, see NeedPassword). NotFound and Unavailable leave password untouched. A
// key that LoadAll was not given is read from the store on the spot, unless
// the store has already failed to answer in time.
CredentialStore::Status ReadPassword(const QString &key, QString *password);

// The caller is about to use the password of key: a connection to the
// database server, a mail login, a record-and-verify connection. When the
// store did not answer for key this session, the user is told (once a
// session, whatever the key) that passwords are kept for this session only.
// Nothing is told when the store answered, with or without an entry.
void NeedPassword(const QString &key);

// Makes password the one of key, whose setting defaults to defaultValue.
// The store is asked only when password differs from what the session holds
// for the key, which after loading is what the store holds. A changed
// password is written; a change back to the default removes the entry, since
// no entry means the default, so a default is never written. When the
// store's content is unknown (it did not answer), a default is kept for the
// session only and never sent, so it can never replace a password stored
// earlier. done(stored) follows once the store holds what the next start
// will read as password (true), or it could not be had (false): at once when
// nothing needed sending, otherwise when the store has answered.
void WritePassword(const QString &key, const QString &password, const QString &defaultValue,
                   std::function<void(bool stored)> done = {});

// Changes sent to the store that have not been answered yet.
int PendingChanges();

// Forgets what the session holds, the "told once" flag, a store found
// silent and any answer still due from the store (tests, restart).
void ResetSession();

// Reports every answered change (key, and whether the store took it), for
// tests and anyone who wants to wait for the store.
class Events : public QObject {
  Q_OBJECT
public:
  static Events &Get();
signals:
  void changeFinished(const QString &key, bool stored);
};

} // namespace Secrets
