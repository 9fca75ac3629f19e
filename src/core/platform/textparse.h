#pragma once

#include <QString>

// The number at the start of a text field, as the text files are read:
// leading blanks are skipped, then an optional sign, digits, an optional
// point and digits, and an optional exponent. Nothing numeric gives 0.
//   "12abc" -> 12, ".0500" -> 0.05, "3,5" -> 3, "" -> 0
double PrefixDouble(const QString &text);

// The same, with any fractional part dropped: "16.9" -> 16. Values beyond the
// 32-bit range are clamped to it.
int PrefixInt(const QString &text);
