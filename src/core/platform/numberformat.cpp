#include "numberformat.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

struct Pattern {
  int minInt = 0;  // '0' digits before the point
  int minFrac = 0; // '0' digits after the point
  int maxFrac = 0; // all digit places after the point
  bool scientific = false;
};

Pattern ParsePattern(const QString &pattern) {
  Pattern p;
  bool afterPoint = false;
  for (QChar c : pattern) {
    if (c == QLatin1Char('.')) {
      afterPoint = true;
    } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
      if (afterPoint) {
        ++p.maxFrac;
        if (c == QLatin1Char('0'))
          p.minFrac = p.maxFrac; // a '0' makes every place before it required too
      } else if (c == QLatin1Char('0')) {
        ++p.minInt;
      }
    } else if (c == QLatin1Char('e') || c == QLatin1Char('E')) {
      p.scientific = true;
    }
  }
  return p;
}

// The significant digits of |v| (15 of them, enough to drop binary noise such
// as 1.00499999999999989 for 1.005) and the decimal exponent of the first.
void Digits(double v, std::string *digits, int *exponent) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
  const std::string s(buf, res.ptr);
  const auto e = s.find('e');
  digits->clear();
  for (size_t i = 0; i < e; ++i)
    if (s[i] != '.')
      *digits += s[i];
  *exponent = std::stoi(s.substr(e + 1));
}

// The first `keep` digits of `digits`, rounded half away from zero on the
// rest, as a decimal integer text (it can grow by one digit on a carry).
std::string RoundDigits(const std::string &digits, int keep) {
  if (keep < 0)
    return "0";
  if (keep >= static_cast<int>(digits.size()))
    return digits + std::string(keep - digits.size(), '0');
  std::string out = digits.substr(0, keep);
  if (digits[keep] >= '5') {
    int i = keep - 1;
    while (i >= 0 && out[i] == '9')
      out[i--] = '0';
    if (i >= 0)
      ++out[i];
    else
      out.insert(out.begin(), '1');
  }
  return out.empty() ? "0" : out;
}

bool AllZero(const std::string &s) { return s.find_first_not_of('0') == std::string::npos; }

// Writes the integer text n, whose last `frac` digits are the decimals, by
// the pattern's digit rules.
QString Layout(std::string n, int frac, const Pattern &p) {
  if (static_cast<int>(n.size()) < frac + 1)
    n.insert(0, frac + 1 - n.size(), '0');
  std::string intPart = n.substr(0, n.size() - frac);
  std::string fracPart = n.substr(n.size() - frac);
  const size_t firstNonZero = intPart.find_first_not_of('0');
  intPart = firstNonZero == std::string::npos ? std::string() : intPart.substr(firstNonZero);
  // At least one digit before the point keeps the text readable back.
  const int minInt = std::max(1, p.minInt);
  if (static_cast<int>(intPart.size()) < minInt)
    intPart.insert(0, minInt - intPart.size(), '0');
  while (static_cast<int>(fracPart.size()) > p.minFrac && fracPart.back() == '0')
    fracPart.pop_back();
  QString out = QString::fromLatin1(intPart.data(), intPart.size());
  if (!fracPart.empty())
    out += QLatin1Char('.') + QString::fromLatin1(fracPart.data(), fracPart.size());
  return out;
}

} // namespace

QString FormatNumber(double value, const QString &pattern) {
  if (std::isnan(value))
    return QStringLiteral("NaN");
  if (std::isinf(value))
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");

  const Pattern p = ParsePattern(pattern);
  std::string digits;
  int exponent = 0;
  if (value != 0.0)
    Digits(value, &digits, &exponent);

  QString text;
  bool zero = true;
  if (p.scientific) {
    std::string n = value == 0.0 ? std::string("0") : RoundDigits(digits, 1 + p.maxFrac);
    if (value == 0.0)
      exponent = 0;
    else if (static_cast<int>(n.size()) > 1 + p.maxFrac) { // 9.99 became 10.0
      n.pop_back();
      ++exponent;
    }
    zero = AllZero(n);
    text = Layout(n, p.maxFrac, p) + QLatin1Char('e') + (exponent < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QString::number(std::abs(exponent));
  } else {
    const std::string n = value == 0.0 ? std::string("0") : RoundDigits(digits, exponent + 1 + p.maxFrac);
    zero = AllZero(n);
    text = Layout(n, p.maxFrac, p);
  }
  // A value that rounds to zero shows no sign; any other negative keeps it.
  if (value < 0 && !zero)
    text.prepend(QLatin1Char('-'));
  return text;
}

QString FormatNumber(double value, const char *pattern) { return FormatNumber(value, QString::fromLatin1(pattern)); }

QString FormatFinite(double value, const QString &pattern) {
  return std::isfinite(value) ? FormatNumber(value, pattern) : QString();
}

QString FormatFinite(double value, const char *pattern) {
  return std::isfinite(value) ? FormatNumber(value, pattern) : QString();
}
