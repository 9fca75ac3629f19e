// The ESC window's user events: which handler each control calls and which
// edit flag it raises.

#include "windows/esc/escwndw.h"

#include "widgets/canvas.h"

namespace {

using B = EventBinding<ESCWndw>;
using W = ESCWndw;

constexpr B kBindings[] = {
    {"AltTargetBED", Event::TextEdited, &W::AltTargetBED_TextChange, &W::altTargetBEDDirty, Entry::PosNumeric},
    {"AltTargetBEDArrows", Event::ArrowStep, &W::AltTargetBEDArrows_Step},
    {"AltMatchTRCheckBox", Event::Clicked, &W::AltMatchTRCheckBox_Action, &W::altMatchTRDirty},
    {"AltStartDayCheckBox", Event::Clicked, &W::AltStartDayCheckBox_Action, &W::altStartDirty},
    {"AltBiologyBtn", Event::Clicked, &W::AltBiologyBtn_Action},
    {"AltPresetMenu", Event::Activated, &W::AltPresetMenu_Change, &W::altPresetMenuDirty},
    {"AltTitle", Event::TextEdited, &W::AltTitle_TextChange, &W::altTitleDirty},
    {"AltTitlePopupArrow", Event::MenuBuild, &W::AltTitlePopupArrow_ConstructContextualMenu},
    {"AltTitlePopupArrow", Event::MenuChoice, &W::AltTitlePopupArrow_ContextualMenuAction, &W::altTitleDisclosureDirty},
    {"AltCourseTypemenu", Event::Activated, &W::AltCourseTypemenu_Change, &W::altCourseTypeDirty},
    {"AltIsotopeMenu", Event::Activated, &W::AltIsotopeMenu_Change, &W::altIsotopeDirty},
    {"AltTxDaysPerWkMenu", Event::Activated, &W::AltTxDaysPerWkMenu_Change, &W::altTxDaysPerWkDirty},
    {"AltNumFractions", Event::TextEdited, &W::AltNumFractions_TextChange, &W::altNFDirty, Entry::PosInteger},
    {"AltNumFracArrows", Event::ArrowStep, &W::AltNumFracArrows_Step},
    {"AltBIDCheckBox", Event::Clicked, &W::AltBIDCheckBox_Action, &W::altBIDDirty},
    {"AltDoseTxPct", Event::TextEdited, &W::AltDoseTxPct_TextChange, &W::altDoseTxPctDirty, Entry::PosNumeric},
    {"AltDoseTxPctArrows", Event::ArrowStep, &W::AltDoseTxPctArrows_Step},
    {"AltDoseRxPct", Event::TextEdited, &W::AltDoseRxPct_TextChange, &W::altDoseRxPctDirty, Entry::PosNumeric},
    {"AltDoseRxPctArrows", Event::ArrowStep, &W::AltDoseRxPctArrows_Step},
    {"AltTime", Event::TextEdited, &W::AltTime_TextChange, &W::altTimeDirty, Entry::PosNumeric},
    {"AltTimeArrows", Event::ArrowStep, &W::AltTimeArrows_Step},
    {"AltRBE", Event::TextEdited, &W::AltRBE_TextChange, &W::altRBEDirty, Entry::PosNumeric},
    {"AltRBEArrows", Event::ArrowStep, &W::AltRBEArrows_Step},
    {"PrintBtn", Event::Clicked, &W::PrintBtn_Action},
    {"PreviewBtn", Event::Clicked, &W::PreviewBtn_Action},
    {"QelWndwBtn", Event::Clicked, &W::QelWndwBtn_Action},
    {"OKButton", Event::Clicked, &W::OKButton_Action},
};

} // namespace

void ESCWndw::BindControls() {
  BindEvents(this, mContent, kBindings);
  // The BED box is painted, not bound to a user event.
  mAltBEDCanvas->paint = [this](Graphics &g, const QRect &) { UpdateAlt2(&g); };
}
