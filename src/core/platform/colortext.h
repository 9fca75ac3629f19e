#pragma once

#include <QColor>
#include <QString>

// Colours as text: "&h" followed by six upper-case hex digits, RRGGBB.
QString ColorToText(const QColor &c);

// Reads the text form of a colour, as plan files store it. Spaces anywhere are
// ignored; text that does not start with "&h" (either case) gives black. The
// next three pairs of characters are red, green and blue; a pair counts its
// leading hex digits only (either case), so a missing, short or non-hex pair
// gives 0 or the value of its first digit, and characters after them are ignored.
QColor HexToColor(const QString &text);
