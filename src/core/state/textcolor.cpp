#include "state/textcolor.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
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

// The value of the leading hexadecimal digits of a colour pair; a pair with
// none gives 0.
int PairValue(const QString &pair) {
  int value = 0;
  for (QChar ch : pair) {
    const char16_t c = ch.unicode();
    int digit;
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    else
      break;
    value = value * 16 + digit;
  }
  return value;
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

QColor HexToColor(const QString &text) {
  QString t = text;
  t.remove(QLatin1Char(' '));
  if (!t.startsWith(QStringLiteral("&h"), Qt::CaseInsensitive))
    return QColor(0, 0, 0);
  return QColor(PairValue(t.mid(2, 2)), PairValue(t.mid(4, 2)), PairValue(t.mid(6, 2)));
}

void InitBEDPlotColors() {
  gAcuteColor = gBrightRedC;
  gAcute2Color = gLightRedC;
  gLateColor = gBrightBlueC;
  gLate2Color = gLightBlueC;
  gMajorGridColor = QColor(224, 224, 224);
  gMinorGridColor = QColor(244, 244, 244);
  static const int kRgb[11][3] = {{255, 64, 64}, {128, 16, 16}, {255, 127, 0}, {128, 64, 0},
                                  {64, 255, 64}, {32, 128, 32}, {0, 255, 255}, {96, 150, 255},
                                  {255, 128, 255}, {64, 16, 128}, {255, 175, 32}};
  for (int i = 0; i < 11; ++i)
    gBEDColor[i] = QColor(kRgb[i][0], kRgb[i][1], kRgb[i][2]);
  for (int i = 11; i < 16; ++i)
    gBEDColor[i] = gBlackC;
}

void InitBEDPlotHeavy() {
  for (int i = 0; i < 16; ++i)
    gBEDHeavy[i] = false;
}

void InitBEDPlotDashed() {
  for (int i = 0; i < 16; ++i)
    gBEDDashed[i] = false;
}
