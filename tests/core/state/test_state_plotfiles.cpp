/*
 * Writes small text files into a temporary directory, loads them through ReadDataPointsFile or
 * ReadPictureSettingsFile, and compares the outcome with the expected values. Where a test has a
 * _data partner, Qt Test runs that first and then calls the test once per row. Both readers are
 * held to the same contract: on success the caller's object is filled, on failure it keeps what it
 * had and an error text is set. Byte counts taken around the load show that oversized lines are
 * given up early. The last test moves picture settings in and out of the global plot state, which
 * it resets before and after use.
 */
#include "platform/textfile.h"
#include "plot/plotsettings.h"
#include "state/globals.h"
#include "state/plotfiles.h"

#include "testsupport.h"
#include "workcount.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

class TestStatePlotFiles : public QObject {
  Q_OBJECT

  QTemporaryDir mDir;

  // The counter is static, so each call gets a fresh file name and no row overwrites the fixture
  // of an earlier one. The local QFile is closed and flushed by its destructor on return, before
  // the caller can open the path.
  QString Write(const QByteArray &bytes) {
    static int n = 0;
    const QString path = mDir.filePath(QStringLiteral("f%1.txt").arg(++n));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
      qFatal("cannot write fixture");
    f.write(bytes);
    return path;
  }

  // Line i holds x = 10 * i and y = 1 / (i + 1), so Pairs(12) starts with 0 and 1 and ends at x =
  // 110. Because x rises strictly, a test can detect lost order from the values alone. With from,
  // a second call continues the series: Pairs(150, 100) starts at x = 1000.
  static QByteArray Pairs(int count, int from = 0) {
    QByteArray out;
    for (int i = from; i < from + count; ++i)
      out += QByteArray::number(i * 10) + '\t' + QByteArray::number(1.0 / (i + 1), 'g', 6) + '\n';
    return out;
  }

private slots:
  void dataPoints_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("pairs");
    QTest::addColumn<double>("firstX");
    QTest::addColumn<double>("firstY");

    QTest::newRow("heading then 12 pairs") << ("Dose\tSF\n" + Pairs(12)) << 12 << 0.0 << 1.0;
    QTest::newRow("250 pairs stop at 200") << Pairs(250) << 200 << 0.0 << 1.0;
    // None of these lines yields two numbers: a comment, an empty line, two single numbers, a line
    // with two empty fields and a pair of words. Such lines are skipped, and a file made up only
    // of them still loads successfully with zero points.
    QTest::newRow("only comments, blanks, single numbers")
        << QByteArray("// measured\n\n12\n3.5\n\t\nabc\tdef\n") << 0 << 0.0 << 0.0;
    QTest::newRow("empty file") << QByteArray() << 0 << 0.0 << 0.0;
    QTest::newRow("third field ignored") << QByteArray("100\t0.5\tnote\n") << 1 << 100.0 << 0.5;
    // The comment mark wins over the content: 5 and 6 must not become a point, so the first pair
    // is 7 and 8.
    QTest::newRow("comment with two numbers") << QByteArray("//5\t6\n7\t8\n") << 1 << 7.0 << 8.0;
    // A lone CR ends a line here, and the last line counts even without an end mark, which gives
    // three pairs. A reader splitting on LF alone would see one long line and return a single
    // pair.
    QTest::newRow("CR line ends, no final end") << QByteArray("1\t2\r3\t4\r5\t6") << 3 << 1.0 << 2.0;
    QTest::newRow("CR LF line ends") << QByteArray("1\t2\r\n3\t4\r\n") << 2 << 1.0 << 2.0;
    QTest::newRow("negative and exponent") << QByteArray("-5\t1e-3\n") << 1 << -5.0 << 0.001;
    QTest::newRow("blanks around numbers") << QByteArray(" 12 \t 0.25 \n") << 1 << 12.0 << 0.25;
    // Both fields must be complete finite numbers. 1e999 overflows a double, 12abc has trailing
    // characters, and the last two rejected lines lack one field each, so only 9 and 0.9 remain.
    QTest::newRow("not finite, trailing junk, empty field")
        << QByteArray("nan\t1\ninf\t1\n1e999\t1\n12abc\t1\n\t1\n1\t\n9\t0.9\n") << 1 << 9.0 << 0.9;
    // The cap counts accepted pairs, not lines: 100 pairs, then lines that are skipped, then 150
    // more pairs make 250 candidates, of which 200 are kept.
    QTest::newRow("200 pairs among comments")
        << (QByteArray("//a\n") + Pairs(100) + "//b\n\nx\ty\n" + Pairs(150, 100)) << 200 << 0.0 << 1.0;
  }
  void dataPoints() {
    QFETCH(QByteArray, file);
    QFETCH(int, pairs);
    QFETCH(double, firstX);
    QFETCH(double, firstY);
    DataPoints points;
    QVERIFY(ReadDataPointsFile(Write(file), &points));
    QCOMPARE(points.x.size(), pairs);
    QCOMPARE(points.y.size(), pairs);
    // The list is empty when no pair is expected, and first() must not be called on an empty list.
    if (pairs > 0) {
      QCOMPARE(points.x.first(), firstX);
      QCOMPARE(points.y.first(), firstY);
    }
  }

  // The 200th pair ends the reading: whatever follows is never looked at, so
  // a huge tail costs nothing and cannot fail the load.
  void dataPointsKeepFileOrderAndStopAtCap() {
    QByteArray big = Pairs(250);
    big += QByteArray(8 * 1024 * 1024, 'x');
    DataPoints points;
    QVERIFY(ReadDataPointsFile(Write(big), &points));
    QCOMPARE(points.x.size(), kMaxDataPoints);
    // Index 199 is the 200th pair, whose x is 199 * 10 = 1990. The size together with this value
    // shows that the first 200 pairs were kept, not the last.
    QCOMPARE(points.x.at(199), 1990.0);
    for (int i = 1; i < points.x.size(); ++i)
      QVERIFY(points.x[i] > points.x[i - 1]);
  }

  // A line longer than any data line, 20 MiB of letters or of tabs, makes
  // the file damaged at once, its rest never read, and the points stay as
  // they were. A long line
  // within the bound is read for its first two fields only.
  void dataPointsHugeLine_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("damaged");
    QTest::newRow("20 MiB without a line end") << QByteArray(20 * 1024 * 1024, '7') << true;
    QTest::newRow("20 MiB of tabs") << QByteArray(20 * 1024 * 1024, '\t') << true;
    // The five valid pairs ahead of the huge line must not reach the caller: the load is all or
    // nothing, so results may only be handed over once reading has succeeded.
    QTest::newRow("after good pairs") << Pairs(5) + QByteArray(20 * 1024 * 1024, 'x') << true;
    // The text "1\t2" takes 3 bytes, so adding kMaxTextLineBytes - 2 tabs makes the line
    // kMaxTextLineBytes + 1 long. The next row adds one tab fewer and lands exactly on the bound,
    // which is still accepted.
    QTest::newRow("one byte beyond the bound") << "1\t2" + QByteArray(kMaxTextLineBytes - 2, '\t') << true;
    QTest::newRow("at the bound: many fields") << "1\t2" + QByteArray(kMaxTextLineBytes - 3, '\t') << false;
  }
  void dataPointsHugeLine() {
    QFETCH(QByteArray, file);
    QFETCH(bool, damaged);
    const QString path = Write(file);
    DataPoints points;
    points.x = {5};
    points.y = {6};
    QString error;
    // Starts as the opposite of the expected result, so the reader has to write the flag on
    // success as well as on failure for the comparison below to pass.
    bool isDamaged = !damaged;
    const qint64 readBefore = BytesReadByThisThread();
    QCOMPARE(ReadDataPointsFile(path, &points, &error, &isDamaged), !damaged);
    const qint64 read = BytesReadByThisThread() - readBefore;
    // The limit is a few times the longest permitted line, not an exact count, which leaves slack
    // for reading ahead.
    QVERIFY2(read < 4 * kMaxTextLineBytes, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
    QCOMPARE(isDamaged, damaged);
    if (damaged)
      QVERIFY(!error.isEmpty());
    // A successful load replaces the old contents and does not append: {5} becomes {1}, not {5,
    // 1}. After a damaged file the old 5 and 6 are still there.
    QCOMPARE(points.x, QList<double>{damaged ? 5.0 : 1.0});
    QCOMPARE(points.y, QList<double>{damaged ? 6.0 : 2.0});
  }

  void dataPointsMissingFileLeavesPoints() {
    DataPoints points;
    points.x = {1};
    points.y = {2};
    QString error;
    // The output lists are filled beforehand, so a reader that cleared them before trying to open
    // the file would be caught.
    QVERIFY(!ReadDataPointsFile(mDir.filePath(QStringLiteral("absent.txt")), &points, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(points.x, QList<double>{1});
  }

  void pictureSettingsLinesAndRoundTrip() {
    PictureSettings s;
    s.srcLeft = -3;
    s.srcTop = 7;
    s.srcWidth = 32767;
    s.srcHeight = 640;
    // One third has no finite decimal form, so it reads back equal only if enough digits are
    // written. Together with 0.1 and 1e-9 it checks that the text form of a fraction loses
    // nothing.
    s.destWidth = 1.0 / 3.0;
    s.destHeight = 0.1;
    s.destLeft = -0.25;
    s.destTop = 1e-9;
    const QString path = mDir.filePath(QStringLiteral("pic.png_QelPictureSettings.txt"));
    QString error;
    QVERIFY2(WritePictureSettingsFile(path, s, QStringLiteral("pic.png"), &error), qPrintable(error));

    QFile f(path);
    // Opened without the Text flag, so the line ends arrive as they are stored and the check for
    // LF is meaningful on every platform.
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(!bytes.contains('\n'));
    const QList<QByteArray> lines = bytes.split('\r');
    QCOMPARE(lines.size(), 11); // ten lines, each ended by CR
    QCOMPARE(lines[0], QByteArray("QelPictureSettings"));
    QCOMPARE(lines[1], QByteArray("pic.png"));
    // Values start at index 2. The source part is left, top, width, height, but the destination
    // part puts width and height before left and top, so index 7 is destHeight. Swapping the two
    // orders would still produce ten well-formed lines.
    QCOMPARE(lines[2], QByteArray("-3"));
    QCOMPARE(lines[4], QByteArray("32767"));
    QCOMPARE(lines[7], QByteArray("0.1"));

    PictureSettings back;
    QVERIFY(ReadPictureSettingsFile(path, &back));
    QCOMPARE(back.srcLeft, s.srcLeft);
    QCOMPARE(back.srcTop, s.srcTop);
    QCOMPARE(back.srcWidth, s.srcWidth);
    QCOMPARE(back.srcHeight, s.srcHeight);
    QCOMPARE(back.destWidth, s.destWidth); // exactly: the shortest form reads back
    QCOMPARE(back.destHeight, s.destHeight);
    QCOMPARE(back.destLeft, s.destLeft);
    QCOMPARE(back.destTop, s.destTop);

    // An empty picture name is written as Unknown, so the name line is not left blank.
    QCOMPARE(PictureSettingsLines(s, QString()).at(1), QStringLiteral("Unknown"));
  }

  // The kind and name lines are not checked, a missing or unreadable value
  // reads as 0, and an integer line takes the whole part of a real.
  void pictureSettingsTolerantReading_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<double>>("expected"); // srcLeft..srcHeight, destWidth, destHeight, destLeft, destTop

    QTest::newRow("six lines: destination all 0")
        << QByteArray("QelPictureSettings\nUnknown\n1\n2\n3\n4\n") << QList<double>{1, 2, 3, 4, 0, 0, 0, 0};
    QTest::newRow("any text file") << QByteArray("hello\nworld\n10\n20\n30\n40\n0.5\n0.6\n0.7\n0.8\n")
                                   << QList<double>{10, 20, 30, 40, 0.5, 0.6, 0.7, 0.8};
    // Unlike data points, a settings line is read for its leading number: 12abc gives 12 and .5x
    // gives 0.5. The whole part of 16.9 is 16. A line with no usable number, such as abc, an empty
    // line, nan or e999, gives 0.
    QTest::newRow("non-numeric lines give 0")
        << QByteArray("QelPictureSettings\nx\nabc\n12abc\n16.9\n\n.5x\nnan\ne999\n-2\n")
        << QList<double>{0, 12, 16, 0, 0.5, 0, 0, -2};
    // These extremes are still accepted. -32767.5 drops its fraction and becomes -32767, so it
    // stays within the range, and a width or height of 0 is permitted.
    QTest::newRow("the settings' own limits") << QByteArray("k\nn\n32767\n-32767.5\n32767\n0\n10\n0\n-10\n10\n")
                                              << QList<double>{32767, -32767, 32767, 0, 10, 0, -10, 10};
    QTest::newRow("empty file") << QByteArray() << QList<double>{0, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("CR line ends") << QByteArray("k\rn\r5\r6\r7\r8\r0.1\r0.2\r0.3\r0.4\r")
                                  << QList<double>{5, 6, 7, 8, 0.1, 0.2, 0.3, 0.4};
  }
  void pictureSettingsTolerantReading() {
    QFETCH(QByteArray, file);
    QFETCH(QList<double>, expected);
    PictureSettings s;
    QVERIFY(ReadPictureSettingsFile(Write(file), &s));
    // The integers are widened to double so that the eight values can be compared as one list, in
    // the same order as the lines of the file.
    const QList<double> got{double(s.srcLeft), double(s.srcTop), double(s.srcWidth), double(s.srcHeight),
                            s.destWidth,       s.destHeight,     s.destLeft,         s.destTop};
    QCOMPARE(got, expected);
  }

  // Values no program writes there, and a line longer than any of its lines:
  // the file is damaged and the settings in hand stay as they were.
  void pictureSettingsDamaged_data() {
    QTest::addColumn<QByteArray>("file");
    const QByteArray head = "QelPictureSettings\npic.png\n";
    QTest::newRow("whole number beyond 32 bits") << head + "1e20\n0\n0\n0\n1\n1\n0\n0\n";
    QTest::newRow("negative beyond 32 bits") << head + "0\n-2147483649\n0\n0\n1\n1\n0\n0\n";
    // Overflow is treated differently from unreadable text: 1e999 makes the settings file damaged,
    // whereas nan reads as 0. In a data points file the same 1e999 only causes its own line to be
    // skipped.
    QTest::newRow("fraction beyond a double") << head + "0\n0\n10\n10\n1\n1\n1e999\n0\n";
    // Within what the file's numbers can hold, beyond what a picture spans.
    QTest::newRow("source left at the 32-bit limit") << head + "2147483647\n0\n10\n10\n1\n1\n0\n0\n";
    QTest::newRow("source width one past its limit") << head + "0\n0\n32768\n10\n1\n1\n0\n0\n";
    QTest::newRow("destination far off the plot") << head + "0\n0\n10\n10\n1\n1\n-1e300\n0\n";
    QTest::newRow("destination wider than ten plots") << head + "0\n0\n10\n10\n10.001\n1\n0\n0\n";
    QTest::newRow("20 MiB first line") << QByteArray(20 * 1024 * 1024, 'x');
    // Seven good values come first and only the eighth, destTop, is oversized, so a reader that
    // stored values as it went would already have changed the settings.
    QTest::newRow("20 MiB of tabs as the last value")
        << head + "0\n0\n10\n10\n1\n1\n0\n" + QByteArray(20 * 1024 * 1024, '\t');
  }
  void pictureSettingsDamaged() {
    QFETCH(QByteArray, file);
    PictureSettings s;
    // 77 occurs in none of the damaged rows, so finding it afterwards means that the failed read
    // did not store its own srcLeft.
    s.srcLeft = 77;
    QString error;
    bool damaged = false;
    const QString path = Write(file);
    const qint64 readBefore = BytesReadByThisThread();
    QVERIFY(!ReadPictureSettingsFile(path, &s, &error, &damaged));
    // A huge line is given up on within the longest line a text file may
    // hold: the rest of the file is never read.
    const qint64 read = BytesReadByThisThread() - readBefore;
    QVERIFY2(read < 4 * kMaxTextLineBytes, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
    QVERIFY(damaged);
    QVERIFY(!error.isEmpty());
    QCOMPARE(s.srcLeft, 77);
  }

  void pictureSettingsGlobals() {
    ResetProgramState();
    const PictureSettings defaults = PictureSettingsOf(Plots());
    QCOMPARE(defaults.srcWidth, 500);
    QCOMPARE(defaults.destWidth, 1.0);
    PictureSettings s;
    s.srcLeft = 9;
    s.destTop = 0.5;
    // EditPlots passes the mutable plot state to the callback, while Plots() is used for reading.
    // The checks that follow cover both directions: settings into the globals, then globals back
    // into a settings record.
    EditPlots([&](PlotState &ps) { ApplyPictureSettings(s, ps); });
    QCOMPARE(Plots().gSrcLeft, 9);
    QCOMPARE(Plots().gDestTop, 0.5);
    QCOMPARE(PictureSettingsOf(Plots()).srcLeft, 9);
    ResetProgramState();
  }
};

QTEST_GUILESS_MAIN(TestStatePlotFiles)
#include "test_state_plotfiles.moc"
