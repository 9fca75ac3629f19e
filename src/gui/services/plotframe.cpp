#include "services/plotframe.h"

#include "plot/responseplots.h"

#include "state/globals.h"
#include "state/textcolor.h"
#include "widgets/graphics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Positions become whole pixels by dropping their fraction; what is not a
// number stays so, and the graphics context drops it.
double Px(double v) { return std::isfinite(v) ? std::trunc(v) : kNaN; }

int SizeOf(const PlotData &data, PlotTextSize size) {
  switch (size) {
  case PlotTextSize::kLabel: return data.labelSize;
  case PlotTextSize::kTitle: return data.titleSize;
  case PlotTextSize::kSubscript: return data.subscriptSize;
  }
  return data.labelSize;
}

void SetFont(Graphics &g, const PlotData &data, const PlotFont &font) {
  QString family = data.fontName;
  if (!font.family.isEmpty()) {
    const QString installed = FontFamilyAvailable(font.family);
    if (!installed.isEmpty())
      family = installed;
  }
  g.SetTextFont(family);
  g.SetTextSize(SizeOf(data, font.size));
  g.SetBold(font.bold);
  g.SetItalic(false);
}

void SetFont(Graphics &g, const PlotData &data, PlotTextSize size, bool bold) { SetFont(g, data, {size, bold, {}}); }

// Text widths count in whole pixels.
double Width(const Graphics &g, const QString &text) { return std::trunc(g.StringWidth(text)); }

// The text as it reads, without the subscript markup.
QString WithoutMarkup(const QString &text) {
  QString plain = text;
  plain.remove(QStringLiteral("<sub>")).remove(QStringLiteral("</sub>"));
  return plain;
}

// The pieces of a text with subscripts marked, in order, each with whether
// it is a subscript; an unclosed mark runs to the end, as it is drawn.
QList<std::pair<QString, bool>> MarkedPieces(const QString &text) {
  static const QString kOpen = QStringLiteral("<sub>"), kClose = QStringLiteral("</sub>");
  QList<std::pair<QString, bool>> pieces;
  QString rest = text;
  while (!rest.isEmpty()) {
    const qsizetype open = rest.indexOf(kOpen);
    pieces.append({open < 0 ? rest : rest.left(open), false});
    if (open < 0)
      break;
    const qsizetype close = rest.indexOf(kClose, open + kOpen.size());
    pieces.append(
        {close < 0 ? rest.mid(open + kOpen.size()) : rest.mid(open + kOpen.size(), close - open - kOpen.size()), true});
    rest = close < 0 ? QString() : rest.mid(close + kClose.size());
  }
  return pieces;
}

// The size the subscripts of text at g's size are drawn in.
double SubscriptSizeOf(const Graphics &g) { return g.TextSize() >= 12 ? g.TextSize() - 2 : g.TextSize(); }

// The width of a marked text as the context draws it: subscripts at their
// own smaller size, the markup not counted.
double MarkedWidth(const Graphics &context, const QString &text) {
  if (!text.contains(QStringLiteral("<sub>")))
    return Width(context, text);
  Graphics g = context;
  const double size = g.TextSize();
  double w = 0;
  for (const auto &[piece, sub] : MarkedPieces(text)) {
    g.SetTextSize(sub ? SubscriptSizeOf(context) : size);
    w += g.StringWidth(piece);
  }
  return std::trunc(w);
}

// How far below its baseline a marked text reaches: a subscript sits a
// descent and a pixel below the baseline, and reaches its own descent below
// that.
int MarkedDepth(const Graphics &context, const QString &text) {
  const int descent = context.TextHeight() - context.TextAscent();
  if (!text.contains(QStringLiteral("<sub>")))
    return descent;
  Graphics g = context;
  g.SetTextSize(SubscriptSizeOf(context));
  return descent + 1 + g.TextHeight() - g.TextAscent();
}

// The left end of a text `width` wide centred on x, moved as little as
// needed to lie within lo .. hi (at lo when it is wider than that).
double CentredWithin(double x, double width, double lo, double hi) {
  double left = x - width / 2;
  if (left + width > hi)
    left = hi - width;
  return std::max(left, lo);
}

// Whether r lies wholly within the rectangle `within`.
bool Inside(const QRectF &r, const QRectF &within) {
  return r.left() >= within.left() && r.top() >= within.top() && r.right() <= within.right() &&
         r.bottom() <= within.bottom();
}

// The texts placed so far: where each one's ink lies, so that the next can
// keep off them and within the plot's rectangle; and, where the caller
// asks, what was painted.
class PlacedTexts {
public:
  PlacedTexts(const QRectF &bounds, QList<PlotText> *painted) : mBounds(bounds), mPainted(painted) {}

  const QRectF &Bounds() const { return mBounds; }

  // Whether ink over r would lie within the rectangle and at least a pixel
  // off every text placed.
  bool Free(const QRectF &r, double margin = 1) const {
    if (r.isEmpty())
      return true;
    if (!Inside(r, mBounds))
      return false;
    const QRectF wide = r.adjusted(-margin, -margin, margin, margin);
    const QRectF near = r.adjusted(-1, -1, 1, 1);
    return std::none_of(mTaken.begin(), mTaken.end(), [&](const QRectF &t) { return wide.intersects(t); }) &&
           std::none_of(mMarks.begin(), mMarks.end(), [&](const QRectF &t) { return near.intersects(t); });
  }

  // A mark the texts keep off, by a pixel, which is no text itself.
  void Block(const QRectF &r) { mMarks.append(r); }

  void Take(PlotTextKind kind, const QString &text, const QRectF &r) {
    if (r.isEmpty())
      return;
    mTaken.append(r);
    if (mPainted)
      mPainted->append({kind, text, r});
  }

private:
  QRectF mBounds;
  QList<QRectF> mTaken;
  QList<QRectF> mMarks;
  QList<PlotText> *mPainted;
};

// The ink of upward text (a text shape turned by 270 degrees) whose
// horizontal ink, measured from the left end of its baseline, is `flat`,
// drawn centred on the anchor (x, y) along its direction: what lay right of
// the anchor now lies above it.
QRectF UpwardInk(const QRectF &flat, double width, double x, double y) {
  const QRectF r = flat.translated(-width / 2, 0);
  return QRectF(QPointF(x + r.top(), y - r.right()), QPointF(x + r.bottom(), y - r.left()));
}

// Sets g's text size down until `width` (measuring at g's size) is at most
// `room`, never below 6; a text that fits keeps its size.
template <typename Measure>
void FitTextSize(Graphics &g, double room, Measure width) {
  for (int guard = 0; guard < 64 && g.TextSize() > 6 && width() > room; ++guard)
    g.SetTextSize(std::max(6.0, std::min(g.TextSize() - 1, std::floor(g.TextSize() * room / width()))));
}

// A title or caption, centred on x with its baseline at y, subscripts drawn
// as such and centred as drawn, kept within lo .. hi: moved in where it
// would run past them, drawn smaller where it is wider than they are apart.
QRectF DrawCentredMarkedText(Graphics &g, const QString &text, double x, double y, double lo, double hi) {
  const double size = g.TextSize();
  FitTextSize(g, hi - lo, [&] { return MarkedWidth(g, text); });
  const double left = Px(CentredWithin(x, MarkedWidth(g, text), lo, hi));
  g.DrawSubscriptedString(text, left, y);
  const QRectF ink = g.InkBounds(text).translated(left, y);
  g.SetTextSize(size);
  return ink;
}

// Cuts the segment to the rectangle [lo, hi] (Liang-Barsky); false when
// nothing of it lies inside. Keeps a dashed segment that runs far outside
// the plot from stepping through pixels nobody sees.
bool CutSegment(double &x1, double &y1, double &x2, double &y2, double loX, double loY, double hiX, double hiY) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - loX, hiX - x1, y1 - loY, hiY - y1};
  double t0 = 0, t1 = 1;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0)
        return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1)
      return false;
  }
  const double ax = x1 + t0 * dx, ay = y1 + t0 * dy;
  const double bx = x1 + t1 * dx, by = y1 + t1 * dy;
  x1 = ax;
  y1 = ay;
  x2 = bx;
  y2 = by;
  return std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
}

// Where a label goes: where its text is drawn from (the left end of its
// baseline, or the anchor of upward text) and its ink, in the clipped
// area's coordinates. A label naming a mark beside it has six places:
// 0 where it asks, 1 on the mark's other side, 2 above, 3 below, 4 and 5 a
// line further above and below.
struct LabelSpot {
  bool ok = false;
  double x = 0, y = 0;
  QRectF ink;
};

constexpr int kLabelPlaces = 6;

LabelSpot LabelAt(Graphics &c, const PlotData &data, const PlotLabel &label, double px, double py, int place) {
  LabelSpot spot;
  if (label.text.isEmpty())
    return spot;
  SetFont(c, data, label.font);
  const double w = Width(c, label.text);
  const double ox = px + label.dx;
  const double oy = py + label.dy + label.dyLines * c.TextHeight();
  switch (place) {
  case 0:
    switch (label.align) {
    case PlotLabel::Align::kCentred:
      spot.x = Px(ox - w / 2);
      spot.y = Px(oy + c.TextAscent() / 2);
      break;
    case PlotLabel::Align::kLeft:
      spot.x = Px(ox);
      spot.y = Px(oy);
      break;
    case PlotLabel::Align::kRight:
      spot.x = Px(ox - w);
      spot.y = Px(oy);
      break;
    case PlotLabel::Align::kRotatedUp:
      // Upward text lies on the left of its baseline: half an ascent to the
      // right puts the glyphs across the vertical through the point.
      spot.x = Px(ox + std::trunc(c.TextAscent() / 2.0));
      spot.y = Px(oy);
      break;
    }
    break;
  case 1: // mirrored about the point
    spot.x = Px(px - label.dx - w);
    spot.y = Px(oy);
    break;
  case 2: // centred above the point
  case 4: // and a line higher
    spot.x = Px(px - w / 2);
    spot.y = Px(py - std::abs(label.dx) - (c.TextHeight() - c.TextAscent()) - (place / 4) * c.TextHeight());
    break;
  default: // centred below it, and a line lower
    spot.x = Px(px - w / 2);
    spot.y = Px(py + std::abs(label.dx) + c.TextAscent() + (place / 4) * c.TextHeight());
    break;
  }
  if (!std::isfinite(spot.x) || !std::isfinite(spot.y))
    return spot;
  spot.ok = true;
  const QRectF flat = c.InkBounds(label.text);
  spot.ink = label.align == PlotLabel::Align::kRotatedUp && place == 0 ? UpwardInk(flat, w, spot.x, spot.y)
                                                                       : flat.translated(spot.x, spot.y);
  return spot;
}

void DrawLabelSpot(Graphics &c, const PlotData &data, const PlotLabel &label, const LabelSpot &spot, bool upward) {
  if (!spot.ok)
    return;
  SetFont(c, data, label.font);
  c.SetForeColor(label.color);
  if (upward) {
    TextShape shape;
    shape.text = label.text;
    shape.fontName = c.TextFont();
    shape.size = c.TextSize();
    shape.bold = c.Bold();
    shape.color = label.color;
    shape.rotation = 270 * gD2R;
    c.DrawShape(shape, spot.x, spot.y);
  } else {
    c.DrawString(label.text, spot.x, spot.y);
  }
  c.SetBold(false);
}

// The labels' places, in the order they are drawn (each curve's point
// labels, then the plot's labels): among many, a label that would lie over
// one placed before it, or over another text, or past the plot rectangle,
// is left out; a mark's name tries the mark's other sides first.
struct LabelPlan {
  QList<QList<LabelSpot>> curves; // by curve, by point
  QList<LabelSpot> labels;
};

// Where a point of a curve lies in the clipped area (declared below).
QPointF CurvePoint(const PlotData &data, const PlotGeometry &geo, const PlotCurve &curve, const QPointF &p);

LabelSpot PlaceLabel(Graphics &c, const PlotData &data, const PlotGeometry &geo, const PlotLabel &label, double px,
                     double py, PlacedTexts &texts) {
  const QRectF area(geo.plotLeft, geo.plotTop, geo.plotWidth, geo.plotHeight);
  const int places = label.sidestep && label.align == PlotLabel::Align::kLeft ? kLabelPlaces : 1;
  for (int place = 0; place < places; ++place) {
    LabelSpot spot = LabelAt(c, data, label, px, py, place);
    if (!spot.ok)
      return {};
    QRectF ink = spot.ink.translated(geo.plotLeft, geo.plotTop);
    // Above or below its mark, a name slides along to stay whole.
    if (place >= 2 && ink.width() <= area.width()) {
      const double shift = ink.left() < area.left()     ? area.left() - ink.left()
                           : ink.right() > area.right() ? area.right() - ink.right()
                                                        : 0;
      const double whole = shift > 0 ? std::ceil(shift) : std::floor(shift);
      spot.x += whole;
      spot.ink.translate(whole, 0);
      ink.translate(whole, 0);
    }
    // Only whole: a label cut at the plot rectangle's edge reads as
    // fragments of letters. Words need more than a pixel between them to
    // read apart.
    if (!Inside(ink, area) || !texts.Free(ink, std::max(2.0, c.TextAscent() / 4.0)))
      continue;
    texts.Take(PlotTextKind::kLabel, label.text, ink);
    return spot;
  }
  return {};
}

// The names of marks first (they say what the marks are), then the rest.
void PlanMarkNames(const Graphics &context, const PlotData &data, const PlotGeometry &geo, PlacedTexts &texts,
                   LabelPlan &plan) {
  Graphics c = context;
  plan.labels.resize(data.labels.size());
  for (qsizetype i = 0; i < data.labels.size(); ++i) {
    const PlotLabel &label = data.labels[i];
    if (label.sidestep)
      plan.labels[i] =
          PlaceLabel(c, data, geo, label, PlotX(data.x, geo, label.at.x()), PlotY(data.y, geo, label.at.y()), texts);
  }
}

void PlanOtherLabels(const Graphics &context, const PlotData &data, const PlotGeometry &geo, PlacedTexts &texts,
                     LabelPlan &plan) {
  Graphics c = context;
  for (const PlotCurve &curve : data.curves) {
    QList<LabelSpot> spots;
    for (qsizetype i = 0; i < curve.pointLabels.size() && i < curve.points.size(); ++i) {
      const QPointF at = CurvePoint(data, geo, curve, curve.points[i]);
      spots.append(PlaceLabel(c, data, geo, curve.pointLabels[i], at.x(), at.y(), texts));
    }
    plan.curves.append(spots);
  }
  plan.labels.resize(data.labels.size());
  for (qsizetype i = 0; i < data.labels.size(); ++i) {
    const PlotLabel &label = data.labels[i];
    if (!label.sidestep)
      plan.labels[i] =
          PlaceLabel(c, data, geo, label, PlotX(data.x, geo, label.at.x()), PlotY(data.y, geo, label.at.y()), texts);
  }
}

// A point's place in the clipped area: its own position, or with
// roundVertices the whole pixels nearest it, each offset rounded before the
// Y position is taken from the bottom edge.
QPointF CurvePoint(const PlotData &data, const PlotGeometry &geo, const PlotCurve &curve, const QPointF &p) {
  if (!curve.roundVertices)
    return {PlotX(data.x, geo, p.x()), PlotY(data.y, geo, p.y())};
  const double fx = AxisFraction(data.x, p.x()), fy = AxisFraction(data.y, p.y());
  return {std::round(geo.plotWidth * fx), geo.plotHeight - std::round(geo.plotHeight * fy)};
}

// One curve in the clipped area; phase is the dash pattern's, which the
// caller carries from curve to curve where a curve goes on with it.
void DrawCurve(Graphics &c, const PlotData &data, const PlotGeometry &geo, const PlotCurve &curve,
               const QList<LabelSpot> &labels, int &phase) {
  const int penWidth = std::clamp(curve.penWidth, 1, 64);
  const int penHeight = curve.penHeight > 0 ? std::clamp(curve.penHeight, 1, 64) : penWidth;
  // Pieces beyond this box are never seen; the margin keeps the pen's width
  // and a dash's start inside it.
  const double margin = 32;
  const double loX = -margin, loY = -margin, hiX = geo.plotWidth + margin, hiY = geo.plotHeight + margin;
  bool havePrevious = false;
  double px = 0, py = 0;
  for (qsizetype i = 0; i < curve.points.size(); ++i) {
    const QPointF at = CurvePoint(data, geo, curve, curve.points[i]);
    const double x = at.x() - curve.offset;
    const double y = at.y() - curve.offset;
    if (!std::isfinite(x) || !std::isfinite(y)) {
      havePrevious = false;
      phase = 0;
      continue;
    }
    if (havePrevious) {
      c.SetForeColor(curve.color);
      c.SetPenWidth(penWidth);
      c.SetPenHeight(penHeight);
      double x1 = Px(px), y1 = Px(py), x2 = Px(x), y2 = Px(y);
      if (CutSegment(x1, y1, x2, y2, loX, loY, hiX, hiY)) {
        if (curve.dashed)
          c.DrawDashedLine(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2),
                           phase);
        else
          c.DrawLine(Px(x1), Px(y1), Px(x2), Px(y2));
      }
    }
    if (i < labels.size() && labels[i].ok) {
      c.SetPenWidth(1);
      c.SetPenHeight(1);
      DrawLabelSpot(c, data, curve.pointLabels[i], labels[i],
                    curve.pointLabels[i].align == PlotLabel::Align::kRotatedUp);
    }
    px = x;
    py = y;
    havePrevious = true;
  }
  c.SetPenWidth(1);
  c.SetPenHeight(1);
}

void DrawAxisLines(Graphics &g, const PlotData &data, const PlotGeometry &geo) {
  g.SetForeColor(data.textColor);
  g.DrawLine(geo.plotLeft, geo.plotBottom, geo.plotRight, geo.plotBottom);
  g.DrawLine(geo.plotLeft, geo.plotBottom, geo.plotLeft, geo.plotTop);
}

void SetGridColor(Graphics &g, const PlotData &data, PlotGrid grid) {
  g.SetForeColor(grid == PlotGrid::kMajor ? data.majorGridColor : data.minorGridColor);
}

// The smallest stride of 1, 2, 5, 10, 20, ... at which positions `spacing`
// pixels apart stand at least `needed` pixels apart.
int StrideFor(double spacing, double needed) {
  if (!(spacing > 0) || !std::isfinite(spacing))
    return 1;
  int stride = 1;
  for (int decade = 1; decade < 1000000 && stride * spacing < needed; decade *= 10)
    for (int step : {1, 2, 5}) {
      stride = step * decade;
      if (stride * spacing >= needed)
        break;
    }
  return stride;
}

// Every how many X labels one is written: 1 while each label clears its
// neighbour; where a large text size runs them together, every 2nd, 5th,
// 10th, ... counted from the first. The grid lines and ticks all stay.
int XLabelStride(const Graphics &g, const PlotData &data, const PlotGeometry &geo) {
  double closest = std::numeric_limits<double>::infinity();
  double widest = 0;
  double previous = std::numeric_limits<double>::quiet_NaN();
  for (const PlotTick &t : data.x.ticks) {
    if (t.label.isEmpty())
      continue;
    const double p = PlotX(data.x, geo, t.value);
    if (!std::isfinite(p))
      continue;
    widest = std::max(widest, Width(g, t.label));
    if (std::isfinite(previous))
      closest = std::min(closest, std::abs(p - previous));
    previous = p;
  }
  if (!std::isfinite(closest))
    return 1;
  // A space's worth between neighbours: half an ascent.
  return StrideFor(closest, widest + g.TextAscent() / 2.0);
}

// What of an axis is drawn: its grid lines and ticks, or its labels. The
// lines of both axes go first, the X axis's under the Y axis's; then the
// labels, the Y axis's first, so that an X label gives way to them.
enum class AxisPart { kLines, kLabels };

void DrawXAxis(Graphics &g, const PlotData &data, const PlotGeometry &geo, int labelAscent, PlacedTexts &texts,
               AxisPart part) {
  const QRectF &bounds = texts.Bounds();
  const int stride = XLabelStride(g, data, geo);
  int labelled = 0;
  for (const PlotTick &t : data.x.ticks) {
    const double p = geo.plotLeft + PlotX(data.x, geo, t.value);
    if (!std::isfinite(p))
      continue;
    if (part == AxisPart::kLines) {
      if (t.grid != PlotGrid::kNone) {
        SetGridColor(g, data, t.grid);
        g.DrawLine(Px(p), geo.plotTop, Px(p), geo.plotBottom);
      }
      g.SetForeColor(data.textColor);
      if (t.tick)
        g.DrawLine(Px(p), geo.plotBottom, Px(p), geo.plotBottom + 5);
      continue;
    }
    g.SetForeColor(data.textColor);
    // The last labels of a large text size would reach past the right edge;
    // one that would run into a Y label is left out.
    if (!t.label.isEmpty() && labelled++ % stride == 0) {
      const double left = Px(CentredWithin(p, Width(g, t.label), bounds.left() + 2, bounds.right() - 2));
      const double baseline = geo.plotBottom + labelAscent + 6;
      const QRectF ink = g.InkBounds(t.label).translated(left, baseline);
      if (!texts.Free(ink))
        continue;
      g.DrawString(t.label, left, baseline);
      texts.Take(PlotTextKind::kTickLabel, t.label, ink);
    }
  }
}

// Every how many Y labels one is written: 1 while the labels stand apart;
// where an automatic top of thousands puts them closer than a line of text
// (a hundred labels in a few hundred pixels), every 2nd, 5th, 10th, ... so
// that they stay readable. The grid lines and ticks all stay.
int YLabelStride(const PlotData &data, const PlotGeometry &geo, int labelAscent) {
  QList<double> at;
  for (const PlotTick &t : data.y.ticks) {
    const double q = PlotY(data.y, geo, t.value);
    if (!t.label.isEmpty() && std::isfinite(q))
      at << q;
    if (at.size() == 2)
      break;
  }
  if (at.size() < 2)
    return 1;
  return StrideFor(std::abs(at[1] - at[0]), labelAscent + 3);
}

// The Y labels, right-aligned 7 pixels left of the axis, between the Y
// caption (`leftOfLabels`) and the axis: drawn smaller, all alike, where the
// widest would run into the caption.
void DrawYAxis(Graphics &g, const PlotData &data, const PlotGeometry &geo, int labelAscent, double leftOfLabels,
               PlacedTexts &texts, AxisPart part) {
  const double room = geo.plotLeft - 7 - leftOfLabels;
  FitTextSize(g, room, [&] {
    double widest = 0;
    for (const PlotTick &t : data.y.ticks)
      if (!t.label.isEmpty())
        widest = std::max(widest, g.InkBounds(t.label).right());
    return widest;
  });
  const int ascent = std::min(labelAscent, g.TextAscent());
  const int stride = YLabelStride(data, geo, ascent);
  int labelled = 0;
  for (const PlotTick &t : data.y.ticks) {
    const double q = geo.plotTop + PlotY(data.y, geo, t.value);
    if (!std::isfinite(q))
      continue;
    if (part == AxisPart::kLines) {
      if (t.grid != PlotGrid::kNone) {
        SetGridColor(g, data, t.grid);
        g.DrawLine(geo.plotLeft, Px(q), geo.plotRight, Px(q));
      }
      g.SetForeColor(data.textColor);
      if (t.tick)
        g.DrawLine(geo.plotLeft, Px(q), geo.plotLeft - 5, Px(q));
      continue;
    }
    g.SetForeColor(data.textColor);
    if (!t.label.isEmpty() && labelled++ % stride == 0) {
      const double left = geo.plotLeft - Width(g, t.label) - 7;
      const double baseline = Px(q + ascent / 2.0);
      const QRectF ink = g.InkBounds(t.label).translated(left, baseline);
      if (!texts.Free(ink))
        continue;
      g.DrawString(t.label, left, baseline);
      texts.Take(PlotTextKind::kTickLabel, t.label, ink);
    }
  }
}

// Where a legend block goes: the left end of its first baseline, the scale
// of its text sizes, and its ink.
struct LegendSpot {
  bool ok = false;
  double x = 0, y = 0;
  double scale = 1;
  QRectF ink;
};

void SetLegendLineFont(Graphics &g, const PlotData &data, const PlotLegendLine &line, double scale) {
  SetFont(g, data, line.font);
  if (scale < 1)
    g.SetTextSize(std::max(6.0, std::floor(g.TextSize() * scale)));
}

// The ink of a block whose first baseline starts at (0, 0).
QRectF LegendInk(Graphics &g, const PlotData &data, const PlotLegend &legend, double scale) {
  QRectF ink;
  double baseline = 0;
  for (const PlotLegendLine &line : legend.lines) {
    SetLegendLineFont(g, data, line, scale);
    if (!line.text.isEmpty())
      ink |= g.InkBounds(line.text).translated(0, baseline);
    baseline += g.TextHeight();
  }
  return ink;
}

// A legend block where the plot asks for it, kept within the plot rectangle
// (a block asked for above it, the NTCP title line, within the whole
// rectangle) and off the texts placed before it: moved up or down, then to
// the rectangle's left or right side, as little as it takes; drawn smaller
// where no place is free at its size.
LegendSpot PlaceLegend(const Graphics &context, const PlotData &data, const PlotGeometry &geo, int titleAscent,
                       const PlotLegend &legend, PlacedTexts &texts) {
  LegendSpot spot;
  if (legend.lines.isEmpty())
    return spot;
  Graphics g = context;
  const QRectF &bounds = texts.Bounds();
  const PlotLegendLine &first = legend.lines.front();
  SetFont(g, data, first.font);
  double x = geo.plotLeft + legend.xFraction * geo.plotWidth + legend.dx;
  if (legend.centreFirstLine)
    x -= MarkedWidth(g, first.text) / 2;
  const double y = (legend.edge == PlotEdge::kTop ? geo.plotTop : geo.plotBottom) + legend.dy +
                   legend.dyLines * g.TextHeight() + legend.dyTitleAscents * titleAscent;
  if (!std::isfinite(x) || !std::isfinite(y))
    return spot;
  const QRectF inside = QRectF(geo.plotLeft + 2, geo.plotTop + 2, geo.plotWidth - 4, geo.plotHeight - 4);
  QRectF ink = LegendInk(g, data, legend, 1);
  if (ink.isEmpty())
    return spot;
  const QRectF region = y + ink.top() < geo.plotTop ? bounds.adjusted(2, 1, -2, -1) : inside;
  for (double scale = 1;; scale *= 0.85) {
    ink = LegendInk(g, data, legend, scale);
    const bool smallest = g.TextSize() <= 6 || scale < 0.2;
    if (ink.width() <= region.width() && ink.height() <= region.height()) {
      // The place asked for, moved within the region.
      const double x0 = std::clamp(x, region.left() - ink.left(), region.right() - ink.right());
      const double y0 = std::clamp(y, region.top() - ink.top(), region.bottom() - ink.bottom());
      const double xs[] = {x0, region.left() - ink.left(), region.right() - ink.right()};
      const double span = region.height() - ink.height();
      for (double d = 0; d <= span + 2; d += 2)
        for (double dy : {d, -d})
          for (double xc : xs) {
            const double yc = y0 + dy;
            if (yc + ink.top() < region.top() - 0.01 || yc + ink.bottom() > region.bottom() + 0.01)
              continue;
            const QRectF at = ink.translated(Px(xc), Px(yc));
            if (texts.Free(at)) {
              spot = {true, Px(xc), Px(yc), scale, at};
              return spot;
            }
          }
      if (smallest) {
        // No free place at all: where it was asked for.
        spot = {true, Px(x0), Px(y0), scale, ink.translated(Px(x0), Px(y0))};
        return spot;
      }
    } else if (smallest) {
      const double x0 = std::max(region.left() - ink.left(), std::min(x, region.right() - ink.right()));
      const double y0 = std::max(region.top() - ink.top(), std::min(y, region.bottom() - ink.bottom()));
      spot = {true, Px(x0), Px(y0), scale, ink.translated(Px(x0), Px(y0))};
      return spot;
    }
  }
}

void DrawLegendAt(Graphics &g, const PlotData &data, const PlotLegend &legend, const LegendSpot &spot) {
  if (!spot.ok)
    return;
  double y = spot.y;
  for (const PlotLegendLine &line : legend.lines) {
    SetLegendLineFont(g, data, line, spot.scale);
    if (!line.text.isEmpty()) {
      g.SetForeColor(line.color);
      g.DrawSubscriptedString(line.text, spot.x, y);
    }
    y += g.TextHeight();
  }
}

QString LegendText(const PlotLegend &legend) {
  QStringList lines;
  for (const PlotLegendLine &line : legend.lines)
    lines << WithoutMarkup(line.text);
  return lines.join(QLatin1Char('\n'));
}

// Where the note goes, at what size, as what lines.
struct NoteSpot {
  bool ok = false;
  QStringList lines;
  double size = 12;
  QList<double> lefts;
  double baseline = 0; // of the first line
  QRectF ink;
};

// The note, centred across the middle of the given width (the plot
// rectangle's, or the whole rectangle's for a plot that is only its note),
// at the title size, not bold: on one line, drawn smaller where that would
// not fit, down to a size still read at a glance; past that it is wrapped
// (a note is read whole or not at all), and cut short only where even its
// lines would not fit. It moves up or down within top .. bottom, as little
// as it takes, off the texts placed before it.
NoteSpot PlaceNote(const Graphics &context, const PlotData &data, double left, double width, double middle, double top,
                   double bottom, const PlacedTexts &texts) {
  Graphics g = context;
  SetFont(g, data, PlotTextSize::kTitle, false);
  const double room = std::max(0.0, width - 8);
  constexpr int kSmallestNoteSize = 10;
  while (g.TextSize() > kSmallestNoteSize && g.StringWidth(data.note) > room)
    g.SetTextSize(g.TextSize() - 1);
  NoteSpot spot;
  spot.ok = true;
  spot.size = g.TextSize();
  constexpr int kMostLines = 4;
  spot.lines = g.StringWidth(data.note) > room ? g.WrapLines(data.note, room) : QStringList{data.note};
  if (spot.lines.size() > kMostLines) {
    spot.lines = spot.lines.mid(0, kMostLines);
    spot.lines.last() += QStringLiteral(" …");
  }
  for (QString &line : spot.lines)
    line = g.Condensed(line, room);
  QRectF flat; // the lines' ink from the first baseline
  for (qsizetype i = 0; i < spot.lines.size(); ++i) {
    const double lineLeft = Px(left + (width - Width(g, spot.lines[i])) / 2);
    spot.lefts.append(lineLeft);
    flat |= g.InkBounds(spot.lines[i]).translated(lineLeft, double(i) * g.TextHeight());
  }
  const double baseline = Px(middle + g.TextAscent() / 2.0 - (spot.lines.size() - 1) * g.TextHeight() / 2.0);
  spot.baseline = baseline;
  const auto fits = [&](double b) {
    const QRectF ink = flat.translated(0, b);
    return ink.top() >= top && ink.bottom() <= bottom && texts.Free(ink);
  };
  for (double d = 0; d <= bottom - top; d += 2) {
    if (fits(baseline + d)) {
      spot.baseline = baseline + d;
      break;
    }
    if (fits(baseline - d)) {
      spot.baseline = baseline - d;
      break;
    }
  }
  spot.ink = flat.translated(0, spot.baseline);
  return spot;
}

void DrawNote(Graphics &g, const PlotData &data, const NoteSpot &spot) {
  if (!spot.ok)
    return;
  SetFont(g, data, PlotTextSize::kTitle, false);
  g.SetTextSize(spot.size);
  for (qsizetype i = 0; i < spot.lines.size(); ++i) {
    const double baseline = spot.baseline + double(i) * g.TextHeight();
    // On a plain band of the background, so that the grid lines and curves
    // it crosses do not run through it.
    g.SetForeColor(data.background);
    g.FillRect(spot.lefts[i] - 3, baseline - g.TextAscent() - 2, Width(g, spot.lines[i]) + 6, g.TextHeight() + 4);
    g.SetForeColor(data.textColor);
    g.DrawString(spot.lines[i], spot.lefts[i], baseline);
  }
}

// Restores the caller's colour, pen and font on every path out.
class GraphicsStateGuard {
public:
  explicit GraphicsStateGuard(Graphics &g)
      : mG(g), mColor(g.ForeColor()), mPenWidth(g.PenWidth()), mPenHeight(g.PenHeight()), mFont(g.TextFont()),
        mSize(g.TextSize()), mBold(g.Bold()), mItalic(g.Italic()), mUnderline(g.Underline()) {}
  ~GraphicsStateGuard() {
    mG.SetForeColor(mColor);
    mG.SetPenWidth(mPenWidth);
    mG.SetPenHeight(mPenHeight);
    mG.SetTextFont(mFont);
    mG.SetTextSize(mSize);
    mG.SetBold(mBold);
    mG.SetItalic(mItalic);
    mG.SetUnderline(mUnderline);
  }
  GraphicsStateGuard(const GraphicsStateGuard &) = delete;
  GraphicsStateGuard &operator=(const GraphicsStateGuard &) = delete;

private:
  Graphics &mG;
  QColor mColor;
  int mPenWidth, mPenHeight;
  QString mFont;
  double mSize;
  bool mBold, mItalic, mUnderline;
};

} // namespace

PlotGeometry MeasurePlot(const Graphics &context, const PlotData &data, int x, int y, int width, int height) {
  Graphics g = context;
  PlotMetrics m;
  SetFont(g, data, data.leftMarginAtTitleSize ? PlotTextSize::kTitle : PlotTextSize::kLabel, true);
  m.marginLabelHeight = g.TextHeight();
  m.digitsWidth = static_cast<int>(Width(g, QStringLiteral("000000")));
  SetFont(g, data, PlotTextSize::kTitle, true);
  m.titleHeight = g.TextHeight();
  m.titleAscent = g.TextAscent();
  return ComputePlotGeometry(x, y, width, height, m);
}

void DrawPlot(Graphics &g, const PlotData &data, int x, int y, int width, int height, QList<PlotText> *painted) {
  if (data.empty && data.note.isEmpty())
    return;
  GraphicsStateGuard guard(g);
  g.SetForeColor(data.background);
  g.FillRect(x, y, width, height);
  g.SetPenWidth(1);
  g.SetPenHeight(1);
  g.SetUnderline(false);
  const QRectF bounds(x, y, width, height);
  PlacedTexts texts(bounds, painted);
  if (data.empty) {
    const NoteSpot note = PlaceNote(g, data, x, width, y + height / 2.0, y, y + height, texts);
    DrawNote(g, data, note);
    texts.Take(PlotTextKind::kNote, note.lines.join(QLatin1Char(' ')), note.ink);
    return;
  }
  const PlotGeometry geo = MeasurePlot(g, data, x, y, width, height);

  // The picture lies under everything and may reach past the plot
  // rectangle into the margins, never past the plot's own rectangle.
  if (data.picture && geo.HasArea() && !data.picture->image.isNull()) {
    const PlotPicture &pic = *data.picture;
    const QRect dest = PictureDestination(pic, QRect(geo.plotLeft, geo.plotTop, geo.plotWidth, geo.plotHeight));
    Graphics whole = g.Clip(x, y, width, height);
    whole.DrawPicture(pic.image, dest.x() - x, dest.y() - y, dest.width(), dest.height(), pic.source.x(),
                      pic.source.y(), pic.source.width(), pic.source.height());
  }

  // Title and captions, at the title size, bold, each kept within the
  // rectangle.
  SetFont(g, data, PlotTextSize::kTitle, true);
  const int titleAscent = g.TextAscent();
  const int titleDescent = g.TextHeight() - titleAscent;
  g.SetForeColor(data.textColor);
  const double captionX = x + titleAscent + 1;
  // The Y caption's column, from the rectangle's top to its bottom but for
  // what the title and the X caption take of it.
  const double columnRight = captionX + titleDescent + 1;
  double columnTop = y + 2, columnBottom = y + height - 2;
  if (!data.title.isEmpty()) {
    const QRectF ink = DrawCentredMarkedText(g, data.title, geo.centreX, y + 2 + titleAscent, x + 2, x + width - 2);
    texts.Take(PlotTextKind::kTitle, WithoutMarkup(data.title), ink);
    if (ink.left() < columnRight)
      columnTop = std::max(columnTop, ink.bottom() + 2);
  }
  if (!data.x.caption.isEmpty()) {
    // A subscript hangs lower than the descent: the caption rises as far as
    // it needs to keep the subscript off the last row.
    const int baseline =
        std::min(y + height - titleDescent - data.xCaptionLift, y + height - 1 - MarkedDepth(g, data.x.caption));
    const QRectF ink = DrawCentredMarkedText(g, data.x.caption, geo.centreX, baseline, x + 2, x + width - 2);
    texts.Take(PlotTextKind::kCaption, WithoutMarkup(data.x.caption), ink);
    if (ink.left() < columnRight)
      columnBottom = std::min(columnBottom, ink.top() - 2);
  }
  TextShape caption;
  caption.fontName = g.TextFont();
  caption.size = data.titleSize;
  caption.bold = true;
  caption.color = data.textColor;
  caption.rotation = 270 * gD2R;
  // Upward text draws no subscripts: the caption reads without them.
  const QString captionText = WithoutMarkup(data.y.caption);
  // The caption with its notes, centred on the plot rectangle unless that
  // would run it past the top or the bottom; drawn smaller where it is
  // longer than the rectangle is high.
  double half = 0, upper = 0, lower = 0;
  const auto measureCaption = [&] {
    g.SetBold(true);
    half = std::trunc(Width(g, captionText) / 2);
    upper = lower = half;
    g.SetBold(false);
    for (const PlotCaptionNote &note : data.captionNotes)
      (note.pastEnd ? upper : lower) += std::trunc(1.5 * Width(g, note.text));
    g.SetBold(true);
    return upper + lower;
  };
  FitTextSize(g, columnBottom - columnTop - 2, measureCaption);
  measureCaption();
  caption.size = g.TextSize();
  double captionY = geo.centreY;
  if (captionY + lower > columnBottom)
    captionY = columnBottom - lower;
  if (captionY - upper < columnTop)
    captionY = columnTop + upper;
  captionY = Px(captionY);
  // Where the Y labels may begin: past the caption's ink.
  double leftOfLabels = x + 2;
  if (!captionText.isEmpty()) {
    caption.text = captionText;
    g.DrawShape(caption, captionX, captionY);
    const QRectF ink = UpwardInk(g.InkBounds(captionText), g.StringWidth(captionText), captionX, captionY);
    texts.Take(PlotTextKind::kCaption, captionText, ink);
    leftOfLabels = std::max(leftOfLabels, ink.right() + 2);
  }
  if (!data.captionNotes.isEmpty()) {
    g.SetBold(false);
    for (const PlotCaptionNote &note : data.captionNotes) {
      const double w = Width(g, note.text);
      caption.text = note.text;
      caption.color = note.color;
      caption.bold = false;
      const double at = note.pastEnd ? captionY - half - w : captionY + half + w;
      g.DrawShape(caption, captionX, at);
      const QRectF ink = UpwardInk(g.InkBounds(note.text), g.StringWidth(note.text), captionX, at);
      texts.Take(PlotTextKind::kCaption, note.text, ink);
      leftOfLabels = std::max(leftOfLabels, ink.right() + 2);
    }
  }

  if (!geo.HasArea())
    return;

  SetFont(g, data, data.tickLabelSize, false);
  const int labelAscent = g.TextAscent();
  {
    Graphics yAxis = g; // its labels may be drawn smaller
    DrawXAxis(g, data, geo, labelAscent, texts, AxisPart::kLines);
    DrawYAxis(yAxis, data, geo, labelAscent, leftOfLabels, texts, AxisPart::kLines);
    DrawYAxis(yAxis, data, geo, labelAscent, leftOfLabels, texts, AxisPart::kLabels);
    DrawXAxis(g, data, geo, labelAscent, texts, AxisPart::kLabels);
  }
  if (!data.axisLinesOverCurves)
    DrawAxisLines(g, data, geo);

  // The texts inside the plot rectangle are placed before anything is
  // drawn there: the legends first, then the note, then the labels.
  QList<LegendSpot> legends;
  for (const PlotLegend &legend : data.legends) {
    legends.append(PlaceLegend(g, data, geo, titleAscent, legend, texts));
    if (legends.last().ok)
      texts.Take(PlotTextKind::kLegend, LegendText(legend), legends.last().ink);
  }
  // The marks, which the texts keep off, and their names.
  const auto markRect = [&](const PlotMarker &m) {
    const double cx = PlotX(data.x, geo, m.at.x()), cy = PlotY(data.y, geo, m.at.y());
    const int d = std::clamp(m.diameter, 1, 64);
    return QRectF(geo.plotLeft + Px(cx - (d - 1) / 2), geo.plotTop + Px(cy - (d - 1) / 2), d, d);
  };
  for (const PlotMarker &m : data.markers) {
    const QRectF r = markRect(m);
    if (r.isValid() && std::isfinite(r.x()) && std::isfinite(r.y()))
      texts.Block(r);
  }
  LabelPlan labels;
  PlanMarkNames(g, data, geo, texts, labels);
  // The note lies across the plot rectangle: a note is no curve.
  NoteSpot note;
  if (!data.note.isEmpty()) {
    note = PlaceNote(g, data, geo.plotLeft, geo.plotWidth, geo.centreY, geo.plotTop + 1, geo.plotBottom - 1, texts);
    texts.Take(PlotTextKind::kNote, note.lines.join(QLatin1Char(' ')), note.ink);
  }
  PlanOtherLabels(g, data, geo, texts, labels);

  Graphics area = g.Clip(geo.plotLeft, geo.plotTop, geo.plotWidth, geo.plotHeight);
  for (const PlotMarker &m : data.markers) {
    const double cx = PlotX(data.x, geo, m.at.x()), cy = PlotY(data.y, geo, m.at.y());
    const int d = std::clamp(m.diameter, 1, 64);
    area.SetForeColor(m.color);
    if (m.shape == PlotMarker::Shape::kSquareOutline)
      area.DrawRect(Px(cx - (d - 1) / 2), Px(cy - (d - 1) / 2), d, d);
    else
      area.FillOval(Px(cx - (d - 1) / 2), Px(cy - (d - 1) / 2), d, d);
  }
  // A curve goes on with the dash phase the curves before it left where it
  // asks to; the phase starts at 0 for the first.
  int phase = 0;
  for (qsizetype i = 0; i < data.curves.size(); ++i) {
    const PlotCurve &curve = data.curves[i];
    if (!curve.continuePhase)
      phase = 0;
    DrawCurve(area, data, geo, curve, labels.curves.value(i), phase);
  }
  for (qsizetype i = 0; i < data.labels.size(); ++i)
    DrawLabelSpot(area, data, data.labels[i], labels.labels[i], data.labels[i].align == PlotLabel::Align::kRotatedUp);

  if (data.axisLinesOverCurves)
    DrawAxisLines(g, data, geo);

  for (qsizetype i = 0; i < data.legends.size(); ++i)
    DrawLegendAt(g, data, data.legends[i], legends[i]);

  DrawNote(g, data, note);
}
