// The Plot Settings dialog's dose-response group, its sixteen stored
// isoeffect curves and its background picture.

#include "plan/openplan.h"
#include "windows/plotsettings/plotsettingswndw.h"

#include "model/dose.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "platform/numberformat.h"
#include "platform/uiseam.h"
#include "plot/plotkinds.h"
#include "plot/plotpreview.h"
#include "plot/plotsettings.h"
#include "services/plotfilecommands.h"
#include "services/refresh.h"

namespace {

// The open plan's biology, as the window shows it.
const BiologyState &PlanBio(const OpenPlan &plan) { return plan.PlanBiology().Value(); }

} // namespace

// ---- Dose-response ----

void PlotSettingsWndw::UpdateGamma() {
  const bool acute = PlanBio(mPlan).gAcuteEffects;
  const double gamma =
      CalcGamma(mBiology.alpha, mBiology.abRatio, mBiology.DT, mBiology.DTk, acute, PreviewBiology(mPlan, mBiology));
  SetTextIfChanged(mGARatioField, FormatFinite(gamma, "##.00000"));
}

void PlotSettingsWndw::UpdateDTState() {
  const bool on = !GetUse2AB(PlanBio(mPlan), PlanBio(mPlan).gAcuteEffects);
  SetEnabledIfChanged(mDTCanvas, on);
  SetEnabledIfChanged(mDTField, on);
  SetEnabledIfChanged(mDTArrows, on);
}

void PlotSettingsWndw::DataButton_Action() {
  LoadDataPoints(mEdit);
  Edited();
}

// ---- Stored isoeffect curves ----

void PlotSettingsWndw::UpdateDataIndexEnableCheckBox() {
  const int i = ClampedCurveIndex(mEdit);
  SetCheckedIfChanged(mDataIndexEnableCheckBox, mEdit.gIsoEffectPlotData[i].enable);
}

void PlotSettingsWndw::SavePlotData() {
  const int i = ClampedCurveIndex(mEdit);
  mEdit.gIsoEffectPlotData[i] = LiveCurve();
}

IsoEffectClass PlotSettingsWndw::LiveCurve() const {
  // The live settings are the copies: the plan's courses with the active
  // one's alpha and RBE, and its biology, as the dialog holds them.
  const PlotPreview preview{mEdit, mBiology};
  const PreviewPlotInput in(mPlan, preview);
  return StoredCurveFromLive(in.Input());
}

void PlotSettingsWndw::DataIndexCopy_Action() {
  SavePlotData();
  UpdateDataIndexEnableCheckBox();
  Edited();
}

bool PlotSettingsWndw::RecoverPlotData() {
  const int i = ClampedCurveIndex(mEdit);
  // Curve 0 stands for the live settings: the plots rewrite it from them
  // each time they draw.
  const IsoEffectClass curve = i == 0 ? LiveCurve() : mEdit.gIsoEffectPlotData[i];
  // A curve never stored holds zeros, which the plan's biology cannot take.
  if (!CurveRecoverable(curve)) {
    Beep();
    MsgBox(QStringLiteral("Curve %1 holds no stored settings to recover.").arg(i));
    return false;
  }
  // Into the copies: the plan takes them with OK.
  mBiology = {.alpha = curve.alpha, .abRatio = curve.abRatio, .DT = curve.DT, .DTk = curve.DTk, .RBE = curve.RBE};
  if (GetUse2AB(PlanBio(mPlan), PlanBio(mPlan).gAcuteEffects))
    mBiology.DT = 2 * mBiology.abRatio;
  RecoverCurveStyles(curve, mEdit);
  mRows->ClearFlags();
  UpdateAll();
  UpdateColors();
  return true;
}

void PlotSettingsWndw::DataIndexRecover_Action() { (void)RecoverPlotData(); }

void PlotSettingsWndw::DataIndexReset_Action() {
  (void)ClampedCurveIndex(mEdit);
  for (IsoEffectClass &c : mEdit.gIsoEffectPlotData)
    c.enable = false;
  UpdateDataIndexEnableCheckBox();
  Edited();
}

void PlotSettingsWndw::DataIndexEnableCheckBox_Action() {
  if (!dataIndexEnableDirty.Take())
    return;
  const int i = ClampedCurveIndex(mEdit);
  mEdit.gIsoEffectPlotData[i].enable = !mEdit.gIsoEffectPlotData[i].enable;
  UpdateDataIndexEnableCheckBox();
  Edited();
}

// ---- Background picture ----

void PlotSettingsWndw::PictureButton_Action() {
  LoadPicture(mEdit);
  Edited();
}

void PlotSettingsWndw::InitPictureBtn_Action() {
  FitBackgroundPicture(mEdit);
  mRows->ClearFlags();
  UpdateAll();
  Edited();
}

void PlotSettingsWndw::PictureSaveSettings_Action() { SavePictureSettings(mEdit); }

void PlotSettingsWndw::PictureLoadSettings_Action() {
  LoadPictureSettings(mEdit);
  mRows->ClearFlags();
  UpdateAll();
  Edited();
}
