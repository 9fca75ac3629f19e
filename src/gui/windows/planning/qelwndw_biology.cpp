// The biology group of the planning window: the model, the reaction type,
// the repopulation switches, alpha/beta, DT and gamma/alpha with their
// arrows and constraints, the LQ mode, the tissue library and the button
// that opens the biology sheet.

#include "windows/planning/qelwndw.h"

#include "model/dose.h"
#include "platform/numberformat.h"
#include "refdata/tissue.h"
#include "services/appactions.h"
#include "state/globals.h"
#include "state/planbiology.h"
#include "widgets/pictures.h"

#include <QApplication>

#include <cmath>

namespace {

QString Fixed2(double v) { return FormatNumber(v, QStringLiteral("##.00")); }

// The value as the field shows it, two decimals.
double AsShown(double v) { return std::round(v * 100.0) / 100.0; }

} // namespace

// ---- Model, reaction type, repopulation ----

void QelWndw::SetBioModel(BioModel model) {
  if (model != kModelLQ && model != kModelTDF)
    return;
  gModel = model;
  UpdateBioModel();
  UpdateLQMode();
  UpdateBtns();
  UpdateABMenu();
  UpdateAllTreatment();
  BiologyChanged();
}

void QelWndw::BioModelMenu_Change(int row) {
  if (bioModelDirty.Take())
    SetBioModel(BioModel(row)); // the rows follow the codes
}

void QelWndw::UpdateBioModel() { SetCurrentIndexIfChanged(mBioModelMenu, gModel); }

void QelWndw::UpdateAcuteBtns() {
  const bool lq = gModel == kModelLQ;
  SetEnabledIfChanged(mAcuteBtn, lq);
  SetEnabledIfChanged(mLateBtn, lq);
  SetCheckedIfChanged(mAcuteBtn, gAcuteEffects);
  SetCheckedIfChanged(mLateBtn, !gAcuteEffects);
}

void QelWndw::UpdateRepopBtns() {
  const bool lq = gModel == kModelLQ;
  SetEnabledIfChanged(mProlifCheckBox, lq);
  SetEnabledIfChanged(mGenericBtn, lq);
  SetCheckedIfChanged(mProlifCheckBox, gInclProlif);
  SetCheckedIfChanged(mGenericBtn, gGenericProlif);
}

void QelWndw::SetReactionType(bool acute) {
  gAcuteEffects = acute;
  UpdateLQMode();
  UpdateABMenu();
  UpdateAB();
  UpdateDT();
  UpdateGARatio();
  UpdateABState();
  BiologyChanged();
}

void QelWndw::AcuteBtn_Action() {
  if (!acuteDirty.Take())
    return;
  SetReactionType(true);
}

void QelWndw::LateBtn_Action() {
  if (!lateDirty.Take())
    return;
  SetReactionType(false);
}

void QelWndw::ProlifCheckBox_Action() {
  if (!proliferationDirty.Take())
    return;
  gInclProlif = !gInclProlif;
  BiologyChanged();
}

void QelWndw::GenericBtn_Action() {
  if (!genericDirty.Take())
    return;
  gGenericProlif = !gGenericProlif;
  BiologyChanged();
}

void QelWndw::StdBiologyBtn_Action() {
  if (gCourseNum < 0 || gCourseNum >= kNumCourses)
    return;
  gActiveCourse = &gCourse[gCourseNum];
  gBiologyDirty = false;
  // The sheet is window-modal on this window: it takes no input until the
  // sheet has closed, and only then, through the hub, does the recompute run.
  AppActions::Trigger(QStringLiteral("BiologyWndw"));
}

void QelWndw::BiologyChanged() {
  ++biologyRecomputeCount;
  HandleTRChanged();
  update();
}

// ---- Alpha/beta, DT, gamma/alpha ----

void QelWndw::UpdateAB() { SetTextIfChanged(mAlphaBetaField, Fixed2(GetABRatio(gAcuteEffects))); }

void QelWndw::UpdateDT() { SetTextIfChanged(mDTField, Fixed2(GetDTDose(gAcuteEffects))); }

void QelWndw::UpdateGARatio() {
  const bool a = gAcuteEffects;
  SetTextIfChanged(mGARatioField,
                   Fixed2(CalcGammaOverAlpha(GetABRatio(a), GetDTDose(a), GetDTkFactor(a), a, PlanBiology())));
}

void QelWndw::UpdateUse2ABBtn() { SetCheckedIfChanged(mUse2ABCheckBox, GetUse2AB(gAcuteEffects)); }

void QelWndw::UpdateUseTangentBtn() { SetCheckedIfChanged(mUseTangentCheckBox, GetUseTangent(gAcuteEffects)); }

void QelWndw::UpdateLQMode() {
  SetEnabledIfChanged(mLQModeMenu, gModel == kModelLQ);
  const LQMode mode = GetLQMode(gAcuteEffects);
  if (mode >= 0 && mode < mLQModeMenu->count())
    SetCurrentIndexIfChanged(mLQModeMenu, mode);
}

void QelWndw::SetLQMode(LQMode mode) {
  if (mode != kLQModeLQ && mode != kLQModeLQL)
    return;
  (gAcuteEffects ? gLQModeAcute : gLQModeLate) = mode;
  UpdateLQMode();
  UpdateABState();
  UpdateBtns();
  UpdateABMenu();
  UpdateAllTreatment();
  BiologyChanged();
}

void QelWndw::LQModeMenu_Change(int row) {
  if (!lqModelDirty.Take())
    return;
  SetLQMode(LQMode(row)); // the rows follow the codes
}

void QelWndw::UpdateABState() {
  const bool lq = gModel == kModelLQ;
  const bool lql = lq && GetLQMode(gAcuteEffects) == kLQModeLQL;
  const bool ab = lq;
  const bool constraints = lql;
  const bool dt = lql && !GetUse2AB(gAcuteEffects);
  // Gamma/alpha takes no part in the TDF model, so it is disabled there too.
  const bool ga = lql && !GetUseTangent(gAcuteEffects);
  for (QWidget *w : {static_cast<QWidget *>(mAlphaBetaLabel), static_cast<QWidget *>(mAlphaBetaField),
                     static_cast<QWidget *>(mAlphaBetaArrows)})
    SetEnabledIfChanged(w, ab);
  SetEnabledIfChanged(mUse2ABCheckBox, constraints);
  SetEnabledIfChanged(mUseTangentCheckBox, constraints);
  SetEnabledIfChanged(mDTField, dt);
  SetEnabledIfChanged(mDTArrows, dt);
  SetEnabledIfChanged(mGARatioField, ga);
  SetEnabledIfChanged(mGARatioArrows, ga);
  // Each symbol shows the picture of its canvas's state.
  const struct {
    Canvas *canvas;
    bool on;
    const char *picture;
  } canvases[] = {{mAlphaBetaCanvas, ab, "alphaBeta"},
                  {mUse2ABCanvas, constraints, "twoAlphaBeta"},
                  {mDTCanvas, dt, "DT"},
                  {mGARatioCanvas, ga, "gammaAlpha"}};
  for (const auto &c : canvases) {
    if (c.canvas->isEnabled() == c.on && !c.canvas->Backdrop().isNull() && c.canvas->property("grayShown").isValid() &&
        c.canvas->property("grayShown").toBool() == !c.on)
      continue;
    c.canvas->setEnabled(c.on);
    const QString name = QString::fromUtf8(c.picture) + (c.on ? QString() : QStringLiteral("Gray"));
    c.canvas->SetBackdrop(QelPicture(name, true));
    c.canvas->setProperty("grayShown", !c.on);
    c.canvas->update();
  }
}

// A value the formulas divide by must stay above 0: a 0 (or the "0." on the
// way to "0.5") leaves the text as typed and keeps the last good value.
void QelWndw::AlphaBetaField_TextChange() {
  double v = 0;
  if (!TakeNumber(mAlphaBetaField, Entry::PosNumeric, abRatioDirty, v, [this] { UpdateAB(); }))
    return;
  if (!(v > 0))
    return;
  StoreABRatio(v);
}

void QelWndw::StoreABRatio(double v) {
  const bool a = gAcuteEffects;
  SetABRatio(v, a);
  ValidateABRatio();
  if (GetUse2AB(a)) {
    // The tied DT follows: twice the new alpha/beta.
    SetDTDose(GetDTDose(a), a);
    UpdateDT();
  }
  UpdateGARatio();
  BiologyChanged();
}

void QelWndw::DTField_TextChange() {
  double v = 0;
  if (!TakeNumber(mDTField, Entry::PosNumeric, DTDirty, v, [this] { UpdateDT(); }))
    return;
  if (!(v > 0))
    return;
  SetDTDose(v, gAcuteEffects);
  UpdateGARatio();
  BiologyChanged();
}

void QelWndw::GARatioField_TextChange() {
  double v = 0;
  if (!TakeNumber(mGARatioField, Entry::PosNumeric, gaRatioDirty, v, [this] { UpdateGARatio(); }))
    return;
  if (!(v > 0))
    return;
  SetGARatio(v, gAcuteEffects);
  BiologyChanged();
}

namespace {
double Step(double start, bool up, bool larger, double step, double bigStep, double lo, double hi) {
  double v = start + (up ? 1 : -1) * (larger ? bigStep : step);
  if (!up && v < lo)
    v = lo;
  if (up && v > hi)
    v = hi;
  return AsShown(v);
}
} // namespace

void QelWndw::AlphaBetaArrows_Step(bool up, bool largerStep) {
  if (!mAlphaBetaArrows->isEnabled())
    return;
  const double v = Step(GetABRatio(gAcuteEffects), up, largerStep, 0.1, 0.5, 0.1, 30);
  SetABRatio(v, gAcuteEffects);
  UpdateAB();
  StoreABRatio(v);
}

void QelWndw::DTArrows_Step(bool up, bool largerStep) {
  if (!mDTArrows->isEnabled())
    return;
  const double v = Step(GetDTDose(gAcuteEffects), up, largerStep, 0.1, 0.5, 0.1, 30);
  SetDTDose(v, gAcuteEffects);
  UpdateDT();
  UpdateGARatio();
  BiologyChanged();
}

void QelWndw::GARatioArrows_Step(bool up, bool largerStep) {
  if (!mGARatioArrows->isEnabled())
    return;
  const bool a = gAcuteEffects;
  const double start = CalcGammaOverAlpha(GetABRatio(a), GetDTDose(a), GetDTkFactor(a), a, PlanBiology());
  const double v = Step(start, up, largerStep, 0.01, 0.05, 0.01, 10);
  SetGARatio(v, a);
  UpdateGARatio();
  BiologyChanged();
}

void QelWndw::Use2ABCheckBox_Action() {
  if (!use2abDirty.Take())
    return;
  bool &tied = gAcuteEffects ? gUse2ABAcute : gUse2ABLate;
  tied = !tied;
  UpdateDT();
  UpdateGARatio();
  UpdateABState();
  BiologyChanged();
}

void QelWndw::UseTangentCheckBox_Action() {
  if (!useTangentDirty.Take())
    return;
  bool &tangent = gAcuteEffects ? gUseTangentAcute : gUseTangentLate;
  tangent = !tangent;
  UpdateGARatio();
  UpdateABState();
  BiologyChanged();
}

// ---- Tissue library ----

void QelWndw::UpdateABMenu() {
  const bool lq = gModel == kModelLQ;
  SetEnabledIfChanged(mABMenu, lq);
  SetEnabledIfChanged(mABMenuTitle, lq);
  QSignalBlocker block(mABMenu);
  mABMenu->clear();
  mABMenu->addItem(QStringLiteral("none"));
  if (!gFileDataValid)
    return;
  const QelList &list = gAcuteEffects ? gAcute : gLate;
  const QString stored = GetName(gAcuteEffects);
  int row = 0;
  for (int i = 0; i < list.size(); ++i) {
    mABMenu->addItem(list[i].name);
    if (list[i].name == stored)
      row = i + 1;
  }
  mABMenu->setCurrentIndex(row);
  SetName(mABMenu->itemText(row), gAcuteEffects);
}

void QelWndw::ABMenu_Change(int row) {
  if (!abMenuDirty.Take())
    return;
  // Picking the row already shown changes nothing: it must not lay the
  // tissue's values again over what was edited since it was chosen.
  if (mABMenu->itemText(row) == GetName(gAcuteEffects))
    return;
  // A tissue the user chose lays its values over the shown reaction's.
  SetName(mABMenu->currentText(), gAcuteEffects);
  if (GetName(gAcuteEffects) != QStringLiteral("none"))
    GetNamedData(gAcuteEffects);
  UpdateABState();
  UpdateAB();
  UpdateBtns();
  UpdateAllTreatment();
  BiologyChanged();
}

void QelWndw::GetNamedData(bool acute) {
  if (!gFileDataValid)
    return;
  const QelList &list = acute ? gAcute : gLate;
  const QString name = GetName(acute);
  for (const QelClass &t : list) {
    if (t.name != name)
      continue;
    // Alpha/beta first, so that a tied DT is twice the new value. A value
    // the formulas divide by that the file leaves at 0 is not taken: the
    // last good one holds.
    if (t.abRatio > 0)
      SetABRatio(t.abRatio, acute);
    if (t.DT > 0 || GetUse2AB(acute))
      SetDTDose(t.DT, acute);
    if (t.gaRatio > 0)
      SetGARatio(t.gaRatio, acute);
    (acute ? gABAcuteMin : gABLateMin) = t.abRatioMin;
    (acute ? gABAcuteMax : gABLateMax) = t.abRatioMax;
    InstallNamedData(t);
    return;
  }
}

void QelWndw::InstallNamedData(const QelClass &t) {
  auto install = [&t](RegimenClass &c) {
    c.Alpha = t.alpha;
    c.Tpot = t.Tpot;
    c.Thalf = t.Thalf;
    c.k = t.k;
    c.Tk = t.Tk;
    c.useK = t.useK;
    c.TDFdPower = t.TDFdPower;
    c.TDFTNPower = t.TDFTNPower;
    c.LateRepair = t.LateRepair;
    c.useLateRepair = t.useLateRepair;
    c.useTminus1 = t.useTminus1;
  };
  for (RegimenClass &c : gCourse)
    install(c);
  install(gAlt);
  if (t.useK) {
    gGenericProlif = true;
    UpdateBtns();
  }
}

void QelWndw::SetName(const QString &name, bool acute) { (acute ? gAcuteName : gLateName) = name; }

QString QelWndw::GetName(bool acute) const { return acute ? gAcuteName : gLateName; }

void QelWndw::ValidateABRatio() {
  const bool a = gAcuteEffects;
  const double ab = a ? gABAcute : gABLate;
  const double lo = a ? gABAcuteMin : gABLateMin;
  const double hi = a ? gABAcuteMax : gABLateMax;
  if (ab < lo || ab > hi) {
    SetName(QStringLiteral("none"), a);
    abMenuDirty = false;
    QSignalBlocker block(mABMenu);
    if (mABMenu->count() > 0)
      mABMenu->setCurrentIndex(0);
  }
}
