#pragma once

#include <QHash>
#include <QString>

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

  virtual ~CredentialStore() = default;
  virtual Status Read(const QString &key, QString *password) = 0;
  virtual Status Write(const QString &key, const QString &password) = 0;
  virtual Status Remove(const QString &key) = 0;

  // The store in force: by default the system's (KeychainCredentialStore);
  // in QStandardPaths' test mode a process-wide MemoryCredentialStore.
  static CredentialStore &Get();
  // Installs store (not owned); nullptr restores the system's.
  static void Set(CredentialStore *store);
};

// The Secret Service (or the platform's own keychain) through QtKeychain.
// Each call waits for its job in a local event loop.
class KeychainCredentialStore : public CredentialStore {
public:
  explicit KeychainCredentialStore(const QString &service = QStringLiteral("Qel"));
  Status Read(const QString &key, QString *password) override;
  Status Write(const QString &key, const QString &password) override;
  Status Remove(const QString &key) override;

private:
  QString mService;
};

// A store in memory, for tests; `available` false makes it behave as a store
// that does not answer.
class MemoryCredentialStore : public CredentialStore {
public:
  Status Read(const QString &key, QString *password) override;
  Status Write(const QString &key, const QString &password) override;
  Status Remove(const QString &key) override;

  bool available = true;
  QHash<QString, QString> entries;
};

// The program's road to its passwords. When no store answers, a password
// written this session is kept in memory for the session only and the user
// is told once; it is never written anywhere in the clear.
namespace Secrets {
// The password stored under key, from the session when this session had to
// keep it, otherwise from the store. NotFound and Unavailable leave password
// untouched, so a caller can keep the value it had.
CredentialStore::Status ReadPassword(const QString &key, QString *password);
// Stores password under key. False when it could only be kept for the
// session.
bool WritePassword(const QString &key, const QString &password);
// Forgets what the session keeps and the "told once" flag (tests, restart).
void ResetSession();
} // namespace Secrets
