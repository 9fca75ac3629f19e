#include "testsupport.h"

#include "platform/appfolders.h"

#include <QtTest>

class TestPlatformFolders : public QObject {
  Q_OBJECT
private slots:
  void fileNames_data();
  void fileNames();
  void foldersFollowTheTestEnvironment();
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

QTEST_MAIN(TestPlatformFolders)
#include "test_platform_folders.moc"
