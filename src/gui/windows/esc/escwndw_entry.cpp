// The ESC window's entry handlers: the numeric fields and their arrows, the
// title and its suggestions, the popups, the check boxes and the buttons.
// Each user edit goes to the open plan's ESC commands, which solve the
// course and report it (ESCChanged shows it).

#include "windows/esc/escwndw.h"

#include "plan/escsolve.h"
#include "plan/openplan.h"
#include "platform/numberformat.h"
#include "platform/uiseam.h"
#include "schedule/scheduler.h"
#include "services/appactions.h"
#include "services/printing.h"
#include "state/globals.h"
#include "widgets/menubar.h"

#include <QMenu>

#include <optional>

namespace {

const RegimenClass &ESC() { return OpenPlan::Get().ESC(); }

} // namespace

// ---- Numeric fields ----

std::optional<double> ESCWndw::TakeField(QLineEdit *field, Entry entry, EditFlag &flag, void (ESCWndw::*showStored)()) {
  double value = 0;
  const bool parsed = ParseEntry(field->text(), entry, value);
  if (!TakeEntry(parsed, flag, nullptr)) {
    // Refused text shows the stored value again, where the field does so.
    if (!parsed && showStored)
      (this->*showStored)();
    return std::nullopt;
  }
  return value;
}

bool ESCWndw::EnterField(ESCField field, double value, int keep) {
  mKeep = keep;
  const bool taken = !OpenPlan::Get().EditESC(field, value).refused;
  mKeep = kKeepNone;
  return taken;
}

void ESCWndw::AltTargetBED_TextChange() {
  const std::optional<double> v =
      TakeField(mAltTargetBED, Entry::PosNumeric, altTargetBEDDirty, &ESCWndw::UpdateAltTargetBED);
  if (v)
    EnterField(ESCField::TargetBED, *v, kKeepTarget);
}

void ESCWndw::AltNumFractions_TextChange() {
  const std::optional<double> v = TakeField(mAltNumFractions, Entry::PosInteger, altNFDirty, &ESCWndw::UpdateAltNF);
  if (!v)
    return;
  // The course has at least one fraction, and no more than a schedule lays
  // out.
  if (!EnterField(ESCField::Fractions, *v, kKeepNF)) {
    Beep();
    if (*v > kMaxFractions)
      MsgBox(QStringLiteral("A course can have at most %1 fractions.").arg(kMaxFractions));
    UpdateAltNF();
  }
}

void ESCWndw::AltTime_TextChange() {
  if (const std::optional<double> v = TakeField(mAltTime, Entry::PosNumeric, altTimeDirty, &ESCWndw::UpdateAltTime))
    EnterField(ESCField::Time, *v, kKeepTime);
}

void ESCWndw::AltRBE_TextChange() {
  if (const std::optional<double> v = TakeField(mAltRBE, Entry::PosNumeric, altRBEDirty, &ESCWndw::UpdateAltRBE))
    EnterField(ESCField::RBE, *v, kKeepRBE);
}

// The percentages keep a refused text (no number, or 0) in the field; the
// course keeps its value and nothing is solved.
void ESCWndw::AltDoseRxPct_TextChange() {
  const std::optional<double> v = TakeField(mAltDoseRxPct, Entry::PosNumeric, altDoseRxPctDirty, nullptr);
  if (v && !EnterField(ESCField::DoseRxPct, *v, kKeepRxPct))
    Beep();
}

void ESCWndw::AltDoseTxPct_TextChange() {
  const std::optional<double> v = TakeField(mAltDoseTxPct, Entry::PosNumeric, altDoseTxPctDirty, nullptr);
  if (v && !EnterField(ESCField::DoseTxPct, *v, kKeepTxPct))
    Beep();
}

// ---- Arrows ----
// A step shows the course's value moved within the arrow's limit; the
// field's handler then takes the value as shown, as if typed.

void ESCWndw::StepField(QLineEdit *field, ESCField quantity, EditFlag &flag, void (ESCWndw::*handler)(), bool up,
                        bool largerStep) {
  if (!field->isEnabled())
    return;
  const double v = SteppedESCValue(ESC(), quantity, up, largerStep);
  QString text;
  switch (quantity) {
  case ESCField::Fractions: text = FormatNumber(int(v), QStringLiteral("-###")); break;
  case ESCField::Time: text = FormatNumber(v, QStringLiteral("###.00")); break;
  case ESCField::RBE: text = FormatNumber(v, QStringLiteral("##.00")); break;
  case ESCField::TargetBED: text = FormatNumber(v, QStringLiteral("-####.00")); break;
  case ESCField::DoseRxPct:
  case ESCField::DoseTxPct: text = FormatNumber(v, QStringLiteral("###.0")); break;
  }
  flag = true;
  SetTextIfChanged(field, text);
  FitFontToText(field, 12, 8);
  (this->*handler)();
}

void ESCWndw::AltTargetBEDArrows_Step(bool up, bool largerStep) {
  StepField(mAltTargetBED, ESCField::TargetBED, altTargetBEDDirty, &ESCWndw::AltTargetBED_TextChange, up, largerStep);
}

void ESCWndw::AltNumFracArrows_Step(bool up, bool largerStep) {
  StepField(mAltNumFractions, ESCField::Fractions, altNFDirty, &ESCWndw::AltNumFractions_TextChange, up, largerStep);
}

void ESCWndw::AltTimeArrows_Step(bool up, bool largerStep) {
  StepField(mAltTime, ESCField::Time, altTimeDirty, &ESCWndw::AltTime_TextChange, up, largerStep);
}

void ESCWndw::AltRBEArrows_Step(bool up, bool largerStep) {
  StepField(mAltRBE, ESCField::RBE, altRBEDirty, &ESCWndw::AltRBE_TextChange, up, largerStep);
}

void ESCWndw::AltDoseRxPctArrows_Step(bool up, bool largerStep) {
  StepField(mAltDoseRxPct, ESCField::DoseRxPct, altDoseRxPctDirty, &ESCWndw::AltDoseRxPct_TextChange, up, largerStep);
}

void ESCWndw::AltDoseTxPctArrows_Step(bool up, bool largerStep) {
  StepField(mAltDoseTxPct, ESCField::DoseTxPct, altDoseTxPctDirty, &ESCWndw::AltDoseTxPct_TextChange, up, largerStep);
}

// ---- The title ----

// A title changes no dose: nothing is solved.
void ESCWndw::AltTitle_TextChange() {
  if (!altTitleDirty.Take())
    return;
  OpenPlan::Get().SetESCTitle(mAltTitle->text());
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
  OpenPlan::Get().ChooseESCPreset(mAltPresetMenu->itemText(row));
}

void ESCWndw::AltCourseTypemenu_Change(int row) {
  if (!altCourseTypeDirty.Take() || row < 0 || row >= 6)
    return;
  OpenPlan::Get().SetESCType(gCourseMenuToType[row]);
}

// The radionuclide brings its RBE.
void ESCWndw::AltIsotopeMenu_Change(int row) {
  if (altIsotopeDirty.Take())
    OpenPlan::Get().SetESCIsotope(row);
}

void ESCWndw::AltTxDaysPerWkMenu_Change(int row) {
  if (!altTxDaysPerWkDirty.Take() || row < 0 || row >= 7)
    return;
  OpenPlan::Get().SetESCDaysPerWeek(row + 1);
}

// ---- Check boxes ----
// Each inverts the course's value; the display keeps the box and the value
// in step.

void ESCWndw::AltBIDCheckBox_Action() {
  if (altBIDDirty.Take())
    OpenPlan::Get().SetESCBID(!ESC().BID);
}

void ESCWndw::AltMatchTRCheckBox_Action() {
  if (altMatchTRDirty.Take())
    OpenPlan::Get().SetESCMatchTR(!ESC().matchTR);
}

void ESCWndw::AltStartDayCheckBox_Action() {
  if (altStartDirty.Take())
    OpenPlan::Get().SetESCAutoStart(!ESC().autoStart);
}

// ---- Buttons ----

// The biology sheet edits the ESC course; once it closes with changes, the
// plan solves the course again.
void ESCWndw::AltBiologyBtn_Action() { AppActions::ShowBiologySheet(AppActions::kESCCourse); }

void ESCWndw::PrintBtn_Action() { DoPrint(this); }

void ESCWndw::QelWndwBtn_Action() { MenuRouter::Dispatch(QStringLiteral("WindowQel"), 0, this); }

void ESCWndw::OKButton_Action() { hide(); }

void ESCWndw::PreviewBtn_Action() { AppActions::ShowPreview(kDocESC); }
