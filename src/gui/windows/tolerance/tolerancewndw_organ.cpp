// The organ parameter fields below the list (the chosen organ's α/β, DT,
// late repair and volume alpha) and the assumed conventional dose per
// fraction, with their arrows. An accepted value goes to the plan's
// tolerance selection at once and the NTCP table follows.

#include "windows/tolerance/tolerancewndw.h"

#include "model/steprule.h"

#include "plan/openplan.h"
#include "platform/numberformat.h"
#include "state/globals.h"
#include "widgets/numericentry.h"

#include <algorithm>

namespace {

// The fields' patterns, used alike to show a value and to enter a step.
constexpr const char *kDpFPattern = "###.0";
constexpr const char *kABPattern = "###.00";
constexpr const char *kDTPattern = "###.00";
constexpr const char *kRepairPattern = "#.00";
constexpr const char *kAlphaPattern = "##.0000";

// The assumed dose per fraction divides the tolerance doses, so its arrows
// stop at 1 cGy, the smallest whole dose the field takes.
constexpr StepRule kDpFArrows{1, 5, 1, 999};
constexpr StepRule kOrganArrows{0.01, 0.05, 0, 100};
constexpr StepRule kAlphaArrows{0.0001, 0.0005, 0, 100};

} // namespace

// ---- What the fields show ----

void ToleranceWndw::UpdateTDDpF() { SetTextIfChanged(mTDDpF, FormatNumber(gTDDosePerFraction, kDpFPattern)); }

void ToleranceWndw::UpdateAB() {
  const ToleranceClass *t = ChosenRow();
  SetTextIfChanged(mabRatio, t ? FormatNumber(t->abRatio, kABPattern) : QStringLiteral("0"));
}

void ToleranceWndw::UpdateDT() {
  const ToleranceClass *t = ChosenRow();
  SetTextIfChanged(mDT, t ? FormatNumber(t->DT, kDTPattern) : QStringLiteral("0"));
}

void ToleranceWndw::UpdateLateRepair() {
  const ToleranceClass *t = ChosenRow();
  SetTextIfChanged(mlateRepair, t ? FormatNumber(t->LateRepair, kRepairPattern) : QStringLiteral("0"));
}

void ToleranceWndw::UpdateAlpha() {
  const ToleranceClass *t = ChosenRow();
  SetTextIfChanged(malpha, t ? FormatNumber(GetAlpha(t, gTDColumn), kAlphaPattern) : QStringLiteral("0"));
}

// ---- Typed values ----

// A refused text drops the flag before the stored value is shown again, so
// the value shown is never taken back in: a refused key leaves the stored
// value exactly as it was. Without a chosen organ a typed organ value is
// kept nowhere.
void ToleranceWndw::EnterValue(QLineEdit *field, EditFlag &flag, void (ToleranceWndw::*showStored)(),
                               const std::function<void(double)> &store, bool organ, bool aboveZero) {
  double v = 0;
  const bool parsed = IsPosNumeric(field->text(), v) && (!aboveZero || v > 0);
  if (!TakeEntry(parsed, flag, [this, showStored] { (this->*showStored)(); }))
    return;
  if (!organ) {
    store(v);
  } else if (ChosenRow()) {
    store(v);
    UpdateToleranceList(gTDindex);
  }
  update();
  UpdateNTCP();
}

// The assumed dose per fraction divides the tolerance doses: 0 is refused.
void ToleranceWndw::TDDpF_TextChange() {
  EnterValue(
      mTDDpF, TDpFDirty, &ToleranceWndw::UpdateTDDpF, [](double v) { OpenPlan::Get().SetToleranceDosePerFraction(v); },
      false, true);
}

void ToleranceWndw::abRatio_TextChange() {
  EnterValue(
      mabRatio, abDirty, &ToleranceWndw::UpdateAB,
      [](double v) { OpenPlan::Get().EditToleranceOrgan(OpenPlan::OrganField::ABRatio, v); }, true);
}

void ToleranceWndw::DT_TextChange() {
  EnterValue(
      mDT, DTDirty, &ToleranceWndw::UpdateDT,
      [](double v) { OpenPlan::Get().EditToleranceOrgan(OpenPlan::OrganField::DT, v); }, true);
}

void ToleranceWndw::lateRepair_TextChange() {
  EnterValue(
      mlateRepair, lateRepairDirty, &ToleranceWndw::UpdateLateRepair,
      [](double v) { OpenPlan::Get().EditToleranceOrgan(OpenPlan::OrganField::LateRepair, v); }, true);
}

// The alpha of the chosen column's volume, kept within 0..100.
void ToleranceWndw::alpha_TextChange() {
  EnterValue(
      malpha, alphaDirty, &ToleranceWndw::UpdateAlpha,
      [](double v) { OpenPlan::Get().EditToleranceOrgan(OpenPlan::OrganField::Alpha, v); }, true);
}

// ---- Arrows ----

void ToleranceWndw::StepValue(QLineEdit *field, EditFlag &flag, const QString &text,
                              void (ToleranceWndw::*textChange)()) {
  flag = true;
  SetTextIfChanged(field, text);
  (this->*textChange)();
}

void ToleranceWndw::TDNumFArrows_Step(bool up, bool larger) {
  StepValue(mTDDpF, TDpFDirty, FormatNumber(Stepped(gTDDosePerFraction, kDpFArrows, up, larger), kDpFPattern),
            &ToleranceWndw::TDDpF_TextChange);
}

void ToleranceWndw::AlphaBetaArrows_Step(bool up, bool larger) {
  const ToleranceClass *t = ChosenRow();
  StepValue(mabRatio, abDirty,
            t ? FormatNumber(Stepped(t->abRatio, kOrganArrows, up, larger), kABPattern) : QStringLiteral("0"),
            &ToleranceWndw::abRatio_TextChange);
}

void ToleranceWndw::DTArrows_Step(bool up, bool larger) {
  const ToleranceClass *t = ChosenRow();
  StepValue(mDT, DTDirty, t ? FormatNumber(Stepped(t->DT, kOrganArrows, up, larger), kDTPattern) : QStringLiteral("0"),
            &ToleranceWndw::DT_TextChange);
}

void ToleranceWndw::lateRepairArrows_Step(bool up, bool larger) {
  const ToleranceClass *t = ChosenRow();
  StepValue(mlateRepair, lateRepairDirty,
            t ? FormatNumber(Stepped(t->LateRepair, kOrganArrows, up, larger), kRepairPattern) : QStringLiteral("0"),
            &ToleranceWndw::lateRepair_TextChange);
}

void ToleranceWndw::AlphaArrows_Step(bool up, bool larger) {
  const ToleranceClass *t = ChosenRow();
  StepValue(malpha, alphaDirty,
            t ? FormatNumber(Stepped(GetAlpha(t, gTDColumn), kAlphaArrows, up, larger), kAlphaPattern)
              : QStringLiteral("0"),
            &ToleranceWndw::alpha_TextChange);
}
