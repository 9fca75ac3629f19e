#pragma once

#include "model/plausible.h"
#include "plan/openplan.h"
#include "state/globals.h"
#include "widgets/arrows.h"
#include "widgets/bevelbutton.h"
#include "widgets/canvas.h"
#include "widgets/separator.h"
#include "widgets/settingsform.h"
#include "widgets/sheet.h"
#include "widgets/windowkit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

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
// It edits a copy of the plot settings, which the plots are drawn from while
// it is open (PlotSettingsInEffect), so every edit shows at once; OK makes
// the copy the plan's settings and Cancel drops it. Alpha/beta, DT, k and
// alpha are the plan's own values, changed live through the open plan's
// commands (which recompute); Cancel puts them back as they were when the
// dialog opened. A window-modal dialog, made for each showing and deleted
// when it closes.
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

  // The settings as edited so far.
  const PlotState &Settings() const { return mEdit; }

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
  void DataIndexMenu_Change(int row);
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

  // User-edit flags of the controls bound by name; the numeric fields and
  // the switches carry theirs in their rows.
  EditFlag autoXDirty, manualXDirty, autoYDirty, manualYDirty, plotDataIndexDirty, dataIndexEnableDirty;

  // A numeric field with its arrows: the value it shows and edits, how it
  // is stepped, and what an accepted value does.
  struct NumberField {
    NumberField(const char *fieldName, const char *arrowsName, Entry fieldEntry, const char *displayPattern,
                std::function<StepRule(bool)> stepRule, std::function<double()> reader,
                std::function<bool(double)> writer, std::function<void()> afterwards = {})
        : name(fieldName), arrows(arrowsName), entry(fieldEntry), pattern(displayPattern), rule(std::move(stepRule)),
          read(std::move(reader)), write(std::move(writer)), after(std::move(afterwards)) {}
    const char *name;
    const char *arrows; // empty: none
    Entry entry;
    const char *pattern;
    std::function<StepRule(bool up)> rule;
    std::function<double()> read;
    // Stores an accepted value; false refuses it (a beep, the stored value
    // shown again).
    std::function<bool(double)> write;
    std::function<void()> after; // refreshes beyond the field itself
    // The plan quantity whose plausible range a typed value must lie in.
    std::optional<Quantity> quantity = std::nullopt;
    QLineEdit *field = nullptr;
    std::unique_ptr<EditFlag> flag = std::make_unique<EditFlag>();
  };
  // A check box that toggles one setting of the copy.
  struct Switch {
    Switch(const char *boxName, std::function<bool &(PlotState &)> setting)
        : name(boxName), value(std::move(setting)) {}
    const char *name;
    std::function<bool &(PlotState &)> value;
    QCheckBox *box = nullptr;
    std::unique_ptr<EditFlag> flag = std::make_unique<EditFlag>();
  };
  // A colour swatch: the colour it shows and edits, and its picker's prompt.
  struct Swatch {
    Swatch(const char *swatchName, std::function<QColor &(PlotState &)> setting, const char *pickerPrompt)
        : name(swatchName), colour(std::move(setting)), prompt(pickerPrompt) {}
    const char *name;
    std::function<QColor &(PlotState &)> colour;
    const char *prompt;
    Canvas *canvas = nullptr;
  };

  // The field or switch of that name; null for none.
  NumberField *FieldNamed(const QString &name);
  // Writes a field's stored value with its pattern.
  void ShowField(NumberField &f);

protected:
  void CancelSheet() override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  explicit PlotSettingsWndw(QWidget *parent);
  void CreateControls(); // plotsettingswndw_layout.cpp
  void BindControls();   // plotsettingswndw_bindings.cpp
  void DefineFields();   // plotsettingswndw_bindings.cpp

  void Field_TextChange(NumberField &f);
  void Field_Step(NumberField &f, bool up, bool largerStep);
  void Switch_Action(Switch &s);
  bool Swatch_MouseDown(Swatch &s);
  void PaintSwatch(const Swatch &s, Graphics &g) const;
  // The plots follow an edit of the copy.
  void Edited();

  // The plot settings' copy, which OK puts into force.
  SettingsForm<PlotState> mForm{gPlotState};
  PlotState &mEdit = mForm.Copy();
  OpenPlan::PlotBiologySnapshot mBiology;
  std::vector<NumberField> mFields;
  std::vector<Switch> mSwitches;
  std::vector<Swatch> mSwatches;

#define PLOT_SETTINGS_WNDW_MEMBER(Kind, Name) Kind *m##Name = nullptr;
  PLOT_SETTINGS_WNDW_CONTROLS(PLOT_SETTINGS_WNDW_MEMBER)
#undef PLOT_SETTINGS_WNDW_MEMBER
};
