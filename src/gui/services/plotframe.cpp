#include "services/plotframe.h"

#include "state/globals.h"
#include "state/textcolor.h"
#include "widgets/graphics.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

// A title or caption, centred on x with its baseline at y, subscripts drawn
// as such; its width is that of its text without the markup.
void DrawCentredMarkedText(Graphics &g, const QString &text, double x, double y) {
  g.DrawSubscriptedString(text, Px(x - Width(g, WithoutMarkup(text)) / 2), y);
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

void DrawCurve(Graphics &c, const PlotData &data, const PlotGeometry &geo, const PlotCurve &curve) {
  const int penWidth = std::clamp(curve.penWidth, 1, 64);
  const int penHeight = curve.penHeight > 0 ? std::clamp(curve.penHeight, 1, 64) : penWidth;
  c.SetForeColor(curve.color);
  c.SetPenWidth(penWidth);
  c.SetPenHeight(penHeight);
  // Pieces beyond this box are never seen; the margin keeps the pen's width
  // and a dash's start inside it.
  const double margin = 32;
  const double loX = -margin, loY = -margin, hiX = geo.plotWidth + margin, hiY = geo.plotHeight + margin;
  int phase = 0;
  bool havePrevious = false;
  double px = 0, py = 0;
  for (const QPointF &p : curve.points) {
    const double x = PlotX(data.x, geo, p.x()) - curve.offset;
    const double y = PlotY(data.y, geo, p.y()) - curve.offset;
    if (!std::isfinite(x) || !std::isfinite(y)) {
      havePrevious = false;
      phase = 0;
      continue;
    }
    if (havePrevious) {
      double x1 = Px(px), y1 = Px(py), x2 = Px(x), y2 = Px(y);
      if (CutSegment(x1, y1, x2, y2, loX, loY, hiX, hiY)) {
        if (curve.dashed)
          c.DrawDashedLine(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2),
                           phase);
        else
          c.DrawLine(Px(x1), Px(y1), Px(x2), Px(y2));
      }
    }
    px = x;
    py = y;
    havePrevious = true;
  }
  c.SetPenWidth(1);
  c.SetPenHeight(1);
}

void DrawLabel(Graphics &c, const PlotData &data, const PlotGeometry &geo, const PlotLabel &label) {
  if (label.text.isEmpty())
    return;
  SetFont(c, data, label.font);
  c.SetForeColor(label.color);
  const double px = PlotX(data.x, geo, label.at.x()) + label.dx;
  const double py = PlotY(data.y, geo, label.at.y()) + label.dy + label.dyLines * c.TextHeight();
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
    c.DrawShape(shape, Px(px + c.TextAscent() / 2.0), Px(py));
    break;
  }
  }
  c.SetBold(false);
}

void DrawAxisLines(Graphics &g, const PlotData &data, const PlotGeometry &geo) {
  g.SetForeColor(data.textColor);
  g.DrawLine(geo.plotLeft, geo.plotBottom, geo.plotRight, geo.plotBottom);
  g.DrawLine(geo.plotLeft, geo.plotBottom, geo.plotLeft, geo.plotTop);
}

void SetGridColor(Graphics &g, const PlotData &data, PlotGrid grid) {
  g.SetForeColor(grid == PlotGrid::kMajor ? data.majorGridColor : data.minorGridColor);
}

void DrawXAxis(Graphics &g, const PlotData &data, const PlotGeometry &geo, int labelAscent) {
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
    if (!t.label.isEmpty())
      g.DrawString(t.label, Px(p - Width(g, t.label) / 2), geo.plotBottom + labelAscent + 6);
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
  const double spacing = std::abs(at[1] - at[0]);
  const double needed = labelAscent + 3;
  int stride = 1;
  for (int decade = 1; decade < 1000000 && stride * spacing < needed; decade *= 10)
    for (int step : {1, 2, 5}) {
      stride = step * decade;
      if (stride * spacing >= needed)
        break;
    }
  return stride;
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

void DrawLegend(Graphics &g, const PlotData &data, const PlotGeometry &geo, int titleAscent, const PlotLegend &legend) {
  if (legend.lines.isEmpty())
    return;
  const PlotLegendLine &first = legend.lines.front();
  SetFont(g, data, first.font);
  double x = geo.plotLeft + legend.xFraction * geo.plotWidth + legend.dx;
  if (legend.centreFirstLine)
    x -= Width(g, first.text) / 2;
  double y = (legend.edge == PlotEdge::kTop ? geo.plotTop : geo.plotBottom) + legend.dy +
             legend.dyLines * g.TextHeight() + legend.dyTitleAscents * titleAscent;
  x = Px(x);
  y = Px(y);
  if (!std::isfinite(x) || !std::isfinite(y))
    return;
  for (const PlotLegendLine &line : legend.lines) {
    SetFont(g, data, line.font);
    if (!line.text.isEmpty()) {
      g.SetForeColor(line.color);
      g.DrawSubscriptedString(line.text, x, y);
    }
    y += g.TextHeight();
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

void DrawPlot(Graphics &g, const PlotData &data, int x, int y, int width, int height) {
  if (data.empty)
    return;
  GraphicsStateGuard guard(g);
  g.SetForeColor(data.background);
  g.FillRect(x, y, width, height);
  const PlotGeometry geo = MeasurePlot(g, data, x, y, width, height);
  g.SetPenWidth(1);
  g.SetPenHeight(1);
  g.SetUnderline(false);

  if (data.picture && geo.HasArea() && !data.picture->image.isNull()) {
    const PlotPicture &pic = *data.picture;
    Graphics area = g.Clip(geo.plotLeft, geo.plotTop, geo.plotWidth, geo.plotHeight);
    area.DrawPicture(pic.image, Px(pic.destLeft * geo.plotWidth), Px(pic.destTop * geo.plotHeight),
                     Px(pic.destWidth * geo.plotWidth), Px(pic.destHeight * geo.plotHeight), pic.source.x(),
                     pic.source.y(), pic.source.width(), pic.source.height());
  }

  // Title and captions, at the title size, bold.
  SetFont(g, data, PlotTextSize::kTitle, true);
  const int titleAscent = g.TextAscent();
  const int titleDescent = g.TextHeight() - titleAscent;
  g.SetForeColor(data.textColor);
  if (!data.title.isEmpty())
    DrawCentredMarkedText(g, data.title, geo.centreX, y + 2 + titleAscent);
  if (!data.x.caption.isEmpty())
    DrawCentredMarkedText(g, data.x.caption, geo.centreX, y + height - titleDescent - 1);
  const double captionX = x + titleAscent + 1;
  TextShape caption;
  caption.fontName = g.TextFont();
  caption.size = data.titleSize;
  caption.bold = true;
  caption.color = data.textColor;
  caption.rotation = 270 * gD2R;
  if (!data.y.caption.isEmpty()) {
    // Upward text draws no subscripts: the caption reads without them.
    caption.text = WithoutMarkup(data.y.caption);
    g.DrawShape(caption, captionX, geo.centreY);
  }
  if (!data.captionNotes.isEmpty()) {
    g.SetBold(false);
    const double half = std::trunc(Width(g, WithoutMarkup(data.y.caption)) / 2);
    for (const PlotCaptionNote &note : data.captionNotes) {
      const double w = Width(g, note.text);
      caption.text = note.text;
      caption.color = note.color;
      g.DrawShape(caption, captionX, note.pastEnd ? geo.centreY - half - w : geo.centreY + half + w);
    }
  }

  if (!geo.HasArea())
    return;

  SetFont(g, data, PlotTextSize::kLabel, false);
  const int labelAscent = g.TextAscent();
  DrawXAxis(g, data, geo, labelAscent);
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
  for (const PlotCurve &curve : data.curves)
    DrawCurve(area, data, geo, curve);
  for (const PlotLabel &label : data.labels)
    DrawLabel(area, data, geo, label);

  if (data.axisLinesOverCurves)
    DrawAxisLines(g, data, geo);

  for (const PlotLegend &legend : data.legends)
    DrawLegend(g, data, geo, titleAscent, legend);
}
