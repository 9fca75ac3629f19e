/*
 * Checks the numeric key filters, the matching parsers and InstallKeyFilter, first by plain calls
 * and then with simulated keys on real line edits. A filter judges a key by its first character
 * and a parser judges a whole text, so a field may show text such as "1.2.3" that its parser then
 * refuses. The beep counter in the shared TestEnv is the evidence for silent or audible refusal,
 * and it is cleared before every test so that counts start at 0. The later tests cover what the
 * filter must leave working: editing keys, clipboard shortcuts, dialog buttons and tab order.
 */
#include "testsupport.h"

#include "platform/numberformat.h"
#include "widgets/numericentry.h"

#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Names a filter in the typing table, where FilterOf turns it back into the function to install.
enum Kind { Pos, Int, All };

// Maps a table value to the filter under test. A new Kind needs a case here, or its rows would run
// with the empty KeyFilter returned at the end.
KeyFilter FilterOf(Kind kind) {
  switch (kind) {
  case Pos: return PosNumeric;
  case Int: return PosInteger;
  case All: return AllNumeric;
  }
  return {};
}

// Makes a one-character key text from a character code, for keys such as backspace (8) that have
// no readable literal.
QString Ch(int code) { return QString(QChar(code)); }

} // namespace

// Lets Kind travel through addColumn and QFETCH. It has to stand outside the unnamed namespace
// because the macro specialises a Qt template, and before the first use of Kind as a column type.
Q_DECLARE_METATYPE(Kind)

class TestNumericEntry : public QObject {
  Q_OBJECT

  std::unique_ptr<TestEnv> env;

private slots:
  void initTestCase() { env = std::make_unique<TestEnv>(); }
  // Qt Test calls this before each test function and again before each data row, so a beep count
  // never carries over from one row to the next.
  void init() { env->ui.Clear(); }
  void cleanupTestCase() { env.reset(); }

  // --- the three key filters, one key at a time ---------------------------
  void keyFilters_data() {
    QTest::addColumn<QString>("key");
    // The filters answer true for a key they refuse, so false in these columns means the key goes
    // through.
    QTest::addColumn<bool>("posRejects");
    QTest::addColumn<bool>("intRejects");
    QTest::addColumn<bool>("allRejects"); // AllNumeric beeps exactly when it rejects

    // Codes 28 to 31 stand for the arrows here. They are not digits, yet every filter must let
    // them pass or the cursor could not be moved.
    QTest::newRow("left arrow") << Ch(28) << false << false << false;
    QTest::newRow("right arrow") << Ch(29) << false << false << false;
    QTest::newRow("up arrow") << Ch(30) << false << false << false;
    QTest::newRow("down arrow") << Ch(31) << false << false << false;
    QTest::newRow("backspace") << Ch(8) << false << false << false;
    QTest::newRow("tab") << Ch(9) << false << false << false;
    QTest::newRow("0") << "0" << false << false << false;
    QTest::newRow("9") << "9" << false << false << false;
    QTest::newRow("point") << "." << false << true << false;
    QTest::newRow("minus") << "-" << true << true << false;
    QTest::newRow("return") << Ch(13) << true << true << true;
    QTest::newRow("escape") << Ch(27) << true << true << true;
    QTest::newRow("forward delete") << Ch(127) << true << true << true;
    QTest::newRow("space") << " " << true << true << true;
    // Slash (47) and colon (58) border the digits 48 to 57, so these two rows catch a range check
    // that is off by one at either end.
    QTest::newRow("slash, just below 0") << "/" << true << true << true;
    QTest::newRow("colon, just above 9") << ":" << true << true << true;
    QTest::newRow("plus") << "+" << true << true << true;
    QTest::newRow("comma") << "," << true << true << true;
    QTest::newRow("e") << "e" << true << true << true;
    QTest::newRow("letter") << "x" << true << true << true;
    // A digit to Unicode but not to these filters: a test such as QChar::isDigit would wrongly let
    // it in.
    QTest::newRow("non-ASCII digit") << QString(QChar(0x0663)) << true << true << true;
    QTest::newRow("non-ASCII letter") << QString(QChar(0x00E9)) << true << true << true;
    QTest::newRow("empty key text") << QString() << true << true << true;
    // The filters look no further than the first character: "5x" passes because of the 5, and "x5"
    // fails because of the x.
    QTest::newRow("first character decides: 5x") << "5x" << false << false << false;
    QTest::newRow("first character decides: x5") << "x5" << true << true << true;
  }
  void keyFilters() {
    QFETCH(QString, key);
    QFETCH(bool, posRejects);
    QFETCH(bool, intRejects);
    QFETCH(bool, allRejects);

    QCOMPARE(PosNumeric(key), posRejects);
    QCOMPARE(PosInteger(key), intRejects);
    // Must come before the AllNumeric call, which adds to the same counter when it refuses.
    QCOMPARE(env->ui.beeps, 0); // these two refuse silently
    QCOMPARE(AllNumeric(key), allRejects);
    QCOMPARE(env->ui.beeps, allRejects ? 1 : 0);
  }

  // --- the three parsers -----------------------------------------------------
  void parsers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("posOk");
    QTest::addColumn<double>("posValue");
    QTest::addColumn<bool>("intOk");
    QTest::addColumn<int>("intValue");
    QTest::addColumn<bool>("allOk");
    QTest::addColumn<double>("allValue");

    QTest::newRow("0") << "0" << true << 0.0 << true << 0 << true << 0.0;
    QTest::newRow("7") << "7" << true << 7.0 << true << 7 << true << 7.0;
    // A refused value is still handed back: the double keeps its sign, and the int is cut toward
    // zero, so -2.5 gives -2 and, further down, -0.25 gives 0.
    QTest::newRow("-2.5") << "-2.5" << false << -2.5 << false << -2 << true << -2.5;
    QTest::newRow("7.5") << "7.5" << true << 7.5 << false << 7 << true << 7.5;
    QTest::newRow("-7") << "-7" << false << -7.0 << false << -7 << true << -7.0;
    QTest::newRow("-0.25") << "-0.25" << false << -0.25 << false << 0 << true << -0.25;
    // Whole is judged by value, not by spelling: a point is fine as long as nothing but zeros
    // follows it.
    QTest::newRow("7.0 is whole") << "7.0" << true << 7.0 << true << 7 << true << 7.0;
    QTest::newRow("trailing point") << "5." << true << 5.0 << true << 5 << true << 5.0;
    QTest::newRow("leading point") << ".5" << true << 0.5 << false << 0 << true << 0.5;
    // A minus alone does not make the text negative: the value is 0, so even the two positive
    // parsers accept it.
    QTest::newRow("negative zero is zero") << "-0" << true << 0.0 << true << 0 << true << 0.0;
    QTest::newRow("plus sign") << "+3" << true << 3.0 << true << 3 << true << 3.0;
    QTest::newRow("largest int") << "2147483647" << true << 2147483647.0 << true << 2147483647 << true << 2147483647.0;
    // One above the largest int is refused, and the int argument stops at 2147483647 instead of
    // wrapping round to a negative number.
    QTest::newRow("one past int") << "2147483648" << true << 2147483648.0 << false << 2147483647 << true
                                  << 2147483648.0;
    QTest::newRow("3000000000") << "3000000000" << true << 3e9 << false << 2147483647 << true << 3e9;
    // The lower limit is written as -2147483647 - 1 because the literal 2147483648 does not fit an
    // int, even with a minus in front.
    QTest::newRow("far below int") << "-3000000000" << false << -3e9 << false << int(-2147483647 - 1) << true << -3e9;
    QTest::newRow("exact decimal") << "0.1" << true << 0.1 << false << 0 << true << 0.1;
    QTest::newRow("many decimals") << "123.456789012345" << true << 123.456789012345 << false << 123 << true
                                   << 123.456789012345;
    // Starting a new value must not bounce the field back.
    QTest::newRow("lone minus") << "-" << true << 0.0 << true << 0 << true << 0.0;
    QTest::newRow("lone point") << "." << true << 0.0 << true << 0 << true << 0.0;
    QTest::newRow("minus point") << "-." << true << 0.0 << true << 0 << true << 0.0;

    // Not numbers: all three give false and 0.
    const char *notNumbers[] = {"",    "abc", " 5",   "5 ",  "1e3", "1,5", "1.2.3",   "4-5",
                                "--1", "-+1", "0x10", "inf", "nan", "5a",  "\xd9\xa3"};
    // The texts are read as UTF-8, so the two bytes of the last entry become one character,
    // 0x0663, the same non-ASCII digit the key filters refuse.
    for (const char *t : notNumbers)
      QTest::newRow(qPrintable(QStringLiteral("not a number: '%1'").arg(QString::fromUtf8(t))))
          << QString::fromUtf8(t) << false << 0.0 << false << 0 << false << 0.0;
    // Too many digits for a double: refused, never an infinite value.
    QTest::newRow("overflows a double") << QString(400, QLatin1Char('9')) << false << 0.0 << false << 0 << false << 0.0;
  }
  void parsers() {
    QFETCH(QString, text);
    QFETCH(bool, posOk);
    QFETCH(double, posValue);
    QFETCH(bool, intOk);
    QFETCH(int, intValue);
    QFETCH(bool, allOk);
    QFETCH(double, allValue);

    // Start from junk: every call writes its value argument.
    double pv = 99, av = 99;
    // 99 is no row's expected result, so a parser that left its argument untouched would fail the
    // comparison.
    int iv = 99;
    QCOMPARE(IsPosNumeric(text, pv), posOk);
    QCOMPARE(IsPosInteger(text, iv), intOk);
    QCOMPARE(IsAllNumeric(text, av), allOk);
    // Exact: the value must be the very number the text spells.
    QVERIFY2(pv == posValue, qPrintable(QString::number(pv, 'g', 17)));
    QCOMPARE(iv, intValue);
    QVERIFY2(av == allValue, qPrintable(QString::number(av, 'g', 17)));
    // Negative zero equals 0.0 under ==, so the comparison above cannot tell them apart. Here "-0"
    // would fail if its sign bit survived.
    QVERIFY(!std::signbit(pv) || pv != 0);
    QVERIFY(!std::signbit(av) || av != 0);
    // Parsers refuse silently, AllNumeric's included; only the key filter of that kind beeps.
    QCOMPARE(env->ui.beeps, 0);
  }

  // Whatever the program writes with its own number formats must parse back
  // to the number written.
  void programTextRoundTrips() {
    for (const char *pattern : {"-####.00", "###", "#.0", "-###", "-#.0000"}) {
      for (double x : {0.0, 1.0, 0.5, 2.25, 180.0, 7000.125, -1.5, -0.35, 1e-7, 123456789.0, 0.1 + 0.2}) {
        const QString text = FormatNumber(x, QString::fromLatin1(pattern));
        double v = 42;
        QVERIFY2(IsAllNumeric(text, v), qPrintable(text));
        // Compared with the text, not with x, because a pattern can round: 2.25 does not fit in
        // the one decimal of "#.0". A text for zero with a minus still matches, since == ignores
        // the sign of zero.
        QVERIFY2(v == QLocale::c().toDouble(text), qPrintable(text));
      }
    }
    // Seventeen decimals give 0.30000000000000004, enough to tell this sum from 0.3, so the parser
    // must return exactly the same double.
    const QString long17 = QString::number(0.1 + 0.2, 'f', 17);
    double v = 0;
    QVERIFY(IsPosNumeric(long17, v));
    QVERIFY(v == 0.1 + 0.2);
  }

  // --- a real line edit behind each filter ------------------------------------
  void typing_data() {
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("beeps");

    QTest::newRow("pos: digits and point") << Pos << "12.5"
                                           << "12.5" << 0;
    QTest::newRow("pos: letters refused") << Pos << "1a2b"
                                          << "12" << 0;
    QTest::newRow("pos: minus refused") << Pos << "-3"
                                        << "3" << 0;
    // The filter sees one key at a time and cannot know a point is already there. IsPosNumeric
    // refuses the finished text.
    QTest::newRow("pos: second point left to the parser") << Pos << "1.2.3"
                                                          << "1.2.3" << 0;
    // PosNumeric itself refuses a comma, so the installed handler must turn it into a point before
    // asking the filter.
    QTest::newRow("pos: comma types the point") << Pos << "2,5"
                                                << "2.5" << 0;
    QTest::newRow("pos: comma after a point left to the parser") << Pos << "2.5,1"
                                                                 << "2.5.1" << 0;
    QTest::newRow("int: point refused") << Int << "1.5"
                                        << "15" << 0;
    // The comma becomes a point first, and PosInteger refuses a point, so only the digits remain.
    QTest::newRow("int: comma refused as the point is") << Int << "1,5"
                                                        << "15" << 0;
    // AllNumeric would beep if asked about the comma itself; no beep shows that it was asked about
    // the point.
    QTest::newRow("all: comma types the point") << All << "-0,25"
                                                << "-0.25" << 0;
    QTest::newRow("int: minus refused") << Int << "-4"
                                        << "4" << 0;
    QTest::newRow("all: negative number") << All << "-0.25"
                                          << "-0.25" << 0;
    QTest::newRow("all: minus inside left to the parser") << All << "4-5"
                                                          << "4-5" << 0;
    // One beep for each refused key, here x and y.
    QTest::newRow("all: letters beep") << All << "1x2y"
                                       << "12" << 2;
    QTest::newRow("all: space and plus beep") << All << " +1"
                                              << "1" << 2;
  }
  void typing() {
    QFETCH(Kind, kind);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, beeps);

    QLineEdit field;
    InstallKeyFilter(&field, FilterOf(kind));
    QTest::keyClicks(&field, typed);
    QCOMPARE(field.text(), shown);
    QCOMPARE(env->ui.beeps, beeps);
  }

  void editingKeysStillWork() {
    QLineEdit field;
    InstallKeyFilter(&field, AllNumeric);
    QTest::keyClicks(&field, u"12"_s);
    // Moves the cursor between 1 and 2, so the 3 lands inside and gives "132". Home and minus then
    // make "-132", and End with backspace leaves "-13".
    QTest::keyClick(&field, Qt::Key_Left);
    QTest::keyClicks(&field, u"3"_s);
    QCOMPARE(field.text(), QStringLiteral("132"));
    QTest::keyClick(&field, Qt::Key_Home);
    QTest::keyClicks(&field, u"-"_s);
    QTest::keyClick(&field, Qt::Key_End);
    QTest::keyClick(&field, Qt::Key_Backspace);
    QCOMPARE(field.text(), QStringLiteral("-13"));
    // Shift+arrows select; typing replaces the selection.
    QTest::keyClick(&field, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClicks(&field, u"9"_s);
    QCOMPARE(field.text(), QStringLiteral("-19"));
    QCOMPARE(env->ui.beeps, 0);
  }

  void forwardDeleteIsRefused() {
    QLineEdit field;
    InstallKeyFilter(&field, PosNumeric);
    QTest::keyClicks(&field, u"123"_s);
    // With the cursor at the start, a delete that got through would leave "23". At the end of the
    // text it would change nothing and the test would prove nothing.
    QTest::keyClick(&field, Qt::Key_Home);
    QTest::keyClick(&field, Qt::Key_Delete);
    QCOMPARE(field.text(), QStringLiteral("123"));
  }

  // Shift pressed on its own (to type something), a function key or a
  // command key that no menu took types nothing and must not beep in an
  // either-sign field.
  void keysThatTypeNothingPassSilently() {
    QLineEdit field;
    // AllNumeric is the one filter that beeps, and it refuses an empty key text, so a Shift press
    // passed on to it would be heard.
    InstallKeyFilter(&field, AllNumeric);
    QTest::keyClick(&field, Qt::Key_Shift);
    QTest::keyClick(&field, Qt::Key_Control);
    QTest::keyClick(&field, Qt::Key_F5);
    QTest::keyClick(&field, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(env->ui.beeps, 0);
    QCOMPARE(field.text(), QString());
  }

  void shortcutsStillWork() {
    QLineEdit source;
    InstallKeyFilter(&source, PosInteger);
    QTest::keyClicks(&source, u"250"_s);
    QTest::keyClick(&source, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(source.selectedText(), QStringLiteral("250"));
    QTest::keyClick(&source, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("250"));

    QLineEdit target;
    InstallKeyFilter(&target, PosInteger);
    QTest::keyClicks(&target, u"1"_s);
    QTest::keyClick(&target, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(target.text(), QStringLiteral("1250"));
    // Undo takes back the paste as one step and leaves the typed 1.
    QTest::keyClick(&target, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(target.text(), QStringLiteral("1"));

    QTest::keyClick(&source, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&source, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(source.text(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("250"));

    // A paste is judged by the parser only, not by the key filter.
    QGuiApplication::clipboard()->setText(QStringLiteral("7a"));
    // The "7a" is added after the remaining "1". The a gets in because a paste does not go through
    // the filter letter by letter.
    QTest::keyClick(&target, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(target.text(), QStringLiteral("17a"));
    int value = 0;
    QVERIFY(!IsPosInteger(target.text(), value));
  }

  // The key-down hook runs for every key, also a refused one, and before the
  // filter judges it.
  void keyDownHookRunsFirstForEveryKey() {
    // The filter and the hook write to one list, so their relative order can be compared as well
    // as their number.
    QLineEdit field;
    QStringList order;
    InstallKeyFilter(
        &field,
        [&](const QString &key) {
          order << QStringLiteral("filter ") + key;
          return PosNumeric(key);
        },
        [&] { order << QStringLiteral("down"); });
    QSignalSpy edited(&field, &QLineEdit::textEdited);
    QTest::keyClicks(&field, u"4x"_s);
    QTest::keyClick(&field, Qt::Key_C, Qt::ControlModifier);
    // Ctrl+C is two presses, Ctrl and C, and neither is judged by the filter.
    QCOMPARE(order, (QStringList{u"down"_s, u"filter 4"_s, u"down"_s, u"filter x"_s, u"down"_s, u"down"_s}));
    QCOMPARE(field.text(), QStringLiteral("4"));
    QCOMPARE(edited.count(), 1); // a refused key is no edit
  }

  // The field never sees a refused return or escape, but its dialog does, so
  // default and cancel buttons keep working.
  void returnAndEscapeReachTheDialog_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("return") << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("enter") << int(Qt::Key_Enter) << int(QDialog::Accepted);
    QTest::newRow("escape") << int(Qt::Key_Escape) << int(QDialog::Rejected);
  }
  // The key is refused by the field, with one beep, and still has to close the dialog with the
  // expected result.
  void returnAndEscapeReachTheDialog() {
    QFETCH(int, key);
    QFETCH(int, result);

    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *field = new QLineEdit(&dialog);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    layout->addWidget(field);
    layout->addWidget(ok);
    // Return accepts the dialog by way of its default button, so the return and enter rows depend
    // on this.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    InstallKeyFilter(field, AllNumeric);
    QSignalSpy returned(field, &QLineEdit::returnPressed);
    // -1 is neither Accepted (1) nor Rejected (0), so a dialog that never finished cannot pass as
    // a cancelled one.
    int finished = -1;
    connect(&dialog, &QDialog::finished, this, [&](int r) { finished = r; });
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    field->setFocus();
    QTest::keyClicks(field, u"5"_s);
    QTest::keyClick(field, Qt::Key(key));
    QCOMPARE(finished, result);
    // The line edit would emit returnPressed if the key had reached it, so a count of 0 shows that
    // the filter held it back.
    QCOMPARE(returned.count(), 0);
    QCOMPARE(field->text(), QStringLiteral("5"));
    // The 5 is accepted silently, so the single beep belongs to the refused key.
    QCOMPARE(env->ui.beeps, 1);
  }

  void tabMovesOnWithoutBeep() {
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new QLineEdit(&window);
    auto *second = new QLineEdit(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    InstallKeyFilter(first, AllNumeric);
    window.show();
    // Keyboard focus is given only within an active window, so the focus checks below need this
    // wait.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    // Focus may arrive after setFocus returns, so this polls. A tab sent too early would not start
    // from the first field.
    QTRY_VERIFY(first->hasFocus());
    QTest::keyClick(first, Qt::Key_Tab);
    QTRY_VERIFY(second->hasFocus());
    QCOMPARE(env->ui.beeps, 0);
  }
};

// Supplies main with a QApplication, which the widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestNumericEntry)
#include "test_numericentry.moc"
