// The ESC window's entry handlers: the numeric fields and their arrows, the
// title and its suggestions, the popups, the check boxes and the buttons.
// Each user edit is written into gAlt, solved, shown and passed on.

#include "windows/esc/escwndw.h"

#include "model/dose.h"
#include "plan/courseedit.h"
#include "plan/escsolve.h"
#include "platform/numberformat.h"
#include "platform/uiseam.h"
#include "schedule/scheduler.h"
#include "services/appactions.h"
#include "services/printing.h"
#include "services/refresh.h"
#include "state/globals.h"
#include "state/planbiology.h"
#include "widgets/menubar.h"

#include <QMenu>

#include <optional>

namespace {

// The entry fields, in the order UpdateAlt takes their selections.
enum Keep { kKeepNone = -1, kKeepNF, kKeepTime, kKeepRBE, kKeepTarget, kKeepRxPct, kKeepTxPct };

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

// An accepted edit: the course solved, every field but the edited one
// written again (its text stays as typed), the change passed on.
void ESCWndw::FieldEdited(int keep) {
  CalcAltRegimen();
  UpdateAlt(keep != kKeepNF, keep != kKeepTime, keep != kKeepRBE, keep != kKeepTarget, keep != kKeepRxPct,
            keep != kKeepTxPct);
  HandleESCChanged();
  update();
}

void ESCWndw::AltTargetBED_TextChange() {
  const std::optional<double> v =
      TakeField(mAltTargetBED, Entry::PosNumeric, altTargetBEDDirty, &ESCWndw::UpdateAltTargetBED);
  if (!v)
    return;
  // While the course matches the plan, the plan's BED stays the target.
  const double target = *v;
  if (!gAlt.matchTR)
    gAlt.targetBED = target;
  FieldEdited(kKeepTarget);
}

void ESCWndw::AltNumFractions_TextChange() {
  const std::optional<double> v = TakeField(mAltNumFractions, Entry::PosInteger, altNFDirty, &ESCWndw::UpdateAltNF);
  if (!v)
    return;
  // The course has at least one fraction, and no more than a schedule lays
  // out.
  if (*v < 1 || *v > kMaxFractions) {
    Beep();
    if (*v > kMaxFractions)
      MsgBox(QStringLiteral("A course can have at most %1 fractions.").arg(kMaxFractions));
    UpdateAltNF();
    return;
  }
  gAlt.numFractions = int(*v);
  InvalidatePreset();
  FieldEdited(kKeepNF);
}

void ESCWndw::AltTime_TextChange() {
  const std::optional<double> v = TakeField(mAltTime, Entry::PosNumeric, altTimeDirty, &ESCWndw::UpdateAltTime);
  if (!v)
    return;
  gAlt.time = *v;
  InvalidatePreset();
  FieldEdited(kKeepTime);
}

void ESCWndw::AltRBE_TextChange() {
  const std::optional<double> v = TakeField(mAltRBE, Entry::PosNumeric, altRBEDirty, &ESCWndw::UpdateAltRBE);
  if (!v)
    return;
  gAlt.RBE = *v;
  InvalidatePreset();
  FieldEdited(kKeepRBE);
}

// The percentages keep a refused text (no number, or 0) in the field; the
// course keeps its value and nothing is solved.
void ESCWndw::AltDoseRxPct_TextChange() {
  const std::optional<double> v = TakeField(mAltDoseRxPct, Entry::PosNumeric, altDoseRxPctDirty, nullptr);
  if (!v)
    return;
  if (SetCourseDoseRxPct(gAlt, *v).refused) {
    Beep();
    return;
  }
  FieldEdited(kKeepRxPct);
}

void ESCWndw::AltDoseTxPct_TextChange() {
  const std::optional<double> v = TakeField(mAltDoseTxPct, Entry::PosNumeric, altDoseTxPctDirty, nullptr);
  if (!v)
    return;
  if (SetCourseDoseTxPct(gAlt, *v).refused) {
    Beep();
    return;
  }
  FieldEdited(kKeepTxPct);
}

// ---- Arrows ----
// A step changes the course's value within the arrow's limit and shows it;
// the field's handler then takes the value as shown, as if typed.

void ESCWndw::StepField(QLineEdit *field, ESCField quantity, EditFlag &flag, void (ESCWndw::*showStored)(),
                        void (ESCWndw::*handler)(), bool up, bool largerStep) {
  if (!field->isEnabled())
    return;
  const double v = SteppedESCValue(gAlt, quantity, up, largerStep);
  switch (quantity) {
  case ESCField::Fractions: gAlt.numFractions = int(v); break;
  case ESCField::Time: gAlt.time = v; break;
  case ESCField::RBE: gAlt.RBE = v; break;
  case ESCField::TargetBED:
    if (!gAlt.matchTR)
      gAlt.targetBED = v;
    break;
  case ESCField::DoseRxPct: gAlt.doseRxPct = v; break;
  case ESCField::DoseTxPct: gAlt.doseTxPct = v; break;
  }
  flag = true;
  (this->*showStored)();
  (this->*handler)();
}

void ESCWndw::AltTargetBEDArrows_Step(bool up, bool largerStep) {
  StepField(mAltTargetBED, ESCField::TargetBED, altTargetBEDDirty, &ESCWndw::UpdateAltTargetBED,
            &ESCWndw::AltTargetBED_TextChange, up, largerStep);
}

void ESCWndw::AltNumFracArrows_Step(bool up, bool largerStep) {
  StepField(mAltNumFractions, ESCField::Fractions, altNFDirty, &ESCWndw::UpdateAltNF,
            &ESCWndw::AltNumFractions_TextChange, up, largerStep);
}

void ESCWndw::AltTimeArrows_Step(bool up, bool largerStep) {
  StepField(mAltTime, ESCField::Time, altTimeDirty, &ESCWndw::UpdateAltTime, &ESCWndw::AltTime_TextChange, up,
            largerStep);
}

void ESCWndw::AltRBEArrows_Step(bool up, bool largerStep) {
  StepField(mAltRBE, ESCField::RBE, altRBEDirty, &ESCWndw::UpdateAltRBE, &ESCWndw::AltRBE_TextChange, up, largerStep);
}

void ESCWndw::AltDoseRxPctArrows_Step(bool up, bool largerStep) {
  StepField(mAltDoseRxPct, ESCField::DoseRxPct, altDoseRxPctDirty, &ESCWndw::UpdateAltDoseRxPct,
            &ESCWndw::AltDoseRxPct_TextChange, up, largerStep);
}

void ESCWndw::AltDoseTxPctArrows_Step(bool up, bool largerStep) {
  StepField(mAltDoseTxPct, ESCField::DoseTxPct, altDoseTxPctDirty, &ESCWndw::UpdateAltDoseTxPct,
            &ESCWndw::AltDoseTxPct_TextChange, up, largerStep);
}

// ---- The title ----

// A title changes no dose: nothing is solved, only the documents follow.
void ESCWndw::AltTitle_TextChange() {
  if (!altTitleDirty.Take())
    return;
  gAlt.name = mAltTitle->text();
  InvalidatePreset();
  UpdateDocuments(this);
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
  SetPresetName(mAltPresetMenu->itemText(row));
  GetPresetData();
  CalcAltRegimen();
  UpdateAltAll();
  UpdateAltCourseBtns();
  HandleESCChanged();
  update();
}

void ESCWndw::AltCourseTypemenu_Change(int row) {
  if (!altCourseTypeDirty.Take() || row < 0 || row >= 6)
    return;
  SetCourseType(gAlt, gCourseMenuToType[row]);
  InvalidatePreset();
  CalcAltRegimen();
  UpdateAltAll();
  UpdateAltCourseBtns();
  HandleESCChanged();
  update();
}

// The radionuclide brings its RBE. The calendar follows whatever course it
// shows; the plots do not depend on the ESC's radionuclide.
void ESCWndw::AltIsotopeMenu_Change(int row) {
  if (!altIsotopeDirty.Take())
    return;
  SetESCCourseIsotope(gAlt, row);
  InvalidatePreset();
  CalcAltRegimen();
  UpdateAltAll();
  UpdateCalendarWndw();
  UpdateDocuments(this);
  update();
}

void ESCWndw::AltTxDaysPerWkMenu_Change(int row) {
  if (!altTxDaysPerWkDirty.Take() || row < 0 || row >= 7)
    return;
  SetCourseFrac(gAlt, row + 1);
  InvalidatePreset();
  CalcAltRegimen();
  UpdateAltAll();
  HandleESCChanged();
  update();
}

// ---- Check boxes ----
// Each inverts the course's value; the display keeps the box and the value
// in step.

void ESCWndw::AltBIDCheckBox_Action() {
  if (!altBIDDirty.Take())
    return;
  gAlt.BID = !gAlt.BID;
  InvalidatePreset();
  CalcAltRegimen();
  UpdateAltAll();
  HandleESCChanged();
  update();
}

void ESCWndw::AltMatchTRCheckBox_Action() {
  if (!altMatchTRDirty.Take())
    return;
  gAlt.matchTR = !gAlt.matchTR;
  UpdateAltMatchTR();
  CalcAltRegimen();
  UpdateAltAll();
  UpdateCalendarWndw();
  UpdateDocuments(this);
  update();
}

void ESCWndw::AltStartDayCheckBox_Action() {
  if (!altStartDirty.Take())
    return;
  gAlt.autoStart = !gAlt.autoStart;
  UpdateAltStartDay();
  CalcAltRegimen();
  UpdateAltAll();
  UpdateCalendarWndw();
  UpdateDocuments(this);
  update();
}

// ---- Buttons ----

// The biology sheet edits the ESC course; once it closes with changes, the
// application has this window solve again (BiologySheetClosed).
void ESCWndw::AltBiologyBtn_Action() {
  gActiveCourse = &gAlt;
  gBiologyDirty = false;
  AppActions::Trigger(QStringLiteral("BiologyWndw"));
}

void ESCWndw::PrintBtn_Action() { DoPrint(this); }

void ESCWndw::QelWndwBtn_Action() { MenuRouter::Dispatch(QStringLiteral("WindowQel"), 0, this); }

void ESCWndw::OKButton_Action() { hide(); }

void ESCWndw::PreviewBtn_Action() {
  if (!AppActions::Trigger(QStringLiteral("PreviewWndw")))
    return;
  if (gWhichPreview != kDocESC) {
    gWhichPreview = kDocESC;
    if (PreviewView *preview = Preview()) {
      preview->Validate();
      preview->UpdateWindow();
    }
  }
}
