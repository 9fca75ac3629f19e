// The make-up sheet's user events: which handler each control calls and
// which edit flag it raises.

#include "windows/makeup/makeupwndw.h"

namespace {

using B = EventBinding<MakeupWndw>;
using W = MakeupWndw;

constexpr B kBindings[] = {
    {"AcuteBtn", Event::Clicked, &W::AcuteBtn_Action, &W::acuteDirty},
    {"LateBtn", Event::Clicked, &W::LateBtn_Action, &W::lateDirty},
    {"IntendedCourseMenu", Event::Activated, &W::IntendedCourseMenu_Change, &W::intendedCourseDirty},
    {"MakeupCourseMenu", Event::Activated, &W::MakeupCourseMenu_Change, &W::makeupCourseDirty},
    {"NumFractions", Event::TextEdited, &W::NumFractions_TextChange, &W::NFDirty, Entry::PosInteger},
    {"NumFracArrows", Event::ArrowStep, &W::NumFracArrows_Step},
    {"OKBtn", Event::Clicked, &W::OKBtn_Action},
    {"CancelBtn", Event::Clicked, &W::CancelBtn_Action},
    {"DefaultBtn", Event::Clicked, &W::DefaultBtn_Action},
};

} // namespace

void MakeupWndw::BindControls() { BindEvents(this, this, kBindings); }
