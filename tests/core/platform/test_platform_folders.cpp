#include "testsupport.h"

#include "platform/appfolders.h"

#include <QtTest>

class TestPlatformFolders : public QObject {
  Q_OBJECT
private slots:
  void fileNames_data();
  void fileNames();
  void foldersFollowTheTestEnvironment();
  void seedingCopiesOnlyShippedData();
};

void TestPlatformFolders::fileNames_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("plain");
  QTest::addColumn<QString>("sanitized");
  QTest::newRow("plan file") << "Doe John 123 Prostate 1.qel" << true << "Doe John 123 Prostate 1.qel";
  QTest::newRow("accents") << "M\u00fcller.qel" << true << "M\u00fcller.qel";
  QTest::newRow("empty") << "" << false << "_";
  QTest::newRow("dot") << "." << false << "_";
  QTest::newRow("dot dot") << ".." << false << "__";
  QTest::newRow("hidden") << ".profile" << false << "_profile";
  QTest::newRow("climbs out") << "../../etc/passwd" << false << "___.._etc_passwd";
  QTest::newRow("absolute") << "/etc/passwd" << false << "_etc_passwd";
  QTest::newRow("backslash") << "a\\b.qel" << false << "a_b.qel";
  QTest::newRow("control character") << "a\nb" << false << "a_b";
  QTest::newRow("delete character") << "a\x7f" << false << "a_";
}

void TestPlatformFolders::fileNames() {
  QFETCH(QString, name);
  QFETCH(bool, plain);
  QFETCH(QString, sanitized);
  QCOMPARE(AppFolders::IsPlainFileName(name), plain);
  QCOMPARE(AppFolders::SanitizeFileName(name), sanitized);
  QVERIFY(AppFolders::IsPlainFileName(AppFolders::SanitizeFileName(name)));
}

void TestPlatformFolders::foldersFollowTheTestEnvironment() {
  TestEnv env;
  QCOMPARE(AppFolders::ApplicationFolder(), env.AppFolder());
  QCOMPARE(AppFolders::PreferencesFolder(), env.PrefsFolder());
  QCOMPARE(AppFolders::DataFolder(QStringLiteral("QelData")), env.AppFolder() + QStringLiteral("/QelData"));
  QVERIFY(QStandardPaths::isTestModeEnabled());
  env.InstallShippedData(QStringLiteral("QelData"));
  QVERIFY(QFileInfo(AppFolders::DataFolder(QStringLiteral("QelData"))).isDir());
}

namespace {
void PutFile(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray FileBytes(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

// An installed program may sit in a shared, read-only folder: only its own
// data goes into the user's folder, and data the user already has stays.
void TestPlatformFolders::seedingCopiesOnlyShippedData() {
  QTemporaryDir dir;
  const QString exe = dir.filePath(QStringLiteral("bin"));
  const QString user = dir.filePath(QStringLiteral("user"));
  PutFile(exe + QStringLiteral("/qel"), "program");
  PutFile(exe + QStringLiteral("/otherprogram"), "not ours");
  PutFile(exe + QStringLiteral("/lib/libother.so"), "not ours");
  PutFile(exe + QStringLiteral("/QelData/QelBiology.txt"), "shipped biology");
  PutFile(exe + QStringLiteral("/QelData/QelPresets.txt"), "shipped presets");
  PutFile(exe + QStringLiteral("/QelHolidays/USA.txt"), "shipped holidays");
  PutFile(exe + QStringLiteral("/ReadMe.txt"), "read me");
  PutFile(user + QStringLiteral("/QelData/QelPresets.txt"), "edited by the user");

  AppFolders::SeedShippedData(exe, user);

  QCOMPARE(FileBytes(user + QStringLiteral("/QelData/QelBiology.txt")), QByteArray("shipped biology"));
  QCOMPARE(FileBytes(user + QStringLiteral("/QelData/QelPresets.txt")), QByteArray("edited by the user"));
  QCOMPARE(FileBytes(user + QStringLiteral("/QelHolidays/USA.txt")), QByteArray("shipped holidays"));
  QCOMPARE(FileBytes(user + QStringLiteral("/ReadMe.txt")), QByteArray("read me"));
  QStringList top = QDir(user).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  top.sort();
  QCOMPARE(top, (QStringList{QStringLiteral("QelData"), QStringLiteral("QelHolidays"), QStringLiteral("ReadMe.txt")}));
}

QTEST_GUILESS_MAIN(TestPlatformFolders)
#include "test_platform_folders.moc"
