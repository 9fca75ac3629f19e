#include "textparse.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

double PrefixDouble(const QString &text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && text.at(i).isSpace())
    ++i;

  // Collect the longest numeric prefix as plain ASCII; std::from_chars then
  // converts it without regard to the locale's decimal separator.
  std::string num;
  auto isDigit = [&](qsizetype k) { return k < n && text.at(k) >= QLatin1Char('0') && text.at(k) <= QLatin1Char('9'); };
  if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
    if (text.at(i) == QLatin1Char('-'))
      num += '-';
    ++i;
  }
  int digits = 0;
  while (isDigit(i)) {
    num += static_cast<char>(text.at(i++).unicode());
    ++digits;
  }
  if (i < n && text.at(i) == QLatin1Char('.')) {
    num += '.';
    ++i;
    while (isDigit(i)) {
      num += static_cast<char>(text.at(i++).unicode());
      ++digits;
    }
  }
  if (digits == 0)
    return 0.0;
  if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
    qsizetype k = i + 1;
    std::string exp = "e";
    if (k < n && (text.at(k) == QLatin1Char('+') || text.at(k) == QLatin1Char('-')))
      exp += static_cast<char>(text.at(k++).unicode());
    if (isDigit(k)) {
      while (isDigit(k))
        exp += static_cast<char>(text.at(k++).unicode());
      num += exp;
    }
  }

  double value = 0.0;
  const auto res = std::from_chars(num.data(), num.data() + num.size(), value);
  if (res.ec == std::errc::result_out_of_range) {
    // Too large gives an infinity of the right sign, too small gives zero.
    const bool negative = num.front() == '-';
    const auto ePos = num.find('e');
    const std::string mantissa = num.substr(0, ePos);
    double m = 0.0;
    bool tiny;
    if (std::from_chars(mantissa.data(), mantissa.data() + mantissa.size(), m).ec == std::errc()) {
      tiny = ePos != std::string::npos && num.size() > ePos + 1 && num[ePos + 1] == '-';
    } else {
      // The digits alone are out of range: huge when a non-zero digit stands
      // before the point, tiny otherwise.
      const std::string whole = mantissa.substr(0, mantissa.find('.'));
      tiny = whole.find_first_of("123456789") == std::string::npos;
    }
    if (tiny)
      return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  return value;
}

int PrefixInt(const QString &text) {
  const double v = std::trunc(PrefixDouble(text));
  if (v >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (v <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}
