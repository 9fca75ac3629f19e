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

class Graphics;

// The frame's layout of data in the rectangle (x, y, width, height) of g,
// with g's fonts: what DrawPlot draws into.
PlotGeometry MeasurePlot(const Graphics &g, const PlotData &data, int x, int y, int width, int height);

// Draws the plot into the rectangle (x, y, width, height) of g. Leaves g's
// colour, pen and font as it found them.
void DrawPlot(Graphics &g, const PlotData &data, int x, int y, int width, int height);
