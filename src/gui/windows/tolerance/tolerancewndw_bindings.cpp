// The tolerance window's user events: which handler each control calls and
// which edit flag it raises; the two lists' handlers are set by hand, and
// the number fields are value bindings (tolerancewndw_organ.cpp).

#include "windows/tolerance/tolerancewndw.h"

namespace {

using B = EventBinding<ToleranceWndw>;
using W = ToleranceWndw;

constexpr B kBindings[] = {
    {"OKButton", Event::Clicked, &W::OKButton_Action},
    {"CancelButton", Event::Clicked, &W::CancelButton_Action},
    {"SaveButton", Event::Clicked, &W::SaveButton_Action},
    {"GraphBtn", Event::Clicked, &W::GraphBtn_Action},
    {"BEDCheckBox", Event::Clicked, &W::BEDCheckBox_Action, &W::BEDDirty},
    {"XBEDCheckBox", Event::Clicked, &W::XBEDCheckBox_Action, &W::xBEDDirty},
};

} // namespace

void ToleranceWndw::BindControls() {
  BindEvents(this, this, kBindings);
  BindValues();

  mToleranceList->cellBackgroundPaint = [this](Graphics &g, int row, int column) {
    return ToleranceList_CellBackgroundPaint(g, row, column);
  };
  mToleranceList->mouseDown = [this](int x, int y) { return ToleranceList_MouseDown(x, y); };
  mToleranceList->cellClick = [this](int row, int column, int x, int y) {
    return ToleranceList_CellClick(row, column, x, y);
  };
  mToleranceList->headingClick = [this](int column) { return ToleranceList_HeaderPressed(column); };
  connect(mToleranceList, &ListBox::Change, this, [this] { ToleranceList_Change(); });

  mNTCPList->cellBackgroundPaint = [this](Graphics &g, int row, int column) {
    return NTCPList_CellBackgroundPaint(g, row, column);
  };
}
