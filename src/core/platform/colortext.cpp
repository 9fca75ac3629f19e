#include "colortext.h"

namespace {

// The value of the leading hexadecimal digits of a colour pair; a pair with
// none gives 0.
int PairValue(QStringView pair) {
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

QString ColorToText(const QColor &c) {
  const QColor rgb = c.toRgb();
  return QString::asprintf("&h%02X%02X%02X", rgb.red(), rgb.green(), rgb.blue());
}

QColor HexToColor(const QString &text) {
  QString t = text;
  t.remove(QLatin1Char(' '));
  if (!t.startsWith(QLatin1String("&h"), Qt::CaseInsensitive))
    return QColor(0, 0, 0);
  const QStringView digits = QStringView(t).mid(2);
  return QColor(PairValue(digits.mid(0, 2)), PairValue(digits.mid(2, 2)), PairValue(digits.mid(4, 2)));
}
