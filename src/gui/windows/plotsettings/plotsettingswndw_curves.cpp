// The Plot Settings dialog's dose-response group, its sixteen stored
// isoeffect curves and its background picture.

#include "windows/plotsettings/plotsettingswndw.h"

#include "model/dose.h"
#include "platform/numberformat.h"
#include "platform/uiseam.h"
#include "plot/plotkinds.h"
#include "plot/plotsettings.h"
#include "services/plotfilecommands.h"
#include "services/refresh.h"
#include "state/planbiology.h"

// ---- Dose-response ----

void PlotSettingsWndw::UpdateGamma() {
  const bool acute = gAcuteEffects;
  const Biology bio = PlanBiology();
  const double gamma = CalcGamma(OpenPlan::Get().ActiveCourse().Alpha, GetABRatio(acute), GetDTDose(acute),
                                 GetDTkFactor(acute), acute, bio);
  SetTextIfChanged(mGARatioField, FormatFinite(gamma, "##.00000"));
}

void PlotSettingsWndw::UpdateDTState() {
  const bool on = !GetUse2AB(gAcuteEffects);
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

void PlotSettingsWndw::DataIndexMenu_Change(int row) {
  if (!plotDataIndexDirty.Take())
    return;
  mEdit.gPlotDataIndex = row;
  UpdateDataIndexEnableCheckBox();
  Edited();
}

void PlotSettingsWndw::SavePlotData() {
  const int i = ClampedCurveIndex(mEdit);
  mEdit.gIsoEffectPlotData[i] = StoredCurveFromLive(PlanPlotInputWith(mEdit));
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
  const IsoEffectClass curve = i == 0 ? StoredCurveFromLive(PlanPlotInputWith(mEdit)) : mEdit.gIsoEffectPlotData[i];
  // A curve never stored holds zeros, which the plan's biology cannot take.
  if (!CurveRecoverable(curve) ||
      !OpenPlan::Get().RecoverCurveBiology(curve.alpha, curve.abRatio, curve.DT, curve.DTk, curve.RBE)) {
    Beep();
    MsgBox(QStringLiteral("Curve %1 holds no stored settings to recover.").arg(i));
    return false;
  }
  RecoverCurveStyles(curve, mEdit);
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
  UpdateAll();
  Edited();
}

void PlotSettingsWndw::PictureSaveSettings_Action() { SavePictureSettings(mEdit); }

void PlotSettingsWndw::PictureLoadSettings_Action() {
  LoadPictureSettings(mEdit);
  UpdateAll();
  Edited();
}
