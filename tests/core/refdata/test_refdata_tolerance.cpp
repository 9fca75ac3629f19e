/*
 * Tests how the organ tolerance table is loaded, saved and edited. The loading tests write a text
 * file into QelData, run LoadBiology and inspect gTolerance, gToleranceDataValid and the messages
 * in env.ui; gPrefs.toleranceFile, set before the load, chooses the file. The writing tests
 * compare the produced lines as text, and two round trips pass through SaveToleranceFile and back
 * through LoadBiology. Doses are held in memory at a hundred times the number in the file, so
 * 45.000 becomes 4500. The remaining tests work on a single ToleranceClass record without a file.
 */
#include "testsupport.h"

#include "platform/binarystream.h"
#include "refdata/tissue.h"
#include "refdata/tolerance.h"
#include "state/globals.h"
#include "state/refdatafiles.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <limits>

namespace {

// The file is opened without text mode, so the line ends in the test strings reach the loader
// unchanged on each platform.
void WriteText(const QString &path, const QString &text) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text.toUtf8());
}

// Returns an empty string when the file cannot be opened. A check that some text is absent would
// then pass, so pair it with a check that some text is present.
QString ReadBack(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Loads a tolerance file text through the start-up loading (the biology file
// is left missing, which does not stop the tolerance step).
void LoadTolerance(TestEnv &env, const QString &text, const QString &fileName = QStringLiteral("QelTolerance.txt")) {
  WriteText(env.AppPath(QStringLiteral("QelData/") + fileName), text);
  // The result is dropped; the tests judge the load by gTolerance, gToleranceDataValid and the
  // messages.
  LoadBiology();
}

using Doses = QList<double>;

// Takes the three values that have columns in the file, in the order 1/3, 2/3, whole. The arrays
// have a fourth element, which is not written out: the alpha of 9 in writtenRows appears in
// neither line.
Doses Three(const std::array<double, 4> &a) { return {a[0], a[1], a[2]}; }
QStringList Three(const std::array<QString, 4> &a) { return {a[0], a[1], a[2]}; }

} // namespace

class TestRefdataTolerance : public QObject {
  Q_OBJECT
private slots:
  // Runs before each test and each data row, so rows in gTolerance do not carry over from an
  // earlier load.
  void init() { ResetProgramState(); }

  // One organ written in each of the four layouts; every layout must land the
  // same doses in the same places and fill what it lacks.
  void layouts_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<Doses>("alpha");
    QTest::addColumn<double>("lateRepair");
    QTest::addColumn<bool>("useLateRepair");
    QTest::addColumn<double>("dt");
    QTest::addColumn<double>("dtk");
    QTest::addColumn<Doses>("unused");
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QStringList>("labels");

    // This layout has three alpha columns, so the caption row has four "na" fields before its
    // labels: one for the ratio and three for alpha. The fifth caption is empty and the sixth is
    // "0"; both fall back to the default labels "2/3" and "Whole". The late repair flag is 2 here
    // and must still count as true.
    const QString v143 =
        QStringLiteral("QelTolerance\nversion\t143\nnumItems\t1\n"
                       "item1\tLung\t3.00\t0.0600\t0.1000\t0.1600\t45.000\t30.000\t17.500\t65.000\t40.000\t24.500"
                       "\t0.25\t2\t7.50\t1.2500\t1.0\t2.0\t3.0\t4.0\tPneumonitis\n"
                       "*item1\tLung\tna\tna\tna\tna\ta\tb\tc\td\t\t0\t0.25\t2\t7.50\t1.250\t1.0\t2.0\t3.0\t4.0\tx\n");
    QTest::newRow("143 and on") << v143 << Doses{0.06, 0.1, 0.16} << 0.25 << true << 7.5 << 1.25 << Doses{1, 2, 3, 4}
                                << QStringLiteral("Pneumonitis")
                                << QStringList{QStringLiteral("a"), QStringLiteral("b"),   QStringLiteral("c"),
                                               QStringLiteral("d"), QStringLiteral("2/3"), QStringLiteral("Whole")};

    // One alpha column serves all three volumes, so 0.05 is expected three times. The caption row
    // accordingly has two "na" fields before its six labels, not four.
    const QString v142 =
        QStringLiteral("QelTolerance\nversion\t142\nnumItems\t1\n"
                       "item1\tLung\t3\t0.05\t45\t30\t17.5\t65\t40\t24.5\t0.25\t1\t7.5\t1.25\t1\t2\t3\t4\tPneumonitis\n"
                       "*item1\tLung\tna\tna\ta\tb\tc\td\te\tf\n");
    QTest::newRow("142") << v142 << Doses{0.05, 0.05, 0.05} << 0.25 << true << 7.5 << 1.25 << Doses{1, 2, 3, 4}
                         << QStringLiteral("Pneumonitis")
                         << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                        QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f")};

    // The row stops after the late repair flag and the end point. The missing columns are filled
    // with 6 for DT, 1 for DTk, 1 for unused1 and 0 for the other unused values, and with no
    // caption row the labels are the defaults.
    const QString v141 = QStringLiteral("QelTolerance\nversion\t141\nnumItems\t1\n"
                                        "item1\tLung\t3\t0.05\t45\t30\t17.5\t65\t40\t24.5\t0.25\t1\tPneumonitis\n");
    QTest::newRow("141") << v141 << Doses{0.05, 0.05, 0.05} << 0.25 << true << 6.0 << 1.0 << Doses{1, 0, 0, 0}
                         << QStringLiteral("Pneumonitis")
                         << QStringList{QStringLiteral("1/3"), QStringLiteral("2/3"), QStringLiteral("Whole"),
                                        QStringLiteral("1/3"), QStringLiteral("2/3"), QStringLiteral("Whole")};

    // Here the end point comes before the last number. That trailing 1 must not be taken for the
    // late repair flag, which stays false with a LateRepair of 0.
    const QString v140 = QStringLiteral("QelTolerance\nversion\t140\nnumItems\t1\n"
                                        "item1\tLung\t3\t0.05\t45\t30\t17.5\t65\t40\t24.5\tPneumonitis\t1\n");
    QTest::newRow("140") << v140 << Doses{0.05, 0.05, 0.05} << 0.0 << false << 6.0 << 1.0 << Doses{1, 0, 0, 0}
                         << QStringLiteral("Pneumonitis")
                         << QStringList{QStringLiteral("1/3"), QStringLiteral("2/3"), QStringLiteral("Whole"),
                                        QStringLiteral("1/3"), QStringLiteral("2/3"), QStringLiteral("Whole")};

    // A file without a version line is read as the 140 layout, so the expected values are the same
    // as in the row above.
    QString noVersion = v140;
    noVersion.remove(QStringLiteral("version\t140\n"));
    QTest::newRow("no version line") << noVersion << Doses{0.05, 0.05, 0.05} << 0.0 << false << 6.0 << 1.0
                                     << Doses{1, 0, 0, 0} << QStringLiteral("Pneumonitis")
                                     << QStringList{QStringLiteral("1/3"),   QStringLiteral("2/3"),
                                                    QStringLiteral("Whole"), QStringLiteral("1/3"),
                                                    QStringLiteral("2/3"),   QStringLiteral("Whole")};
  }
  void layouts() {
    QFETCH(QString, file);
    QFETCH(Doses, alpha);
    QFETCH(double, lateRepair);
    QFETCH(bool, useLateRepair);
    QFETCH(double, dt);
    QFETCH(double, dtk);
    QFETCH(Doses, unused);
    QFETCH(QString, endpoint);
    QFETCH(QStringList, labels);
    TestEnv env;
    LoadTolerance(env, file);
    QVERIFY(env.ui.messages.isEmpty());
    QVERIFY(gToleranceDataValid);
    QCOMPARE(gTolerance.size(), 1);
    const ToleranceClass &t = gTolerance.at(0);
    QCOMPARE(t.organ, QStringLiteral("Lung"));
    QCOMPARE(t.abRatio, 3.0);
    QCOMPARE(Three(t.alpha), alpha);
    // The outer parentheses are needed: without them the preprocessor would split the braced list
    // at its commas into extra macro arguments.
    QCOMPARE(Three(t.TD5_5), (Doses{4500, 3000, 1750}));
    QCOMPARE(Three(t.TD50_5), (Doses{6500, 4000, 2450}));
    QCOMPARE(t.LateRepair, lateRepair);
    QCOMPARE(t.useLateRepair, useLateRepair);
    QCOMPARE(t.DT, dt);
    QCOMPARE(t.DTk, dtk);
    QCOMPARE((Doses{t.unused1, t.unused2, t.unused3, t.unused4}), unused);
    QCOMPARE(t.endpoint, endpoint);
    QCOMPARE(Three(t.TD5_comment) + Three(t.TD50_comment), labels);
  }

  // Rows are placed by key, not by position. With item1 given twice the first one wins, and the
  // second does not slide into row 2, which has an empty organ and so reads "0". The flag column
  // holds "yes" in item2 and nothing in item3, and both give false. The first row ends after one
  // dose, which is still read. Text after a tab on the kind line does no harm.
  void rowContents() {
    TestEnv env;
    LoadTolerance(env, QStringLiteral("QelTolerance\tmade by hand\nversion\t174\nnumItems\t4\n"
                                      "item1\tFirst\t3\t0\t0\t0\t45\nitem1\tSecond\t3\n"
                                      "item2\t\t3\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\tyes\n"
                                      "item3\tC\t3\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t\n"));
    QCOMPARE(gTolerance.size(), 4);
    QCOMPARE(gTolerance.at(0).organ, QStringLiteral("First"));
    QCOMPARE(gTolerance.at(0).TD5_5[0], 4500.0);
    QCOMPARE(gTolerance.at(1).organ, QStringLiteral("0"));
    QVERIFY(!gTolerance.at(1).useLateRepair);
    QVERIFY(!gTolerance.at(2).useLateRepair);
    // A row that the count asks for but the file lacks.
    const ToleranceClass &missing = gTolerance.at(3);
    // The missing fourth row gets "0" for its texts and zero for its doses, but its captions are
    // the default labels.
    QCOMPARE(missing.organ, QStringLiteral("0"));
    QCOMPARE(missing.endpoint, QStringLiteral("0"));
    QCOMPARE(missing.TD50_5[2], 0.0);
    QCOMPARE(missing.TD5_comment[0], QStringLiteral("1/3"));
    QCOMPARE(missing.TD50_comment[2], QStringLiteral("Whole"));
  }

  // Without a positive numItems no rows are made, even when an item1 line is present.
  void emptyTables_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("kind only") << "QelTolerance";
    QTest::newRow("no numItems") << "QelTolerance\nversion\t174\nitem1\tLung\n";
    QTest::newRow("numItems 0") << "QelTolerance\nnumItems\t0\nitem1\tLung\n";
  }
  // An empty table still counts as valid data, unlike the damaged files below, which leave the
  // flag false.
  void emptyTables() {
    QFETCH(QString, file);
    TestEnv env;
    LoadTolerance(env, file);
    QVERIFY(gTolerance.isEmpty());
    QVERIFY(gToleranceDataValid);
  }

  // The kind word must match as a whole: "QelTolerances" begins with the right word and is still
  // refused. A file with no content is reported as damaged too, not treated as an empty table.
  void damagedFile_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("wrong kind") << "QelTolerances\nnumItems\t1\nitem1\tLung\n";
    QTest::newRow("empty") << "";
  }
  void damagedFile() {
    QFETCH(QString, file);
    TestEnv env;
    // Puts a row in place before the load, to show that a damaged file leaves the old table
    // standing while gToleranceDataValid is false.
    gTolerance = {ToleranceClass{}};
    gTolerance[0].organ = QStringLiteral("Kept");
    LoadTolerance(env, file);
    QCOMPARE(env.ui.beeps, 1);
    QCOMPARE(env.ui.messages, QStringList{QStringLiteral("The QelTolerance file appears to be damaged.")});
    QCOMPARE(gTolerance.size(), 1);
    QCOMPARE(gTolerance.at(0).organ, QStringLiteral("Kept"));
    QVERIFY(!gToleranceDataValid);
  }

  // The preference may name a file inside QelData. "none", an empty text and names that carry a
  // path all lead to the default file.
  void fileNameFromPreference_data() {
    QTest::addColumn<QString>("preference");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("none") << "none"
                          << "QelTolerance.txt";
    QTest::newRow("empty") << ""
                           << "QelTolerance.txt";
    QTest::newRow("own file") << "Clinic.txt"
                              << "Clinic.txt";
    QTest::newRow("leaves the folder") << "../Clinic.txt"
                                       << "QelTolerance.txt";
    QTest::newRow("absolute path") << "/etc/Clinic.txt"
                                   << "QelTolerance.txt";
  }
  // Checks the name by itself, then through a real load. Each of the three files holds a different
  // organ, so the organ found tells which file was read; "Outside" lies where "../Clinic.txt"
  // would lead from QelData.
  void fileNameFromPreference() {
    QFETCH(QString, preference);
    QFETCH(QString, fileName);
    QCOMPARE(ToleranceFileName(preference), fileName);

    TestEnv env;
    gPrefs.toleranceFile = preference;
    WriteText(env.AppPath(QStringLiteral("QelData/QelTolerance.txt")),
              QStringLiteral("QelTolerance\nnumItems\t1\nitem1\tDefault\n"));
    WriteText(env.AppPath(QStringLiteral("QelData/Clinic.txt")),
              QStringLiteral("QelTolerance\nnumItems\t1\nitem1\tClinic\n"));
    WriteText(env.AppPath(QStringLiteral("Clinic.txt")), QStringLiteral("QelTolerance\nnumItems\t1\nitem1\tOutside\n"));
    LoadBiology();
    QCOMPARE(gTolerance.at(0).organ,
             fileName == QLatin1String("Clinic.txt") ? QStringLiteral("Clinic") : QStringLiteral("Default"));
  }

  // A missing tolerance file gives no message and does not make LoadBiology fail once the biology
  // file is there, even if that holds just its kind line. Code that needs the table has to look at
  // gToleranceDataValid, not at the return value.
  void missingFileIsQuiet() {
    TestEnv env;
    gPrefs.toleranceFile = QStringLiteral("Absent.txt");
    WriteText(env.AppPath(QStringLiteral("QelData/QelBiology.txt")), QStringLiteral("QelBiology\n"));
    QVERIFY(LoadBiology());
    QVERIFY(env.ui.messages.isEmpty());
    QVERIFY(!gToleranceDataValid);
    QCOMPARE(gTolerance.size(), 0);
  }

  // Fixes the exact text of both row types, since the loader finds values by column. Doses are
  // divided by 100 and written with three decimals, so 4712.34 becomes 47.123.
  void writtenRows() {
    ToleranceClass t;
    t.organ = QStringLiteral("Cord");
    t.abRatio = 2;
    t.alpha = {0.05, 0.06, 0.07, 9};
    t.TD5_5 = {4500, 5000, 4712.34, 0};
    t.TD50_5 = {7000, 7000, 6650, 0};
    t.LateRepair = 0.25;
    t.useLateRepair = true;
    t.DT = 4;
    t.DTk = 1.5;
    t.unused1 = 1;
    t.endpoint = QStringLiteral("Myelitis");
    t.TD5_comment = {QStringLiteral("5 cm"), QStringLiteral("10 cm"), QStringLiteral("20 cm"), QStringLiteral("")};
    t.TD50_comment = {QStringLiteral("5 cm"), QStringLiteral("10 cm"), QStringLiteral("20 cm"), QStringLiteral("")};
    QStringList out;
    // Both calls append to the same list, and the number passed in becomes the key without
    // padding: item7 and *item123.
    t.Write(out, 7);
    t.WriteComments(out, 123);
    QCOMPARE(out.size(), 2);
    QCOMPARE(out.at(0),
             QStringLiteral("item7\tCord\t2.00\t0.0500\t0.0600\t0.0700\t45.000\t50.000\t47.123\t70.000\t70.000"
                            "\t66.500\t0.25\t1\t4.00\t1.5000\t1.0\t0.0\t0.0\t0.0\tMyelitis"));
    // The captions stand in the six dose columns, and the ratio and alpha columns hold "na". DTk
    // has three decimals here but four in the item row.
    QCOMPARE(out.at(1), QStringLiteral("*item123\tCord\tna\tna\tna\tna\t5 cm\t10 cm\t20 cm\t5 cm\t10 cm\t20 cm\t0.25\t1"
                                       "\t4.00\t1.500\t1.0\t0.0\t0.0\t0.0\tMyelitis"));
    // Both row types have the same number of columns: key, organ, ratio, 3 alphas, 6 doses or
    // captions, 2 for late repair, DT, DTk, 4 unused and the end point make 21.
    QCOMPARE(out.at(0).split(u'\t').size(), 21);
    QCOMPARE(out.at(1).split(u'\t').size(), 21);
  }

  // Pins the head of the file: kind, version, two comment lines and the count, then the rows.
  void writtenHeader() {
    ToleranceList rows(12);
    rows[0].TD5_comment[0] = QStringLiteral("1/3");
    const QStringList lines = ToleranceFileLines(rows);
    QCOMPARE(lines.at(0), QStringLiteral("QelTolerance"));
    QCOMPARE(lines.at(1), QStringLiteral("version\t174"));
    QVERIFY(lines.at(2).startsWith(QStringLiteral("//")));
    QCOMPARE(lines.at(3), QStringLiteral("//key\tOrgan\ta/b\ta 1/3\ta 2/3\ta whole\tTD5/5 1/3\tTD5/5 2/3\tTD5/5 whole"
                                         "\tTD50/5 1/3\tTD50/5 2/3\tTD50/5 whole\tLateRepair\tuseLateRepair\tDT\tDTk"
                                         "\tunused1\tunused2\tunused3\tunused4\tEnd Point"));
    QCOMPARE(lines.at(4), QStringLiteral("numItems\t12"));
    // Row 1 has the default first label and gets no caption row; the others,
    // with an empty first label, do.
    QVERIFY(lines.at(5).startsWith(QStringLiteral("item1\t")));
    QVERIFY(lines.at(6).startsWith(QStringLiteral("item2\t")));
    QVERIFY(lines.at(7).startsWith(QStringLiteral("*item2\t")));
    // Five head lines, one line for row 1 and two for each of the other 11 rows make 28.
    QCOMPARE(lines.size(), 5 + 1 + 11 * 2);
  }

  // The 101 rows take the keys up to three digits. The values fit the decimals that are written,
  // so most must come back equal.
  void saveThenLoadKeepsValues() {
    TestEnv env;
    ToleranceList rows;
    for (int i = 0; i < 101; ++i) {
      ToleranceClass t;
      t.organ = QStringLiteral("Organ %1").arg(i + 1);
      t.abRatio = 2.5 + i;
      // The first alpha reaches 100.0123 in the last row. It is expected back unchanged, so
      // loading does not apply the upper limit of 100 that SetAlpha has.
      t.alpha = {0.0123 + i, 0.0456, 99.9999, 0};
      t.TD5_5 = {4500.1 + i, 3000, 1750, 0};
      t.TD50_5 = {6500, 4000, 2450.9, 0};
      t.LateRepair = 0.33;
      t.useLateRepair = i % 2;
      t.DT = 5.25;
      // Four decimals survive in the item row alone; the caption row of row 2 would give 1.123, so
      // the comparison below also shows which of the two DTk is read from.
      t.DTk = 1.1234;
      t.unused1 = 1;
      t.unused2 = 2.5;
      t.endpoint = QStringLiteral("End %1").arg(i);
      t.TD5_comment = {QStringLiteral("1/3"), QStringLiteral("2/3"), QStringLiteral("Whole"), QStringLiteral("")};
      t.TD50_comment = {QStringLiteral("1/3"), QStringLiteral("2/3"), QStringLiteral("Whole"), QStringLiteral("")};
      rows << t;
    }
    rows[1].TD5_comment = {QStringLiteral("10 cm2"), QStringLiteral("30 cm2"), QStringLiteral("100 cm2"),
                           QStringLiteral("")};
    rows[1].TD50_comment = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("")};
    // Only a first label other than "1/3" makes a caption row; the other
    // labels of this row are therefore not kept.
    rows[2].TD5_comment[1] = QStringLiteral("lost");
    const QString path = env.AppPath(QStringLiteral("QelData/Saved.txt"));
    QDir().mkpath(env.AppPath(QStringLiteral("QelData")));
    QVERIFY(SaveToleranceFile(path, rows));
    // Lines are separated by a single carriage return. Finding the second caption row also proves
    // that the file could be read, which the next check relies on.
    QVERIFY(ReadBack(path).contains(QStringLiteral("\r*item2\t")));
    QVERIFY(!ReadBack(path).contains(u'\n'));

    gPrefs.toleranceFile = QStringLiteral("Saved.txt");
    LoadBiology();
    QVERIFY(env.ui.messages.isEmpty());
    QCOMPARE(gTolerance.size(), 101);
    for (int i = 0; i < 101; ++i) {
      const ToleranceClass &a = rows.at(i), &b = gTolerance.at(i);
      QCOMPARE(b.organ, a.organ);
      QCOMPARE(b.endpoint, a.endpoint);
      QCOMPARE(b.abRatio, a.abRatio);
      for (int v = 0; v < 3; ++v) {
        QCOMPARE(b.alpha[v], a.alpha[v]);
        // Three decimals in the file are steps of 0.1 in memory, so rounding alone can move a dose
        // by up to half a step, 0.05.
        QVERIFY(qAbs(b.TD5_5[v] - a.TD5_5[v]) < 0.05);
        QVERIFY(qAbs(b.TD50_5[v] - a.TD50_5[v]) < 0.05);
      }
      QCOMPARE(b.LateRepair, a.LateRepair);
      QCOMPARE(b.useLateRepair, a.useLateRepair);
      QCOMPARE(b.DT, a.DT);
      QCOMPARE(b.DTk, a.DTk);
      QCOMPARE(b.unused2, 2.5);
    }
    QCOMPARE(Three(gTolerance.at(1).TD5_comment),
             (QStringList{QStringLiteral("10 cm2"), QStringLiteral("30 cm2"), QStringLiteral("100 cm2")}));
    QCOMPARE(Three(gTolerance.at(1).TD50_comment),
             (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    // The changed label had no caption row to carry it, so the default is back.
    QCOMPARE(gTolerance.at(2).TD5_comment[1], QStringLiteral("2/3"));
    QCOMPARE(gTolerance.at(100).organ, QStringLiteral("Organ 101"));
  }

  // Saving does not create a missing folder. It returns false with one message and leaves no file
  // behind.
  void saveFailureIsReported() {
    TestEnv env;
    const QString path = env.AppPath(QStringLiteral("NoSuchFolder/Saved.txt"));
    QVERIFY(!SaveToleranceFile(path, {}));
    QCOMPARE(env.ui.messages.size(), 1);
    QVERIFY(env.ui.messages.at(0).startsWith(QStringLiteral("The tolerance file ")));
    QVERIFY(!QFile::exists(path));
  }

  void shippedTableRoundTrips() {
    TestEnv env;
    env.InstallShippedData(QStringLiteral("QelData"));
    QVERIFY(LoadBiology());
    QVERIFY(env.ui.messages.isEmpty());
    // Taken as a copy because the later reset and load replace the contents of gTolerance.
    const ToleranceList shipped = gTolerance;
    QVERIFY(shipped.size() >= 20);
    for (const ToleranceClass &t : shipped) {
      for (int v = 0; v < 3; ++v) {
        // The TD50 dose must lie above the TD5 dose for each of the three volumes.
        QVERIFY2(t.TD5_5[v] > 0 && t.TD50_5[v] > t.TD5_5[v], qPrintable(t.organ));
        QVERIFY2(t.alpha[v] > 0 && t.alpha[v] < 1, qPrintable(t.organ));
      }
      QVERIFY2(t.abRatio > 0 && t.DT > 0 && t.DTk > 0, qPrintable(t.organ));
    }
    QVERIFY(SaveToleranceFile(env.AppPath(QStringLiteral("QelData/Copy.txt")), shipped));
    gPrefs.toleranceFile = QStringLiteral("Copy.txt");
    ResetProgramState();
    // Set again after the reset, so the load reads Copy.txt whatever the reset does to the
    // preferences.
    gPrefs.toleranceFile = QStringLiteral("Copy.txt");
    LoadBiology();
    QCOMPARE(gTolerance.size(), shipped.size());
    for (qsizetype i = 0; i < shipped.size(); ++i) {
      QCOMPARE(gTolerance.at(i).organ, shipped.at(i).organ);
      // No margin is allowed here: a shipped dose of 45.1234 would be saved as 45.123 and fail.
      QCOMPARE(Three(gTolerance.at(i).TD5_5), Three(shipped.at(i).TD5_5));
      QCOMPARE(Three(gTolerance.at(i).TD50_comment), Three(shipped.at(i).TD50_comment));
    }
  }

  // Columns 5 to 7 and 8 to 10 select the three alphas in the same order. Columns outside both
  // groups, such as 0, 4 and 11, fall through to the last one, element 2.
  void alphaByColumn_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("element");
    for (int c : {5, 8})
      QTest::addRow("column %d", c) << c << 0;
    for (int c : {6, 9})
      QTest::addRow("column %d", c) << c << 1;
    for (int c : {7, 10, 0, 4, 11})
      QTest::addRow("column %d", c) << c << 2;
  }
  // Reads before writing, so a wrong column shows up in the getter first. The fourth alpha must
  // stay untouched.
  void alphaByColumn() {
    QFETCH(int, column);
    QFETCH(int, element);
    ToleranceClass t;
    t.alpha = {0.1, 0.2, 0.3, 0.4};
    QCOMPARE(GetAlpha(&t, column), t.alpha[element]);
    SetAlpha(&t, 0.75, column);
    QCOMPARE(t.alpha[element], 0.75);
    QCOMPARE(t.alpha[3], 0.4);
  }

  void alphaLimits() {
    ToleranceClass t;
    // Values outside 0 to 100 are moved to the nearer limit, and the limits themselves are kept.
    // Naming std::pair in the first entry gives the type for the other braces.
    for (auto [in, out] : {std::pair{-0.5, 0.0}, {250.0, 100.0}, {0.0, 0.0}, {100.0, 100.0}}) {
      SetAlpha(&t, in, 9);
      QCOMPARE(t.alpha[1], out);
    }
    // Comparisons with NaN are false, so a plain range check would let it through; 0 is expected
    // instead. The loop above ended with 100 in this element, so the 0 must come from this call.
    SetAlpha(&t, std::numeric_limits<double>::quiet_NaN(), 9);
    QCOMPARE(t.alpha[1], 0.0);
    SetAlpha(&t, 100.0, 9);
    // Written through column 9 and read through column 6, as both stand for element 1.
    QCOMPARE(GetAlpha(&t, 6), 100.0);
    // A null record reads as 0, and writing to one does nothing.
    QCOMPARE(GetAlpha(nullptr, 6), 0.0);
    SetAlpha(nullptr, 1.0, 6); // must not crash
  }

  // A new record has empty texts, unlike a row missing from a file, which gets "0" and the default
  // labels.
  void newRecordAndBinaryRead() {
    ToleranceClass t;
    QVERIFY(t.organ.isEmpty() && t.TD5_comment[0].isEmpty() && t.TD50_comment[2].isEmpty());
    QCOMPARE(t.TD50_5[2], 0.0);
    QVERIFY(!t.useLateRepair);
    // The length is given because the data begins with a zero byte, where a plain C string would
    // end.
    BinaryReader in(QByteArray("\x00\x00\x00\x01", 4));
    t.Read(in);
    // Read takes no bytes from the stream and leaves the record as it was, even though data is
    // waiting.
    QCOMPARE(in.Position(), 0);
    QVERIFY(t.organ.isEmpty());
  }
};

// Supplies a main without a GUI application. The moc include after it is needed because the
// Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestRefdataTolerance)
#include "test_refdata_tolerance.moc"
