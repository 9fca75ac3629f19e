/*
 * Covers the conversion of numbers, colours, sequence codes and font choices into what is
 * displayed, plus the resets of the plot styles. The conversions are checked as tables of input
 * and expected text, while the calendar and plot tests first change the global state through
 * ChangeCalendar or EditPlots and then read it back. Because that state is shared, it is reset
 * before each test.
 */
#include "testsupport.h"

#include "platform/colortext.h"
#include "state/globals.h"
#include "state/textcolor.h"

#include <QFontDatabase>
#include <QtTest>

class TestStateTextColor : public QObject {
  Q_OBJECT
private slots:
  // Qt Test calls init before every test function and every data row, so a font or colour set by
  // one case cannot leak into the next.
  void init() { ResetProgramState(); }

  // At most two decimals are kept and trailing zeros are dropped after rounding: 2.999 becomes
  // 3.00 and then 3. Only zeros behind the decimal point may go, otherwise 10 and 100 would both
  // shrink to 1.
  void formatForSubscript_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("expected");
    QTest::newRow("whole") << 10.0 << "10";
    QTest::newRow("one decimal") << 3.5 << "3.5";
    QTest::newRow("two decimals") << 1.25 << "1.25";
    QTest::newRow("rounds to whole") << 2.999 << "3";
    QTest::newRow("rounds up to one") << 0.996 << "1";
    QTest::newRow("small") << 0.05 << "0.05";
    QTest::newRow("tenth") << 0.1 << "0.1";
    QTest::newRow("hundreds") << 100.0 << "100";
    QTest::newRow("zero") << 0.0 << "0";
  }
  void formatForSubscript() {
    QFETCH(double, x);
    QFETCH(QString, expected);
    QCOMPARE(FormatForSubscript(x), expected);
  }

  // Negative input follows a different rule from the table above: -1.25 must come out without a
  // decimal point.
  void negativeSubscriptHasNoDecimals() { QVERIFY(!FormatForSubscript(-1.25).contains(u'.')); }

  void hexToColor_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "&hFF8000"
                           << "&hFF8000";
    QTest::newRow("spaces between pairs") << " &h FF 80 00 "
                                          << "&hFF8000";
    QTest::newRow("no prefix") << "FF8000"
                               << "&h000000";
    QTest::newRow("empty") << ""
                           << "&h000000";
    // Pairs that are missing count as 00, so a text holding only the red part still gives a colour
    // with that red.
    QTest::newRow("short") << "&hFF"
                           << "&hFF0000";
    QTest::newRow("lower case") << "&hff80a0"
                                << "&hFF80A0";
    QTest::newRow("upper-case prefix") << "&HFF8000"
                                       << "&hFF8000";
    QTest::newRow("extra characters ignored") << "&h102030FFFF"
                                              << "&h102030";
    // An unreadable pair becomes 00 by itself: ZZ is lost, but the green value 80 is kept. A
    // missing prefix, by contrast, turns the whole text black.
    QTest::newRow("non-hex pair") << "&hZZ8000"
                                  << "&h008000";
    QTest::newRow("reserved text") << "000000"
                                   << "&h000000";
  }
  void hexToColor() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The result is compared as text, and ColorToText writes upper-case digits, so lower-case
    // input is expected back in upper case.
    QCOMPARE(ColorToText(HexToColor(text)), expected);
  }

  // Every colour the program writes must read back unchanged.
  void colourTextRoundTrip() {
    for (const QColor &c :
         {QColor(0, 0, 0), QColor(255, 255, 255), QColor(1, 2, 3), QColor(156, 226, 209), QColor(255, 128, 0)})
      QCOMPARE(HexToColor(ColorToText(c)), c);
  }

  void courseSequence_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("colour");
    QTest::newRow("sequential") << 0 << "Sequential"
                                << "&h000000";
    QTest::newRow("overlapping") << 1 << "Overlapping"
                                 << "&h800000";
    QTest::newRow("concomitant") << 2 << "Concomitant"
                                 << "&hFF4040";
    // Codes outside 0 to 2, on either side, give a question mark and black.
    QTest::newRow("3") << 3 << "?"
                       << "&h000000";
    QTest::newRow("-1") << -1 << "?"
                        << "&h000000";
  }
  void courseSequence() {
    QFETCH(int, code);
    QFETCH(QString, label);
    QFETCH(QString, colour);
    QCOMPARE(GetCourseSequence(Sequence(code)), label);
    QCOMPARE(ColorToText(GetCourseSequenceColor(Sequence(code))), colour);
  }

  void calendarLabelSize_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("size");
    QTest::newRow("standard") << 0 << 10;
    QTest::newRow("first") << 1 << 9;
    QTest::newRow("second") << 2 << 10;
    QTest::newRow("last") << 11 << 30;
    // The valid indices are 0 to 11. Anything beyond either end falls back to 10, the same size as
    // index 0, so an out-of-range setting still gives a usable label.
    QTest::newRow("beyond the table") << 12 << 10;
    QTest::newRow("negative") << -3 << 10;
  }
  void calendarLabelSize() {
    QFETCH(int, index);
    QFETCH(int, size);
    ChangeCalendar([&](CalendarState &settings) { settings.gCalendarFontSizeIndex = index; });
    QCOMPARE(CalendarLabelSize(CalendarNow()), size);
  }

  void fontLookUp() {
    QVERIFY(!FontAvailable(QStringLiteral("No Such Font Qel")));
    QCOMPARE(FontFamilyAvailable(QStringLiteral("No Such Font Qel")), QString());
    QCOMPARE(FontFamilyAvailable(QString()), QString());
    ChangeCalendar([&](CalendarState &settings) { settings.gCalendarFontName = QStringLiteral("No Such Font Qel"); });
    // The stored font name is only a wish: when no such family is installed, the calendar uses
    // System instead.
    QCOMPARE(CalendarFont(CalendarNow()), QStringLiteral("System"));

    const QStringList families = QFontDatabase::families();
    if (families.isEmpty())
      return; // a machine without fonts has nothing installed to find
    const QString installed = families.first();
    QVERIFY(FontAvailable(installed));
    // The search ignores case but returns the name as installed, which is why the upper-case query
    // yields the original spelling.
    QCOMPARE(FontFamilyAvailable(installed.toUpper()), installed);
    ChangeCalendar([&](CalendarState &settings) { settings.gCalendarFontName = installed; });
    QCOMPARE(CalendarFont(CalendarNow()), installed);
  }

  void bedPlotDefaultsLeaveIndex16AndStyles() {
    EditPlots([&](PlotState &ps) {
      // Index 16 gets its own colour to show that the reset stops before it. Indices 12 and 4 get
      // a wrong colour to show that the entries below it really are overwritten, one with black
      // and one with a curve colour.
      ps.gBEDColor[16] = QColor(1, 2, 3);
      ps.gBEDColor[12] = QColor(9, 9, 9);
      ps.gBEDColor[4] = QColor(9, 9, 9);
      ps.gBEDHeavy[5] = true;
      ps.gBEDDashed[6] = true;
      ps.gAcuteColor = Qt::green;
    });
    // Only the curve styles are reset, not the other plot settings.
    EditPlots([&](PlotState &ps) {
      ps.gAcuteHeavy = true;
      ps.gPlotLegend = false;
      ps.gXData[0] = 5;
    });
    // Resets only colours: gAcuteColor goes back to bright red, while the heavy and dashed flags
    // set above must still be on.
    EditPlots([](PlotState &ps) { InitBEDPlotColors(ps); });
    QCOMPARE(ColorToText(Plots().gBEDColor[4]), QStringLiteral("&h40FF40"));
    QCOMPARE(ColorToText(Plots().gBEDColor[10]), QStringLiteral("&hFFAF20"));
    for (int i = 11; i < 16; ++i)
      QCOMPARE(ColorToText(Plots().gBEDColor[i]), QStringLiteral("&h000000"));
    QCOMPARE(Plots().gBEDColor[16], QColor(1, 2, 3));
    QCOMPARE(Plots().gAcuteColor, gBrightRedC);
    QVERIFY(Plots().gBEDHeavy[5] && Plots().gBEDDashed[6]);
    QVERIFY(Plots().gAcuteHeavy && !Plots().gPlotLegend);
    QCOMPARE(Plots().gXData[0], 5.0);

    // Marks index 16 as heavy and dashed before the two style resets, which must leave that entry
    // alone just as the colour reset did.
    EditPlots([&](PlotState &ps) {
      ps.gBEDHeavy[16] = true;
      ps.gBEDDashed[16] = true;
    });
    EditPlots([](PlotState &ps) { InitBEDPlotHeavy(ps); });
    EditPlots([](PlotState &ps) { InitBEDPlotDashed(ps); });
    QVERIFY(!Plots().gBEDHeavy[5] && !Plots().gBEDDashed[6]);
    QVERIFY(Plots().gBEDHeavy[16] && Plots().gBEDDashed[16]);
    // gAcuteHeavy is a heavy flag too, but it lies outside the gBEDHeavy array and must survive
    // InitBEDPlotHeavy.
    QVERIFY(Plots().gAcuteHeavy && !Plots().gPlotLegend);
  }
};

// The font database needs a GUI application object, so this test cannot use the guiless main that
// suffices for the others.
QTEST_MAIN(TestStateTextColor)
#include "test_state_textcolor.moc"
