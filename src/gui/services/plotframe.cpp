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
void DrawCentredMarkedText(Graphics &g, const QString &text, double x, double y, double lo, double hi) {
  const double size = g.TextSize();
  FitTextSize(g, hi - lo, [&] { return MarkedWidth(g, text); });
  g.DrawSubscriptedString(text, Px(CentredWithin(x, MarkedWidth(g, text), lo, hi)), y);
  g.SetTextSize(size);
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

// Where a label's point lies in the clipped area, before its own offsets.
void DrawLabelAt(Graphics &c, const PlotData &data, const PlotLabel &label, double px, double py) {
  if (label.text.isEmpty())
    return;
  SetFont(c, data, label.font);
  c.SetForeColor(label.color);
  px += label.dx;
  py += label.dy + label.dyLines * c.TextHeight();
  if (!std::isfinite(px) || !std::isfinite(py))
    return;
  const double w = Width(c, label.text);
  switch (label.align) {
  case PlotLabel::Align::kCentred: c.DrawString(label.text, Px(px - w / 2), Px(py + c.TextAscent() / 2)); break;
  case PlotLabel::Align::kLeft: c.DrawString(label.text, Px(px), Px(py)); break;
  case PlotLabel::Align::kRight: c.DrawString(label.text, Px(px - w), Px(py)); break;
  case PlotLabel::Align::kRotatedUp: {
    TextShape shape;
    shape.text = label.text;
    shape.fontName = c.TextFont();
    shape.size = c.TextSize();
    shape.bold = c.Bold();
    shape.color = label.color;
    shape.rotation = 270 * gD2R;
    // Upward text lies on the left of its baseline: half an ascent to the
    // right puts the glyphs across the vertical through the point.
    c.DrawShape(shape, Px(px + std::trunc(c.TextAscent() / 2.0)), Px(py));
    break;
  }
  }
  c.SetBold(false);
}

void DrawLabel(Graphics &c, const PlotData &data, const PlotGeometry &geo, const PlotLabel &label) {
  DrawLabelAt(c, data, label, PlotX(data.x, geo, label.at.x()), PlotY(data.y, geo, label.at.y()));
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
void DrawCurve(Graphics &c, const PlotData &data, const PlotGeometry &geo, const PlotCurve &curve, int &phase) {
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
    if (i < curve.pointLabels.size()) {
      c.SetPenWidth(1);
      c.SetPenHeight(1);
      DrawLabelAt(c, data, curve.pointLabels[i], at.x(), at.y());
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

void DrawXAxis(Graphics &g, const PlotData &data, const PlotGeometry &geo, int labelAscent, const QRectF &bounds) {
  const int stride = XLabelStride(g, data, geo);
  int labelled = 0;
  for (const PlotTick &t : data.x.ticks) {
    const double p = geo.plotLeft + PlotX(data.x, geo, t.value);
    if (!std::isfinite(p))
      continue;
    if (t.grid != PlotGrid::kNone) {
      SetGridColor(g, data, t.grid);
      g.DrawLine(Px(p), geo.plotTop, Px(p), geo.plotBottom);
    }
    g.SetForeColor(data.textColor);
    if (t.tick)
      g.DrawLine(Px(p), geo.plotBottom, Px(p), geo.plotBottom + 5);
    // The last labels of a large text size would reach past the right edge.
    if (!t.label.isEmpty() && labelled++ % stride == 0)
      g.DrawString(t.label, Px(CentredWithin(p, Width(g, t.label), bounds.left() + 2, bounds.right() - 2)),
                   geo.plotBottom + labelAscent + 6);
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

void DrawYAxis(Graphics &g, const PlotData &data, const PlotGeometry &geo, int labelAscent) {
  const int stride = YLabelStride(data, geo, labelAscent);
  int labelled = 0;
  for (const PlotTick &t : data.y.ticks) {
    const double q = geo.plotTop + PlotY(data.y, geo, t.value);
    if (!std::isfinite(q))
      continue;
    if (t.grid != PlotGrid::kNone) {
      SetGridColor(g, data, t.grid);
      g.DrawLine(geo.plotLeft, Px(q), geo.plotRight, Px(q));
    }
    g.SetForeColor(data.textColor);
    if (t.tick)
      g.DrawLine(geo.plotLeft, Px(q), geo.plotLeft - 5, Px(q));
    if (!t.label.isEmpty() && labelled++ % stride == 0)
      g.DrawString(t.label, geo.plotLeft - Width(g, t.label) - 7, Px(q + labelAscent / 2.0));
  }
}

// A legend block, kept within the rectangle (left, top, right, bottom) of
// the whole plot: where large text would run it past an edge it moves in,
// as little as needed.
void DrawLegend(Graphics &g, const PlotData &data, const PlotGeometry &geo, int titleAscent, const PlotLegend &legend,
                const QRectF &bounds) {
  if (legend.lines.isEmpty())
    return;
  const PlotLegendLine &first = legend.lines.front();
  SetFont(g, data, first.font);
  double x = geo.plotLeft + legend.xFraction * geo.plotWidth + legend.dx;
  if (legend.centreFirstLine)
    x -= MarkedWidth(g, first.text) / 2;
  double y = (legend.edge == PlotEdge::kTop ? geo.plotTop : geo.plotBottom) + legend.dy +
             legend.dyLines * g.TextHeight() + legend.dyTitleAscents * titleAscent;
  if (!std::isfinite(x) || !std::isfinite(y))
    return;
  // A block wider than the rectangle is drawn smaller, all its lines alike.
  double scale = 1;
  for (const PlotLegendLine &line : legend.lines) {
    SetFont(g, data, line.font);
    const double w = MarkedWidth(g, line.text);
    if (w > 0 && w > bounds.width() - 2)
      scale = std::min(scale, (bounds.width() - 2) / w);
  }
  const auto setLineFont = [&](const PlotLegendLine &line) {
    SetFont(g, data, line.font);
    if (scale < 1)
      g.SetTextSize(std::max(6.0, std::floor(g.TextSize() * scale)));
  };
  // The block's extent from its first baseline.
  double widest = 0, above = 0, below = 0, baseline = 0;
  for (const PlotLegendLine &line : legend.lines) {
    setLineFont(line);
    if (!line.text.isEmpty()) {
      widest = std::max(widest, MarkedWidth(g, line.text));
      above = std::max(above, g.TextAscent() - baseline);
      below = std::max(below, baseline + MarkedDepth(g, line.text));
    }
    baseline += g.TextHeight();
  }
  if (x + widest > bounds.right() - 2)
    x = bounds.right() - 2 - widest;
  x = std::max(x, bounds.left() + 2);
  if (y + below > bounds.bottom())
    y = bounds.bottom() - below;
  y = std::max(y, bounds.top() + above);
  x = Px(x);
  y = Px(y);
  for (const PlotLegendLine &line : legend.lines) {
    setLineFont(line);
    if (!line.text.isEmpty()) {
      g.SetForeColor(line.color);
      g.DrawSubscriptedString(line.text, x, y);
    }
    y += g.TextHeight();
  }
}

// The note, one line centred across the middle of the given width, at the
// title size, not bold; smaller where that would not fit (a note is read
// whole or not at all), cut short only below the smallest size.
void DrawNote(Graphics &g, const PlotData &data, double left, double width, double middle) {
  SetFont(g, data, PlotTextSize::kTitle, false);
  g.SetForeColor(data.textColor);
  const double room = std::max(0.0, width - 8);
  constexpr int kSmallestNoteSize = 7;
  while (g.TextSize() > kSmallestNoteSize && Width(g, data.note) > room)
    g.SetTextSize(g.TextSize() - 1);
  const QString text = g.Condensed(data.note, room);
  const double textLeft = Px(left + (width - Width(g, text)) / 2);
  const double baseline = Px(middle + g.TextAscent() / 2.0);
  // On a plain band of the background, so that the axis labels it crosses
  // do not run through it.
  g.SetForeColor(data.background);
  g.FillRect(textLeft - 3, baseline - g.TextAscent() - 2, Width(g, text) + 6, g.TextHeight() + 4);
  g.SetForeColor(data.textColor);
  g.DrawString(text, textLeft, baseline);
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

void DrawPlot(Graphics &g, const PlotData &data, int x, int y, int width, int height) {
  if (data.empty && data.note.isEmpty())
    return;
  GraphicsStateGuard guard(g);
  g.SetForeColor(data.background);
  g.FillRect(x, y, width, height);
  g.SetPenWidth(1);
  g.SetPenHeight(1);
  g.SetUnderline(false);
  if (data.empty) {
    DrawNote(g, data, x, width, y + height / 2.0);
    return;
  }
  const PlotGeometry geo = MeasurePlot(g, data, x, y, width, height);
  const QRectF bounds(x, y, width, height);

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
  if (!data.title.isEmpty())
    DrawCentredMarkedText(g, data.title, geo.centreX, y + 2 + titleAscent, x + 2, x + width - 2);
  if (!data.x.caption.isEmpty()) {
    // A subscript hangs lower than the descent: the caption rises as far as
    // it needs to keep the subscript off the last row.
    const int baseline =
        std::min(y + height - titleDescent - data.xCaptionLift, y + height - 1 - MarkedDepth(g, data.x.caption));
    DrawCentredMarkedText(g, data.x.caption, geo.centreX, baseline, x + 2, x + width - 2);
  }
  const double captionX = x + titleAscent + 1;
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
  FitTextSize(g, height - 6, measureCaption);
  measureCaption();
  caption.size = g.TextSize();
  double captionY = geo.centreY;
  if (captionY + lower > y + height - 2)
    captionY = y + height - 2 - lower;
  if (captionY - upper < y + 2)
    captionY = y + 2 + upper;
  captionY = Px(captionY);
  if (!captionText.isEmpty()) {
    caption.text = captionText;
    g.DrawShape(caption, captionX, captionY);
  }
  if (!data.captionNotes.isEmpty()) {
    g.SetBold(false);
    for (const PlotCaptionNote &note : data.captionNotes) {
      const double w = Width(g, note.text);
      caption.text = note.text;
      caption.color = note.color;
      g.DrawShape(caption, captionX, note.pastEnd ? captionY - half - w : captionY + half + w);
    }
  }

  if (!geo.HasArea())
    return;

  SetFont(g, data, data.tickLabelSize, false);
  const int labelAscent = g.TextAscent();
  DrawXAxis(g, data, geo, labelAscent, bounds);
  DrawYAxis(g, data, geo, labelAscent);
  if (!data.axisLinesOverCurves)
    DrawAxisLines(g, data, geo);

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
  for (const PlotCurve &curve : data.curves) {
    if (!curve.continuePhase)
      phase = 0;
    DrawCurve(area, data, geo, curve, phase);
  }
  for (const PlotLabel &label : data.labels)
    DrawLabel(area, data, geo, label);

  if (data.axisLinesOverCurves)
    DrawAxisLines(g, data, geo);

  for (const PlotLegend &legend : data.legends)
    DrawLegend(g, data, geo, titleAscent, legend, bounds);

  if (!data.note.isEmpty())
    DrawNote(g, data, x, width, geo.centreY); // the canvas, margins included: a note is no curve
}
