// The line reader every text file of the program goes through: the same lines
// as the whole-text splitter, wherever the pieces it reads happen to end, and
// a line longer than any the program reads given up on at once.

#include "platform/textfile.h"

#include "testsupport.h"
#include "workcount.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr qsizetype kPiece = 64 * 1024; // what the reader takes at a time

struct Read {
  QStringList lines;
  TextLineReader::Status status;
};

Read ReadAll(const QString &path, qsizetype maxLine) {
  TextLineReader reader(path, maxLine);
  Read r;
  QString line;
  while (reader.Next(&line))
    r.lines << line;
  r.status = reader.GetStatus();
  return r;
}

} // namespace

class TestPlatformLines : public QObject {
  Q_OBJECT

  QTemporaryDir mDir;

  QString Write(const QByteArray &bytes) {
    static int n = 0;
    const QString path = mDir.filePath(QStringLiteral("f%1.txt").arg(++n));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
      qFatal("cannot write the fixture");
    return path;
  }

private slots:
  // Line ends anywhere, also split between two pieces of the file.
  void sameLinesAsTheSplitter_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("one line, no end") << QByteArray("a");
    QTest::newRow("CR") << QByteArray("a\rb\r");
    QTest::newRow("LF") << QByteArray("a\nb\n");
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n");
    QTest::newRow("mixed") << QByteArray("a\rb\nc\r\nd");
    QTest::newRow("LF then CR is two ends") << QByteArray("a\n\rb");
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\n");
    QTest::newRow("only a line end") << QByteArray("\n");
    QTest::newRow("UTF-8 kept whole") << QByteArray("\xc3\xa9t\xc3\xa9\r\xe2\x82\xac");
    const QByteArray head(kPiece - 1, 'x');
    QTest::newRow("CR LF across two pieces") << head + "\r\nnext\r\n";
    QTest::newRow("CR ends the first piece, CR follows") << head + "\r\rnext";
    QTest::newRow("LF starts the second piece") << QByteArray(kPiece, 'y') + "\nnext";
    QTest::newRow("character across two pieces") << "ab\n" + QByteArray(kPiece - 4, 'x') + "\xc3\xa9\n";
    QByteArray many;
    for (int i = 0; many.size() < 3 * kPiece; ++i)
      many += QByteArray::number(i) + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\r" : "\n");
    QTest::newRow("thousands of short lines over pieces") << many;
  }
  void sameLinesAsTheSplitter() {
    QFETCH(QByteArray, bytes);
    const Read r = ReadAll(Write(bytes), kMaxTextLineBytes);
    QCOMPARE(r.status, TextLineReader::Status::AtEnd);
    QCOMPARE(r.lines, SplitLines(QString::fromUtf8(bytes)));
    QStringList all;
    QCOMPARE(ReadTextLines(Write(bytes), kMaxTextLineBytes, &all), TextLinesStatus::Ok);
    QCOMPARE(all, r.lines);
  }

  void byteOrderMarkIsNoText() {
    QCOMPARE(ReadAll(Write("\xEF\xBB\xBFQelPresets\nx"), 100).lines,
             (QStringList{QStringLiteral("QelPresets"), QStringLiteral("x")}));
    QCOMPARE(ReadAll(Write("\xEF\xBB\xBF"), 100).lines, QStringList{});
    // Only at the start of the file.
    QCOMPARE(ReadAll(Write("a\n\xEF\xBB\xBF"), 100).lines,
             (QStringList{QStringLiteral("a"), QStringLiteral("\uFEFF")}));
  }

  // The bound counts the bytes of a line without its end, the last line too.
  void longestLine_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("refused");
    QTest::newRow("at the bound") << QByteArray(10, 'a') + "\nb" << 2 << false;
    QTest::newRow("one beyond") << "b\n" + QByteArray(11, 'a') + "\nc" << 1 << true;
    QTest::newRow("last line at the bound") << "b\n" + QByteArray(10, 'a') << 2 << false;
    QTest::newRow("last line beyond") << "b\n" + QByteArray(11, 'a') << 1 << true;
    QTest::newRow("multi-byte characters count as bytes") << QByteArray("\xc3\xa9").repeated(6) << 0 << true;
  }
  void longestLine() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, lines);
    QFETCH(bool, refused);
    const Read r = ReadAll(Write(bytes), 10);
    QCOMPARE(r.lines.size(), lines);
    QCOMPARE(r.status, refused ? TextLineReader::Status::LineTooLong : TextLineReader::Status::AtEnd);
    QStringList all;
    QCOMPARE(ReadTextLines(Write(bytes), 10, &all), refused ? TextLinesStatus::LineTooLong : TextLinesStatus::Ok);
    QCOMPARE(all, r.lines);
  }

  // A file of one 20 MiB line (of letters, of tabs, after a few good lines)
  // is given up on after its first pieces, whatever the rest holds: the
  // reader takes a few pieces of the file, not the file.
  void hugeLineIsRefusedAtOnce_data() {
    QTest::addColumn<char>("fill");
    QTest::addColumn<QByteArray>("before");
    QTest::newRow("letters") << 'x' << QByteArray();
    QTest::newRow("tabs") << '\t' << QByteArray();
    QTest::newRow("after good lines") << '7' << QByteArray("QelBiology\nversion\t174\n");
  }
  void hugeLineIsRefusedAtOnce() {
    QFETCH(char, fill);
    QFETCH(QByteArray, before);
    const QString path = Write(before + QByteArray(20 * 1024 * 1024, fill));
    const qint64 readBefore = BytesReadByThisThread();
    QStringList lines;
    const TextLinesStatus status = ReadTextLines(path, kMaxTextLineBytes, &lines);
    const qint64 read = BytesReadByThisThread() - readBefore;
    QCOMPARE(status, TextLinesStatus::LineTooLong);
    QCOMPARE(lines.size(), before.count('\n'));
    QVERIFY2(read < 4 * kPiece, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
  }

  // Lines near the bound, one after another: every byte is looked at once,
  // however long each line is.
  void longLinesReadInLinearTime() {
    QByteArray bytes;
    const QByteArray line = QByteArray(kMaxTextLineBytes - 1, '\t') + '\n';
    while (bytes.size() < 20 * 1024 * 1024)
      bytes += line;
    const QString path = Write(bytes);
    QElapsedTimer clock;
    clock.start();
    const Read r = ReadAll(path, kMaxTextLineBytes);
    const qint64 ms = clock.elapsed();
    QCOMPARE(r.status, TextLineReader::Status::AtEnd);
    QCOMPARE(r.lines.size(), bytes.size() / line.size());
    QVERIFY2(ms < TimeBudgetMs(1000), qPrintable(QStringLiteral("%1 ms").arg(ms)));
  }

  void failures() {
    QString error;
    QCOMPARE(ReadTextLines(mDir.filePath(QStringLiteral("missing.txt")), 100, nullptr, &error),
             TextLinesStatus::Failed);
    QVERIFY(!error.isEmpty());
    error.clear();
    QCOMPARE(ReadTextLines(mDir.path(), 100, nullptr, &error), TextLinesStatus::Failed);
    QVERIFY(!error.isEmpty());
    TextLineReader reader(mDir.path(), 100);
    QString line = QStringLiteral("unchanged");
    QVERIFY(!reader.Next(&line));
    QCOMPARE(line, QStringLiteral("unchanged"));
    QCOMPARE(reader.GetStatus(), TextLineReader::Status::Failed);
  }
};

QTEST_GUILESS_MAIN(TestPlatformLines)
#include "test_platform_lines.moc"
