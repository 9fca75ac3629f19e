#include "testsupport.h"

#include "platform/textfile.h"

#include <QtTest>

#include <unistd.h>

namespace {

// Root writes into read-only folders regardless of their mode, so while the
// tests run as root the write is made under another user id.
class AsUnprivilegedUser {
public:
  AsUnprivilegedUser() {
    if (geteuid() == 0)
      mSwitched = seteuid(65534) == 0;
  }
  ~AsUnprivilegedUser() {
    if (mSwitched && seteuid(0) != 0)
      qFatal("could not restore the user id");
  }
  AsUnprivilegedUser(const AsUnprivilegedUser &) = delete;
  AsUnprivilegedUser &operator=(const AsUnprivilegedUser &) = delete;

private:
  bool mSwitched = false;
};

} // namespace

class TestPlatformFiles : public QObject {
  Q_OBJECT
private slots:
  void splitLines_data();
  void splitLines();
  void writesCRLinesAsUtf8();
  void replacesOldFileWhole();
  void readFailures();
  void failedWriteLeavesOldFile();
  void writeIntoMissingFolderFails();
};

void TestPlatformFiles::splitLines_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("lines");
  QTest::newRow("empty") << "" << QStringList{};
  QTest::newRow("one line, no end") << QStringLiteral("a") << QStringList{QStringLiteral("a")};
  QTest::newRow("CR") << QStringLiteral("a\rb\r") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
  QTest::newRow("LF") << QStringLiteral("a\nb\n") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
  QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\n") << QStringList{QStringLiteral("a"), QStringLiteral("b")};
  QTest::newRow("mixed") << QStringLiteral("a\rb\nc\r\nd")
                         << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                        QStringLiteral("d")};
  QTest::newRow("empty line kept") << QStringLiteral("a\r\n\r\nb")
                                   << QStringList{QStringLiteral("a"), QStringLiteral(""), QStringLiteral("b")};
  QTest::newRow("LF then CR is two ends")
      << QStringLiteral("a\n\rb") << QStringList{QStringLiteral("a"), QStringLiteral(""), QStringLiteral("b")};
  QTest::newRow("CR CR LF") << QStringLiteral("a\r\r\n") << QStringList{QStringLiteral("a"), QStringLiteral("")};
  QTest::newRow("only a line end") << QStringLiteral("\n") << QStringList{QStringLiteral("")};
  QTest::newRow("tabs kept") << QStringLiteral("\tx\t\r") << QStringList{QStringLiteral("\tx\t")};
}

void TestPlatformFiles::splitLines() {
  QFETCH(QString, text);
  QFETCH(QStringList, lines);
  QCOMPARE(SplitLines(text), lines);
}

void TestPlatformFiles::writesCRLinesAsUtf8() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("names.txt"));
  const QStringList lines{QStringLiteral("Qel Names"), QStringLiteral("Dr. M\u00fcller\t1"), QString()};
  QString error;
  QVERIFY(WriteTextFileCR(path, lines, &error));
  QCOMPARE(ReadBytes(path), QByteArray("Qel Names\rDr. M\xc3\xbcller\t1\r\r"));

  QString text;
  QVERIFY(ReadTextFile(path, &text, &error));
  QCOMPARE(SplitLines(text), lines);
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("names.txt")});
}

void TestPlatformFiles::replacesOldFileWhole() {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("f.bin"));
  QVERIFY(WriteFileAtomically(path, QByteArray(1000, 'x')));
  QVERIFY(WriteFileAtomically(path, QByteArray("short")));
  QCOMPARE(ReadBytes(path), QByteArray("short"));

  // A byte-order mark from another editor is not part of the first line.
  QVERIFY(WriteFileAtomically(path, QByteArray("\xEF\xBB\xBFQelBiology\r")));
  QString text;
  QVERIFY(ReadTextFile(path, &text));
  QCOMPARE(text, QStringLiteral("QelBiology\r"));
}

void TestPlatformFiles::readFailures() {
  QTemporaryDir dir;
  QString text = QStringLiteral("unchanged");
  QString error;
  QVERIFY(!ReadTextFile(dir.filePath(QStringLiteral("missing.txt")), &text, &error));
  QVERIFY(!error.isEmpty());
  QCOMPARE(text, QStringLiteral("unchanged"));
  error.clear();
  QVERIFY(!ReadTextFile(dir.path(), &text, &error));
  QVERIFY(!error.isEmpty());
}

void TestPlatformFiles::failedWriteLeavesOldFile() {
  QTemporaryDir dir;
  QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                QFileDevice::ReadOther | QFileDevice::ExeOther));
  const QString folder = dir.filePath(QStringLiteral("locked"));
  QVERIFY(QDir().mkdir(folder));
  const QString path = folder + QStringLiteral("/QelPreferences");
  const QByteArray old("old settings, whole");
  QVERIFY(WriteFileAtomically(path, old));
  QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther));

  bool written;
  bool writtenCR;
  QString error;
  QString errorCR;
  {
    AsUnprivilegedUser user;
    written = WriteFileAtomically(path, QByteArray(100000, 'n'), &error);
    writtenCR = WriteTextFileCR(folder + QStringLiteral("/new.txt"), {QStringLiteral("x")}, &errorCR);
  }
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  QVERIFY(!written);
  QVERIFY(!error.isEmpty());
  QVERIFY(!writtenCR);
  QVERIFY(!errorCR.isEmpty());
  QCOMPARE(ReadBytes(path), old);
  QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("QelPreferences")});
}

void TestPlatformFiles::writeIntoMissingFolderFails() {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("plain"));
  QVERIFY(WriteFileAtomically(file, QByteArray("x")));
  QString error;
  // A path through a plain file, and a path that names a folder.
  QVERIFY(!WriteFileAtomically(file + QStringLiteral("/inner.txt"), QByteArray("y"), &error));
  QVERIFY(!error.isEmpty());
  error.clear();
  QVERIFY(!WriteFileAtomically(dir.path(), QByteArray("y"), &error));
  QVERIFY(!error.isEmpty());
  QCOMPARE(ReadBytes(file), QByteArray("x"));
  QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("plain")});
}

QTEST_GUILESS_MAIN(TestPlatformFiles)
#include "test_platform_files.moc"
