#pragma once

#include <QColor>
#include <QString>

#include "model/regimen.h"      // Sequence
#include "platform/colortext.h" // HexToColor, for the plan and curve readers

// A number for a subscript ("<sub>" … "</sub>", drawn by the graphics
// context), with no more decimals than it needs (10, 3.5, 1.25).
QString FormatForSubscript(double x);

bool FontAvailable(const QString &name);
// The installed family as the platform spells it, or "" when none matches.
QString FontFamilyAvailable(const QString &name);

// "Sequential", "Overlapping", "Concomitant" or "?" for a course's sequence code.
QString GetCourseSequence(Sequence code);
QColor GetCourseSequenceColor(Sequence code);
