// The make-up sheet's user events: which handler each control calls and
// which edit flag it raises, and the fractions field bound to the count.

#include "windows/makeup/makeupwndw.h"

#include "widgets/settingsrows.h"

namespace {

using B = EventBinding<MakeupWndw>;
using W = MakeupWndw;

constexpr B kBindings[] = {
    {"AcuteBtn", Event::Clicked, &W::AcuteBtn_Action, &W::acuteDirty},
    {"LateBtn", Event::Clicked, &W::LateBtn_Action, &W::lateDirty},
    {"IntendedCourseMenu", Event::Activated, &W::IntendedCourseMenu_Change, &W::intendedCourseDirty},
    {"MakeupCourseMenu", Event::Activated, &W::MakeupCourseMenu_Change, &W::makeupCourseDirty},
    {"OKBtn", Event::Clicked, &W::OKBtn_Action},
    {"CancelBtn", Event::Clicked, &W::CancelBtn_Action},
    {"DefaultBtn", Event::Clicked, &W::DefaultBtn_Action},
};

} // namespace

void MakeupWndw::BindControls() {
  BindEvents(this, this, kBindings);
  // A count past what a schedule holds is refused as it is typed, with the
  // range named. The arrows keep to 1..999.
  mValues = new SettingsRows(this, {NumberRow{.control = QStringLiteral("NumFractions"),
                                              .number = {.arrows = "NumFracArrows",
                                                         .entry = Entry::PosInteger,
                                                         .pattern = "-###",
                                                         .step = {1, 5, 1, 999},
                                                         .quantity = Quantity::Fractions,
                                                         .eachKey = true},
                                              .read = [this] { return double(makeupFractions); },
                                              .write =
                                                  [this](double v) {
                                                    makeupFractions = int(v);
                                                    return true;
                                                  }}});
  connect(mValues, &SettingsRows::edited, this, [this] {
    EnableCalculate();
    UpdateWindow();
  });
}
