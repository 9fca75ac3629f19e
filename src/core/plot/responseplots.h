#pragma once

// What the dose-response, isoeffect and NTCP plots share beyond the helpers
// of every plot: the background picture, the stored isoeffect curve 0 as the
// live plan gives it, and the bound of their logarithmic axes. The compute
// functions themselves are declared in plot/plotcurves.h.

#include "model/isoeffect.h"
#include "plot/plotdata.h"
#include "plot/plotkinds.h"

#include <QList>
#include <QRect>

#include <optional>

struct PlotState;

// The most decades a logarithmic axis of these plots holds; a typed count
// beyond it is cut to it. A count below 1 lays out no decade at all.
inline constexpr int kMaxPlotDecades = 100;

// The background picture as the settings place it: nothing while it is
// switched off, none is loaded, or its source or destination has no area.
std::optional<PlotPicture> BackgroundPicture(const PlotState &plot);
// Where the picture lands for a plot rectangle in pixels: the destination
// fractions of the rectangle, each edge and size truncated toward zero.
QRect PictureDestination(const PlotPicture &picture, const QRect &plotRect);

// The stored curves as the dose-response plot draws them: curve 0 rewritten
// from the live plan (active course, biology, the effect the windows work on)
// and the plot's styles, and enabled. The settings themselves are not
// changed.
QList<IsoEffectClass> SurvivalCurves(const PlotInput &in);
// The same for the log-log isoeffect plot, which rewrites fewer fields of
// curve 0 and leaves its enable flag as stored.
QList<IsoEffectClass> IsoEffectCurves(const PlotInput &in);
