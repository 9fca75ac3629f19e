// The ESC window's entry handlers: the percentages and their arrows, the
// title and its suggestions, the popups, the check boxes and the buttons.
// Each user edit goes to the open plan's ESC commands, which solve the
// course and report it (ESCChanged shows it).

#include "windows/esc/escwndw.h"

#include "model/plausible.h"
#include "plan/escsolve.h"
#include "plan/openplan.h"
#include "platform/numberformat.h"
#include "platform/uiseam.h"
#include "services/appactions.h"
#include "services/printing.h"
#include "state/globals.h"
#include "widgets/menubar.h"

#include <QMenu>

// ---- Numeric fields ----
// The target, fractions, time and RBE are number rows (escwndw_bindings.cpp);
// the percentages keep their own handlers.

bool ESCWndw::EnterField(ESCField field, double value, int keep) {
  mKeep = keep;
  mStepping = false;
  const bool taken = !mPlan.EditESC(field, value).refused;
  mKeep = kKeepNone;
  return taken;
}

// A percentage of 0 is refused by the plan with a beep, and an emptied field
// beeps too; both keep their text while the user types on, and the end of the
// entry shows the value in use again. Other text that is no number (a paste)
// shows the value in use at once; a percentage beyond the plausible ones is
// refused with the range named.
void ESCWndw::EnterPercent(QLineEdit *field, ESCField which, EditFlag &flag, void (ESCWndw::*showStored)(), int keep) {
  double v = 0;
  const bool emptied = field->text().isEmpty();
  const auto show = [this, showStored] { (this->*showStored)(); };
  if (!TakeNumber(field, Entry::PosNumeric, flag, v, emptied ? std::function<void()>() : show))
    return;
  if (v > 0 && !TakePlausible(Quantity::Percent, v, show))
    return;
  if (!EnterField(which, v, keep))
    Beep();
}

void ESCWndw::AltDoseRxPct_TextChange() {
  EnterPercent(mAltDoseRxPct, ESCField::DoseRxPct, altDoseRxPctDirty, &ESCWndw::UpdateAltDoseRxPct, kKeepRxPct);
}

void ESCWndw::AltDoseTxPct_TextChange() {
  EnterPercent(mAltDoseTxPct, ESCField::DoseTxPct, altDoseTxPctDirty, &ESCWndw::UpdateAltDoseTxPct, kKeepTxPct);
}

// A step is stored as the field shows it; the plan's report then shows it.
void ESCWndw::StepPercent(ESCField which, bool up, bool largerStep) {
  EnterField(which, FormatNumber(SteppedESCValue(mPlan.ESC().Course(), which, up, largerStep), "###.0").toDouble(),
             kKeepNone);
}

void ESCWndw::AltDoseRxPctArrows_Step(bool up, bool largerStep) { StepPercent(ESCField::DoseRxPct, up, largerStep); }

void ESCWndw::AltDoseTxPctArrows_Step(bool up, bool largerStep) { StepPercent(ESCField::DoseTxPct, up, largerStep); }

// ---- The title ----

// A title changes no dose: nothing is solved.
void ESCWndw::AltTitle_TextChange() {
  if (!altTitleDirty.Take())
    return;
  mPlan.SetESCTitle(mAltTitle->text());
}

void ESCWndw::AltTitlePopupArrow_ConstructContextualMenu(QMenu *menu) {
  for (const TitleGroup &group : ESCTitleSuggestions()) {
    QMenu *sub = menu->addMenu(group.group);
    for (const QString &title : group.titles)
      sub->addAction(title);
  }
}

// Only a chosen item raises the arrow's flag, so a menu closed without a
// choice leaves none set.
void ESCWndw::AltTitlePopupArrow_ContextualMenuAction(const QString &item) {
  if (!altTitleDisclosureDirty.Take())
    return;
  altTitleDirty = true;
  mAltTitle->setText(item);
  AltTitle_TextChange();
  update();
}

// ---- Popups ----

void ESCWndw::AltPresetMenu_Change(int row) {
  if (!altPresetMenuDirty.Take())
    return;
  mPlan.ChooseESCPreset(mAltPresetMenu->itemText(row));
}

void ESCWndw::AltCourseTypemenu_Change(int row) {
  if (!altCourseTypeDirty.Take() || row < 0 || row >= 6)
    return;
  mPlan.SetESCChoice(ESCChoice::Type, gCourseMenuToType[row]);
}

// The radionuclide brings its RBE.
void ESCWndw::AltIsotopeMenu_Change(int row) {
  if (altIsotopeDirty.Take())
    mPlan.SetESCChoice(ESCChoice::Isotope, row);
}

void ESCWndw::AltTxDaysPerWkMenu_Change(int row) {
  if (!altTxDaysPerWkDirty.Take() || row < 0 || row >= 7)
    return;
  mPlan.SetESCChoice(ESCChoice::DaysPerWeek, row + 1);
}

// ---- Check boxes ----
// Each inverts the course's value; the display keeps the box and the value
// in step.

void ESCWndw::AltBIDCheckBox_Action() {
  if (altBIDDirty.Take())
    mPlan.SetESCFlag(ESCFlag::BID, !mPlan.ESC().Course().BID);
}

void ESCWndw::AltMatchTRCheckBox_Action() {
  if (altMatchTRDirty.Take())
    mPlan.SetESCFlag(ESCFlag::MatchTR, !mPlan.ESC().Course().matchTR);
}

void ESCWndw::AltStartDayCheckBox_Action() {
  if (altStartDirty.Take())
    mPlan.SetESCFlag(ESCFlag::AutoStart, !mPlan.ESC().Course().autoStart);
}

// ---- Buttons ----

// The biology sheet edits the ESC course; once it closes with changes, the
// plan solves the course again.
void ESCWndw::AltBiologyBtn_Action() { AppActions::ShowBiologySheet(AppActions::kESCCourse); }

void ESCWndw::PrintBtn_Action() { DoPrint(mPlan, this); }

void ESCWndw::QelWndwBtn_Action() { MenuRouter::Dispatch(QStringLiteral("WindowQel"), 0, this); }

void ESCWndw::OKButton_Action() { hide(); }

void ESCWndw::PreviewBtn_Action() { AppActions::ShowPreview(kDocESC); }
