// The ESC window's user events: which handler each control calls and which
// edit flag it raises, and the number fields bound to the ESC course's
// values, written through the open plan's ESC commands.

#include "windows/esc/escwndw.h"

#include "model/plausible.h"
#include "plan/escsolve.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "platform/numberformat.h"
#include "state/globals.h"
#include "widgets/canvas.h"
#include "widgets/settingsrows.h"

namespace {

using B = EventBinding<ESCWndw>;
using W = ESCWndw;

constexpr B kBindings[] = {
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
    {"AltBIDCheckBox", Event::Clicked, &W::AltBIDCheckBox_Action, &W::altBIDDirty},
    {"PrintBtn", Event::Clicked, &W::PrintBtn_Action},
    {"PreviewBtn", Event::Clicked, &W::PreviewBtn_Action},
    {"QelWndwBtn", Event::Clicked, &W::QelWndwBtn_Action},
    {"OKButton", Event::Clicked, &W::OKButton_Action},
};

} // namespace

// A field of the course: typed values and steps go to the plan's ESC
// command. A step is stored as its field shows it, and the field then shows
// the stored value like every other; a typed value leaves its text as typed.
// An entry refused puts the course back, with the preset its first key
// found: a count or time taken on the way drops the preset.
NumberRow ESCWndw::CourseRow(const char *field, const char *arrows, Entry entry, const char *pattern, ESCField what,
                             int keep, Quantity quantity, std::function<double()> read) {
  return {.control = QString::fromLatin1(field),
          .number = {.arrows = arrows,
                     .entry = entry,
                     .pattern = pattern,
                     .step = ESCStepRule(what),
                     .quantity = quantity,
                     .stepped =
                         [this, what](bool up, bool largerStep) {
                           mStepping = true;
                           return SteppedESCValue(mPlan.ESC().Course(), what, up, largerStep);
                         },
                     .eachKey = true},
          .read = std::move(read),
          .write = [this, what, keep](double v) { return EnterField(what, v, mStepping ? kKeepNone : keep); },
          .entryBegins = [this] { return [this, esc = mPlan.ESC().Value()] { mPlan.PutBackESC(esc); }; }};
}

void ESCWndw::BindControls() {
  BindEvents(this, mContent, kBindings);
  mValues = new SettingsRows(
      mContent, {CourseRow("AltTargetBED", "AltTargetBEDArrows", Entry::PosNumeric, "-####.00", ESCField::TargetBED,
                           kKeepTarget, Quantity::TargetBED,
                           [this] {
                             return ESCTarget(mPlan.ESC().Course(),
                                              mPlan.Totals().BED(mPlan.PlanBiology().Value().gAcuteEffects));
                           }),
                 CourseRow("AltNumFractions", "AltNumFracArrows", Entry::PosInteger, "-###", ESCField::Fractions,
                           kKeepNF, Quantity::Fractions, [this] { return double(mPlan.ESC().Course().numFractions); }),
                 CourseRow("AltTime", "AltTimeArrows", Entry::PosNumeric, "###.00", ESCField::Time, kKeepTime,
                           Quantity::Time, [this] { return mPlan.ESC().Course().time; }),
                 CourseRow("AltRBE", "AltRBEArrows", Entry::PosNumeric, "##.00", ESCField::RBE, kKeepRBE, Quantity::RBE,
                           [this] { return mPlan.ESC().Course().RBE; }),
                 CourseRow("AltDoseRxPct", "AltDoseRxPctArrows", Entry::PosNumeric, "###.0", ESCField::DoseRxPct,
                           kKeepRxPct, Quantity::Percent, [this] { return mPlan.ESC().Course().doseRxPct; }),
                 CourseRow("AltDoseTxPct", "AltDoseTxPctArrows", Entry::PosNumeric, "###.0", ESCField::DoseTxPct,
                           kKeepTxPct, Quantity::Percent, [this] { return mPlan.ESC().Course().doseTxPct; })});
  // The BED box is painted, not bound to a user event.
  mAltBEDCanvas->paint = [this](Graphics &g, const QRect &) { UpdateAlt2(&g); };
}
