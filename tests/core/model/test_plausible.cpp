// The table of plausible values: each quantity's bounds are its own values,
// the first number beyond them is not, nor is anything that is no number;
// counts take whole numbers only. The arrows of the planning and ESC windows
// never step outside the table, or a value the program itself stepped to
// would make its plan file damaged.

#include "testsupport.h"

#include "model/plausible.h"
#include "plan/courseedit.h"
#include "plan/escsolve.h"
#include "schedule/scheduler.h"
#include "state/globals.h"

#include <QtTest>

#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(Quantity)

class TestPlausible : public QObject {
  Q_OBJECT

private slots:
  void bounds_data() {
    QTest::addColumn<Quantity>("quantity");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QString>("message");
    const auto row = [](const char *name, Quantity q, double low, double high, bool whole, const char *message) {
      QTest::newRow(name) << q << low << high << whole << QString::fromLatin1(message);
    };
    row("dose per fraction", Quantity::DosePerFraction, 0, 99999.9, false,
        "The dose per fraction must lie between 0 and 99999.9 cGy.");
    row("total dose", Quantity::TotalDose, 0, 1e7, false, "The total dose must lie between 0 and 10000000 cGy.");
    row("dose rate", Quantity::DoseRate, 0, 99999, false, "The dose rate must lie between 0 and 99999 cGy/hr.");
    row("time", Quantity::Time, 0, 99999, false, "The time must lie between 0 and 99999 hr.");
    row("RBE", Quantity::RBE, 0, 9999, false, "The RBE must lie between 0 and 9999.");
    row("percentage", Quantity::Percent, 0.1, 999.9, false, "The percentage must lie between 0.1 and 999.9 %.");
    row("alpha/beta", Quantity::AlphaBeta, 0.01, 999.99, false,
        "The alpha/beta ratio must lie between 0.01 and 999.99 Gy.");
    row("DT", Quantity::DT, 0.01, 1999.98, false, "DT must lie between 0.01 and 1999.98 Gy.");
    row("target BED", Quantity::TargetBED, 0, 99999, false, "The target BED must lie between 0 and 99999 Gy.");
    row("fractions", Quantity::Fractions, 0, kMaxFractions, true,
        "The number of fractions must lie between 0 and 10000.");
    row("days", Quantity::Days, 0, 100000, true, "The number of days must lie between 0 and 100000.");
    row("font size", Quantity::FontSizeIndex, 0, double(gFontSizes.size() - 1), true,
        "The size must lie between 0 and 11.");
    row("colour", Quantity::ColorIndex, 0, 15, true, "The colour must lie between 0 and 15.");
    row("calendar year", Quantity::CalendarYear, 1904, 2040, true, "The year must lie between 1904 and 2040.");
    row("plot X start", Quantity::PlotFirstX, 0, 199, true, "The start of the X range must lie between 0 and 199.");
    row("plot X end", Quantity::PlotLastX, 1, 200, true, "The end of the X range must lie between 1 and 200.");
    row("plot Y divisions", Quantity::PlotDivisions, 1, 100, true,
        "The number of divisions must lie between 1 and 100.");
  }

  void bounds() {
    QFETCH(Quantity, quantity);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(bool, whole);
    QFETCH(QString, message);
    const PlausibleRange r = RangeOf(quantity);
    QCOMPARE(r.low, low);
    QCOMPARE(r.high, high);
    QCOMPARE(r.whole, whole);
    QVERIFY(IsPlausible(quantity, low));
    QVERIFY(IsPlausible(quantity, high));
    QVERIFY(IsPlausible(quantity, std::round((low + high) / 2)));
    QVERIFY(!IsPlausible(quantity, std::nextafter(low, -1e300)));
    QVERIFY(!IsPlausible(quantity, std::nextafter(high, 1e300)));
    for (double x : {-1e6, 1e308, -std::numeric_limits<double>::max(), qQNaN(), qInf(), -qInf()})
      QVERIFY2(!IsPlausible(quantity, x), qPrintable(QString::number(x)));
    QCOMPARE(IsPlausible(quantity, low + 0.5), !whole);
    QCOMPARE(PlausibleRangeMessage(quantity), message);
  }

  // Every arrow keeps within the table in both directions.
  void arrowsStayWithinTheTable() {
    const std::pair<CourseField, Quantity> course[] = {
        {CourseField::TotalDose, Quantity::TotalDose},    {CourseField::Fractions, Quantity::Fractions},
        {CourseField::RxFrac, Quantity::DosePerFraction}, {CourseField::Time, Quantity::Time},
        {CourseField::DoseRate, Quantity::DoseRate},      {CourseField::RBE, Quantity::RBE},
        {CourseField::DoseRxPct, Quantity::Percent},      {CourseField::DoseTxPct, Quantity::Percent}};
    for (const auto &[field, quantity] : course)
      for (Modality type : {RegimenClass::kEBRT, RegimenClass::kLDR, RegimenClass::kPerm}) {
        const StepRule rule = CourseStepRule(field, type);
        QVERIFY(IsPlausible(quantity, rule.lower));
        QVERIFY(IsPlausible(quantity, rule.upper));
      }
    const std::pair<ESCField, Quantity> esc[] = {{ESCField::Fractions, Quantity::Fractions},
                                                 {ESCField::Time, Quantity::Time},
                                                 {ESCField::RBE, Quantity::RBE},
                                                 {ESCField::TargetBED, Quantity::TargetBED},
                                                 {ESCField::DoseRxPct, Quantity::Percent},
                                                 {ESCField::DoseTxPct, Quantity::Percent}};
    for (const auto &[field, quantity] : esc) {
      const StepRule rule = ESCStepRule(field);
      QVERIFY(IsPlausible(quantity, rule.lower));
      QVERIFY(IsPlausible(quantity, rule.upper));
    }
  }
};

QTEST_GUILESS_MAIN(TestPlausible)
#include "test_plausible.moc"
