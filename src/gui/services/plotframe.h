#pragma once

// The one plot frame: draws any curve set (core plot/plotdata.h) into a
// rectangle of a graphics context, whatever its device: the Graphs window's
// canvas, a printer or PDF page, the preview, an offscreen image. It draws,
// in this order: the background, the title, the X and Y captions, the X and
// Y grid lines, ticks and labels, the picture's place is under all of them;
// then in the plot rectangle, clipped, the markers, the curves and the
// labels, with the axis lines before or after them as the plot asks; then
// the legends.

#include "plot/plotdata.h"
#include "plot/plotgeometry.h"

#include <QList>
#include <QRectF>
#include <QString>

class Graphics;

// The frame's layout of data in the rectangle (x, y, width, height) of g,
// with g's fonts: what DrawPlot draws into.
PlotGeometry MeasurePlot(const Graphics &g, const PlotData &data, int x, int y, int width, int height);

// What a text of the plot is.
enum class PlotTextKind { kTitle, kCaption, kTickLabel, kLabel, kLegend, kNote };

// A text as the frame painted it: its words (subscript markup removed; a
// legend block's lines joined by line breaks) and the rectangle its ink
// covers, in g's coordinates.
struct PlotText {
  PlotTextKind kind = PlotTextKind::kLabel;
  QString text;
  QRectF rect;
};

// Draws the plot into the rectangle (x, y, width, height) of g. Leaves g's
// colour, pen and font as it found them.
//
// Every text stays within the rectangle and off every other: a text that
// would run into one placed before it is moved (a legend, within the plot
// rectangle; the note, up or down; a mark's name, to its other side),
// drawn smaller (a caption, a legend, the Y labels) or left out (a tick
// label or a curve's label among many), in this order of precedence:
// title, captions, Y labels, X labels, legends, note, labels. `painted`,
// when given, receives the texts drawn.
void DrawPlot(Graphics &g, const PlotData &data, int x, int y, int width, int height,
              QList<PlotText> *painted = nullptr);
