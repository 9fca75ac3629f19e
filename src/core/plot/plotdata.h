#pragma once

// What a plot computes: everything the one plot frame (gui/services/plotframe)
// needs to draw it, as plain data. A compute function fills a PlotData from
// the values it is handed; the frame lays it out in whatever rectangle and on
// whatever device it is given, so that the canvas, the printed page and the
// preview show the same plot.
//
// Values are in axis units (numbers of fractions, cGy, Gy, fractions of one,
// percent); the frame maps them to pixels with the axes below. A point with a
// coordinate that is NaN or infinite is never drawn: in a curve it breaks the
// line there, a label or marker at such a point is left out.
//
// Positions that the frame cannot know before it has measured its fonts
// (legend anchors, label offsets) are given relative to the frame geometry:
// the plot rectangle, its texts' heights and ascents.

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QString>

#include <optional>

#include "model/isoeffect.h"

// ---- Texts ----

// The three text sizes of a plot (LabelSize, TitleSize, SubscriptSize).
enum class PlotTextSize { kLabel, kTitle, kSubscript };

struct PlotFont {
  PlotTextSize size = PlotTextSize::kTitle;
  bool bold = true;
  // Empty: the plot's font. Otherwise a family drawn only when installed
  // (the dose-response plot's Greek letters); the plot's font when not.
  QString family;

  friend bool operator==(const PlotFont &, const PlotFont &) = default;
};

// ---- Axes ----

enum class PlotAxisScale {
  kLinear, // low .. low + span
  kLog,    // logTop at the high end, `decades` powers of ten below it
};

enum class PlotGrid { kNone, kMajor, kMinor };

// One position of an axis: its grid line across the plot rectangle, its tick
// (5 pixels outside the axis) and its label (centred under an X tick,
// right-aligned 7 pixels left of a Y tick). An empty label draws no text.
struct PlotTick {
  double value = 0;
  PlotGrid grid = PlotGrid::kNone;
  bool tick = false;
  QString label;

  friend bool operator==(const PlotTick &, const PlotTick &) = default;
};

struct PlotAxis {
  QString caption; // the axis title, with its unit when it has one
  PlotAxisScale scale = PlotAxisScale::kLinear;
  // Linear: the value at the left (X) or bottom (Y) edge and the span of the
  // axis (negative: the axis runs the other way). A span of 0, or one that
  // is not finite, is drawn as 1.
  double low = 0;
  double span = 1;
  // Logarithmic: the value at the high end and the number of decades (at
  // least 1) the axis holds. An X axis runs up to the right and a Y axis
  // upwards unless `reversed` (the isoeffect plots' dose per fraction falls
  // to the right). A value of 0 or below lies nowhere on it.
  double logTop = 1;
  int decades = 1;
  bool reversed = false;
  // In the order they are drawn.
  QList<PlotTick> ticks;

  friend bool operator==(const PlotAxis &, const PlotAxis &) = default;
};

// ---- Curves and what is drawn with them ----

// A text written at a point of the plot (a curve's value, its α/β, a dose per
// fraction), cut off at the edge of the plot rectangle like the curves.
struct PlotLabel {
  enum class Align {
    kCentred,   // centred on the point, baseline half an ascent below it
    kLeft,      // left end of the baseline at the point
    kRight,     // right end of the baseline at the point
    kRotatedUp, // reading upward, centred on the point along its direction
  };
  QPointF at;    // axis units
  double dx = 0; // pixels added to the point after mapping
  double dy = 0;
  // Line heights added to dy, in the label's font (a label one line below).
  double dyLines = 0;
  QString text;
  QColor color = Qt::black;
  PlotFont font{PlotTextSize::kLabel, true, {}};
  Align align = Align::kCentred;
  // A label naming a mark beside it (kLeft): where its place is taken by
  // another text, it goes on the mark's other side, or above or below it,
  // rather than being left out.
  bool sidestep = false;

  friend bool operator==(const PlotLabel &, const PlotLabel &) = default;
};

// A series of points joined by straight segments in the plot's clipped
// area. The pen is PenWidth x PenHeight pixels whose top-left corner follows
// the line; a heavy pen is shifted `offset` pixels up and left so that it
// lies centred on the points. A dashed curve runs one dash pattern (10 pixel
// steps on, 10 off) across all its segments, starting afresh at its first
// point and again after each break.
struct PlotCurve {
  QList<QPointF> points;
  QColor color = Qt::black;
  int penWidth = 1;
  int penHeight = 0; // 0: the same as penWidth
  int offset = 0;
  bool dashed = false;
  // Each vertex at the whole pixel nearest its point (then shifted by the
  // offset), instead of the point's own position cut to whole pixels.
  bool roundVertices = false;
  // The dash pattern goes on from where the curve drawn before this one left
  // it, instead of starting afresh (it advances only on dashed curves).
  bool continuePhase = false;
  // Labels drawn as the curve is drawn: label i right after the curve has
  // reached point i (label 0 before the first segment), so that each lies
  // over the segments before it and under those after. Their `at` is the
  // point's, placed as the vertex is, without the offset.
  QList<PlotLabel> pointLabels;

  friend bool operator==(const PlotCurve &, const PlotCurve &) = default;
};

// A mark centred on a point, in the clipped area: a filled dot (measured
// survival points) or the outline of a square with a 1-pixel pen (the
// tolerance doses), `diameter` pixels across.
struct PlotMarker {
  enum class Shape { kDot, kSquareOutline };
  QPointF at;
  int diameter = 7;
  QColor color = Qt::black;
  Shape shape = Shape::kDot;

  friend bool operator==(const PlotMarker &, const PlotMarker &) = default;
};

// A picture drawn behind the plot: the part `source` of it (in its pixels)
// scaled into the part of the plot rectangle given as fractions of its width
// and height.
struct PlotPicture {
  QImage image;
  QRect source;
  double destLeft = 0;
  double destTop = 0;
  double destWidth = 1;
  double destHeight = 1;

  friend bool operator==(const PlotPicture &, const PlotPicture &) = default;
};

// ---- Legends ----

enum class PlotEdge { kTop, kBottom };

// One line of a legend: text with "<sub>" … "</sub>" marking subscripts,
// drawn in its colour and font; an empty text is an empty line. The next
// line's baseline is one text height (of this line's font) lower.
struct PlotLegendLine {
  QString text;
  QColor color = Qt::black;
  PlotFont font{PlotTextSize::kTitle, true, {}};

  friend bool operator==(const PlotLegendLine &, const PlotLegendLine &) = default;
};

// A block of legend lines. Its first baseline starts at
//   x = plot left + xFraction × plot width + dx
//       (− half the width of the first line's text as written, markup
//       included, when centreFirstLine),
//   y = plot top or bottom + dy + dyLines × the first line's text height
//       + dyTitleAscents × the title ascent,
// each truncated to whole pixels.
struct PlotLegend {
  double xFraction = 0.5;
  double dx = 0;
  bool centreFirstLine = false;
  PlotEdge edge = PlotEdge::kTop;
  double dy = 40;
  double dyLines = 0;
  double dyTitleAscents = 0;
  QList<PlotLegendLine> lines;

  friend bool operator==(const PlotLegend &, const PlotLegend &) = default;
};

// A note written with the Y caption in the same upward text (the unit labels
// "Gy(3.0)" of the constant effects plot): at the title size, not bold, in
// its colour, just past the caption's top end or before its bottom end.
struct PlotCaptionNote {
  QString text;
  QColor color = Qt::black;
  bool pastEnd = true;

  friend bool operator==(const PlotCaptionNote &, const PlotCaptionNote &) = default;
};

// ---- Settings a plot writes back ----

// The few plots that write module state (the stored isoeffect curve 0 that
// always stands for the live plan, the reciprocal plot's axis settings)
// return what they would write; the caller that owns the state applies it.
struct PlotStateWrites {
  std::optional<IsoEffectClass> isoEffectCurve0;
  std::optional<qint32> numXLogs;
  std::optional<qint32> plotYmajorIncr;

  friend bool operator==(const PlotStateWrites &, const PlotStateWrites &) = default;
};

// ---- The whole plot ----

struct PlotData {
  // No plot at all: the frame draws nothing, not even the background; with
  // a note, the background and the note alone.
  bool empty = false;
  // One line saying why no curve shows (no organ chosen, no curve within the
  // axes), written across the middle of the plot rectangle, or of the whole
  // rectangle when the plot is empty; cut short with an ellipsis rather than
  // run past the rectangle.
  QString note;
  // The title, the axis captions and the legends may mark subscripts with
  // "<sub>" ... "</sub>"; their widths are measured without the markup.
  QString title;
  PlotAxis x;
  PlotAxis y;

  // The plot's font and its three sizes, resolved from the plot settings.
  QString fontName = QStringLiteral("System");
  int labelSize = 10;
  int titleSize = 12;
  int subscriptSize = 9;

  // Frame variants of some plots.
  bool leftMarginAtTitleSize = false; // measure the left margin at the title size
  bool axisLinesOverCurves = false;   // draw the axis lines after the curves
  // The size of the tick labels (not bold), and so the ascent that places
  // them.
  PlotTextSize tickLabelSize = PlotTextSize::kLabel;
  // The X caption's baseline lies this many pixels above the bottom of the
  // rectangle, past the title font's descent (higher still where its
  // subscripts would reach the last row).
  int xCaptionLift = 1;

  QColor background = Qt::white;
  QColor textColor = Qt::black;
  QColor majorGridColor{224, 224, 224};
  QColor minorGridColor{244, 244, 244};

  std::optional<PlotPicture> picture;
  QList<PlotCaptionNote> captionNotes;
  // Drawn in this order in the clipped area: markers, curves, labels.
  QList<PlotMarker> markers;
  QList<PlotCurve> curves;
  QList<PlotLabel> labels;
  QList<PlotLegend> legends; // drawn last, over everything

  PlotStateWrites writes;

  friend bool operator==(const PlotData &, const PlotData &) = default;
};

// The number of points over all curves; a quick measure of a plot's work.
inline qsizetype PlotPointCount(const PlotData &data) {
  qsizetype n = 0;
  for (const PlotCurve &c : data.curves)
    n += c.points.size();
  return n;
}
