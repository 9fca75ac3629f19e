/*
 * Turns numbers, font names and course sequence codes into what the display needs; an unmatched
 * font gives an empty string and an unlisted code gives "?" or black.
 */
#include "state/textcolor.h"

#include <QFontDatabase>
#include <algorithm>
#include <cmath>

#include "platform/numberformat.h"
#include "state/globals.h"

QString FormatForSubscript(double x) {
  // Rounding to whole hundredths first keeps binary noise out of the choice: 3.5 gives 350, whose
  // last digit is 0, so one decimal; 1.25 gives 125, so two; 10 gives 1000, so none.
  const long long n = std::llround(100.0 * x);
  QString pattern = QStringLiteral("##");
  if (n % 100 > 0)
    pattern = (n % 10 > 0) ? QStringLiteral("##.00") : QStringLiteral("##.0");
  return FormatNumber(x, pattern);
}

bool FontAvailable(const QString &name) { return !FontFamilyAvailable(name).isEmpty(); }

QString FontFamilyAvailable(const QString &name) {
  if (name.isEmpty())
    return QString();
  const QStringList families = QFontDatabase::families();
  for (const QString &family : families)
    if (family.compare(name, Qt::CaseInsensitive) == 0)
      return family;
  return QString();
}

QString GetCourseSequence(Sequence code) {
  switch (code) {
  case kSequential: return QStringLiteral("Sequential");
  case kOverlapping: return QStringLiteral("Overlapping");
  case kConcomitant: return QStringLiteral("Concomitant");
  default: return QStringLiteral("?");
  }
}

QColor GetCourseSequenceColor(Sequence code) {
  switch (code) {
  case kOverlapping: return gDarkRedC;
  case kConcomitant: return gBrightRedC;
  default: return gBlackC;
  }
}
