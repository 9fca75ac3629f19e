// The Graphs window's controls: one table row per control, in the order they
// are created, in the window's coordinates (also inside the group box), with
// their text, font size, tab index and help tag.

#include "windows/plot/plotwndw.h"

#include "widgets/controltable.h"

#include <array>

namespace {

// The ten plots in the order of their kind numbers (plot/plotkinds.h).
constexpr const char *kPlotNames = "Single Courses Equivalent to IMR\n"
                                   "Family of Equivalent BED Curves\n"
                                   "Constant Dose/Fraction\n"
                                   "Constant Total Dose\n"
                                   "Constant Acute and Late Reactions\n"
                                   "Single Fraction Dose-Response\n"
                                   "Single courses LQ-L vs LQ\n"
                                   "Log-log isoeffect\n"
                                   "Reciprocal isoeffect\n"
                                   "Normal Tissue Complication Probability";

// clang-format off
const std::array<ControlSpec, 6> kControls = {{
    {.name = "GroupBoxTop", .kind = ControlKind::GroupBox, .left = 20, .top = 20, .width = 450, .height = 50,
     .tabIndex = 0},
    {.name = "StaticText1", .kind = ControlKind::Label, .left = 32, .top = 34, .width = 35, .height = 20,
     .text = "Plot:", .fontSize = 12, .tabIndex = 0, .parent = "GroupBoxTop"},
    {.name = "DocumentMenu", .kind = ControlKind::PopupMenu, .left = 75, .top = 34, .width = 284, .height = 20,
     .text = kPlotNames, .fontSize = 12, .tabIndex = 1, .helpTag = "Selects the plot type.",
     .parent = "GroupBoxTop"},
    {.name = "SettingsBtn", .kind = ControlKind::PushButton, .left = 371, .top = 34, .width = 90, .height = 20,
     .text = "Settings...", .fontSize = 12, .tabIndex = 2, .parent = "GroupBoxTop"},
    {.name = "Canvas1", .kind = ControlKind::Canvas, .left = 20, .top = 90, .width = 450, .height = 450},
    {.name = "CanvasSize", .kind = ControlKind::Label, .left = 20, .top = 543, .width = 100, .height = 15,
     .text = "450x450", .fontSize = 10, .tabIndex = 2},
}};
// clang-format on

} // namespace

void PlotWndw::CreateControls() {
  const auto controls = BuildControls(mContent, kControls);
#define PLOT_WNDW_FIND(Kind, Name) m##Name = qobject_cast<Kind *>(controls.value(QStringLiteral(#Name)));
  PLOT_WNDW_CONTROLS(PLOT_WNDW_FIND)
#undef PLOT_WNDW_FIND
}
