#include "state/textcolor.h"

#include <QFontDatabase>
#include <algorithm>
#include <cmath>

#include "platform/numberformat.h"
#include "state/globals.h"

QString FormatForSubscript(double x) {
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

// The defaults live with the plot state; these restore the curve styles alone
// and leave entry 16 of each array as it is.
void InitBEDPlotColors() {
  const PlotState defaults;
  gAcuteColor = defaults.gAcuteColor;
  gAcute2Color = defaults.gAcute2Color;
  gLateColor = defaults.gLateColor;
  gLate2Color = defaults.gLate2Color;
  gMajorGridColor = defaults.gMajorGridColor;
  gMinorGridColor = defaults.gMinorGridColor;
  std::copy_n(defaults.gBEDColor, 16, gBEDColor);
}

void InitBEDPlotHeavy() {
  const PlotState defaults;
  std::copy_n(defaults.gBEDHeavy, 16, gBEDHeavy);
}

void InitBEDPlotDashed() {
  const PlotState defaults;
  std::copy_n(defaults.gBEDDashed, 16, gBEDDashed);
}
