// The Graphs window's user events: which handler each control calls and
// which edit flag it raises.

#include "windows/plot/plotwndw.h"

#include "services/appactions.h"

namespace {

using B = EventBinding<PlotWndw>;
using W = PlotWndw;

constexpr B kBindings[] = {
    {"DocumentMenu", Event::Activated, &W::DocumentMenu_Change, &W::plotWndwDirty},
    {"SettingsBtn", Event::Clicked, &W::SettingsBtn_Action},
};

} // namespace

void PlotWndw::BindControls() {
  BindEvents(this, mContent, kBindings);
  // The canvas is painted, not bound to a user event.
  mCanvas1->paint = [this](Graphics &g, const QRect &) { Canvas1_Paint(g); };
  // The plot settings dialog is offered by the application; the button
  // follows whether it is there.
  AppActions::FollowEnabled(mSettingsBtn, QStringLiteral("PlotSettingsWndw"));
  // The canvas and the two controls that follow the window's size.
  mContent->installEventFilter(this);
}
