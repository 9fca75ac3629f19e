#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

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

  virtual ~CredentialStore() = default;
  // Reads one entry and waits for the answer. Only the start-up load (before
  // any window shows) and tests wait like this.
  virtual Status Read(const QString &key, QString *password) = 0;
  // Start a write or a removal and return at once; done follows when the
  // store has answered (or counts as not answering).
  virtual void StartWrite(const QString &key, const QString &password, Done done) = 0;
  virtual void StartRemove(const QString &key, Done done) = 0;

  // The store in force: by default the system's (KeychainCredentialStore);
  // in QStandardPaths' test mode a process-wide MemoryCredentialStore.
  static CredentialStore &Get();
  // Installs store (not owned); nullptr restores the system's.
  static void Set(CredentialStore *store);
};

// The Secret Service (or the platform's own keychain) through QtKeychain.
// Read waits for its job in a local event loop; writes and removals never
// wait. A job that does not answer in time counts as no store.
class KeychainCredentialStore : public CredentialStore {
public:
  explicit KeychainCredentialStore(const QString &service = QStringLiteral("Qel"));
  Status Read(const QString &key, QString *password) override;
  void StartWrite(const QString &key, const QString &password, Done done) override;
  void StartRemove(const QString &key, Done done) override;

private:
  QString mService;
};

// A store in memory, for tests; `available` false makes it behave as a store
// that does not answer. With `deferred` set, writes and removals take effect
// and report on the next turn of the event loop, like a real store; otherwise
// at once, inside the call.
class MemoryCredentialStore : public CredentialStore {
public:
  Status Read(const QString &key, QString *password) override;
  void StartWrite(const QString &key, const QString &password, Done done) override;
  void StartRemove(const QString &key, Done done) override;

  bool available = true;
  bool deferred = false;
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
// kept for the session only and the user is told once; it is never written
// anywhere in the clear and never shown in a message.
namespace Secrets {

// Reads the entries of keys from the store into the session, waiting for the
// store. Start-up calls it once, before any window shows; it stops asking
// after the first key the store does not answer for, so a missing store
// costs one time-out, not one per key.
void LoadAll(const QStringList &keys);

// The password the session holds for key. NotFound: the store holds none
// (the caller uses the setting's default). Unavailable: the store did not
// answer and the session has none (the caller keeps the value it has; the
// user is told once). NotFound and Unavailable leave password untouched. A
// key that LoadAll was not given is read from the store on the spot.
CredentialStore::Status ReadPassword(const QString &key, QString *password);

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

// Forgets what the session holds, the "told once" flag and any answer still
// due from the store (tests, restart).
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
