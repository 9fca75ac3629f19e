/*
 * Tests LoadAltPresets by writing small QelPresets.txt files into the application folder of a
 * TestEnv and reading back the global gPresets list. A file is tab separated text: a first line
 * naming its kind, then numPresets, then lines keyed preset1, preset2 and so on. Messages and
 * beeps recorded in env.ui show whether a failure was reported or passed over quietly. The last
 * test runs the same loader over the shipped data and checks that its entries make sense.
 */
#include "testsupport.h"

#include "refdata/preset.h"
#include "state/globals.h"
#include "state/refdatafiles.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

// Creates the parent folder first, so a test can name a path inside a QelData folder that does not
// exist yet. A failing QVERIFY returns from this helper, not from the calling test.
void WriteText(const QString &path, const QString &text) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text.toUtf8());
}

} // namespace

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for the slot
// without that ending, which then runs once per row.
class TestRefdataPresets : public QObject {
  Q_OBJECT
private slots:
  // Runs before each test and each data row, so presets loaded by one do not reach the next.
  void init() { ResetProgramState(); }

  // Rx 90 and Tx 95 differ, so swapped columns would fail. The line ends are CR LF, and the last
  // field must still read as 95.
  void readsEveryField() {
    TestEnv env;
    // Rx % (field 14) comes before Tx % (field 15) in the file.
    WriteText(
        env.AppPath(QStringLiteral("QelData/QelPresets.txt")),
        QStringLiteral("QelPresets\r\nnumPresets\t1\r\n"
                       "preset1\tMenu entry\tCourse title\tLDR\t137\t8000\t2\t0\t1\t4000\t50.5\t80\t1.25\t90\t95\r\n"));
    QVERIFY(LoadAltPresets());
    QCOMPARE(gPresets.size(), 1);
    const PresetClass &p = gPresets.at(0);
    QCOMPARE(p.menuName, QStringLiteral("Menu entry"));
    QCOMPARE(p.name, QStringLiteral("Course title"));
    QCOMPARE(p.modality, QStringLiteral("LDR"));
    QCOMPARE(p.isotope, 137);
    QCOMPARE(p.totalDose, 8000);
    QCOMPARE(p.numFractions, 2);
    QVERIFY(!p.BID);
    QCOMPARE(p.TxDaysPerWk, 1);
    QCOMPARE(p.dosePerFrac, 4000);
    QCOMPARE(p.doseRate, 50.5);
    QCOMPARE(p.time, 80.0);
    QCOMPARE(p.RBE, 1.25);
    QCOMPARE(p.doseRxPct, 90.0);
    QCOMPARE(p.doseTxPct, 95.0);
    QCOMPARE(gBufferOffset, 0);
    QCOMPARE(gBufferNumLines, 1);
    QVERIFY(env.ui.messages.isEmpty());
  }

  // The length of the list comes from numPresets, not from the lines present: 2.9 is cut to 2, so
  // preset3 is dropped. Lines are found by key, so preset2 may stand before preset1, and a missing
  // preset3 still gets an entry, with "0" as its name.
  void counts_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("menuNames");
    QTest::newRow("kind only") << "" << QStringList{};
    QTest::newRow("no numPresets") << "preset1\tA\n" << QStringList{};
    QTest::newRow("numPresets 0") << "numPresets\t0\npreset1\tA\n" << QStringList{};
    QTest::newRow("numPresets -2") << "numPresets\t-2\npreset1\tA\n" << QStringList{};
    QTest::newRow("numPresets 2.9") << QStringLiteral("numPresets\t2.9\npreset1\tA\npreset2\tB\npreset3\tC\n")
                                    << QStringList{QStringLiteral("A"), QStringLiteral("B")};
    QTest::newRow("line missing") << QStringLiteral("numPresets\t3\npreset2\tB\npreset1\tA\n")
                                  << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("0")};
    QTest::newRow("the most presets a list holds")
        << QStringLiteral("numPresets\t") + QString::number(kMaxPresets) + QStringLiteral("\npreset1\tA\n")
        << QStringList(kMaxPresets, QStringLiteral("0"));
  }
  void counts() {
    QFETCH(QString, body);
    QFETCH(QStringList, menuNames);
    // The list constructor fills with a single value, so the name of the one real line is set
    // here. The size picks out that row because the other rows expect at most three names.
    if (menuNames.size() == kMaxPresets)
      menuNames[0] = QStringLiteral("A");
    TestEnv env;
    WriteText(env.AppPath(QStringLiteral("QelData/QelPresets.txt")), QStringLiteral("QelPresets\n") + body);
    QVERIFY(LoadAltPresets());
    QStringList got;
    for (const PresetClass &p : gPresets)
      got << p.menuName;
    QCOMPARE(got, menuNames);
    QCOMPARE(gPresets.size(), menuNames.size());
  }

  // A count without its preset line still loads: text fields become "0", numbers zero and BID
  // false.
  void missingPresetIsEmpty() {
    TestEnv env;
    WriteText(env.AppPath(QStringLiteral("QelData/QelPresets.txt")), QStringLiteral("QelPresets\nnumPresets\t1\n"));
    QVERIFY(LoadAltPresets());
    const PresetClass &p = gPresets.at(0);
    QCOMPARE(p.name, QStringLiteral("0"));
    QCOMPARE(p.modality, QStringLiteral("0"));
    QCOMPARE(p.isotope, 0);
    QCOMPARE(p.RBE, 0.0);
    QVERIFY(!p.BID);
  }

  // Anything above zero sets BID; the 0.5 row would fail if the field were cut to a whole number
  // first.
  void bidOnlyWhenPositive_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("bid");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("0.5") << "0.5" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("-1") << "-1" << false;
    QTest::newRow("empty") << "" << false;
  }
  void bidOnlyWhenPositive() {
    QFETCH(QString, field);
    QFETCH(bool, bid);
    TestEnv env;
    // Eight fields only: everything after BID is "not given".
    WriteText(env.AppPath(QStringLiteral("QelData/QelPresets.txt")),
              QStringLiteral("QelPresets\nnumPresets\t1\npreset1\tM\tN\tEBRT\t0\t6000\t30\t") + field +
                  QStringLiteral("\n"));
    QVERIFY(LoadAltPresets());
    const PresetClass &p = gPresets.at(0);
    QCOMPARE(p.BID, bid);
    QCOMPARE(p.numFractions, 30);
    QCOMPARE(p.TxDaysPerWk, 0);
    QCOMPARE(p.doseRate, 0.0);
    QCOMPARE(p.RBE, 0.0);
    QCOMPARE(p.doseTxPct, 0.0);
  }

  // The steps share one environment and build on each other, so their order matters. The first
  // three failures must be silent.
  void failures() {
    TestEnv env;
    QVERIFY(!LoadAltPresets()); // no QelData folder
    WriteText(env.AppPath(QStringLiteral("QelData")), QStringLiteral(""));
    QVERIFY(!LoadAltPresets()); // QelData is no folder
    // The plain file has to go before a folder of the same name can be made.
    QFile::remove(env.AppPath(QStringLiteral("QelData")));
    QDir().mkpath(env.AppPath(QStringLiteral("QelData")));
    QVERIFY(!LoadAltPresets()); // no file
    QVERIFY(env.ui.messages.isEmpty());

    // Gives gPresets an entry that the two failures below must leave in place.
    WriteText(env.AppPath(QStringLiteral("QelData/QelPresets.txt")),
              QStringLiteral("QelPresets\nnumPresets\t1\npreset1\tKept\n"));
    QVERIFY(LoadAltPresets());
    WriteText(env.AppPath(QStringLiteral("QelData/QelPresets.txt")), QStringLiteral("QelBiology\nnumPresets\t2\n"));
    QVERIFY(!LoadAltPresets());
    QCOMPARE(env.ui.beeps, 1);
    QCOMPARE(env.ui.messages, QStringList{QStringLiteral("The QelPresets file appears to be damaged.")});
    QCOMPARE(gPresets.size(), 1);
    QCOMPARE(gPresets.at(0).menuName, QStringLiteral("Kept"));

    env.ui.Clear();
    QFile::remove(env.AppPath(QStringLiteral("QelData/QelPresets.txt")));
    // A folder under the file's name exists but cannot be read as a file, which leads to the read
    // error message instead of the quiet missing-file result.
    QDir().mkpath(env.AppPath(QStringLiteral("QelData/QelPresets.txt")));
    QVERIFY(!LoadAltPresets());
    QCOMPARE(env.ui.messages, QStringList{QStringLiteral("QelPresets.txt an IO exception occurred in LoadAltPresets")});
    QCOMPARE(gPresets.size(), 1); // a read failure keeps what was loaded
  }

  void shippedPresetsLoadQuietly() {
    TestEnv env;
    env.InstallShippedData(QStringLiteral("QelData"));
    QVERIFY(LoadAltPresets());
    QVERIFY(env.ui.messages.isEmpty());
    QVERIFY(gPresets.size() >= 10);
    const QStringList modalities{QStringLiteral("EBRT"), QStringLiteral("SRS"),  QStringLiteral("HDR"),
                                 QStringLiteral("LDR"),  QStringLiteral("Perm"), QStringLiteral("SBRT")};
    QStringList menus;
    for (const PresetClass &p : gPresets) {
      // The name "0" would mean that numPresets asks for a line the file lacks. The name is added
      // after the check, so a second use of it fails.
      QVERIFY2(p.menuName != QLatin1String("0") && !menus.contains(p.menuName), qPrintable(p.menuName));
      menus << p.menuName;
      QVERIFY2(modalities.contains(p.modality), qPrintable(p.menuName));
      // The dose check below allows one unit per fraction for rounding: 5000 in 3 fractions
      // written as 1667 gives 5001, off by 1 where 3 is allowed.
      QVERIFY2(p.numFractions > 0 && p.totalDose > 0, qPrintable(p.menuName));
      // The dose per fraction written beside each preset agrees with its total.
      QVERIFY2(qAbs(p.dosePerFrac * p.numFractions - p.totalDose) <= p.numFractions, qPrintable(p.menuName));
      QVERIFY2(p.doseRxPct > 0 && p.doseTxPct > 0, qPrintable(p.menuName));
    }
  }
};

QTEST_GUILESS_MAIN(TestRefdataPresets)
#include "test_refdata_presets.moc"
