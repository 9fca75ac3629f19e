#pragma once

// Where the frame puts things, from the rectangle it is given and the text
// metrics it measured: the plot rectangle, its centre, and the map from axis
// values to pixels. Pure arithmetic, so that the same layout serves every
// device and can be checked without fonts.

#include "plot/plotdata.h"

// Text metrics of the plot font, in the device's units, whole pixels.
struct PlotMetrics {
  int marginLabelHeight = 0; // at the left margin's size, bold
  int digitsWidth = 0;       // of "000000" at the left margin's size, bold
  int titleHeight = 0;       // title size, bold
  int titleAscent = 0;
  int labelAscent = 0; // label size, not bold
};

struct PlotGeometry {
  int plotLeft = 0;
  int plotRight = 0;
  int plotTop = 0;
  int plotBottom = 0;
  int plotWidth = 0;
  int plotHeight = 0;
  int centreX = 0;
  int centreY = 0;
  // Whether the plot rectangle has an inside: a rectangle too small for the
  // frame's margins draws no grid, curve or legend.
  bool HasArea() const { return plotWidth > 0 && plotHeight > 0; }
};

PlotGeometry ComputePlotGeometry(int x, int y, int width, int height, const PlotMetrics &m);

// The fraction of the axis's length from its low end (left, bottom) at which
// v lies; NaN where it lies nowhere (a log axis at 0 or below, a value that
// is not finite).
double AxisFraction(const PlotAxis &axis, double v);

// Positions of an axis value in the plot rectangle's own coordinates (origin
// at its top-left corner), as the clipped curve area uses them.
double PlotX(const PlotAxis &axis, const PlotGeometry &geo, double v);
double PlotY(const PlotAxis &axis, const PlotGeometry &geo, double v);
