#include "state/textcolor.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/numberformat.h"
#include "state/globals.h"

namespace {

const QString kSubOpen = QStringLiteral("<sub>");
const QString kSubClose = QStringLiteral("</sub>");

// Fonts on screen carry pixel sizes that stand for points (a 12-point label
// fits a 20-pixel field), printer fonts point sizes; keep whichever is set.
int FontSize(const QFont &f) {
  if (f.pixelSize() > 0)
    return f.pixelSize();
  return int(std::lround(f.pointSizeF()));
}

void SetFontSize(QFont &f, int size) {
  if (f.pixelSize() > 0)
    f.setPixelSize(size);
  else
    f.setPointSize(size);
}

} // namespace

void DrawSubscriptedString(QPainter &g, const QString &text, int x, int y) {
  QString rest = text;
  int left = x;
  while (true) {
    const int open = rest.indexOf(kSubOpen);
    if (open < 0) {
      if (!rest.isEmpty())
        g.drawText(left, y, rest);
      return;
    }
    int close = rest.indexOf(kSubClose, open + kSubOpen.size());
    // An unclosed subscript runs to the end of the text.
    const QString head = rest.left(open);
    const QString sub = close < 0 ? rest.mid(open + kSubOpen.size())
                                  : rest.mid(open + kSubOpen.size(), close - open - kSubOpen.size());
    const QString tail = close < 0 ? QString() : rest.mid(close + kSubClose.size());

    QFont font = g.font();
    const QFontMetrics fm(font, g.device());
    const int drop = fm.height() - fm.ascent() + 1;
    const int w1 = head.isEmpty() ? 0 : fm.horizontalAdvance(head);
    const int size = FontSize(font);
    if (!head.isEmpty())
      g.drawText(left, y, head);

    QFont subFont = font;
    if (size >= 12)
      SetFontSize(subFont, size - 2);
    int w2 = 0;
    if (!sub.isEmpty()) {
      g.setFont(subFont);
      w2 = QFontMetrics(subFont, g.device()).horizontalAdvance(sub);
      g.drawText(left + w1, y + drop, sub);
      g.setFont(font);
    }
    left += w1 + w2;
    rest = tail;
  }
}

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

QString GetCalendarFont() {
  if (FontAvailable(gCalendarFontName))
    return gCalendarFontName;
  return QStringLiteral("System");
}

qint32 GetCalendarLabelSize() {
  // A plan file can carry any index; out of the table it means "Standard".
  if (gCalendarFontSizeIndex <= 0 || gCalendarFontSizeIndex >= gFontSizes.size())
    return 10;
  return gFontSizes[gCalendarFontSizeIndex];
}

QString GetCourseSequence(qint32 code) {
  switch (code) {
  case 0:
    return QStringLiteral("Sequential");
  case 1:
    return QStringLiteral("Overlapping");
  case 2:
    return QStringLiteral("Concomitant");
  default:
    return QStringLiteral("?");
  }
}

QColor GetCourseSequenceColor(qint32 code) {
  switch (code) {
  case 1:
    return gDarkRedC;
  case 2:
    return gBrightRedC;
  default:
    return gBlackC;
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
