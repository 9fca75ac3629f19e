/*
 * Checks how HelpClass reads a text file from the application folder into memory. A test builds a
 * TestEnv, calls Init and then Load, and compares valid, text and fileName with the messages that
 * env.ui collected. The cases cover a good load, a missing file, a folder under the file's name
 * and an application folder that is not there. A failed load still sets fileName, so callers must
 * look at valid.
 */
#include "testsupport.h"

#include "platform/appfolders.h"
#include "state/help.h"

#include <QtTest>

class TestSettingsHelp : public QObject {
  Q_OBJECT
private slots:
  void readsWholeFileUnchanged_data();
  void readsWholeFileUnchanged();
  void missingFileIsReported();
  void folderInPlaceOfFile();
  void noApplicationFolderIsQuiet();
  void shippedReadMeLoads();
};

void TestSettingsHelp::readsWholeFileUnchanged_data() {
  QTest::addColumn<QByteArray>("bytes");
  // An empty file is a valid load with empty text, not a missing one.
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("mixed line ends kept") << QByteArray("one\rtwo\r\nthree\nfour");
  // The literal is split because a hex escape takes in all the hex digits that follow: joined,
  // \x9f and the letter e would be read as \x9fe.
  QTest::newRow("UTF-8") << QByteArray("Gr\xc3\xbc\xc3\x9f"
                                       "e \xe2\x80\x94 \xce\xb1/\xce\xb2\r");
}

void TestSettingsHelp::readsWholeFileUnchanged() {
  QFETCH(QByteArray, bytes);
  TestEnv env;
  WriteBytes(env.AppPath(QStringLiteral("ReadMe.txt")), bytes);
  HelpClass help;
  help.Init();
  help.Load(QStringLiteral("ReadMe.txt"));
  QVERIFY(help.valid);
  QCOMPARE(help.text, QString::fromUtf8(bytes));
  QCOMPARE(help.fileName, QStringLiteral("ReadMe.txt"));
  QVERIFY(env.ui.messages.isEmpty());
}

void TestSettingsHelp::missingFileIsReported() {
  TestEnv env;
  HelpClass help;
  help.Init();
  help.Load(QStringLiteral("ReadMe.txt"));
  QVERIFY(!help.valid);
  QCOMPARE(help.fileName, QStringLiteral("ReadMe.txt"));
  QCOMPARE(env.ui.messages, QStringList{QStringLiteral("The file ReadMe.txt does not exist. Error: 2")});
}

void TestSettingsHelp::folderInPlaceOfFile() {
  TestEnv env;
  QVERIFY(QDir().mkpath(env.AppPath(QStringLiteral("ReadMe.txt"))));
  HelpClass help;
  help.Init();
  // Text set beforehand shows that a failed read leaves the old text in place instead of clearing
  // it.
  help.text = QStringLiteral("earlier");
  help.Load(QStringLiteral("ReadMe.txt"));
  QVERIFY(!help.valid);
  QCOMPARE(help.text, QStringLiteral("earlier"));
  QCOMPARE(env.ui.messages, QStringList{QStringLiteral("ReadMe.txt an IO exception occurred in HelpClass.Load")});
}

void TestSettingsHelp::noApplicationFolderIsQuiet() {
  TestEnv env;
  // The folder is never created. Here Load fails without a message, whereas a file missing from an
  // existing folder is reported.
  AppFolders::SetApplicationFolderOverride(env.AppPath(QStringLiteral("gone")));
  HelpClass help;
  help.Init();
  help.Load(QStringLiteral("ReadMe.txt"));
  QVERIFY(!help.valid);
  QCOMPARE(help.fileName, QStringLiteral("ReadMe.txt"));
  QVERIFY(env.ui.messages.isEmpty());
}

void TestSettingsHelp::shippedReadMeLoads() {
  TestEnv env;
  QVERIFY(QFile::copy(QStringLiteral(QEL_DATA_DIR "/ReadMe.txt"), env.AppPath(QStringLiteral("ReadMe.txt"))));
  HelpClass help;
  help.Init();
  help.Load(QStringLiteral("ReadMe.txt"));
  QVERIFY(help.valid);
  QVERIFY(help.text.contains(QStringLiteral("Research use only")));
}

QTEST_GUILESS_MAIN(TestSettingsHelp)
#include "test_settings_help.moc"
