#include "testsupport.h"

#include "platform/credentials.h"
#include "state/globals.h"
#include "state/prefsfile.h"

#include <QUuid>
#include <QtTest>

// Runs against the private Secret Service that tests/services/keyring.start
// puts on its own session bus.
class TestSettingsKeychain : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void storesReadsReplacesAndRemoves();
  void preferencesKeepPasswordsInStore();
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

void TestSettingsKeychain::storesReadsReplacesAndRemoves() {
  KeychainCredentialStore store(QStringLiteral("QelTest"));
  const QString key = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  QString password = QStringLiteral("untouched");
  QCOMPARE(store.Read(key, &password), CredentialStore::Status::NotFound);
  QCOMPARE(password, QStringLiteral("untouched"));

  QCOMPARE(store.Write(key, QStringLiteral("p\u00e4ss w\u00f6rd'\"")), CredentialStore::Status::Ok);
  QCOMPARE(store.Read(key, &password), CredentialStore::Status::Ok);
  QCOMPARE(password, QStringLiteral("p\u00e4ss w\u00f6rd'\""));

  QCOMPARE(store.Write(key, QStringLiteral("second")), CredentialStore::Status::Ok);
  QCOMPARE(store.Read(key, &password), CredentialStore::Status::Ok);
  QCOMPARE(password, QStringLiteral("second"));

  QCOMPARE(store.Remove(key), CredentialStore::Status::Ok);
  QCOMPARE(store.Read(key, &password), CredentialStore::Status::NotFound);
}

void TestSettingsKeychain::preferencesKeepPasswordsInStore() {
  TestEnv env;
  KeychainCredentialStore store(QStringLiteral("QelTest"));
  CredentialStore::Set(&store);
  Secrets::ResetSession();
  gPrefs.Init();
  QVERIFY(!LoadPreferences());
  const QString secret = QStringLiteral("kr-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  gPrefs.databasePassword = secret;
  QVERIFY(SavePreferences());

  QFile file(env.PrefsFolder() + QStringLiteral("/QelPreferences"));
  QVERIFY(file.open(QIODevice::ReadOnly));
  QVERIFY(!file.readAll().contains(secret.toUtf8()));

  gPrefs.Init();
  QVERIFY(LoadPreferences());
  QCOMPARE(gPrefs.databasePassword, secret);
  QVERIFY2(env.ui.messages.isEmpty(), qPrintable(env.ui.messages.join(QLatin1Char('|'))));

  store.Remove(QStringLiteral("databasePassword"));
  store.Remove(QStringLiteral("smtpPassword"));
  CredentialStore::Set(nullptr);
}

QTEST_MAIN(TestSettingsKeychain)
#include "test_settings_keychain.moc"
