/*
 * Checks the path from a tab-separated keyword file to typed values: ReadKeywordFile verifies the
 * kind line and fills a buffer, GetKeyWordValue finds a field by key within a window of that
 * buffer, and the KeyWord readers turn the text into numbers and flags. The indexed lookup is
 * compared with a plain scan on random buffers. The loaders built on top, LoadBiology and
 * LoadAltPresets, are run on padded and damaged files to check their speed and that a rejected
 * file leaves the earlier data in place. The default search window and the loaded tables are
 * globals, so the tests that use them set or reset them first.
 */
#include "testsupport.h"

#include "platform/textfile.h"
#include "refdata/keyword.h"
#include "refdata/preset.h"
#include "refdata/tissue.h"
#include "refdata/tolerance.h"
#include "state/globals.h"
#include "state/refdatafiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

#include <limits>

namespace {

// The lookup as a plain walk through the window, the way the files were
// always read: the reference for the indexed lookup.
QString ScanKeyWordValue(const QStringList &lines, const QString &key, int n, int first, int last) {
  // The window is clipped to the list, so an empty list or a first index beyond the last skips the
  // loop and gives 0. Split returns at least one field even for an empty line, so first() is
  // valid.
  for (qsizetype i = std::max(first, 0); i <= std::min<qsizetype>(last, lines.size() - 1); ++i) {
    const QStringList fields = lines.at(i).split(QLatin1Char('\t'));
    if (fields.first().compare(key, Qt::CaseInsensitive) != 0)
      continue;
    // The first line with the key ends the walk whether or not it has field n. For a line with key
    // k, an empty field and then 3, n = 2 gives 0 and n = 3 gives 3.
    return n >= 1 && n <= fields.size() && !fields.at(n - 1).isEmpty() ? fields.at(n - 1) : QStringLiteral("0");
  }
  return QStringLiteral("0");
}

// A shipped reference data file with 100,000 lines that name no key the
// loader asks for: comments, unknown keys and near misses of real keys, in
// front of, among and after the real lines.
QByteArray Padded(const QByteArray &shipped, bool claimMostRecords = false) {
  QList<QByteArray> lines = shipped.split('\n');
  // Counts that claim the most records a table takes make the loader ask
  // for a thousand records that are not there.
  if (claimMostRecords) {
    // The counts of tolerance rows and acute tissues are raised; numLate keeps its shipped value,
    // so the late list must come out with its usual size.
    for (QByteArray &line : lines) {
      if (line.startsWith("numItems\t"))
        line = "numItems\t" + QByteArray::number(kMaxTolerances);
      if (line.startsWith("numAcute\t"))
        line = "numAcute\t" + QByteArray::number(kMaxTissues);
    }
  }
  // The kind line has to stay first, since the reader judges the file by it; the filler goes
  // behind it.
  QList<QByteArray> out{lines.takeFirst()};
  // Four sorts of line in turn. For i = 2 the key is acute2 with a blank after it, and for i = 3
  // it is item03. Neither equals the real keys acute2 and item3, so a lookup that trimmed blanks
  // or compared the numbers would wrongly return near miss.
  const auto filler = [](int i) -> QByteArray {
    switch (i % 4) {
    case 0: return "// comment line " + QByteArray::number(i);
    case 1: return "unknown" + QByteArray::number(i) + "\t1\t2\t3";
    case 2: return "acute" + QByteArray::number(i) + " \tnear miss\t9";
    default: return "item0" + QByteArray::number(i) + "\tnear miss\t9";
    }
  };
  int n = 0;
  // The counter n runs on through the three loops, so no filler number repeats. With 50 lines left
  // after the kind line, 40,000 fillers go in front, 50 times 300 go among them, and the last loop
  // adds the remaining 45,000.
  for (; n < 40000; ++n)
    out << filler(n);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    out << lines.at(i);
    for (int j = 0; j < 300; ++j)
      out << filler(n++);
  }
  while (n < 100000)
    out << filler(n++);
  return out.join('\n');
}

// Every value the loaders took, as text, to compare two loads.
QStringList Loaded() {
  // A tissue becomes one joined string, acute before late, and the tolerance rows follow as file
  // lines. When two such lists differ, the failed comparison points at a single record.
  QStringList out;
  for (const QelList *list : {&gAcute, &gLate})
    for (const QelClass &t : *list)
      out << QStringList{t.name,
                         QString::number(t.abRatio),
                         QString::number(t.abRatioMin),
                         QString::number(t.abRatioMax),
                         QString::number(t.alpha),
                         QString::number(t.Tpot),
                         QString::number(t.Thalf),
                         QString::number(t.k),
                         QString::number(t.Tk),
                         QString::number(t.useK),
                         QString::number(t.TDFdPower),
                         QString::number(t.TDFTNPower),
                         QString::number(t.DT),
                         QString::number(t.gaRatio),
                         QString::number(t.LateRepair),
                         QString::number(t.useLateRepair),
                         QString::number(t.useTminus1)}
                 .join(QLatin1Char('|'));
  return out + ToleranceFileLines(gTolerance);
}

} // namespace

// There is no init here, so the tests that compare loaded tables call ResetProgramState
// themselves.
class TestRefdataKeyword : public QObject {
  Q_OBJECT
private slots:
  void lookup_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("expected");

    // Fields count from 1, with the key as field 1. The text 0 answers for a missing key as well
    // as for a missing or empty field, so a caller cannot tell these apart from a stored 0.
    const QStringList two{QStringLiteral("acute1\tfirst\t1"), QStringLiteral("acute1\tsecond\t2")};
    QTest::newRow("earliest of two lines wins") << two << "acute1" << 2 << "first";
    QTest::newRow("key itself is field 1") << two << "acute1" << 1 << "acute1";
    QTest::newRow("key letter case ignored")
        << QStringList{QStringLiteral("ACUTE1\tSkin")} << QStringLiteral("acute1") << 2 << QStringLiteral("Skin");
    QTest::newRow("blank after key is another key")
        << QStringList{QStringLiteral("acute1 \tSkin")} << QStringLiteral("acute1") << 2 << QStringLiteral("0");
    QTest::newRow("acute10 is not acute1")
        << QStringList{QStringLiteral("acute10\tSkin")} << QStringLiteral("acute1") << 2 << QStringLiteral("0");
    QTest::newRow("record number 01 is not 1")
        << QStringList{QStringLiteral("acute01\tSkin")} << QStringLiteral("acute1") << 2 << QStringLiteral("0");
    QTest::newRow("missing field") << QStringList{QStringLiteral("numAcute\t3")} << QStringLiteral("numAcute") << 3
                                   << QStringLiteral("0");
    QTest::newRow("empty field between tabs")
        << QStringList{QStringLiteral("k\t\t3")} << QStringLiteral("k") << 2 << QStringLiteral("0");
    QTest::newRow("field after empty one")
        << QStringList{QStringLiteral("k\t\t3")} << QStringLiteral("k") << 3 << QStringLiteral("3");
    QTest::newRow("no such key") << QStringList{QStringLiteral("a\t1")} << QStringLiteral("b") << 2
                                 << QStringLiteral("0");
    // The key is the whole text before the first tab, so the comment line has the key //k and does
    // not hide the real line behind it.
    QTest::newRow("comment line is no key") << QStringList{QStringLiteral("//k\t1"), QStringLiteral("k\t2")}
                                            << QStringLiteral("k") << 2 << QStringLiteral("2");
    QTest::newRow("blanks kept in value")
        << QStringList{QStringLiteral("k\t 12 \t")} << QStringLiteral("k") << 2 << QStringLiteral(" 12 ");
    QTest::newRow("field 0 asks for nothing")
        << QStringList{QStringLiteral("k\t1")} << QStringLiteral("k") << 0 << QStringLiteral("0");
    // Once the first line with the key is found, a later line never supplies
    // a field the first one lacks.
    QTest::newRow("short first line not completed by later")
        << QStringList{QStringLiteral("k\t1"), QStringLiteral("k\t1\t2")} << QStringLiteral("k") << 3 << "0";
  }
  void lookup() {
    QFETCH(QStringList, lines);
    QFETCH(QString, key);
    QFETCH(int, field);
    QFETCH(QString, expected);
    // Both window bounds are inclusive, hence the size minus one.
    QCOMPARE(GetKeyWordValue(lines, key, field, 0, static_cast<int>(lines.size() - 1)), expected);
  }

  void lookupHonoursTheSearchWindow() {
    const QStringList lines{QStringLiteral("k\tearly"), QStringLiteral("k\tlate"), QStringLiteral("x\t1")};
    // Without explicit bounds the lookup takes its window from these globals. Offset 1 with two
    // lines covers indexes 1 and 2, so the k line at index 0 is out of reach and late is found.
    gBufferOffset = 1;
    gBufferNumLines = 2;
    QCOMPARE(GetKeyWordValue(lines, QStringLiteral("k"), 2), QStringLiteral("late"));
    // A window of no lines finds nothing, although x is in the list.
    gBufferOffset = 0;
    gBufferNumLines = 0;
    QCOMPARE(GetKeyWordValue(lines, QStringLiteral("x"), 2), QStringLiteral("0"));
    // A window beyond the list is clipped rather than read past the end.
    QCOMPARE(GetKeyWordValue(lines, QStringLiteral("x"), 2, -5, 99), QStringLiteral("1"));
  }

  // The lookup indexes a buffer once; an edit of the caller's list, in place
  // or by handing in another list, must never be answered from a stale index.
  void lookupFollowsTheList() {
    QStringList lines{QStringLiteral("k\t1"), QStringLiteral("x\t2")};
    QCOMPARE(GetKeyWordValue(lines, QStringLiteral("k"), 2, 0, 1), QStringLiteral("1"));
    // Changing an element keeps the length the same, so an index renewed only when the size
    // changes would still answer 1.
    lines[0] = QStringLiteral("k\t3");
    QCOMPARE(GetKeyWordValue(lines, QStringLiteral("k"), 2, 0, 1), QStringLiteral("3"));
    // K matches k and now stands first, so the 0 expected next is a stored value and not the
    // fallback. A window that starts at 1 skips it and gives 3 again.
    lines.prepend(QStringLiteral("K\t0"));
    QCOMPARE(GetKeyWordValue(lines, QStringLiteral("k"), 2, 0, 2), QStringLiteral("0"));
    QCOMPARE(GetKeyWordValue(lines, QStringLiteral("k"), 2, 1, 2), QStringLiteral("3"));
    // The list is now x 5, k 3, x 2: the earliest line for x moves from index 2 to index 0, so the
    // answer must change from 2 to 5.
    lines[0] = QStringLiteral("x\t5");
    QCOMPARE(GetKeyWordValue(lines, QStringLiteral("x"), 2, 0, 2), QStringLiteral("5"));
    const QStringList other{QStringLiteral("k\tother")};
    // Switches to another list and back: the 3 expected afterwards has to come from lines again,
    // not from what was last looked up in other.
    QCOMPARE(GetKeyWordValue(other, QStringLiteral("k"), 2, 0, 0), QStringLiteral("other"));
    QCOMPARE(GetKeyWordValue(lines, QStringLiteral("k"), 2, 0, 2), QStringLiteral("3"));
    QCOMPARE(GetKeyWordValue(QStringList(), QStringLiteral("k"), 2, 0, 5), QStringLiteral("0"));
  }

  // Random buffers and windows, keys in several letter cases and scripts
  // (with characters outside the basic plane): the indexed lookup answers as
  // a walk through the lines does.
  void lookupAgreesWithAScan() {
    // Some of these keys are equal only after case folding: the Kelvin sign U+212A folds to k, and
    // the letters U+10400 and U+10428 are a case pair that takes two UTF-16 units each. No
    // expected matches are listed, because the caseless QString compare in ScanKeyWordValue
    // decides them. The empty key stands for lines that are empty or begin with a tab.
    const QStringList keys{QStringLiteral("acute1"),      QStringLiteral("ACUTE1"),  QStringLiteral("Acute1 "),
                           QStringLiteral("acute10"),     QStringLiteral("ärger"),   QStringLiteral("ÄRGER"),
                           QStringLiteral("\u212A"),      QStringLiteral("k"),       QStringLiteral("\U00010400x"),
                           QStringLiteral("\U00010428X"), QStringLiteral(""),        QStringLiteral("item1"),
                           QStringLiteral("straße"),      QStringLiteral("STRASSE"), QStringLiteral("\u03A3\u03C3")};
    // The fixed seed gives the same buffers and windows in each run, so a failure can be repeated.
    QRandomGenerator rng(3101);
    for (int round = 0; round < 200; ++round) {
      QStringList lines;
      const int size = rng.bounded(1, 40);
      for (int i = 0; i < size; ++i) {
        QString line = keys.at(rng.bounded(int(keys.size())));
        // A line gets up to three fields after its key, and about one in five of them is empty.
        for (int f = rng.bounded(4); f > 0; --f)
          line += QLatin1Char('\t') + (rng.bounded(5) ? QString::number(rng.bounded(100)) : QString());
        lines << line;
      }
      for (int q = 0; q < 20; ++q) {
        const QString &key = keys.at(rng.bounded(int(keys.size())));
        // n runs from -1 to 4 and the window bounds from -2 to size + 1. The 4,000 queries can
        // therefore ask for fields below 1, fields a line lacks, windows past either end, and a
        // last index before the first.
        const int n = rng.bounded(-1, 5);
        const int first = rng.bounded(-2, size + 2);
        const int last = rng.bounded(-2, size + 2);
        QCOMPARE(GetKeyWordValue(lines, key, n, first, last), ScanKeyWordValue(lines, key, n, first, last));
      }
    }
  }

  // 100,000 lines that name no key used to cost the loaders tens of seconds.
  void longFilesLoadQuickly() {
    TestEnv env;
    env.InstallShippedData(QStringLiteral("QelData"));
    ResetProgramState();
    QVERIFY(LoadBiology());
    // The files as shipped give the reference; the padded ones must load to the same values, since
    // their filler names no real key.
    const QStringList expected = Loaded();
    QVERIFY(expected.size() > 20);

    for (const QString &name : {QStringLiteral("QelBiology.txt"), QStringLiteral("QelTolerance.txt")}) {
      const QString path = env.AppPath(QStringLiteral("QelData/") + name);
      WriteBytes(path, Padded(ReadBytes(path)));
    }
    ResetProgramState();
    QElapsedTimer timer;
    timer.start();
    QVERIFY(LoadBiology());
    const qint64 ms = timer.elapsed();
    QCOMPARE(Loaded(), expected);
    QVERIFY2(ms < TimeBudgetMs(2000), qPrintable(QStringLiteral("loading took %1 ms").arg(ms)));
    // The filler alone comes to at least 100,000 lines and the real lines push the total above
    // that, which shows that the padded text was read whole.
    QVERIFY(gBufferNumLines > 100000);
    QCOMPARE(gBufferOffset, 0);
    QVERIFY(env.ui.messages.isEmpty());

    // These copies are taken before the next reset and load replace the globals; they supply the
    // names expected of the records that have a line.
    const ToleranceList rows = gTolerance;
    const QelList acute = gAcute;
    const qsizetype lateCount = gLate.size();
    for (const QString &name : {QStringLiteral("QelBiology.txt"), QStringLiteral("QelTolerance.txt")}) {
      const QString path = env.AppPath(QStringLiteral("QelData/") + name);
      // Starts again from the shipped originals, because the copies in the application folder are
      // already padded.
      WriteBytes(path, Padded(ReadBytes(QStringLiteral(QEL_DATA_DIR "/QelData/") + name), true));
    }
    ResetProgramState();
    timer.restart();
    QVERIFY(LoadBiology());
    const qint64 claimedMs = timer.elapsed();
    QVERIFY2(claimedMs < TimeBudgetMs(2000), qPrintable(QStringLiteral("loading took %1 ms").arg(claimedMs)));
    QCOMPARE(gTolerance.size(), qsizetype(kMaxTolerances));
    QCOMPARE(gAcute.size(), qsizetype(kMaxTissues));
    QCOMPARE(gLate.size(), lateCount);
    // Rows that have a line keep their names, and the rest of the claimed count reads 0. A name of
    // near miss here would mean that a filler line had been taken for a record.
    for (qsizetype i = 0; i < kMaxTolerances; ++i)
      QCOMPARE(gTolerance.at(i).organ, i < rows.size() ? rows.at(i).organ : QStringLiteral("0"));
    for (qsizetype i = 0; i < kMaxTissues; ++i)
      QCOMPARE(gAcute.at(i).name, i < acute.size() ? acute.at(i).name : QStringLiteral("0"));
  }

  void numbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    QTest::addColumn<int>("integer");
    QTest::addColumn<bool>("flag");
    // The number at the start of the text counts, so 12abc is 12 and 3,5 is 3. The integer is cut
    // towards zero, while the flag looks at the number before cutting: -0.5 gives integer 0 but a
    // true flag.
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
    // The double read turns an infinity into 0, but the integer read stops at the limit of int on
    // the same side and the flag counts as set.
    QTest::newRow("beyond double range, negative") << "-1e999" << 0.0 << std::numeric_limits<int>::min() << true;
  }
  void numbers() {
    QFETCH(QString, text);
    QFETCH(double, number);
    QFETCH(int, integer);
    QFETCH(bool, flag);
    const QStringList lines{QStringLiteral("k\t") + text};
    QCOMPARE(KeyWordDouble(lines, QStringLiteral("k"), 2, 0, 0), number);
    QCOMPARE(KeyWordInt(lines, QStringLiteral("k"), 2, 0, 0), integer);
    QCOMPARE(KeyWordFlag(lines, QStringLiteral("k"), 2, 0, 0), flag);
  }

  // A number no program writes clears the flag of every typed read; the
  // value read stays as above.
  void numbersNoProgramWrites_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("doubleOk");
    QTest::addColumn<bool>("intOk");
    QTest::newRow("ordinary") << "12.5" << true << true;
    // Text without a number reads as 0 and is no error; it is the range of a number that clears
    // the flag.
    QTest::newRow("no number at all") << "abc" << true << true;
    QTest::newRow("largest double") << "1.7e308" << true << false;
    QTest::newRow("beyond double range") << "1e999" << false << false;
    QTest::newRow("beyond double range, negative") << "-1e999" << false << false;
    QTest::newRow("whole number beyond 32 bits") << "3000000000" << true << false;
    // The fraction is cut before the range is checked, so 2147483647.9 becomes 2147483647, the
    // largest int, and passes, while 3000000000 in the row above does not.
    QTest::newRow("largest 32-bit number") << "2147483647.9" << true << true;
  }
  void numbersNoProgramWrites() {
    QFETCH(QString, text);
    QFETCH(bool, doubleOk);
    QFETCH(bool, intOk);
    const QStringList lines{QStringLiteral("k\t") + text};
    // Set to true again before each read, because a read that finds nothing wrong leaves the
    // variable alone; otherwise one failure would carry over into the next check.
    bool ok = true;
    KeyWordDouble(lines, QStringLiteral("k"), 2, 0, 0, &ok);
    QCOMPARE(ok, doubleOk);
    ok = true;
    // A flag is judged by the double range, so 3000000000 is accepted here although the integer
    // read refuses it.
    KeyWordFlag(lines, QStringLiteral("k"), 2, 0, 0, &ok);
    QCOMPARE(ok, doubleOk);
    ok = true;
    KeyWordInt(lines, QStringLiteral("k"), 2, 0, 0, &ok);
    QCOMPARE(ok, intOk);
  }

  // Counts beyond what a table holds, numbers beyond a double and lines longer
  // than any keyword line make a reference file damaged: a beep, the file's
  // message, and what the program had loaded before stays as it was.
  void hostileFilesAreDamaged_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    const QString bio = QStringLiteral("The QelData file appears to be damaged.");
    const QString tol = QStringLiteral("The QelTolerance file appears to be damaged.");
    const QString pre = QStringLiteral("The QelPresets file appears to be damaged.");
    // Begins with a tab so that it can follow acute1 or late1 directly, filling fields 2 to 11 of
    // the record.
    const QByteArray tissue = "\tT\t10\t8\t12\t0.3\t5\t0.5\t0\t0\t1\n";
    // The key and its tab add seven bytes to the kMaxTextLineBytes letters, so the line is just
    // over the limit.
    const QByteArray longLine = "acute1\t" + QByteArray(kMaxTextLineBytes, 'n') + "\n";
    QTest::newRow("tissue count INT_MAX") << "QelBiology" << QByteArray("numLate\t2147483647\nlate1" + tissue) << bio;
    // One above the limit. A count of exactly kMaxTissues still loads, as the padded files show,
    // so together the two tests fix the boundary.
    QTest::newRow("tissue count one beyond")
        << "QelBiology"
        << "numAcute\t" + QByteArray::number(kMaxTissues + 1) + "\nacute1" + tissue << bio;
    QTest::newRow("tissue count beyond a double")
        << "QelBiology" << QByteArray("numAcute\t1e999\nacute1" + tissue) << bio;
    QTest::newRow("alpha/beta beyond a double")
        << "QelBiology" << QByteArray("numAcute\t1\nacute1\tT\t1e999\t8\t12\n") << bio;
    // The number beyond range stands in field 11, which is read as a flag: even a field where just
    // zero or not zero matters can make the file damaged.
    QTest::newRow("flag beyond a double")
        << "QelBiology" << QByteArray("numAcute\t1\nacute1\tT\t10\t8\t12\t0\t0\t0\t0\t0\t-1e999\n") << bio;
    QTest::newRow("version beyond a double") << "QelBiology" << QByteArray("version\t1e999\nnumAcute\t0\n") << bio;
    QTest::newRow("biology line too long") << "QelBiology"
                                           << "numAcute\t1\n" + longLine << bio;
    QTest::newRow("tolerance count one beyond")
        << "QelTolerance"
        << "numItems\t" + QByteArray::number(kMaxTolerances + 1) + "\nitem1\tLung\n"
        << tol;
    QTest::newRow("tolerance count beyond 32 bits") << "QelTolerance" << QByteArray("numItems\t1e20\n") << tol;
    QTest::newRow("TD50 beyond a double")
        << "QelTolerance" << QByteArray("version\t174\nnumItems\t1\nitem1\tLung\t3\t0.1\t0.1\t0.1\t1\t1\t1\t1e400\n")
        << tol;
    // The key of this line means nothing to the tolerance loader; its length alone makes the file
    // damaged.
    QTest::newRow("tolerance line too long") << "QelTolerance" << longLine << tol;
    QTest::newRow("preset count beyond the list")
        << "QelPresets" << QByteArray("numPresets\t99999999\npreset1\tA\n") << pre;
    // Field 6 carries the dose and field 7 the fractions. 10001 here and -1 in the next row are
    // refused in field 7, and 1e10 in the row after that is refused in field 6 because it does not
    // fit 32 bits.
    QTest::newRow("preset of more fractions than a course holds")
        << "QelPresets" << QByteArray("numPresets\t1\npreset1\tM\tN\tEBRT\t0\t6000\t10001\n") << pre;
    QTest::newRow("preset of negative fractions")
        << "QelPresets" << QByteArray("numPresets\t1\npreset1\tM\tN\tEBRT\t0\t6000\t-1\n") << pre;
    QTest::newRow("preset dose beyond 32 bits")
        << "QelPresets" << QByteArray("numPresets\t1\npreset1\tM\tN\tEBRT\t0\t1e10\t30\n") << pre;
    QTest::newRow("preset line too long") << "QelPresets"
                                          << "numPresets\t1\n" + longLine << pre;
  }
  void hostileFilesAreDamaged() {
    QFETCH(QString, file);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    TestEnv env;
    env.InstallShippedData(QStringLiteral("QelData"));
    ResetProgramState();
    // A good load of the shipped files comes first, so that there is something a damaged file
    // could overwrite.
    QVERIFY(LoadBiology());
    QVERIFY(LoadAltPresets());
    const QStringList before = Loaded();
    const PresetList presets = gPresets;
    QVERIFY(!gAcute.isEmpty() && !gTolerance.isEmpty() && !presets.isEmpty());
    env.ui.Clear();

    // A correct kind line goes in front of the body, so it is the contents that get the file
    // rejected. The other two files stay as shipped and must load without a message of their own.
    WriteBytes(env.AppPath(QStringLiteral("QelData/%1.txt").arg(file)), file.toUtf8() + '\n' + body);
    QElapsedTimer clock;
    clock.start();
    // A damaged tissue file makes LoadBiology return false. A damaged tolerance file is reported
    // with the same beep and its own message, but the call still returns true.
    if (file == QLatin1String("QelPresets"))
      QVERIFY(!LoadAltPresets());
    else
      QCOMPARE(LoadBiology(), file != QLatin1String("QelBiology"));
    // Bounds the time, so that a loader which walked through a count such as 2147483647 before
    // checking it would fail here.
    QVERIFY2(clock.elapsed() < TimeBudgetMs(1000), qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(env.ui.messages, QStringList{message});
    QCOMPARE(env.ui.beeps, 1);
    QCOMPARE(Loaded(), before);
    QCOMPARE(gPresets.size(), presets.size());
    QCOMPARE(gPresets.first().menuName, presets.first().menuName);
  }

  void lineEnds_data() {
    QTest::addColumn<QByteArray>("bytes");
    // The rows also differ in whether the last line has a line end; the buffer must hold the same
    // two lines either way, with no empty one added. In the last row the byte order mark has to be
    // gone before the kind is compared.
    QTest::newRow("CR") << QByteArray("QelPresets\rnumPresets\t2\rpreset1\tA");
    QTest::newRow("LF") << QByteArray("QelPresets\nnumPresets\t2\npreset1\tA\n");
    QTest::newRow("CRLF") << QByteArray("QelPresets\r\nnumPresets\t2\r\npreset1\tA\r\n");
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBFQelPresets\nnumPresets\t2\npreset1\tA");
  }
  void lineEnds() {
    QFETCH(QByteArray, bytes);
    TestEnv env;
    const QString path = env.AppPath(QStringLiteral("QelData/QelPresets.txt"));
    WriteBytes(path, bytes);
    QStringList buffer;
    // The kind line is checked but not handed on, so the buffer starts with the numPresets line.
    QCOMPARE(ReadKeywordFile(path, QStringLiteral("QelPresets"), &buffer), KeywordFileStatus::Read);
    QCOMPARE(buffer, (QStringList{QStringLiteral("numPresets\t2"), QStringLiteral("preset1\tA")}));
  }

  void kindLine_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("buffer");
    const int read = int(KeywordFileStatus::Read), wrong = int(KeywordFileStatus::WrongKind);
    // The buffer of a file that was read is not empty even when nothing follows the kind line.
    QTest::newRow("kind only leaves one empty line")
        << QByteArray("QelTolerance\n") << read << QStringList{QStringLiteral("")};
    QTest::newRow("lower case kind") << QByteArray("qeltolerance\nx") << read << QStringList{QStringLiteral("x")};
    QTest::newRow("further fields after kind")
        << QByteArray("QelTolerance\tby hand\nx") << read << QStringList{QStringLiteral("x")};
    QTest::newRow("empty file") << QByteArray() << wrong << QStringList{};
    QTest::newRow("other kind") << QByteArray("QelPresets\nx") << wrong << QStringList{};
    // The kind has to equal the whole first field apart from letter case. Text after a tab is
    // ignored, but a blank before it belongs to the field and makes it another kind.
    QTest::newRow("kind with trailing blank") << QByteArray("QelTolerance \nx") << wrong << QStringList{};
    // The length limit covers lines after the first too: the kind is right here, yet one line a
    // single byte too long gives WrongKind.
    QTest::newRow("a line longer than any keyword line")
        << "QelTolerance\nx\n" + QByteArray(kMaxTextLineBytes + 1, '\t') << wrong << QStringList{};
  }
  void kindLine() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(QStringList, buffer);
    TestEnv env;
    const QString path = env.AppPath(QStringLiteral("QelData/QelTolerance.txt"));
    WriteBytes(path, bytes);
    // The marker shows whether the buffer was written to: it must survive when the status is
    // WrongKind, so a caller can keep using its old contents.
    QStringList got{QStringLiteral("untouched")};
    QCOMPARE(int(ReadKeywordFile(path, QStringLiteral("QelTolerance"), &got)), status);
    QCOMPARE(got, status == int(KeywordFileStatus::Read) ? buffer : QStringList{QStringLiteral("untouched")});
  }

  void missingAndUnreadable() {
    TestEnv env;
    QStringList buffer;
    QCOMPARE(ReadKeywordFile(env.AppPath(QStringLiteral("QelData/none.txt")), QStringLiteral("QelPresets"), &buffer),
             KeywordFileStatus::NotFound);
    // A folder under the file's name separates the two outcomes: a path that exists but cannot be
    // read is IOError, not NotFound.
    QDir().mkpath(env.AppPath(QStringLiteral("QelData/folder.txt")));
    QCOMPARE(ReadKeywordFile(env.AppPath(QStringLiteral("QelData/folder.txt")), QStringLiteral("QelPresets"), &buffer),
             KeywordFileStatus::IOError);
  }

  void referenceDataFolder() {
    TestEnv env;
    QCOMPARE(ReferenceDataFolder(), QString());
    // A plain file named QelData does not count as the folder, so the answer stays empty. It is
    // removed again below, since mkpath cannot create a folder in its place.
    WriteBytes(env.AppPath(QStringLiteral("QelData")), "not a folder");
    QCOMPARE(ReferenceDataFolder(), QString());
    QFile::remove(env.AppPath(QStringLiteral("QelData")));
    QDir().mkpath(env.AppPath(QStringLiteral("QelData")));
    // Compared as QDir objects and not as strings, so a difference in spelling such as a trailing
    // slash does not matter.
    QCOMPARE(QDir(ReferenceDataFolder()), QDir(env.AppPath(QStringLiteral("QelData"))));
  }
};

// Runs the tests on a QCoreApplication, so no display is needed. The moc output is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestRefdataKeyword)
#include "test_refdata_keyword.moc"
