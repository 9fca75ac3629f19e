#pragma once

#include "plan/openplan.h"
#include "state/globals.h"
#include "widgets/arrows.h"
#include "widgets/bevelbutton.h"
#include "widgets/canvas.h"
#include "widgets/separator.h"
#include "widgets/settingsform.h"
#include "widgets/settingsrows.h"
#include "widgets/sheet.h"
#include "widgets/windowkit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#define PLOT_SETTINGS_WNDW_CONTROLS(X) \
  X(QGroupBox, GroupBox3) \
  X(QLabel, XAxisLabel15) \
  X(QComboBox, DataIndexMenu) \
  X(BevelButton, DataIndexCopy) \
  X(QLineEdit, YaxisTDmax) \
  X(QLabel, XAxisLabel141) \
  X(QLineEdit, XaxisDpFmax) \
  X(QLabel, XAxisLabel14) \
  X(QLineEdit, NumXLogs) \
  X(QLabel, XlogsLabel) \
  X(BevelButton, DataIndexReset) \
  X(BevelButton, DataIndexRecover) \
  X(UpDownArrows, NumXLogsArrows) \
  X(QCheckBox, DataIndexEnableCheckBox) \
  X(QGroupBox, GroupBox2) \
  X(QCheckBox, picCheckBox) \
  X(QPushButton, PictureButton) \
  X(QLineEdit, SrcLeft) \
  X(QLabel, XAxisLabel13) \
  X(QLineEdit, SrcTop) \
  X(QLineEdit, SrcWidth) \
  X(QLineEdit, SrcHeight) \
  X(QLabel, XAxisLabel131) \
  X(QLineEdit, DestLeft) \
  X(QLineEdit, DestTop) \
  X(QLineEdit, DestWidth) \
  X(QLineEdit, DestHeight) \
  X(QLabel, StaticText1) \
  X(QLabel, StaticText2) \
  X(QPushButton, InitPictureBtn) \
  X(QPushButton, PictureSaveSettings) \
  X(QPushButton, PictureLoadSettings) \
  X(UpDownArrows, SrcLeftArrows) \
  X(UpDownArrows, SrcTopArrows) \
  X(UpDownArrows, SrcWidthArrows) \
  X(UpDownArrows, SrcHeightArrows) \
  X(UpDownArrows, DestLeftArrows) \
  X(UpDownArrows, DestTopArrows) \
  X(UpDownArrows, DestWidthArrows) \
  X(UpDownArrows, DestHeightArrows) \
  X(QGroupBox, GroupBoxTop1111) \
  X(QLineEdit, NumYLogs) \
  X(QLabel, YlogsLabel) \
  X(QCheckBox, AlphaCheckBox) \
  X(QCheckBox, BetaCheckBox) \
  X(QCheckBox, LQCheckBox) \
  X(QCheckBox, LQLCheckBox) \
  X(QCheckBox, DataCheckBox) \
  X(QPushButton, DataButton) \
  X(QLineEdit, AlphaField) \
  X(QLabel, XAxisLabel1) \
  X(QLineEdit, DTField) \
  X(QLineEdit, AlphaBetaField) \
  X(Canvas, AlphaBetaCanvas) \
  X(QLabel, XAxisLabel12) \
  X(QCheckBox, LQLXCheckBox) \
  X(QCheckBox, nCheckBox) \
  X(Canvas, DTCanvas) \
  X(QLabel, XAxisLabel1411) \
  X(QLineEdit, DTkField) \
  X(QLabel, StaticText3) \
  X(QLabel, GARatioField) \
  X(UpDownArrows, NumYLogsArrows) \
  X(UpDownArrows, AlphaArrows) \
  X(UpDownArrows, DTArrows) \
  X(UpDownArrows, AlphaBetaArrows) \
  X(UpDownArrows, DTkArrows) \
  X(QGroupBox, GroupBox1) \
  X(QCheckBox, AcuteCheckBox) \
  X(QCheckBox, LateCheckBox) \
  X(QCheckBox, LegendCheckBox) \
  X(QCheckBox, DpFCheckBox) \
  X(QGroupBox, GroupBoxTop1) \
  X(QLineEdit, NumF) \
  X(QLabel, NumFLabel1) \
  X(QLineEdit, FirstF) \
  X(QLabel, NumFLabel11) \
  X(QLabel, XAxisLabel) \
  X(QCheckBox, xmajorCheckBox) \
  X(QCheckBox, xminorCheckBox) \
  X(QLabel, NumFLabel1151) \
  X(QLineEdit, xmajorIncr) \
  X(UpDownArrows, NumFArrows) \
  X(UpDownArrows, FirstFArrows) \
  X(UpDownArrows, xmajorIncrArrows) \
  X(QRadioButton, XRangeAuto) \
  X(QRadioButton, XRangeManual) \
  X(QGroupBox, GroupBoxTop111) \
  X(QLineEdit, LateF) \
  X(QCheckBox, DRFCheckBox) \
  X(UpDownArrows, LateFArrows) \
  X(QCheckBox, XBEDCheckBox) \
  X(QGroupBox, GroupBoxTop11) \
  X(QRadioButton, YRangeAuto) \
  X(QRadioButton, YRangeManual) \
  X(QLineEdit, HiBED) \
  X(QLabel, NumFLabel113) \
  X(QLineEdit, LowBED) \
  X(QLabel, NumFLabel111) \
  X(QLabel, NumFLabel115) \
  X(QLineEdit, PlotDivisions) \
  X(QCheckBox, ymajorCheckBox) \
  X(QCheckBox, yminorCheckBox) \
  X(UpDownArrows, HiBEDArrows) \
  X(UpDownArrows, LowBEDArrows) \
  X(UpDownArrows, PlotDivisionsArrows) \
  X(QGroupBox, GroupBoxTop) \
  X(Canvas, AcuteColor) \
  X(Canvas, LateColor) \
  X(Canvas, Late2Color) \
  X(BevelButton, DefaultColors) \
  X(Canvas, BEDColor0) \
  X(Canvas, BEDColor1) \
  X(Canvas, BEDColor2) \
  X(Canvas, BEDColor3) \
  X(Canvas, BEDColor4) \
  X(Canvas, BEDColor5) \
  X(Canvas, BEDColor6) \
  X(Canvas, BEDColor7) \
  X(Canvas, BEDColor8) \
  X(Canvas, BEDColor9) \
  X(BevelButton, AllBlack) \
  X(Canvas, Acute2Color) \
  X(Separator, Separator1) \
  X(Separator, Separator2) \
  X(Canvas, GridColor) \
  X(Canvas, DarkGridColor) \
  X(Separator, Separator3) \
  X(QCheckBox, AcuteHeavyCheckbox) \
  X(QLabel, NumFLabel11411) \
  X(QCheckBox, LateHeavyCheckbox) \
  X(QCheckBox, Late2HeavyCheckbox) \
  X(QCheckBox, Acute2HeavyCheckbox) \
  X(QCheckBox, BEDHeavy0) \
  X(QCheckBox, BEDHeavy1) \
  X(QCheckBox, BEDHeavy2) \
  X(QCheckBox, BEDHeavy3) \
  X(QCheckBox, BEDHeavy4) \
  X(QCheckBox, BEDHeavy5) \
  X(QCheckBox, BEDHeavy6) \
  X(QCheckBox, BEDHeavy7) \
  X(QCheckBox, BEDHeavy8) \
  X(QCheckBox, BEDHeavy9) \
  X(QLabel, NumFLabel114111) \
  X(QCheckBox, AcuteDashedCheckbox) \
  X(QCheckBox, Acute2DashedCheckbox) \
  X(QCheckBox, LateDashedCheckbox) \
  X(QCheckBox, Late2DashedCheckbox) \
  X(QCheckBox, BEDDashed0) \
  X(QCheckBox, BEDDashed1) \
  X(QCheckBox, BEDDashed2) \
  X(QCheckBox, BEDDashed3) \
  X(QCheckBox, BEDDashed4) \
  X(QCheckBox, BEDDashed5) \
  X(QCheckBox, BEDDashed6) \
  X(QCheckBox, BEDDashed7) \
  X(QCheckBox, BEDDashed8) \
  X(QCheckBox, BEDDashed9) \
  X(QPushButton, OKButton) \
  X(QPushButton, CancelButton) \
  X(QPushButton, DefaultButton)

// The Plot Settings dialog of the Graphs window: axis ranges and grids, the
// curves drawn, their colours and line styles, the biology the dose-response
// and isoeffect plots are drawn with, the sixteen stored isoeffect curves and
// the background picture.
//
// It edits copies: of the plot settings and of the plan's biology it shows
// (alpha, alpha/beta, DT, k, and the RBE a stored curve gives back), which
// the Graphs window draws from while it is open (services/plotsettings.h),
// so every edit shows at once. Nothing of the plan changes before OK, which hands on
// only what the dialog changed; Cancel drops both copies and touches nothing
// else. It is modal for the whole application, made for each showing and
// deleted when it closes.
class PlotSettingsWndw : public Sheet {
  Q_OBJECT
public:
  // The open dialog, or a new one over parent with its opening run.
  static PlotSettingsWndw *instance(QWidget *parent);
  static PlotSettingsWndw *current();
  ~PlotSettingsWndw() override;

  static constexpr int kWidth = 801;
  static constexpr int kHeight = 661;

#define PLOT_SETTINGS_WNDW_ACCESSOR(Kind, Name) \
  Kind *Name() const { return m##Name; }
  PLOT_SETTINGS_WNDW_CONTROLS(PLOT_SETTINGS_WNDW_ACCESSOR)
#undef PLOT_SETTINGS_WNDW_ACCESSOR

  // Shows the dialog, modal for the whole application.
  void open() override;

  // The settings and the biology as edited so far.
  const PlotState &Settings() const { return mForm.Copy(); }
  const PlotBiology &Biology() const { return mBiology; }
  // The typed rows: every number field, check box and swatch of the copies.
  const SettingsRows *Rows() const { return mRows; }

  // ---- The dialog (plotsettingswndw.cpp) ----
  void Event_Open();
  void Init();
  void UpdateAll();
  void UpdateBtns();
  void UpdateWindow();
  void UpdateXaxisLabel();
  void OKButton_Action();
  void CancelButton_Action();
  void DefaultButton_Action();
  void XRangeAuto_Action();
  void XRangeManual_Action();
  void YRangeAuto_Action();
  void YRangeManual_Action();

  // ---- Colours (plotsettingswndw.cpp) ----
  void UpdateColors();
  void ResetColors();
  void SetAllBlack();

  // ---- Dose-response (plotsettingswndw_curves.cpp) ----
  void UpdateGamma();
  void UpdateDTState();
  void DataButton_Action();

  // ---- Stored isoeffect curves (plotsettingswndw_curves.cpp) ----
  void UpdateDataIndexEnableCheckBox();
  void DataIndexCopy_Action();
  void DataIndexRecover_Action();
  void DataIndexReset_Action();
  void DataIndexEnableCheckBox_Action();
  void SavePlotData();
  // False (with a beep and a message) for a curve that holds no stored
  // settings.
  bool RecoverPlotData();

  // ---- Background picture (plotsettingswndw_curves.cpp) ----
  void PictureButton_Action();
  void InitPictureBtn_Action();
  void PictureSaveSettings_Action();
  void PictureLoadSettings_Action();

  // User-edit flags of the controls that keep a handler; the typed rows
  // carry their own.
  EditFlag autoXDirty, manualXDirty, autoYDirty, manualYDirty, dataIndexEnableDirty;

protected:
  void CancelSheet() override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  // The dialog edits the plan it is handed; its creator hands it.
  PlotSettingsWndw(OpenPlan &plan, QWidget *parent);
  OpenPlan &mPlan;
  void CreateControls(); // plotsettingswndw_layout.cpp
  void BindControls();   // plotsettingswndw_bindings.cpp
  // A typed row took a value.
  void RowEdited(const QString &control);
  // The stored curve made of the dialog's copies.
  IsoEffectClass LiveCurve() const;
  // The plots follow an edit of the copies: the Graphs window is handed
  // them as its preview.
  void Edited();
  // The Graphs window draws the plan's own again.
  void EndPreview();
  bool mPreviewing = false;

  // The plot settings' copy, which OK hands on to the plan.
  SettingsForm<PlotState> mForm{mPlan.Plot().Value(), [this](const PlotState &value) { mPlan.Plot().Assign(value); }};
  PlotState &mEdit = mForm.Copy();
  // The plan's biology as it stood at the opening, and its copy.
  PlotBiology mBiologyOpening, mBiology;
  // The plan the copies were taken from.
  quint64 mPlanIdentity = 0;
  SettingsRows *mRows = nullptr;

#define PLOT_SETTINGS_WNDW_MEMBER(Kind, Name) Kind *m##Name = nullptr;
  PLOT_SETTINGS_WNDW_CONTROLS(PLOT_SETTINGS_WNDW_MEMBER)
#undef PLOT_SETTINGS_WNDW_MEMBER
};
