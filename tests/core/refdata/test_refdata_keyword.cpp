#include "testsupport.h"

#include "refdata/keyword.h"
#include "state/globals.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <limits>

namespace {

void WriteBytes(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

} // namespace

class TestRefdataKeyword : public QObject {
  Q_OBJECT
private slots:
  void lookup_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("expected");

    const QStringList two{QStringLiteral("acute1\tfirst\t1"), QStringLiteral("acute1\tsecond\t2")};
    QTest::newRow("earliest of two lines wins") << two << "acute1" << 2 << "first";
    QTest::newRow("key itself is field 1") << two << "acute1" << 1 << "acute1";
    QTest::newRow("key letter case ignored") << QStringList{"ACUTE1\tSkin"} << "acute1" << 2 << "Skin";
    QTest::newRow("blank after key is another key") << QStringList{"acute1 \tSkin"} << "acute1" << 2 << "0";
    QTest::newRow("acute10 is not acute1") << QStringList{"acute10\tSkin"} << "acute1" << 2 << "0";
    QTest::newRow("record number 01 is not 1") << QStringList{"acute01\tSkin"} << "acute1" << 2 << "0";
    QTest::newRow("missing field") << QStringList{"numAcute\t3"} << "numAcute" << 3 << "0";
    QTest::newRow("empty field between tabs") << QStringList{"k\t\t3"} << "k" << 2 << "0";
    QTest::newRow("field after empty one") << QStringList{"k\t\t3"} << "k" << 3 << "3";
    QTest::newRow("no such key") << QStringList{"a\t1"} << "b" << 2 << "0";
    QTest::newRow("comment line is no key") << QStringList{"//k\t1", "k\t2"} << "k" << 2 << "2";
    QTest::newRow("blanks kept in value") << QStringList{"k\t 12 \t"} << "k" << 2 << " 12 ";
    QTest::newRow("field 0 asks for nothing") << QStringList{"k\t1"} << "k" << 0 << "0";
    // Once the first line with the key is found, a later line never supplies
    // a field the first one lacks.
    QTest::newRow("short first line not completed by later") << QStringList{"k\t1", "k\t1\t2"} << "k" << 3
                                                             << "0";
  }
  void lookup() {
    QFETCH(QStringList, lines);
    QFETCH(QString, key);
    QFETCH(int, field);
    QFETCH(QString, expected);
    QCOMPARE(GetKeyWordValue(lines, key, field, 0, static_cast<int>(lines.size() - 1)), expected);
  }

  void lookupHonoursTheSearchWindow() {
    const QStringList lines{"k\tearly", "k\tlate", "x\t1"};
    gBufferOffset = 1;
    gBufferNumLines = 2;
    QCOMPARE(GetKeyWordValue(lines, "k", 2), QStringLiteral("late"));
    gBufferOffset = 0;
    gBufferNumLines = 0;
    QCOMPARE(GetKeyWordValue(lines, "x", 2), QStringLiteral("0"));
    // A window beyond the list is clipped rather than read past the end.
    QCOMPARE(GetKeyWordValue(lines, "x", 2, -5, 99), QStringLiteral("1"));
  }

  void numbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::addColumn<int>("integer");
    QTest::addColumn<bool>("flag");
    QTest::newRow("trailing text") << "12abc" << 12.0 << 12 << true;
    QTest::newRow("no number") << "abc" << 0.0 << 0 << false;
    QTest::newRow("exponent") << "1e2" << 100.0 << 100 << true;
    QTest::newRow("negative") << "-0.5" << -0.5 << 0 << true;
    QTest::newRow("decimal comma") << "3,5" << 3.0 << 3 << true;
    QTest::newRow("truncated") << "16.9" << 16.9 << 16 << true;
    QTest::newRow("flag word T") << "T" << 0.0 << 0 << false;
    QTest::newRow("flag word yes") << "yes" << 0.0 << 0 << false;
    QTest::newRow("minus one") << "-1" << -1.0 << -1 << true;
    QTest::newRow("empty reads 0") << "" << 0.0 << 0 << false;
    // No infinity may reach a dose or BED from a hand-edited file.
    QTest::newRow("beyond double range") << "1e999" << 0.0 << std::numeric_limits<int>::max() << true;
    QTest::newRow("beyond double range, negative") << "-1e999" << 0.0 << std::numeric_limits<int>::min()
                                                    << true;
  }
  void numbers() {
    QFETCH(QString, text);
    QFETCH(double, number);
    QFETCH(int, integer);
    QFETCH(bool, flag);
    const QStringList lines{QStringLiteral("k\t") + text};
    QCOMPARE(KeyWordDouble(lines, "k", 2, 0, 0), number);
    QCOMPARE(KeyWordInt(lines, "k", 2, 0, 0), integer);
    QCOMPARE(KeyWordFlag(lines, "k", 2, 0, 0), flag);
  }

  void lineEnds_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("CR") << QByteArray("QelPresets\rnumPresets\t2\rpreset1\tA");
    QTest::newRow("LF") << QByteArray("QelPresets\nnumPresets\t2\npreset1\tA\n");
    QTest::newRow("CRLF") << QByteArray("QelPresets\r\nnumPresets\t2\r\npreset1\tA\r\n");
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBFQelPresets\nnumPresets\t2\npreset1\tA");
  }
  void lineEnds() {
    QFETCH(QByteArray, bytes);
    TestEnv env;
    const QString path = env.AppPath("QelData/QelPresets.txt");
    WriteBytes(path, bytes);
    QStringList buffer;
    QCOMPARE(ReadKeywordFile(path, "QelPresets", &buffer), KeywordFileStatus::Read);
    QCOMPARE(buffer, (QStringList{"numPresets\t2", "preset1\tA"}));
  }

  void kindLine_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("buffer");
    const int read = int(KeywordFileStatus::Read), wrong = int(KeywordFileStatus::WrongKind);
    QTest::newRow("kind only leaves one empty line") << QByteArray("QelTolerance\n") << read << QStringList{""};
    QTest::newRow("lower case kind") << QByteArray("qeltolerance\nx") << read << QStringList{"x"};
    QTest::newRow("further fields after kind") << QByteArray("QelTolerance\tby hand\nx") << read
                                               << QStringList{"x"};
    QTest::newRow("empty file") << QByteArray() << wrong << QStringList{};
    QTest::newRow("other kind") << QByteArray("QelPresets\nx") << wrong << QStringList{};
    QTest::newRow("kind with trailing blank") << QByteArray("QelTolerance \nx") << wrong << QStringList{};
  }
  void kindLine() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(QStringList, buffer);
    TestEnv env;
    const QString path = env.AppPath("QelData/QelTolerance.txt");
    WriteBytes(path, bytes);
    QStringList got{"untouched"};
    QCOMPARE(int(ReadKeywordFile(path, "QelTolerance", &got)), status);
    QCOMPARE(got, status == int(KeywordFileStatus::Read) ? buffer : QStringList{"untouched"});
  }

  void missingAndUnreadable() {
    TestEnv env;
    QStringList buffer;
    QCOMPARE(ReadKeywordFile(env.AppPath("QelData/none.txt"), "QelPresets", &buffer), KeywordFileStatus::NotFound);
    QDir().mkpath(env.AppPath("QelData/folder.txt"));
    QCOMPARE(ReadKeywordFile(env.AppPath("QelData/folder.txt"), "QelPresets", &buffer), KeywordFileStatus::IOError);
  }

  void referenceDataFolder() {
    TestEnv env;
    QCOMPARE(ReferenceDataFolder(), QString());
    WriteBytes(env.AppPath("QelData"), "not a folder");
    QCOMPARE(ReferenceDataFolder(), QString());
    QFile::remove(env.AppPath("QelData"));
    QDir().mkpath(env.AppPath("QelData"));
    QCOMPARE(QDir(ReferenceDataFolder()), QDir(env.AppPath("QelData")));
  }
};

QTEST_MAIN(TestRefdataKeyword)
#include "test_refdata_keyword.moc"
