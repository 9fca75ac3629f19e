#include "widgets/graphics.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace {

// Beyond this a value can only come from a runaway computation (a curve shooting
// off to 1e300); Qt rounds coordinates to int, so such values must never reach
// the painter. Lines are cut at this box instead, so their visible part stays.
constexpr double kLimit = 1.0e6;

bool Usable(double v) { return std::isfinite(v) && std::fabs(v) <= kLimit; }

template <typename... T>
bool Usable(double v, T... rest) {
  return Usable(v) && Usable(rest...);
}

bool Finite(double v) { return std::isfinite(v); }
template <typename... T>
bool Finite(double v, T... rest) {
  return Finite(v) && Finite(rest...);
}

// Cuts the segment to the box [-kLimit, kLimit]^2 (Liang-Barsky); false when
// nothing of it lies inside. An end cut at a side of the box is put on that
// side exactly: with ends near 1e300, x1 + t * dx would lose the box to
// rounding.
bool CutToLimit(double &x1, double &y1, double &x2, double &y2) {
  if (Usable(x1, y1, x2, y2))
    return true;
  double t0 = 0, t1 = 1;
  int side0 = -1, side1 = -1;
  const double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 + kLimit, kLimit - x1, y1 + kLimit, kLimit - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0)
        return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) {
      if (r > t0) {
        t0 = r;
        side0 = i;
      }
    } else if (r < t1) {
      t1 = r;
      side1 = i;
    }
    if (t0 > t1)
      return false;
  }
  auto at = [&](double t, int side, double &x, double &y) {
    const double fx = x1 + t * dx, fy = y1 + t * dy;
    x = side == 0 ? -kLimit : side == 1 ? kLimit : std::clamp(fx, -kLimit, kLimit);
    y = side == 2 ? -kLimit : side == 3 ? kLimit : std::clamp(fy, -kLimit, kLimit);
  };
  double ax, ay, bx, by;
  at(t0, side0, ax, ay);
  at(t1, side1, bx, by);
  if (side0 < 0) {
    ax = x1;
    ay = y1;
  }
  if (side1 < 0) {
    bx = x2;
    by = y2;
  }
  x1 = ax;
  y1 = ay;
  x2 = bx;
  y2 = by;
  return Usable(x1, y1, x2, y2);
}

double Cross(const QPointF &o, const QPointF &a, const QPointF &b) {
  return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

// Convex hull (monotone chain) of a handful of points.
QPolygonF Hull(QList<QPointF> pts) {
  std::sort(pts.begin(), pts.end(),
            [](const QPointF &a, const QPointF &b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
  QList<QPointF> h(2 * pts.size());
  qsizetype k = 0;
  for (qsizetype i = 0; i < pts.size(); ++i) {
    while (k >= 2 && Cross(h[k - 2], h[k - 1], pts[i]) <= 0)
      --k;
    h[k++] = pts[i];
  }
  for (qsizetype i = pts.size() - 2, t = k + 1; i >= 0; --i) {
    while (k >= t && Cross(h[k - 2], h[k - 1], pts[i]) <= 0)
      --k;
    h[k++] = pts[i];
  }
  h.resize(k > 0 ? k - 1 : 0);
  return QPolygonF(h);
}

} // namespace

// Puts the painter into this context's frame (clip and origin) for one
// primitive and gives it back untouched afterwards.
class Graphics::PainterScope {
public:
  PainterScope(const Graphics &g, bool antialias) : mPainter(g.mPainter) {
    mPainter->save();
    if (g.mClipped)
      mPainter->setClipRect(g.mClip, mPainter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    mPainter->translate(g.mOrigin);
    mPainter->setRenderHint(QPainter::Antialiasing, antialias);
  }
  ~PainterScope() { mPainter->restore(); }
  PainterScope(const PainterScope &) = delete;
  PainterScope &operator=(const PainterScope &) = delete;

private:
  QPainter *mPainter;
};

Graphics::Graphics(QPainter *painter, double width, double height)
    : mPainter(painter), mWidth(width), mHeight(height) {}

Graphics Graphics::Clip(double x, double y, double w, double h) const {
  Graphics g = *this;
  if (!Finite(x, y, w, h)) {
    // Nothing can be drawn through a clip that is not a rectangle.
    g.mClipped = true;
    g.mClip = QRectF(mOrigin, QSizeF(0, 0));
    g.mWidth = g.mHeight = 0;
    return g;
  }
  w = std::max(0.0, w);
  h = std::max(0.0, h);
  g.mOrigin = mOrigin + QPointF(x, y);
  QRectF r(g.mOrigin, QSizeF(w, h));
  if (mClipped)
    r = r.intersected(mClip);
  if (r.isEmpty())
    r = QRectF(g.mOrigin, QSizeF(0, 0));
  g.mClip = r;
  g.mClipped = true;
  g.mWidth = w;
  g.mHeight = h;
  return g;
}

QString Graphics::FontFamily(const QString &name) {
  if (name.isEmpty() || name.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0 ||
      name.compare(QLatin1String("SmallSystem"), Qt::CaseInsensitive) == 0)
    return QGuiApplication::font().family(); // the system font, as start-up named it
  return name;
}

QFont Graphics::CurrentFont() const {
  QFont f(FontFamily(mFontName));
  // Sizes are pixel sizes; 0 (the framework's "standard") and anything
  // unusable mean 12.
  const double size = (std::isfinite(mTextSize) && mTextSize >= 1 && mTextSize <= 1000) ? mTextSize : 12;
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
  f.setBold(mBold);
  f.setItalic(mItalic);
  f.setUnderline(mUnderline);
  return f;
}

double Graphics::StringWidth(const QString &text) const { return QFontMetricsF(CurrentFont()).horizontalAdvance(text); }

QString Graphics::Condensed(const QString &text, double width) const {
  if (StringWidth(text) <= width)
    return text;
  const QString ellipsis = QString(QChar(0x2026));
  qsizetype lo = 0, hi = text.size();
  while (lo < hi) { // the longest start that fits with the ellipsis
    const qsizetype mid = (lo + hi + 1) / 2;
    if (StringWidth(text.left(mid) + ellipsis) <= width)
      lo = mid;
    else
      hi = mid - 1;
  }
  return text.left(lo) + ellipsis;
}

int Graphics::TextHeight() const { return QFontMetrics(CurrentFont()).lineSpacing(); }

int Graphics::TextAscent() const { return QFontMetrics(CurrentFont()).ascent(); }

QStringList Graphics::WrapLines(const QString &text, double wrapWidth) const {
  QString normal = text;
  normal.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  normal.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const QStringList paragraphs = normal.split(QLatin1Char('\n'));
  if (!(std::isfinite(wrapWidth) && wrapWidth > 0))
    return paragraphs;

  const QFontMetricsF fm(CurrentFont());
  QStringList lines;
  for (const QString &para : paragraphs) {
    const QStringList words = para.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty()) {
      lines << QString();
      continue;
    }
    QString line;
    for (const QString &word : words) {
      const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
      if (fm.horizontalAdvance(candidate) <= wrapWidth) {
        line = candidate;
        continue;
      }
      if (!line.isEmpty())
        lines << line;
      line = word;
      // A word wider than the column is cut where it has to be; at least one
      // character goes on every line, so this always ends.
      while (fm.horizontalAdvance(line) > wrapWidth && line.size() > 1) {
        qsizetype n = 1;
        while (n < line.size() && fm.horizontalAdvance(line.left(n + 1)) <= wrapWidth)
          ++n;
        lines << line.left(n);
        line = line.mid(n);
      }
    }
    lines << line;
  }
  return lines;
}

int Graphics::StringHeight(const QString &text, double wrapWidth) const {
  return static_cast<int>(WrapLines(text, wrapWidth).size()) * TextHeight();
}

void Graphics::DrawString(const QString &text, double x, double y, double wrapWidth) {
  if (!mPainter || text.isEmpty() || !Usable(x, y))
    return;
  const QStringList lines = WrapLines(text, wrapWidth);
  const int lh = TextHeight();
  PainterScope scope(*this, true);
  mPainter->setFont(CurrentFont());
  mPainter->setPen(mColor);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const double by = y + static_cast<double>(i) * lh;
    if (!Usable(by))
      break;
    if (!lines[i].isEmpty())
      mPainter->drawText(QPointF(x, by), lines[i]);
  }
}

namespace {

// The pieces of a text with <sub>...</sub> marks, in order, each with
// whether it is subscripted; empty pieces are left out.
void ForEachSubscriptPiece(const QString &text, const std::function<void(const QString &, bool)> &piece) {
  static const QString kOpen = QStringLiteral("<sub>"), kClose = QStringLiteral("</sub>");
  QString rest = text;
  while (!rest.isEmpty()) {
    const qsizetype open = rest.indexOf(kOpen);
    const QString head = open < 0 ? rest : rest.left(open);
    if (!head.isEmpty())
      piece(head, false);
    if (open < 0)
      break;
    const qsizetype close = rest.indexOf(kClose, open + kOpen.size());
    const QString sub =
        close < 0 ? rest.mid(open + kOpen.size()) : rest.mid(open + kOpen.size(), close - open - kOpen.size());
    rest = close < 0 ? QString() : rest.mid(close + kClose.size());
    if (!sub.isEmpty())
      piece(sub, true);
  }
}

} // namespace

QRectF Graphics::InkBounds(const QString &text) const {
  Graphics g = *this;
  QRectF ink;
  double left = 0;
  const double size = TextSize();
  const int drop = TextHeight() - TextAscent() + 1;
  ForEachSubscriptPiece(text, [&](const QString &piece, bool sub) {
    if (sub && size >= 12)
      g.SetTextSize(size - 2);
    const QRectF r = QFontMetricsF(g.CurrentFont()).tightBoundingRect(piece);
    if (!r.isEmpty())
      ink |= r.translated(left, sub ? drop : 0);
    left += g.StringWidth(piece);
    g.SetTextSize(size);
  });
  return ink;
}

void Graphics::DrawSubscriptedString(const QString &text, double x, double y) {
  double left = x;
  const double size = TextSize();
  const int drop = TextHeight() - TextAscent() + 1;
  ForEachSubscriptPiece(text, [&](const QString &piece, bool sub) {
    if (sub && size >= 12)
      SetTextSize(size - 2);
    DrawString(piece, left, sub ? y + drop : y);
    left += StringWidth(piece);
    SetTextSize(size);
  });
}

void Graphics::DrawLine(double x1, double y1, double x2, double y2) {
  if (!mPainter || !Finite(x1, y1, x2, y2) || !CutToLimit(x1, y1, x2, y2))
    return;
  const double w = mPenWidth, h = mPenHeight;
  // The area the rectangular pen sweeps: the hull of its rectangle at both
  // ends. Filled without antialiasing, a 1 x 1 pen covers exactly the pixels
  // of the points, as the original framework's lines did.
  const QPolygonF area = Hull(
      {{x1, y1}, {x1 + w, y1}, {x1, y1 + h}, {x1 + w, y1 + h}, {x2, y2}, {x2 + w, y2}, {x2, y2 + h}, {x2 + w, y2 + h}});
  PainterScope scope(*this, false);
  mPainter->setPen(Qt::NoPen);
  mPainter->setBrush(mColor);
  mPainter->drawPolygon(area);
}

void Graphics::DrawDashedLine(int x1, int y1, int x2, int y2, int &phase) {
  const double dx = static_cast<double>(x2) - x1, dy = static_cast<double>(y2) - y1;
  const double len = std::sqrt(dx * dx + dy * dy);
  // A segment longer than any surface can only come from a runaway value;
  // stepping along it pixel by pixel would stall the program.
  if (!std::isfinite(len) || len > kLimit)
    return;
  const long n = std::lround(len);
  if (n < 1)
    return;
  if (phase < 0 || phase >= 20)
    phase = ((phase % 20) + 20) % 20;
  int px = x1, py = y1;
  for (long i = 1; i <= n; ++i) {
    const int qx = static_cast<int>(x1 + dx / len * static_cast<double>(i));
    const int qy = static_cast<int>(y1 + dy / len * static_cast<double>(i));
    if (qx == px && qy == py)
      continue;
    if (phase < 10)
      DrawLine(px, py, qx, qy);
    if (++phase == 20)
      phase = 0;
    px = qx;
    py = qy;
  }
}

void Graphics::DrawRect(double x, double y, double w, double h) {
  if (!mPainter || !Usable(x, y, w, h) || w <= 0 || h <= 0)
    return;
  const double pw = mPenWidth, ph = mPenHeight;
  if (2 * pw >= w || 2 * ph >= h) {
    FillRect(x, y, w, h);
    return;
  }
  PainterScope scope(*this, false);
  mPainter->fillRect(QRectF(x, y, w, ph), mColor);
  mPainter->fillRect(QRectF(x, y + h - ph, w, ph), mColor);
  mPainter->fillRect(QRectF(x, y + ph, pw, h - 2 * ph), mColor);
  mPainter->fillRect(QRectF(x + w - pw, y + ph, pw, h - 2 * ph), mColor);
}

void Graphics::FillRect(double x, double y, double w, double h) {
  if (!mPainter || !Usable(x, y, w, h) || w <= 0 || h <= 0)
    return;
  PainterScope scope(*this, false);
  mPainter->fillRect(QRectF(x, y, w, h), mColor);
}

void Graphics::ClearRect(double x, double y, double w, double h) {
  const QColor keep = mColor;
  mColor = Qt::white;
  FillRect(x, y, w, h);
  mColor = keep;
}

void Graphics::DrawOval(double x, double y, double w, double h) {
  if (!mPainter || !Usable(x, y, w, h) || w <= 0 || h <= 0)
    return;
  QPainterPath ring;
  ring.setFillRule(Qt::OddEvenFill);
  ring.addEllipse(QRectF(x, y, w, h));
  const double pw = mPenWidth, ph = mPenHeight;
  if (2 * pw < w && 2 * ph < h)
    ring.addEllipse(QRectF(x + pw, y + ph, w - 2 * pw, h - 2 * ph));
  PainterScope scope(*this, true);
  mPainter->fillPath(ring, mColor);
}

void Graphics::FillOval(double x, double y, double w, double h) {
  if (!mPainter || !Usable(x, y, w, h) || w <= 0 || h <= 0)
    return;
  PainterScope scope(*this, true);
  mPainter->setPen(Qt::NoPen);
  mPainter->setBrush(mColor);
  mPainter->drawEllipse(QRectF(x, y, w, h));
}

void Graphics::FillPolygon(const QList<QPointF> &points) {
  if (!mPainter || points.size() < 3)
    return;
  for (const QPointF &pt : points)
    if (!Usable(pt.x(), pt.y()))
      return;
  PainterScope scope(*this, false);
  mPainter->setPen(Qt::NoPen);
  mPainter->setBrush(mColor);
  mPainter->drawPolygon(QPolygonF(points));
}

void Graphics::DrawPolygon(const QList<QPointF> &points) {
  if (points.size() < 2)
    return;
  for (qsizetype i = 0; i < points.size(); ++i) {
    const QPointF &a = points[i];
    const QPointF &b = points[(i + 1) % points.size()];
    DrawLine(a.x(), a.y(), b.x(), b.y());
  }
}

void Graphics::DrawPicture(const QImage &picture, double x, double y) {
  if (!mPainter || picture.isNull() || !Usable(x, y))
    return;
  PainterScope scope(*this, false);
  mPainter->drawImage(QPointF(x, y), picture);
}

void Graphics::DrawPicture(const QImage &picture, double x, double y, double w, double h, double sx, double sy,
                           double sw, double sh) {
  if (!mPainter || picture.isNull() || !Usable(x, y, w, h) || !Usable(sx, sy, sw, sh) || w <= 0 || h <= 0 || sw <= 0 ||
      sh <= 0)
    return;
  PainterScope scope(*this, false);
  mPainter->setRenderHint(QPainter::SmoothPixmapTransform, true);
  mPainter->drawImage(QRectF(x, y, w, h), picture, QRectF(sx, sy, sw, sh));
}

void Graphics::DrawShape(const TextShape &shape, double x, double y) {
  if (!mPainter || shape.text.isEmpty() || !Usable(x, y) || !std::isfinite(shape.rotation))
    return;
  Graphics style = *this;
  style.SetTextFont(shape.fontName);
  style.SetTextSize(shape.size);
  style.SetBold(shape.bold);
  style.SetItalic(shape.italic);
  style.SetUnderline(false);
  const QFont font = style.CurrentFont();
  const double w = QFontMetricsF(font).horizontalAdvance(shape.text);
  PainterScope scope(*this, true);
  mPainter->translate(x, y);
  mPainter->rotate(shape.rotation * 180.0 / std::numbers::pi);
  mPainter->setFont(font);
  mPainter->setPen(shape.color);
  mPainter->drawText(QPointF(-w / 2, 0), shape.text);
}

bool Graphics::NextPage() { return mNextPage ? mNextPage() : false; }
