// The Plot Settings dialog as a whole: made for each showing on copies of
// the plot settings and the plan's biology, its refreshes, OK, Cancel and
// Defaults, the range choices and the colour buttons.

#include "windows/plotsettings/plotsettingswndw.h"
#include "plan/openplan.h"

#include "plan/planbiology.h"
#include "platform/uiseam.h"
#include "plot/plotpreview.h"
#include "plot/plotsettings.h"
#include "services/plancopy.h"
#include "services/plotsettings.h"
#include "services/refresh.h"

#include <QKeyEvent>

namespace {

OpenSheet<PlotSettingsWndw> gWindow;

} // namespace

PlotSettingsWndw *PlotSettingsWndw::instance(QWidget *parent) {
  return gWindow.Get([parent] { return new PlotSettingsWndw(OpenPlan::Get(), parent); });
}

PlotSettingsWndw *PlotSettingsWndw::current() { return gWindow.Current(); }

PlotSettingsWndw::PlotSettingsWndw(OpenPlan &plan, QWidget *parent)
    : Sheet(parent, QStringLiteral("PlotSettingsWndw"), QStringLiteral("Plot Settings"), QSize(kWidth, kHeight)),
      mPlan(plan) {
  CreateControls();
  BindControls();
}

PlotSettingsWndw::~PlotSettingsWndw() {
  gWindow.Forget(this);
  // However it closed, the plots no longer follow its copies.
  if (mPreviewing)
    EndPlotPreview();
}

void PlotSettingsWndw::open() {
  // No other window takes input while the copies are edited.
  setWindowModality(Qt::ApplicationModal);
  setResult(0);
  show();
}

void PlotSettingsWndw::CancelSheet() { CancelButton_Action(); }

void PlotSettingsWndw::keyPressEvent(QKeyEvent *event) {
  // Escape is no Cancel here: only the dialog's own buttons end it.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  Sheet::keyPressEvent(event);
}

void PlotSettingsWndw::Event_Open() {
  // The copies the dialog edits; the plots follow the plot settings' copy.
  mForm.Begin();
  mPlanIdentity = mPlan.Identity();
  mBiologyOpening = mPlan.ShownPlotBiology();
  mBiology = mBiologyOpening;
  (void)ClampedCurveIndex(mEdit);
  Init();
  Edited();
  UpdateAll();
  UpdateColors();
}

void PlotSettingsWndw::Init() {
  for (EditFlag *flag : {&autoXDirty, &manualXDirty, &autoYDirty, &manualYDirty, &dataIndexEnableDirty})
    *flag = false;
  mRows->ClearFlags();
  UpdateXaxisLabel();
}

void PlotSettingsWndw::UpdateAll() {
  UpdateDTState();
  mRows->Show();
  UpdateBtns();
  UpdateGamma();
}

void PlotSettingsWndw::UpdateBtns() {
  mRows->Show();
  UpdateDataIndexEnableCheckBox();
  SetCheckedIfChanged(mXRangeAuto, mEdit.gPlotAutoX);
  SetCheckedIfChanged(mXRangeManual, !mEdit.gPlotAutoX);
  SetCheckedIfChanged(mYRangeAuto, mEdit.gPlotAutoY);
  SetCheckedIfChanged(mYRangeManual, !mEdit.gPlotAutoY);
}

void PlotSettingsWndw::UpdateWindow() { repaint(); }

void PlotSettingsWndw::UpdateXaxisLabel() {
  SetTextIfChanged(mXAxisLabel, XRangeCaption(mEdit.gWhichPlot, mEdit.gPlotNTCPasBED, mXAxisLabel->text()));
}

void PlotSettingsWndw::Edited() {
  // The Graphs window draws from the copies, as OK would leave the plan.
  mPreviewing = true;
  PreviewPlots(PlotPreview{mEdit, mBiology});
}

void PlotSettingsWndw::EndPreview() {
  if (!mPreviewing)
    return;
  mPreviewing = false;
  EndPlotPreview();
}

void PlotSettingsWndw::RowEdited(const QString &control) {
  if (control == u"XBEDCheckBox")
    UpdateXaxisLabel();
  else if (control == u"DataIndexMenu")
    UpdateDataIndexEnableCheckBox();
  else if (control == u"AlphaBetaField" &&
           GetUse2AB(mPlan.PlanBiology().Value(), mPlan.PlanBiology().Value().gAcuteEffects)) {
    // A DT tied to alpha/beta follows it.
    mBiology.DT = 2 * mBiology.abRatio;
    mRows->Show();
  }
  if (control.endsWith(u"Field"))
    UpdateGamma();
  Edited();
}

void PlotSettingsWndw::XRangeAuto_Action() {
  if (!autoXDirty.Take())
    return;
  mEdit.gPlotAutoX = true;
  UpdateBtns();
  Edited();
}

void PlotSettingsWndw::XRangeManual_Action() {
  if (!manualXDirty.Take())
    return;
  mEdit.gPlotAutoX = false;
  UpdateBtns();
  Edited();
}

void PlotSettingsWndw::YRangeAuto_Action() {
  if (!autoYDirty.Take())
    return;
  mEdit.gPlotAutoY = true;
  UpdateBtns();
  Edited();
}

void PlotSettingsWndw::YRangeManual_Action() {
  if (!manualYDirty.Take())
    return;
  mEdit.gPlotAutoY = false;
  UpdateBtns();
  Edited();
}

void PlotSettingsWndw::OKButton_Action() {
  // Only what the dialog changed goes into the plan; the biology through the
  // open plan's command, which recomputes when it changed anything.
  // The plots draw the plan's settings again before those change, and follow
  // the plot part's change.
  if (!StillThePlanCopied(mPlan, mPlanIdentity)) {
    CancelButton_Action();
    return;
  }
  EndPreview();
  if (!mForm.Accept())
    UpdatePlots(); // they showed the copy, which may differ from what stays
  if (!(mBiology == mBiologyOpening))
    (void)mPlan.ApplyPlotBiologyEdits(mBiologyOpening, mBiology);
  done(QDialog::Accepted);
}

void PlotSettingsWndw::CancelButton_Action() {
  // The copies are dropped; the plots go back to the plan's settings.
  EndPreview();
  mForm.Cancel();
  UpdatePlots();
  done(QDialog::Rejected);
}

void PlotSettingsWndw::DefaultButton_Action() {
  ResetPlotDefaults(mEdit);
  mRows->ClearFlags();
  UpdateAll();
  Edited();
}

// ---- Colours ----

void PlotSettingsWndw::UpdateColors() {
  mRows->Show();
  Edited();
}

void PlotSettingsWndw::ResetColors() {
  const PlotState defaults;
  mEdit.gAcuteColor = defaults.gAcuteColor;
  mEdit.gAcute2Color = defaults.gAcute2Color;
  mEdit.gLateColor = defaults.gLateColor;
  mEdit.gLate2Color = defaults.gLate2Color;
  mEdit.gMajorGridColor = defaults.gMajorGridColor;
  mEdit.gMinorGridColor = defaults.gMinorGridColor;
  for (int i = 0; i < 16; ++i)
    mEdit.gBEDColor[i] = defaults.gBEDColor[i];
  UpdateColors();
}

void PlotSettingsWndw::SetAllBlack() {
  mEdit.gAcuteColor = gBlackC;
  mEdit.gAcute2Color = gMediumGrayC;
  mEdit.gLateColor = gBlackC;
  mEdit.gLate2Color = gMediumGrayC;
  mEdit.gMajorGridColor = QColor(128, 128, 128);
  mEdit.gMinorGridColor = QColor(176, 176, 176);
  for (int i = 0; i < 16; ++i)
    mEdit.gBEDColor[i] = gBlackC;
  UpdateColors();
}
