#pragma once

#include <QString>

// Formats a number by a pattern such as "-####.00", "###", "#.0", "-###".
// '#' is an optional digit, '0' a required one, '.' the decimal point (always
// '.', whatever the locale), a leading '-' is accepted and ignored. Two
// differences from a plain pattern engine keep the program's own texts
// parseable: at least one digit stands before the point ("0.50", "0"), and a
// negative value always keeps its minus sign (unless it rounds to zero).
// Rounding is half away from zero on the value's shortest decimal form, so
// 1.005 with "#.00" gives "1.01". An 'e' in the pattern ("-##.0e") writes
// one digit before the point and a signed exponent: 0.1 gives "1.0e-1".
QString FormatNumber(double value, const QString &pattern);
// The same with a pattern written in the code: FormatNumber(x, "-###").
QString FormatNumber(double value, const char *pattern);

// A number as a display shows it: by its pattern, or nothing at all for a
// value that is not finite, where FormatNumber writes "NaN" or "INF".
QString FormatFinite(double value, const QString &pattern);
QString FormatFinite(double value, const char *pattern);
