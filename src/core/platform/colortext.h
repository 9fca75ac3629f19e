#pragma once

#include <QColor>
#include <QString>

// Colours as text: "&h" followed by six upper-case hex digits, RRGGBB.
QString ColorToText(const QColor &c);

// Reads "&hRRGGBB" (the "&h" optional, any letter case). Fewer than six digits
// are filled with zeros on the right: "&hFF" is (255,0,0). Text that is not
// hex gives black.
QColor ColorFromText(const QString &text);
