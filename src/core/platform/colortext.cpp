#include "colortext.h"

QString ColorToText(const QColor &c) {
  const QColor rgb = c.toRgb();
  return QString::asprintf("&h%02X%02X%02X", rgb.red(), rgb.green(), rgb.blue());
}

QColor ColorFromText(const QString &text) {
  QString t = text;
  t.remove(QLatin1Char(' '));
  if (t.startsWith(QLatin1String("&h"), Qt::CaseInsensitive))
    t = t.mid(2);
  t = t.left(6);
  for (QChar ch : t) {
    if (!((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || (ch >= QLatin1Char('a') && ch <= QLatin1Char('f')) ||
          (ch >= QLatin1Char('A') && ch <= QLatin1Char('F'))))
      return QColor(0, 0, 0);
  }
  // Missing digits count as zeros on the right, so "&hFF" is pure red.
  t = t.leftJustified(6, QLatin1Char('0'));
  return QColor(t.mid(0, 2).toInt(nullptr, 16), t.mid(2, 2).toInt(nullptr, 16), t.mid(4, 2).toInt(nullptr, 16));
}
