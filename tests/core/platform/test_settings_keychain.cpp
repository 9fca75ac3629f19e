#include "testsupport.h"

#include "platform/credentials.h"
#include "state/globals.h"
#include "state/prefsfile.h"
#include "state/rvprefs.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

using Status = CredentialStore::Status;

QString NewKey() { return QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Starts a change on a store and waits for its answer (Unavailable when none
// comes in time, which no check here expects).
Status Await(const std::function<void(CredentialStore::Done)> &start) {
  auto answer = std::make_shared<std::optional<Status>>();
  start([answer](Status status) { *answer = status; });
  if (!QTest::qWaitFor([&] { return answer->has_value(); }, 20000))
    return Status::Unavailable;
  return **answer;
}

Status WriteNow(CredentialStore &store, const QString &key, const QString &password) {
  return Await([&](CredentialStore::Done done) { store.StartWrite(key, password, done); });
}

Status RemoveNow(CredentialStore &store, const QString &key) {
  return Await([&](CredentialStore::Done done) { store.StartRemove(key, done); });
}

} // namespace

// The keychain cases run against the private Secret Service that
// tests/services/keyring.start puts on its own session bus; the others use a
// store in memory to count what reaches it or to make it fail.
class TestSettingsKeychain : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void init();
  void cleanup();
  void storesReadsReplacesAndRemoves();
  void loadFillsSessionAndLaterReadsNeverAsk();
  void loadStopsAskingAStoreThatDoesNotAnswer();
  void storeSilentPastItsTimeIsUnavailableForTheSession();
  void loadingRunsNoEventLoop();
  void writeIsReadAtOnceAndReachesStoreLater();
  void backToDefaultRemovesEntry();
  void failedChangeIsToldOnceWithoutPassword_data();
  void failedChangeIsToldOnceWithoutPassword();
  void answerOfEarlierSessionIsDropped();
  void preferencesKeepPasswordsInStore();
  void firstStartWritesNothingToStore();
  void heldWorkWaitsUntilLetGoOrWaitedFor();

private:
  std::unique_ptr<TestEnv> env;
  std::unique_ptr<KeychainCredentialStore> keychain;
};

void TestSettingsKeychain::initTestCase() {
  const QByteArray address = qgetenv("QEL_TEST_DBUS_ADDRESS");
  if (address.isEmpty()) {
    if (ServersExpected())
      QFAIL("QEL_TEST_DBUS_ADDRESS is not set: tests/services/keyring.start did not provide a Secret Service");
    QSKIP("no private Secret Service (run through tests/run-tests.sh, or set QEL_TEST_DBUS_ADDRESS)");
  }
  // Before anything opens the session bus, so nothing reaches a real keyring.
  qputenv("DBUS_SESSION_BUS_ADDRESS", address);
}

void TestSettingsKeychain::init() {
  env = std::make_unique<TestEnv>();
  keychain = std::make_unique<KeychainCredentialStore>(QStringLiteral("QelTest"));
  Secrets::ResetSession();
}

void TestSettingsKeychain::cleanup() {
  // Nothing a test left under way may land in the next one.
  QTRY_COMPARE(Secrets::PendingChanges(), 0);
  Secrets::ResetSession();
  CredentialStore::Set(nullptr);
  for (const char *key : {kDatabasePasswordKey, kSmtpPasswordKey, kRVPasswordKey})
    RemoveNow(*keychain, QLatin1String(key));
  keychain.reset();
  env.reset();
}

void TestSettingsKeychain::storesReadsReplacesAndRemoves() {
  KeychainCredentialStore &store = *keychain;
  const QString key = NewKey();
  QString password = QStringLiteral("untouched");
  QCOMPARE(store.Read(key, &password), Status::NotFound);
  QCOMPARE(password, QStringLiteral("untouched"));

  QCOMPARE(WriteNow(store, key, QStringLiteral("p\u00e4ss w\u00f6rd'\"")), Status::Ok);
  QCOMPARE(store.Read(key, &password), Status::Ok);
  QCOMPARE(password, QStringLiteral("p\u00e4ss w\u00f6rd'\""));

  QCOMPARE(WriteNow(store, key, QStringLiteral("second")), Status::Ok);
  QCOMPARE(store.Read(key, &password), Status::Ok);
  QCOMPARE(password, QStringLiteral("second"));

  QCOMPARE(RemoveNow(store, key), Status::Ok);
  QCOMPARE(store.Read(key, &password), Status::NotFound);
}

void TestSettingsKeychain::loadFillsSessionAndLaterReadsNeverAsk() {
  const QString stored = NewKey();
  const QString absent = NewKey();
  QCOMPARE(WriteNow(*keychain, stored, QStringLiteral("at-start")), Status::Ok);
  CredentialStore::Set(keychain.get());
  Secrets::LoadAll({stored, absent});

  // The store changes behind the session's back: the session still answers
  // what it read at start, so no read after start waits for the store.
  QCOMPARE(WriteNow(*keychain, stored, QStringLiteral("changed-later")), Status::Ok);
  QCOMPARE(WriteNow(*keychain, absent, QStringLiteral("appeared-later")), Status::Ok);
  QString password = QStringLiteral("untouched");
  QCOMPARE(Secrets::ReadPassword(stored, &password), Status::Ok);
  QCOMPARE(password, QStringLiteral("at-start"));
  password = QStringLiteral("untouched");
  QCOMPARE(Secrets::ReadPassword(absent, &password), Status::NotFound);
  QCOMPARE(password, QStringLiteral("untouched"));

  // The same with a store that counts its reads: one per key at start, none
  // afterwards.
  MemoryCredentialStore memory;
  memory.entries.insert(QStringLiteral("a"), QStringLiteral("pa"));
  CredentialStore::Set(&memory);
  Secrets::ResetSession();
  Secrets::LoadAll({QStringLiteral("a"), QStringLiteral("b")});
  QCOMPARE(memory.reads, 2);
  for (int i = 0; i < 3; ++i) {
    QCOMPARE(Secrets::ReadPassword(QStringLiteral("a"), &password), Status::Ok);
    QCOMPARE(Secrets::ReadPassword(QStringLiteral("b"), &password), Status::NotFound);
  }
  QCOMPARE(password, QStringLiteral("pa"));
  QCOMPARE(memory.reads, 2);
  QVERIFY(env->ui.messages.isEmpty());

  RemoveNow(*keychain, stored);
  RemoveNow(*keychain, absent);
}

void TestSettingsKeychain::loadStopsAskingAStoreThatDoesNotAnswer() {
  MemoryCredentialStore memory;
  memory.available = false;
  CredentialStore::Set(&memory);
  Secrets::LoadAll({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  // One time-out at start, not one per password.
  QCOMPARE(memory.reads, 1);
  QString password = QStringLiteral("in hand");
  QCOMPARE(Secrets::ReadPassword(QStringLiteral("c"), &password), Status::Unavailable);
  QCOMPARE(Secrets::ReadPassword(QStringLiteral("a"), &password), Status::Unavailable);
  QCOMPARE(password, QStringLiteral("in hand"));
  QCOMPARE(memory.reads, 1);
  // Reading tells nothing; a password needed is told once a session.
  QVERIFY(env->ui.messages.isEmpty());
  Secrets::NeedPassword(QStringLiteral("a"));
  QCOMPARE(env->ui.messages.size(), 1);
  QVERIFY(env->ui.messages.first().contains(QStringLiteral("for this session only")));
  Secrets::NeedPassword(QStringLiteral("c"));
  Secrets::NeedPassword(QStringLiteral("a"));
  QCOMPARE(env->ui.messages.size(), 1);
}

void TestSettingsKeychain::storeSilentPastItsTimeIsUnavailableForTheSession() {
  // A keyring that takes every request and answers none, as while it waits
  // for an unlock prompt nobody sees.
  MemoryCredentialStore memory;
  memory.answers = false;
  memory.entries.insert(QLatin1String(kDatabasePasswordKey), QStringLiteral("stored"));
  CredentialStore::Set(&memory);
  QElapsedTimer clock;
  clock.start();
  LoadStoredPasswords();
  const qint64 waited = clock.elapsed();
  // One wait for all the passwords, asked together, bounded by the store's time.
  QCOMPARE(memory.reads, 3);
  QVERIFY2(waited >= CredentialStore::kAnswerWait.count() - 50 && waited < CredentialStore::kAnswerWait.count() + 1000,
           qPrintable(QString::number(waited)));
  QVERIFY(Secrets::StoreSilent());

  // Nothing more waits on it, nor is sent to it; the user is told once.
  clock.restart();
  QString password = QStringLiteral("in hand");
  QCOMPARE(Secrets::ReadPassword(QLatin1String(kDatabasePasswordKey), &password), Status::Unavailable);
  QCOMPARE(password, QStringLiteral("in hand"));
  QCOMPARE(Secrets::ReadPassword(QStringLiteral("never-loaded"), &password), Status::Unavailable);
  QCOMPARE(memory.reads, 3);
  QList<bool> outcomes;
  Secrets::WritePassword(QLatin1String(kSmtpPasswordKey), QStringLiteral("Typed-1"), QString(),
                         [&outcomes](bool stored) { outcomes.append(stored); });
  QCOMPARE(outcomes, QList<bool>{false});
  QCOMPARE(memory.changes, 0);
  QCOMPARE(Secrets::PendingChanges(), 0);
  QVERIFY(clock.elapsed() < 500);
  QCOMPARE(env->ui.messages.size(), 1);
  QVERIFY(!env->ui.messages.first().contains(QStringLiteral("Typed-")));
  // The session keeps what was typed.
  QCOMPARE(Secrets::ReadPassword(QLatin1String(kSmtpPasswordKey), &password), Status::Ok);
  QCOMPARE(password, QStringLiteral("Typed-1"));

  // A new session asks again.
  Secrets::ResetSession();
  QVERIFY(!Secrets::StoreSilent());
  memory.answers = true;
  LoadStoredPasswords();
  QCOMPARE(Secrets::ReadPassword(QLatin1String(kDatabasePasswordKey), &password), Status::Ok);
  QCOMPARE(password, QStringLiteral("stored"));
}

void TestSettingsKeychain::loadingRunsNoEventLoop() {
  // Start-up waits for the real store without turning an event loop: what
  // the program has queued meanwhile (a click, a timer, a half-built
  // window's event) must not run in the middle of it.
  const QString key = NewKey();
  QCOMPARE(WriteNow(*keychain, key, QStringLiteral("threaded")), Status::Ok);
  CredentialStore::Set(keychain.get());
  bool ranQueued = false;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&ranQueued] { ranQueued = true; }, Qt::QueuedConnection);
  Secrets::StartLoading({key, NewKey()});
  Secrets::FinishLoading();
  QVERIFY(!ranQueued);
  QVERIFY(!Secrets::StoreSilent());
  QString password;
  QCOMPARE(Secrets::ReadPassword(key, &password), Status::Ok);
  QCOMPARE(password, QStringLiteral("threaded"));
  QTRY_VERIFY(ranQueued);
  RemoveNow(*keychain, key);
}

void TestSettingsKeychain::writeIsReadAtOnceAndReachesStoreLater() {
  const QString key = NewKey();
  CredentialStore::Set(keychain.get());
  Secrets::LoadAll({key});
  QSignalSpy finished(&Secrets::Events::Get(), &Secrets::Events::changeFinished);
  bool stored = false;
  int answers = 0;
  Secrets::WritePassword(key, QStringLiteral("typed-in"), QString(), [&](bool ok) {
    stored = ok;
    ++answers;
  });
  // Returned without waiting: the session has it, the store not yet.
  QCOMPARE(answers, 0);
  QCOMPARE(finished.count(), 0);
  QCOMPARE(Secrets::PendingChanges(), 1);
  QString password;
  QCOMPARE(Secrets::ReadPassword(key, &password), Status::Ok);
  QCOMPARE(password, QStringLiteral("typed-in"));

  QTRY_COMPARE(finished.count(), 1);
  QCOMPARE(finished.first().at(0).toString(), key);
  QCOMPARE(finished.first().at(1).toBool(), true);
  QCOMPARE(answers, 1);
  QVERIFY(stored);
  QCOMPARE(Secrets::PendingChanges(), 0);
  QCOMPARE(keychain->Read(key, &password), Status::Ok);
  QCOMPARE(password, QStringLiteral("typed-in"));

  // The same password again is nothing to send.
  Secrets::WritePassword(key, QStringLiteral("typed-in"), QString(), [&](bool ok) {
    stored = ok;
    ++answers;
  });
  QCOMPARE(answers, 2);
  QVERIFY(stored);
  QCOMPARE(Secrets::PendingChanges(), 0);
  QVERIFY(env->ui.messages.isEmpty());
  RemoveNow(*keychain, key);
}

void TestSettingsKeychain::backToDefaultRemovesEntry() {
  const QString key = NewKey();
  QCOMPARE(WriteNow(*keychain, key, QStringLiteral("real")), Status::Ok);
  CredentialStore::Set(keychain.get());
  Secrets::LoadAll({key});
  QSignalSpy finished(&Secrets::Events::Get(), &Secrets::Events::changeFinished);
  // The user puts the setting back to its default: no entry means the
  // default, so the entry goes rather than the default being written.
  Secrets::WritePassword(key, QStringLiteral("the-default"), QStringLiteral("the-default"));
  QString password = QStringLiteral("untouched");
  QCOMPARE(Secrets::ReadPassword(key, &password), Status::NotFound);
  QTRY_COMPARE(finished.count(), 1);
  QCOMPARE(finished.first().at(1).toBool(), true);
  QCOMPARE(keychain->Read(key, &password), Status::NotFound);
  QCOMPARE(password, QStringLiteral("untouched"));
}

void TestSettingsKeychain::failedChangeIsToldOnceWithoutPassword_data() {
  QTest::addColumn<bool>("deferred");
  QTest::newRow("store answers at once") << false;
  QTest::newRow("store answers later") << true;
}

void TestSettingsKeychain::failedChangeIsToldOnceWithoutPassword() {
  QFETCH(bool, deferred);
  MemoryCredentialStore memory;
  memory.deferred = deferred;
  CredentialStore::Set(&memory);
  Secrets::LoadAll({QStringLiteral("a"), QStringLiteral("b")});
  // The store answered at start and stops answering afterwards.
  memory.available = false;
  QSignalSpy finished(&Secrets::Events::Get(), &Secrets::Events::changeFinished);
  QList<bool> outcomes;
  const auto note = [&outcomes](bool stored) { outcomes.append(stored); };
  Secrets::WritePassword(QStringLiteral("a"), QStringLiteral("Secret-A1"), QString(), note);
  Secrets::WritePassword(QStringLiteral("b"), QStringLiteral("Secret-B2"), QString(), note);
  Secrets::WritePassword(QStringLiteral("a"), QStringLiteral("Secret-A3"), QString(), note);
  QTRY_COMPARE(outcomes.size(), 3);
  QCOMPARE(outcomes, (QList<bool>{false, false, false}));
  QCOMPARE(finished.count(), 3);
  QCOMPARE(Secrets::PendingChanges(), 0);
  QVERIFY(memory.entries.isEmpty());

  // Told once, in words that carry no password.
  QCOMPARE(env->ui.messages.size(), 1);
  QVERIFY(!env->ui.messages.first().contains(QStringLiteral("Secret-")));
  QVERIFY(env->ui.messages.first().contains(QStringLiteral("for this session only")));

  // The session keeps what was typed last.
  QString password;
  QCOMPARE(Secrets::ReadPassword(QStringLiteral("a"), &password), Status::Ok);
  QCOMPARE(password, QStringLiteral("Secret-A3"));
  QCOMPARE(Secrets::ReadPassword(QStringLiteral("b"), &password), Status::Ok);
  QCOMPARE(password, QStringLiteral("Secret-B2"));

  // A default typed now is kept for the session only: what the store holds
  // is unknown, and a default must never replace it.
  memory.available = true;
  memory.entries.insert(QStringLiteral("b"), QStringLiteral("stored-earlier"));
  const int changes = memory.changes;
  Secrets::WritePassword(QStringLiteral("b"), QString(), QString(), note);
  QCOMPARE(outcomes.size(), 4);
  QCOMPARE(outcomes.last(), false);
  QCOMPARE(memory.changes, changes);
  QCOMPARE(memory.entries.value(QStringLiteral("b")), QStringLiteral("stored-earlier"));
  QCOMPARE(Secrets::ReadPassword(QStringLiteral("b"), &password), Status::Ok);
  QCOMPARE(password, QString());

  // Once the store answers again, a password the user types reaches it.
  Secrets::WritePassword(QStringLiteral("a"), QStringLiteral("Secret-A4"), QString(), note);
  QTRY_COMPARE(outcomes.size(), 5);
  QCOMPARE(outcomes.last(), true);
  QCOMPARE(memory.entries.value(QStringLiteral("a")), QStringLiteral("Secret-A4"));
  QCOMPARE(env->ui.messages.size(), 1);
}

void TestSettingsKeychain::answerOfEarlierSessionIsDropped() {
  MemoryCredentialStore memory;
  memory.deferred = true;
  memory.available = false;
  CredentialStore::Set(&memory);
  Secrets::LoadAll({QStringLiteral("a")});
  env->ui.Clear();
  bool called = false;
  Secrets::WritePassword(QStringLiteral("a"), QStringLiteral("x"), QString(), [&](bool) { called = true; });
  Secrets::ResetSession();
  QCOMPARE(Secrets::PendingChanges(), 0);
  // Once a call queued now has run, every answer queued before it has come.
  bool drained = false;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&] { drained = true; }, Qt::QueuedConnection);
  QTRY_VERIFY(drained);
  QVERIFY(!called);
  QVERIFY(env->ui.messages.isEmpty());
}

void TestSettingsKeychain::preferencesKeepPasswordsInStore() {
  CredentialStore::Set(keychain.get());
  LoadStoredPasswords();
  gPrefs.Init();
  QVERIFY(!LoadPreferences());
  const QString secret = QStringLiteral("kr-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  gPrefs.databasePassword = secret;
  QVERIFY(SavePreferences());
  QTRY_COMPARE(Secrets::PendingChanges(), 0);

  QFile file(env->PrefsFolder() + QStringLiteral("/QelPreferences"));
  QVERIFY(file.open(QIODevice::ReadOnly));
  QVERIFY(!file.readAll().contains(secret.toUtf8()));

  // The next start reads it from the store.
  Secrets::ResetSession();
  LoadStoredPasswords();
  gPrefs.Init();
  QVERIFY(LoadPreferences());
  QCOMPARE(gPrefs.databasePassword, secret);
  QCOMPARE(gPrefs.smtpPassword, QString());
  QVERIFY2(env->ui.messages.isEmpty(), qPrintable(env->ui.messages.join(QLatin1Char('|'))));
}

void TestSettingsKeychain::firstStartWritesNothingToStore() {
  // Start-up as the program runs it, on a fresh keyring.
  CredentialStore::Set(keychain.get());
  LoadStoredPasswords();
  QVERIFY(!LoadPreferences());
  QVERIFY(SavePreferences());
  QVERIFY(!LoadRVPreferences());
  QVERIFY(SaveRVPreferences());
  QCOMPARE(Secrets::PendingChanges(), 0);
  QCOMPARE(gPrefs.databasePassword, QStringLiteral("pimbo"));
  QCOMPARE(gRVPrefs.databasePassword, QString());
  for (const char *key : {kDatabasePasswordKey, kSmtpPasswordKey, kRVPasswordKey}) {
    QString password;
    QCOMPARE(keychain->Read(QLatin1String(key), &password), Status::NotFound);
  }
  QVERIFY(env->ui.messages.isEmpty());
}

// Start-up holds the store's work back while its window goes up: nothing
// reaches the store meanwhile, and what was asked is answered, in order, once
// it is let go, or at once when someone waits for an answer.
void TestSettingsKeychain::heldWorkWaitsUntilLetGoOrWaitedFor() {
  const QString key = NewKey();
  QCOMPARE(WriteNow(*keychain, key, QStringLiteral("before")), Status::Ok);

  CredentialStore::HoldWork(true);
  const auto reads = keychain->StartReads({key});
  std::optional<Status> written;
  keychain->StartWrite(key, QStringLiteral("after"), [&](Status s) { written = s; });
  // The store answers a read in milliseconds when it is asked.
  QTest::qWait(300);
  QVERIFY(!reads->AllAnswered());
  QVERIFY(!written.has_value());
  CredentialStore::HoldWork(false);
  QTRY_VERIFY(written.has_value());
  QCOMPARE(*written, Status::Ok);
  QVERIFY(reads->AllAnswered());
  // Asked before the write, answered before it.
  QCOMPARE(reads->Wait(QDeadlineTimer(0)).value(key).password, QStringLiteral("before"));

  // A wait does not wait for a hold nobody lets go.
  CredentialStore::HoldWork(true);
  QElapsedTimer clock;
  clock.start();
  const auto waited = keychain->StartReads({key})->Wait(QDeadlineTimer(CredentialStore::kAnswerWait * 5));
  QCOMPARE(waited.value(key).status, Status::Ok);
  QCOMPARE(waited.value(key).password, QStringLiteral("after"));
  QVERIFY(clock.elapsed() < CredentialStore::kAnswerWait.count() * 5);
  CredentialStore::HoldWork(false);
  RemoveNow(*keychain, key);
}

QTEST_GUILESS_MAIN(TestSettingsKeychain)
#include "test_settings_keychain.moc"
