#include "plot/plotgeometry.h"

#include <cmath>
#include <limits>

PlotGeometry ComputePlotGeometry(int x, int y, int width, int height, const PlotMetrics &m) {
  PlotGeometry g;
  g.plotLeft = x + m.marginLabelHeight + m.digitsWidth + 8;
  g.plotRight = x + width - 20;
  g.plotWidth = g.plotRight - g.plotLeft;
  g.plotTop = y + m.titleHeight + 8;
  g.plotBottom = y + height - 2 * m.titleHeight - 8;
  g.plotHeight = g.plotBottom - g.plotTop;
  g.centreX = static_cast<int>(g.plotLeft + g.plotWidth / 2.0);
  g.centreY = static_cast<int>(g.plotTop + g.plotHeight / 2.0);
  return g;
}

double AxisFraction(const PlotAxis &axis, double v) {
  constexpr double kNowhere = std::numeric_limits<double>::quiet_NaN();
  if (!std::isfinite(v))
    return kNowhere;
  if (axis.scale == PlotAxisScale::kLog) {
    const int decades = axis.decades < 1 ? 1 : axis.decades;
    const double top = std::isfinite(axis.logTop) && axis.logTop > 0 ? axis.logTop : 1;
    if (!(v > 0))
      return kNowhere;
    // From the high end: log10(top / v) decades down.
    const double down = std::log10(top / v) / decades;
    return axis.reversed ? down : 1 - down;
  }
  const double span = std::isfinite(axis.span) && axis.span != 0 ? axis.span : 1;
  const double low = std::isfinite(axis.low) ? axis.low : 0;
  return (v - low) / span;
}

double PlotX(const PlotAxis &axis, const PlotGeometry &geo, double v) { return geo.plotWidth * AxisFraction(axis, v); }

double PlotY(const PlotAxis &axis, const PlotGeometry &geo, double v) {
  return geo.plotHeight - geo.plotHeight * AxisFraction(axis, v);
}
