/*
 * Tests entered values against the range table, words the refusal and finds control characters in
 * names. IsPlausible and PlausibleRangeMessage both take their bounds from RangeOf, so the test
 * and the text cannot disagree on the limits.
 */
#include "model/plausible.h"

#include <cmath>

bool IsPlausible(Quantity q, double value) {
  const PlausibleRange r = RangeOf(q);
  // The finite test is needed for NaN, which compares false with both bounds and would otherwise
  // pass.
  if (!std::isfinite(value) || value < r.low || value > r.high)
    return false;
  return !r.whole || value == std::trunc(value);
}

QString NameControlCharacter(const QString &name) {
  for (QChar c : name) {
    const char16_t u = c.unicode();
    if (u >= 0x20)
      continue;
    switch (u) {
    case u'\n': return QStringLiteral("\\n");
    case u'\r': return QStringLiteral("\\r");
    case u'\t': return QStringLiteral("\\t");
    // Two upper-case hex digits: U+0001 gives "\x01" and U+001F gives "\x1F"; the "x" stays lower
    // case.
    default: return QStringLiteral("\\x") + QString::number(int(u), 16).rightJustified(2, QLatin1Char('0')).toUpper();
    }
  }
  return {};
}

QString PlausibleRangeMessage(Quantity q) {
  struct Words {
    const char *what;
    const char *unit;
  };
  // Kept for a code that matches no case, as the switch has no default.
  Words w{"The value", ""};
  switch (q) {
  case Quantity::DosePerFraction: w = {"The dose per fraction", " cGy"}; break;
  case Quantity::TotalDose: w = {"The total dose", " cGy"}; break;
  case Quantity::DoseRate: w = {"The dose rate", " cGy/hr"}; break;
  case Quantity::Time: w = {"The time", " hr"}; break;
  case Quantity::RBE: w = {"The RBE", ""}; break;
  case Quantity::Percent: w = {"The percentage", " %"}; break;
  case Quantity::AlphaBeta: w = {"The alpha/beta ratio", " Gy"}; break;
  case Quantity::DT: w = {"DT", " Gy"}; break;
  case Quantity::TargetBED: w = {"The target BED", " Gy"}; break;
  case Quantity::Fractions: w = {"The number of fractions", ""}; break;
  case Quantity::Days: w = {"The number of days", ""}; break;
  case Quantity::FontSizeIndex: w = {"The size", ""}; break;
  case Quantity::ColorIndex: w = {"The colour", ""}; break;
  case Quantity::CalendarYear: w = {"The year", ""}; break;
  case Quantity::PlotFirstX: w = {"The start of the X range", ""}; break;
  case Quantity::PlotLastX: w = {"The end of the X range", ""}; break;
  case Quantity::PlotDivisions: w = {"The number of divisions", ""}; break;
  }
  const PlausibleRange r = RangeOf(q);
  // Plain decimals, never an exponent: 10000000, 99999.9, 0.01.
  const auto plain = [](double x) -> QString {
    // The fixed two decimals guarantee a point, which stops the stripping of zeros: 100 becomes
    // "100.00", then "100.", then "100", and 0.10 becomes "0.1".
    QString s = QString::number(x, 'f', 2);
    while (s.endsWith(QLatin1Char('0')))
      s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
      s.chop(1);
    return s;
  };
  return QString::fromLatin1(w.what) + QStringLiteral(" must lie between ") + plain(r.low) + QStringLiteral(" and ") +
         plain(r.high) + QString::fromLatin1(w.unit) + QStringLiteral(".");
}
