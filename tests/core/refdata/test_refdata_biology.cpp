/*
 * Checks how LoadBiology turns the tab-separated QelBiology.txt into the global lists gAcute and
 * gLate, and how it treats damaged, absent or unreadable files. A test builds a TestEnv, writes
 * data files below its application folder, calls LoadBiology, then reads the globals and the
 * messages and beeps recorded in env.ui. The same call goes on to load the tolerance table, so
 * several tests also check which failures still let that second step run.
 */
#include "testsupport.h"

#include "refdata/tissue.h"
#include "state/globals.h"
#include "state/refdatafiles.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// Creates the parent folders and replaces whatever the file held. The text is flushed when f
// closes at the end of the function, so a loader called afterwards reads it whole. QVERIFY returns
// from this helper alone: a failed open is recorded as a failure, but the calling test runs on.
void WriteText(const QString &path, const QString &text) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text.toUtf8());
}

const QString kToleranceOneRow = QStringLiteral("QelTolerance\nversion\t174\nnumItems\t1\nitem1\tLung\t3\n");

} // namespace

class TestRefdataBiology : public QObject {
  Q_OBJECT
private slots:
  // Qt Test calls init before each test function and each data row, so records left by one row
  // cannot satisfy the checks of the next.
  void init() { ResetProgramState(); }

  void readsEveryFieldOfARecord() {
    TestEnv env;
    // Fields count from 1 and the key is field 1, so Mucosa is field 2, the ratio 10 is field 3
    // and the closing 1, useTminus1, is field 18. The values meant for the double members all
    // differ, so one taken from a neighbouring field fails its comparison.
    WriteText(env.AppPath(QStringLiteral("QelData/QelBiology.txt")),
              QStringLiteral("QelBiology\nversion\t174\nnumAcute\t1\n"
                             "acute1\tMucosa\t10\t8\t15\t0.35\t2.9\t0.5\t0.8\t12\t1\t1.538\t-0.169\t20\t5\t0.25\t1\t1\n"
                             "numLate\t0\n"));
    QVERIFY(LoadBiology());
    QCOMPARE(gAcute.size(), 1);
    QCOMPARE(gLate.size(), 0);
    QVERIFY(gFileDataValid);
    const QelClass &t = gAcute.at(0);
    QCOMPARE(t.name, QStringLiteral("Mucosa"));
    QCOMPARE(t.abRatio, 10.0);
    QCOMPARE(t.abRatioMin, 8.0);
    QCOMPARE(t.abRatioMax, 15.0);
    QCOMPARE(t.alpha, 0.35);
    QCOMPARE(t.Tpot, 2.9);
    QCOMPARE(t.Thalf, 0.5);
    QCOMPARE(t.k, 0.8);
    QCOMPARE(t.Tk, 12.0);
    QVERIFY(t.useK);
    QCOMPARE(t.TDFdPower, 1.538);
    QCOMPARE(t.TDFTNPower, -0.169);
    QCOMPARE(t.DT, 20.0);
    QCOMPARE(t.gaRatio, 5.0);
    QCOMPARE(t.LateRepair, 0.25);
    QVERIFY(t.useLateRepair);
    QVERIFY(t.useTminus1);
    QVERIFY(env.ui.messages.isEmpty());
  }

  void useTminus1FollowsVersion_data() {
    QTest::addColumn<QString>("versionLine");
    QTest::addColumn<bool>("expected");
    QTest::newRow("169 ignores field 18") << "version\t169\n" << false;
    QTest::newRow("170 takes field 18") << "version\t170\n" << true;
    QTest::newRow("no version line") << "" << false;
  }
  void useTminus1FollowsVersion() {
    QFETCH(QString, versionLine);
    QFETCH(bool, expected);
    TestEnv env;
    // The twelve zeros fill fields 6 to 17, which puts the final 1 into field 18, the one whose
    // use depends on the version.
    WriteText(env.AppPath(QStringLiteral("QelData/QelBiology.txt")),
              QStringLiteral("QelBiology\n") + versionLine +
                  QStringLiteral("numLate\t1\nlate1\tCord\t2\t1\t3\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t1\n"));
    QVERIFY(LoadBiology());
    QCOMPARE(gLate.at(0).useTminus1, expected);
  }

  void countsAndRecordLines_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("acuteNames");
    QTest::addColumn<QStringList>("lateNames");
    // The count decides the list length: 3 with two record lines still gives three records, the
    // last one named 0 because a failed lookup returns that text.
    QTest::newRow("count above the lines present")
        << QStringLiteral("numAcute\t3\nacute1\tA\nacute2\tB\n")
        << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("0")} << QStringList{};
    QTest::newRow("lines beyond the count ignored")
        << QStringLiteral("numAcute\t2\nacute1\tA\nacute2\tB\nacute3\tC\nacute4\tD\nacute5\tE\n")
        << QStringList{QStringLiteral("A"), QStringLiteral("B")} << QStringList{};
    // 2.9 is cut to 2, not rounded to 3, so record C stays out.
    QTest::newRow("fractional count") << QStringLiteral("numAcute\t2.9\nacute1\tA\nacute2\tB\nacute3\tC\n")
                                      << QStringList{QStringLiteral("A"), QStringLiteral("B")} << QStringList{};
    QTest::newRow("negative count") << "numAcute\t-2\nacute1\tA\n" << QStringList{} << QStringList{};
    // Records are found by key, so late2 may precede late1 and a count may come last; the number
    // in the key sets the position in the list.
    QTest::newRow("lines in any order, kinds mixed")
        << QStringLiteral("late2\tL2\nacute2\tA2\nnumLate\t2\nlate1\tL1\nacute1\tA1\nnumAcute\t2\n")
        << QStringList{QStringLiteral("A1"), QStringLiteral("A2")}
        << QStringList{QStringLiteral("L1"), QStringLiteral("L2")};
    QTest::newRow("no acute, four late")
        << QStringLiteral("numAcute\t0\nnumLate\t4\nlate1\ta\nlate2\tb\nlate3\tc\nlate4\td\n") << QStringList{}
        << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    QTest::newRow("keys in capitals") << QStringLiteral("NUMACUTE\t1\nACUTE1\tA\n") << QStringList{QStringLiteral("A")}
                                      << QStringList{};
    QTest::newRow("the most records a list holds")
        << QStringLiteral("numLate\t") + QString::number(kMaxTissues) + QStringLiteral("\nlate1\tA\n") << QStringList{}
        << QStringList(kMaxTissues, QStringLiteral("0"));
  }
  void countsAndRecordLines() {
    QFETCH(QString, body);
    QFETCH(QStringList, acuteNames);
    QFETCH(QStringList, lateNames);
    // The row for the full list expects kMaxTissues entries of 0, which the QStringList
    // constructor makes in one go; the first entry is corrected here because late1 names it A.
    if (lateNames.size() == kMaxTissues)
      lateNames[0] = QStringLiteral("A");
    TestEnv env;
    WriteText(env.AppPath(QStringLiteral("QelData/QelBiology.txt")), QStringLiteral("QelBiology\n") + body);
    QVERIFY(LoadBiology());
    QVERIFY(gFileDataValid);
    QStringList acute, late;
    for (const QelClass &t : gAcute)
      acute << t.name;
    for (const QelClass &t : gLate)
      late << t.name;
    QCOMPARE(acute, acuteNames);
    QCOMPARE(late, lateNames);
    QCOMPARE(gAcute.size(), acuteNames.size());
    QCOMPARE(gLate.size(), lateNames.size());
  }

  // A blank after acute1 makes it a different key, so the first record reads as missing. In the
  // second, field 4 is empty and reads 0, yet field 5 keeps its place and gives 12; fields past
  // the end of the line read 0 as well.
  void missingAndShortRecordsReadAsZero() {
    TestEnv env;
    WriteText(env.AppPath(QStringLiteral("QelData/QelBiology.txt")),
              QStringLiteral(
                  "QelBiology\nversion\t174\nnumAcute\t2\nacute1 \tBlank after key\t10\t8\t12\t0.3\t5\t0.5\t0\t0\t1\n"
                  "acute2\tShort\t10\t\t12\n"));
    QVERIFY(LoadBiology());
    const QelClass &missing = gAcute.at(0);
    QCOMPARE(missing.name, QStringLiteral("0"));
    QCOMPARE(missing.abRatio, 0.0);
    QVERIFY(!missing.useK);
    const QelClass &shortLine = gAcute.at(1);
    QCOMPARE(shortLine.abRatio, 10.0);
    QCOMPARE(shortLine.abRatioMin, 0.0);
    QCOMPARE(shortLine.abRatioMax, 12.0);
    QCOMPARE(shortLine.alpha, 0.0);
    QVERIFY(!shortLine.useTminus1);
  }

  // The flag is true for a number other than zero. A word such as yes holds no number, so it reads
  // as 0 and leaves the flag off.
  void useKFlag_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("expected");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("0.5") << "0.5" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("yes") << "yes" << false;
    QTest::newRow("empty") << "" << false;
  }
  void useKFlag() {
    QFETCH(QString, field);
    QFETCH(bool, expected);
    TestEnv env;
    WriteText(env.AppPath(QStringLiteral("QelData/QelBiology.txt")),
              QStringLiteral("QelBiology\nnumAcute\t1\nacute1\tT\t10\t8\t12\t0.3\t5\t0.5\t0\t0\t") + field +
                  QStringLiteral("\t1\n"));
    QVERIFY(LoadBiology());
    QCOMPARE(gAcute.at(0).useK, expected);
  }

  void kindOnlyFileIsRead() {
    TestEnv env;
    WriteText(env.AppPath(QStringLiteral("QelData/QelBiology.txt")), QStringLiteral("QelBiology"));
    QVERIFY(LoadBiology());
    QVERIFY(gFileDataValid);
    QCOMPARE(gAcute.size(), 0);
    QVERIFY(env.ui.messages.isEmpty());
  }

  // A wrong kind line rejects the file before its records replace anything, so the record from the
  // first load survives and the claimed count of 2 has no effect.
  void damagedFileKeepsTheLibrary() {
    TestEnv env;
    WriteText(env.AppPath(QStringLiteral("QelData/QelBiology.txt")),
              QStringLiteral("QelBiology\nnumAcute\t1\nacute1\tKept\n"));
    QVERIFY(LoadBiology());
    env.ui.Clear();
    WriteText(env.AppPath(QStringLiteral("QelData/QelBiology.txt")), QStringLiteral("QelBiologie\nnumAcute\t2\n"));
    WriteText(env.AppPath(QStringLiteral("QelData/QelTolerance.txt")), kToleranceOneRow);
    QVERIFY(!LoadBiology());
    QCOMPARE(env.ui.beeps, 1);
    QCOMPARE(env.ui.messages, QStringList{QStringLiteral("The QelData file appears to be damaged.")});
    QCOMPARE(gAcute.size(), 1);
    QCOMPARE(gAcute.at(0).name, QStringLiteral("Kept"));
    // The tolerance table does not depend on the tissue library.
    QCOMPARE(gTolerance.size(), 1);
    QVERIFY(gToleranceDataValid);
  }

  void emptyFileIsDamaged() {
    TestEnv env;
    WriteText(env.AppPath(QStringLiteral("QelData/QelBiology.txt")), QStringLiteral(""));
    QVERIFY(!LoadBiology());
    QCOMPARE(env.ui.beeps, 1);
    QCOMPARE(env.ui.messages, QStringList{QStringLiteral("The QelData file appears to be damaged.")});
    QVERIFY(!gFileDataValid);
  }

  // An absent folder or file makes LoadBiology return false without a beep or message, unlike a
  // damaged file, which is reported.
  void missingFolderOrFile() {
    TestEnv env;
    QVERIFY(!LoadBiology());
    QVERIFY(env.ui.messages.isEmpty());

    // QelData as a plain file: neither data file is looked for.
    WriteText(env.AppPath(QStringLiteral("QelData")), QStringLiteral(""));
    QVERIFY(!LoadBiology());
    QVERIFY(!gToleranceDataValid);
    QVERIFY(env.ui.messages.isEmpty());
    QFile::remove(env.AppPath(QStringLiteral("QelData")));

    // No biology file: the tolerance table is still read.
    WriteText(env.AppPath(QStringLiteral("QelData/QelTolerance.txt")), kToleranceOneRow);
    QVERIFY(!LoadBiology());
    QVERIFY(!gFileDataValid);
    QCOMPARE(gTolerance.size(), 1);
    QVERIFY(gToleranceDataValid);
    QVERIFY(env.ui.messages.isEmpty());
    QCOMPARE(env.ui.beeps, 0);
  }

  void readFailures() {
    {
      TestEnv env;
      // A folder with the data file's name exists but cannot be opened as a file, which produces
      // an IO error on demand.
      QDir().mkpath(env.AppPath(QStringLiteral("QelData/QelBiology.txt")));
      WriteText(env.AppPath(QStringLiteral("QelData/QelTolerance.txt")), kToleranceOneRow);
      QVERIFY(!LoadBiology());
      QCOMPARE(env.ui.messages, QStringList{QStringLiteral("QelBiology.txt an IO exception occurred in LoadBiology")});
      // A failure in the biology step stops the loading before the tolerance table.
      QVERIFY(!gToleranceDataValid);
    }
    {
      // A new TestEnv is needed because QelBiology.txt is a folder in the first block and a file
      // in this one. The tissue records are loaded before the tolerance table fails, so they stay
      // valid although LoadBiology returns false.
      TestEnv env;
      WriteText(env.AppPath(QStringLiteral("QelData/QelBiology.txt")),
                QStringLiteral("QelBiology\nnumAcute\t1\nacute1\tA\n"));
      QDir().mkpath(env.AppPath(QStringLiteral("QelData/QelTolerance.txt")));
      QVERIFY(!LoadBiology());
      QCOMPARE(env.ui.messages, QStringList{QStringLiteral("QelBiology.txt an IO exception occurred in LoadBiology")});
      QVERIFY(gFileDataValid);
      QCOMPARE(gAcute.size(), 1);
      QVERIFY(!gToleranceDataValid);
    }
  }

  void shippedFilesLoadQuietly() {
    TestEnv env;
    env.InstallShippedData(QStringLiteral("QelData"));
    QVERIFY(LoadBiology());
    QVERIFY(env.ui.messages.isEmpty());
    QCOMPARE(env.ui.beeps, 0);
    QVERIFY(gAcute.size() >= 5);
    QVERIFY(gLate.size() >= 10);
    QVERIFY(gToleranceDataValid);
    QVERIFY(gTolerance.size() >= 20);
    for (const QelList *list : {&gAcute, &gLate}) {
      for (const QelClass &t : *list) {
        // A name of 0 is what a numbered record gets when its line is absent, so this finds a
        // count higher than the lines present or a gap in the numbering.
        QVERIFY2(t.name != QLatin1String("0"), "a record line is missing");
        QVERIFY2(t.abRatio >= t.abRatioMin && t.abRatio <= t.abRatioMax, qPrintable(t.name));
        QVERIFY2(t.abRatio > 0 && t.alpha > 0 && t.Tpot > 0 && t.Thalf > 0, qPrintable(t.name));
        QVERIFY2(t.DT > 0 && t.gaRatio > 0, qPrintable(t.name));
      }
    }
    // Searches by name without regard to letter case. An unknown name gives -1, which equals none
    // of the expected ratios, so a renamed or removed tissue fails the comparison instead of
    // passing unnoticed.
    auto lateAB = [](const QString &name) {
      for (const QelClass &t : gLate)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
          return t.abRatio;
      return -1.0;
    };
    QCOMPARE(lateAB(QStringLiteral("Spinal cord")), 2.0);
    QCOMPARE(lateAB(QStringLiteral("Rectum")), 3.0);
    QCOMPARE(gAcute.at(0).abRatio, 10.0);
  }
};

QTEST_GUILESS_MAIN(TestRefdataBiology)
#include "test_refdata_biology.moc"
