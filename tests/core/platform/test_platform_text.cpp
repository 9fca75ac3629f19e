/*
 * Pins down how numbers and colours turn into text and back: pattern-driven formatting, reading
 * the numeric prefix of a string, and the "&hRRGGBB" colour notation. Table-driven cases feed one
 * input per row to a function under test and compare the whole result, so a row is the exact
 * specification of one edge case. Two checks join the directions: formatted numbers are parsed
 * again within rounding error, and written colours must read back equal. The only shared state
 * touched is Qt's default locale, which is put back before the result is checked.
 */
#include "platform/colortext.h"
#include "platform/numberformat.h"
#include "platform/textparse.h"

#include <QtTest>

#include <cmath>
#include <limits>

// Qt Test runs the private slots in declaration order and pairs each test with the slot of the
// same name plus "_data", so both must be renamed together.
class TestPlatformText : public QObject {
  Q_OBJECT
private slots:
  void formatNumber_data();
  void formatNumber();
  void formatNumberIgnoresLocale();
  void formattedTextReadsBack();
  void formatFinite_data();
  void formatFinite();
  void prefixDouble_data();
  void prefixDouble();
  void prefixInt_data();
  void prefixInt();
  void colorToText();
  void hexToColor_data();
  void hexToColor();
};

// The rows together define the pattern language: '0' forces a digit, '#' allows one, a leading '-'
// changes nothing since negatives show their sign anyway, and a trailing 'e' selects scientific
// form. The count of '#' before the point never limits the integer part.
void TestPlatformText::formatNumber_data() {
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("pattern");
  QTest::addColumn<QString>("expected");
  QTest::newRow("zero, no required digit") << 0.0 << "###"
                                           << "0";
  QTest::newRow("zero with decimals") << 0.0 << "-####.00"
                                      << "0.00";
  QTest::newRow("integer part never cut") << 1234.0 << "#"
                                          << "1234";
  QTest::newRow("large") << 123456789.0 << "##"
                         << "123456789";
  // 1e20 is beyond the range of a 64-bit integer, so formatting cannot go through one.
  QTest::newRow("very large") << 1e20 << "#"
                              << "100000000000000000000";
  QTest::newRow("two decimals") << 4567.891 << "-####.00"
                                << "4567.89";
  QTest::newRow("negative kept") << -12.345 << "-####.00"
                                 << "-12.35";
  QTest::newRow("negative kept without '-'") << -12.345 << "####.00"
                                             << "-12.35";
  // Rounding leaves only zeros here, and the sign must go with the lost digits: "0.00", not
  // "-0.00".
  QTest::newRow("negative rounding to zero") << -0.001 << "#.00"
                                             << "0.00";
  QTest::newRow("negative integer to zero") << -0.4 << "-###"
                                            << "0";
  QTest::newRow("digit before point") << 0.5 << "#.00"
                                      << "0.50";
  QTest::newRow("half up") << 0.5 << "###"
                           << "1";
  QTest::newRow("half away from zero") << -0.5 << "###"
                                       << "-1";
  QTest::newRow("not to even") << 2.5 << "#"
                               << "3";
  // The double nearest 1.005 lies slightly below it, so rounding the exact binary value would give
  // "1.00". Expecting "1.01" requires rounding the short decimal form instead.
  QTest::newRow("decimal half 1.005") << 1.005 << "#.00"
                                      << "1.01";
  QTest::newRow("decimal half 2.675") << 2.675 << "##.00"
                                      << "2.68";
  QTest::newRow("carry into integer") << 9.995 << "#.00"
                                      << "10.00";
  // Rounding to one decimal carries through both nines, giving three integer digits although the
  // pattern shows two places.
  QTest::newRow("carry adds a digit") << 99.96 << "##.0"
                                      << "100.0";
  QTest::newRow("three decimals") << 45.0 << "###.000"
                                  << "45.000";
  QTest::newRow("small, three decimals") << 0.05 << "#.000"
                                         << "0.050";
  QTest::newRow("tiny") << 1e-7 << "##.00000"
                        << "0.00000";
  QTest::newRow("one decimal negative") << -45.25 << "-##.0"
                                        << "-45.3";
  QTest::newRow("required integer digits") << 5.0 << "000"
                                           << "005";
  QTest::newRow("required with decimals") << 7.5 << "000.00"
                                          << "007.50";
  QTest::newRow("optional decimals") << 3.14159 << "#.##"
                                     << "3.14";
  // A '#' after the point drops trailing zeros, so 3.1 does not become "3.10"; when no decimal is
  // left, as in the next row, the point goes too.
  QTest::newRow("optional decimals trimmed") << 3.1 << "#.##"
                                             << "3.1";
  QTest::newRow("optional decimals none left") << 3.0 << "#.##"
                                               << "3";
  // The sum is 0.30000000000000004 as a double; four required decimals hide the excess.
  QTest::newRow("noise of sums") << 0.1 + 0.2 << "#.0000"
                                 << "0.3000";
  QTest::newRow("dose in cGy") << 4500.0 << "#####"
                               << "4500";
  QTest::newRow("Gy with three decimals") << 45.0 << "###.000"
                                          << "45.000";
  // Scientific form puts one digit before the point even though the pattern has two '#', and
  // writes the exponent with its sign and no padding.
  QTest::newRow("scientific tenth") << 0.1 << "-##.0e"
                                    << "1.0e-1";
  QTest::newRow("scientific small") << 1e-11 << "-##.0e"
                                    << "1.0e-11";
  QTest::newRow("scientific large") << 12345.0 << "-##.0e"
                                    << "1.2e+4";
  // 9.96 rounds to 10.0 at one decimal, so the mantissa has to be shifted back to 1.0 and the
  // exponent raised from 0 to 1.
  QTest::newRow("scientific carry") << 9.96 << "-##.0e"
                                    << "1.0e+1";
  QTest::newRow("scientific negative") << -0.00025 << "-##.0e"
                                       << "-2.5e-4";
  QTest::newRow("scientific zero") << 0.0 << "-##.0e"
                                   << "0.0e+0";
}

void TestPlatformText::formatNumber() {
  QFETCH(double, value);
  QFETCH(QString, pattern);
  QFETCH(QString, expected);
  QCOMPARE(FormatNumber(value, pattern), expected);
}

// A German locale would write a decimal comma. The saved default is restored before the comparison
// because a failing QCOMPARE returns at once and would leave the German locale to the tests that
// follow.
void TestPlatformText::formatNumberIgnoresLocale() {
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const QString text = FormatNumber(1234.5, QStringLiteral("-####.00"));
  QLocale::setDefault(saved);
  QCOMPARE(text, QStringLiteral("1234.50"));
}

void TestPlatformText::formattedTextReadsBack() {
  // What the program writes into files and fields must parse back to the
  // value at the pattern's precision.
  const double values[] = {0.0, 0.004, -0.006, 0.5, 12.345, -987.654, 1e6 + 0.125};
  // 0.005 is half a unit of the second decimal, the most that rounding can move a value:
  // 1000000.125 becomes 1000000.13, exactly that far away. The extra 1e-9 absorbs binary
  // representation error.
  for (double v : values) {
    const QString text = FormatNumber(v, QStringLiteral("-####.00"));
    QVERIFY2(std::abs(PrefixDouble(text) - v) <= 0.005 + 1e-9, qPrintable(text));
  }
}

void TestPlatformText::formatFinite_data() {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  QTest::addColumn<double>("value");
  QTest::addColumn<QString>("pattern");
  QTest::addColumn<QString>("expected");
  QTest::newRow("not a number") << nan << "-####.00"
                                << "";
  QTest::newRow("infinite") << inf << "###"
                            << "";
  QTest::newRow("minus infinite") << -inf << "-####.00"
                                  << "";
  // The largest double is about 1.7977e308, so its mantissa rounds up to 1.80; it is still finite
  // and must not be blanked.
  QTest::newRow("largest finite") << std::numeric_limits<double>::max() << "#.00e"
                                  << "1.80e+308";
  QTest::newRow("zero") << 0.0 << "-####.00"
                        << "0.00";
  QTest::newRow("negative keeps its sign") << -12.345 << "####.00"
                                           << "-12.35";
  QTest::newRow("count") << 29.5 << "###"
                         << "30";
}

void TestPlatformText::formatFinite() {
  QFETCH(double, value);
  QFETCH(QString, pattern);
  QFETCH(QString, expected);
  // Owns the bytes that constData() points to, so it has to live through the calls below.
  const QByteArray written = pattern.toLatin1();
  QCOMPARE(FormatFinite(value, pattern), expected);
  QCOMPARE(FormatFinite(value, written.constData()), expected);
  // A finite value shows as FormatNumber writes it, by either spelling of
  // the pattern; one that is not finite shows nothing, where FormatNumber
  // would write a word.
  QCOMPARE(FormatNumber(value, written.constData()), FormatNumber(value, pattern));
  if (std::isfinite(value))
    QCOMPARE(FormatFinite(value, pattern), FormatNumber(value, pattern));
  else
    QVERIFY(!FormatNumber(value, pattern).isEmpty());
}

// Reading takes the longest valid number at the start, after blanks and tabs, and ignores the
// rest; with no number there the result is 0.
void TestPlatformText::prefixDouble_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<double>("expected");
  QTest::newRow("trailing letters") << "12abc" << 12.0;
  QTest::newRow("leading point") << ".0500" << 0.05;
  QTest::newRow("comma stops") << "3,5" << 3.0;
  QTest::newRow("empty") << "" << 0.0;
  QTest::newRow("negative") << "-2.5x" << -2.5;
  QTest::newRow("leading blanks") << "  7" << 7.0;
  QTest::newRow("leading tab") << "\t45\tGy" << 45.0;
  QTest::newRow("letters only") << "abc" << 0.0;
  QTest::newRow("exponent") << "1e3" << 1000.0;
  QTest::newRow("negative exponent") << "1.5e-2x" << 0.015;
  // An 'e' counts only when digits follow it; otherwise reading falls back to the mantissa, here
  // 1.
  QTest::newRow("exponent without digits") << "1e" << 1.0;
  QTest::newRow("exponent sign without digits") << "2E+" << 2.0;
  QTest::newRow("plus sign") << "+5" << 5.0;
  QTest::newRow("sign alone") << "-" << 0.0;
  QTest::newRow("point alone") << "." << 0.0;
  QTest::newRow("trailing point") << "16." << 16.0;
  QTest::newRow("second point stops") << "12.34.56" << 12.34;
  // Reading stops at the 'x' and yields the leading 0, whereas C's strtod would accept the
  // hexadecimal form and return 26.
  QTest::newRow("hex is not read") << "0x1A" << 0.0;
  QTest::newRow("blank inside stops") << "1 000" << 1.0;
  QTest::newRow("overflow") << "1e999" << std::numeric_limits<double>::infinity();
  QTest::newRow("negative overflow") << "-1e999" << -std::numeric_limits<double>::infinity();
  QTest::newRow("underflow") << "1e-999" << 0.0;
  // The value is 1e-401, below the smallest double, reached through 400 zeros instead of an
  // exponent.
  QTest::newRow("underflow without exponent")
      << QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QStringLiteral("1") << 0.0;
}

void TestPlatformText::prefixDouble() {
  QFETCH(QString, text);
  QFETCH(double, expected);
  // QCOMPARE allows doubles a tiny relative difference, which leaves no slack for rows expecting
  // 0.0.
  QCOMPARE(PrefixDouble(text), expected);
}

void TestPlatformText::prefixInt_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("expected");
  QTest::newRow("fraction dropped") << "16.9" << 16;
  QTest::newRow("negative fraction dropped") << "-16.9" << -16;
  QTest::newRow("exponent") << "1e3" << 1000;
  QTest::newRow("trailing text") << "174\tversion" << 174;
  QTest::newRow("leading blanks") << "  7" << 7;
  QTest::newRow("nothing numeric") << "abc" << 0;
  QTest::newRow("empty") << "" << 0;
  QTest::newRow("clamped high") << "99999999999" << std::numeric_limits<int>::max();
  QTest::newRow("clamped low") << "-99999999999" << std::numeric_limits<int>::min();
  // As a double this text is infinite, and it still has to clamp to the largest int.
  QTest::newRow("overflow") << "1e999" << std::numeric_limits<int>::max();
}

void TestPlatformText::prefixInt() {
  QFETCH(QString, text);
  QFETCH(int, expected);
  QCOMPARE(PrefixInt(text), expected);
}

void TestPlatformText::colorToText() {
  QCOMPARE(ColorToText(QColor(255, 128, 0)), QStringLiteral("&hFF8000"));
  QCOMPARE(ColorToText(QColor(0, 0, 0)), QStringLiteral("&h000000"));
  // Each channel takes two digits, so 1 and 2 need a leading zero while 171 is AB.
  QCOMPARE(ColorToText(QColor(1, 2, 171)), QStringLiteral("&h0102AB"));
  QCOMPARE(ColorToText(QColor::fromHsv(120, 255, 255)), QStringLiteral("&h00FF00"));
  // Every colour written reads back unchanged.
  for (int v = 0; v < 256; v += 15) {
    // The modulo keeps blue within 0 to 255: v = 45 gives 315, which wraps to 59.
    const QColor c(v, 255 - v, (v * 7) % 256);
    // QColor equality also covers colour model and alpha, so the colour read back must be opaque
    // RGB.
    QCOMPARE(HexToColor(ColorToText(c)), c);
  }
}

// Without "&h" at the very start the result is black. After it, up to three pairs are read as red,
// green and blue, and a bad or absent pair affects only its own channel.
void TestPlatformText::hexToColor_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QColor>("expected");
  QTest::newRow("upper") << "&hFF8000" << QColor(255, 128, 0);
  QTest::newRow("lower digits") << "&hff8000" << QColor(255, 128, 0);
  QTest::newRow("upper prefix") << "&HFF8000" << QColor(255, 128, 0);
  QTest::newRow("spaces between pairs") << "&h FF 80 00" << QColor(255, 128, 0);
  QTest::newRow("short, missing pairs are 0") << "&hFF" << QColor(255, 0, 0);
  // Pairs are read two characters at a time, so a lone last digit is its own value.
  QTest::newRow("odd length") << "&h12345" << QColor(0x12, 0x34, 0x05);
  QTest::newRow("extra digits ignored") << "&h010203FF" << QColor(1, 2, 3);
  QTest::newRow("no prefix") << "FF8000" << QColor(0, 0, 0);
  QTest::newRow("empty") << "" << QColor(0, 0, 0);
  QTest::newRow("prefix only") << "&h" << QColor(0, 0, 0);
  QTest::newRow("non-hex pair is 0") << "&hGG8000" << QColor(0, 0x80, 0);
  // "1G" counts as 1, not 0 and not 0x10: the valid digits before the first bad one make the
  // value.
  QTest::newRow("pair counts its leading digits") << "&h1G8000" << QColor(1, 0x80, 0);
  QTest::newRow("prefix not at the start") << "x&hFF8000" << QColor(0, 0, 0);
  QTest::newRow("reserved text") << "000000" << QColor(0, 0, 0);
}

void TestPlatformText::hexToColor() {
  QFETCH(QString, text);
  QFETCH(QColor, expected);
  QCOMPARE(HexToColor(text), expected);
}

// Runs under QCoreApplication, so no display is needed; QColor works as a plain value without one.
QTEST_GUILESS_MAIN(TestPlatformText)
#include "test_platform_text.moc"
