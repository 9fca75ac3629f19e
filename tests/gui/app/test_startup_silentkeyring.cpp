// Start-up against a keyring that takes the connection and never answers:
// a Secret Service on a private session bus that receives every call and
// replies to none, as a keyring does while its collection waits for an
// unlock prompt that nobody sees. The program is started with the real
// credential store and the real dialogs, so that a wait on the store or a
// modal box on the way would show.

#include "app/app.h"
#include "guisupport.h"
#include "testsupport.h"
#include "windows/launch/launchwndw.h"
#include "windows/planning/qelwndw.h"

#include "platform/appfolders.h"
#include "platform/credentials.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/prefsfile.h"
#include "state/rvprefs.h"
#include "widgets/dialogseam.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Takes every call made to any of its objects and never replies.
class SilentService : public QDBusVirtualObject {
public:
  int calls = 0;
  QString introspect(const QString &) const override { return {}; }
  bool handleMessage(const QDBusMessage &, const QDBusConnection &) override {
    ++calls;
    return true; // handled: no reply, no error, ever
  }
};

const QString kServiceConnection = QStringLiteral("silent-secret-service");

} // namespace

class TestStartupSilentKeyring : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void planningWindowIsUsableWithinThreeSeconds();

private:
  QTemporaryDir mDir;
  SilentService mService;
};

void TestStartupSilentKeyring::initTestCase() {
  const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
  if (daemon.isEmpty()) {
    if (ServersExpected())
      QFAIL("dbus-daemon not found (install dbus)");
    QSKIP("dbus-daemon not found");
  }
  QVERIFY(mDir.isValid());
  // The bus must outlive this process: the keyring library's connection to
  // it ends the process when the bus goes away under it. So it is started
  // beside the test with a watcher that stops it once the test has ended.
  const QString socket = mDir.filePath(QStringLiteral("bus"));
  const QString script = QStringLiteral(
      "\"$1\" --session --fork --nopidfile --address=unix:path=\"$2\" --print-pid=1 >\"$2.pid\" </dev/null 2>&1 "
      "|| exit 1; pid=$(cat \"$2.pid\"); "
      "while kill -0 \"$3\" 2>/dev/null; do sleep 0.2; done; kill \"$pid\"");
  QVERIFY(
      QProcess::startDetached(QStringLiteral("bash"), {QStringLiteral("-c"), script, QStringLiteral("bus"), daemon,
                                                       socket, QString::number(QCoreApplication::applicationPid())}));
  QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 10000);
  const QString address = QStringLiteral("unix:path=") + socket;

  // Before anything of the program opens the session bus.
  qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
  qputenv("QTKEYCHAIN_BACKEND", "libsecret");
  QDBusConnection bus = QDBusConnection::connectToBus(address, kServiceConnection);
  QVERIFY(bus.isConnected());
  QVERIFY(bus.registerVirtualObject(QStringLiteral("/"), &mService, QDBusConnection::SubPath));
  QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.secrets")));
}

void TestStartupSilentKeyring::planningWindowIsUsableWithinThreeSeconds() {
  TestEnv env;
  AppFolders::SeedShippedData(QStringLiteral(QEL_DATA_DIR), env.AppFolder());
  // Not the first start: the preferences files are there (a first start
  // writes them, and settles the passwords with the store first).
  ResetProgramState();
  QVERIFY(!LoadPreferences());
  QVERIFY(!LoadRVPreferences());
  DialogSeam dialogs;
  UiSeam::Set(&dialogs);
  KeychainCredentialStore store;
  CredentialStore::Set(&store);
  Secrets::ResetSession();

  // A modal box would stop the user, and this test: each one is noted and
  // closed again.
  QStringList modalBoxes;
  QTimer watchdog;
  watchdog.setInterval(50);
  connect(&watchdog, &QTimer::timeout, this, [&modalBoxes] {
    if (QWidget *modal = QApplication::activeModalWidget()) {
      const auto *box = qobject_cast<QMessageBox *>(modal);
      modalBoxes << (box ? box->text() : modal->objectName());
      modal->close();
    }
  });
  watchdog.start();

  QStringList launchLines;
  connect(&LaunchWndw::instance(), &LaunchWndw::Updated, this,
          [&launchLines](const QString &text) { launchLines << text; });
  QElapsedTimer clock;
  clock.start();
  auto app = std::make_unique<QelApp>();
  app->Event_Open();

  // Start-up went through without waiting for the store, whose answers are
  // still due however long start-up took. On the local database the store
  // is not even reached before the window is up.
  QVERIFY(Secrets::LoadingPending());
  QCOMPARE(mService.calls, 0);
  QelWndw &w = QelWndw::instance();
  QVERIFY(w.isVisible());
  QVERIFY(!LaunchWndw::instance().isVisible());
  QVERIFY(QTest::qWaitForWindowExposed(&w, int(std::max<qint64>(1, 3000 - clock.elapsed()))));

  // Usable: a click into the patient's name and keys typed at the window, as
  // the window system delivers them (a modal box would swallow both).
  QLineEdit *field = w.PatientName();
  QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, field->mapTo(&w, field->rect().center()));
  for (const char c : {'S', 'i', 'l', 'e', 'n', 't'})
    QTest::keyClick(w.windowHandle(), c);
  QCOMPARE(field->text(), QStringLiteral("Silent"));
  const qint64 usableAfter = clock.elapsed();
  QVERIFY2(usableAfter < 3000, qPrintable(QStringLiteral("usable after %1 ms").arg(usableAfter)));
  QVERIFY2(modalBoxes.isEmpty(), qPrintable(modalBoxes.join(QLatin1Char('|'))));

  // The store was asked and kept silent: once its time is up it is
  // unavailable for the session. On the local database no password is
  // needed, so nothing is said about it.
  QTRY_VERIFY(mService.calls > 0);
  QTRY_VERIFY_WITH_TIMEOUT(Secrets::StoreSilent(), 3000);
  QTest::qWait(200);
  for (QWidget *widget : QApplication::allWidgets())
    if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
      QFAIL(qPrintable(box->text()));
  QVERIFY2(modalBoxes.isEmpty(), qPrintable(modalBoxes.join(QLatin1Char('|'))));
  QVERIFY(!launchLines.contains(QStringLiteral("Waiting for the password store")));
  QVERIFY(QApplication::activeModalWidget() == nullptr);

  // A password needed now (a server connection, a mail login) is told once,
  // in a box that does not block.
  Secrets::NeedPassword(QLatin1String(kDatabasePasswordKey));
  QMessageBox *notice = nullptr;
  const auto findNotice = [&notice] {
    for (QWidget *widget : QApplication::allWidgets())
      if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
        notice = box;
    return notice != nullptr;
  };
  QTRY_VERIFY(findNotice());
  QVERIFY(notice->text().contains(QStringLiteral("password store is not available")));
  QCOMPARE(notice->windowModality(), Qt::NonModal);
  QVERIFY(QApplication::activeModalWidget() == nullptr);

  watchdog.stop();
  notice->close();
  app->Event_Close();
  delete &w;
  delete &LaunchWndw::instance();
  app.reset();
  AppDB().Init();
  CredentialStore::Set(nullptr);
  Secrets::ResetSession();
  UiSeam::Set(&env.ui);
}

QTEST_MAIN(TestStartupSilentKeyring)
#include "test_startup_silentkeyring.moc"
