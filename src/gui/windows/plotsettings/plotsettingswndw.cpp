// The Plot Settings dialog as a whole: made for each showing on a copy of
// the plot settings, its refreshes, OK, Cancel and Defaults, and the one
// handler of each kind of row: numeric field, arrows, check box, swatch.

#include "windows/plotsettings/plotsettingswndw.h"

#include "platform/numberformat.h"
#include "platform/uiseam.h"
#include "plot/plotsettings.h"
#include "services/plotsettings.h"
#include "services/refresh.h"
#include "widgets/graphics.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

OpenSheet<PlotSettingsWndw> gWindow;

} // namespace

PlotSettingsWndw *PlotSettingsWndw::instance(QWidget *parent) {
  return gWindow.Get([parent] { return new PlotSettingsWndw(parent); });
}

PlotSettingsWndw *PlotSettingsWndw::current() { return gWindow.Current(); }

PlotSettingsWndw::PlotSettingsWndw(QWidget *parent)
    : Sheet(parent, QStringLiteral("PlotSettingsWndw"), QStringLiteral("Plot Settings"), QSize(kWidth, kHeight)) {
  CreateControls();
  BindControls();
}

PlotSettingsWndw::~PlotSettingsWndw() {
  gWindow.Forget(this);
  if (&PlotSettingsInEffect() == &mEdit)
    SetPlotSettingsInEdit(nullptr);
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
  // The copy the dialog edits and the plots follow, and the plan's biology
  // as Cancel puts it back.
  mForm.Begin();
  Init();
  mBiology = OpenPlan::Get().TakePlotBiologySnapshot();
  SetPlotSettingsInEdit(&mEdit);
  UpdateAll();
  UpdateColors();
  SetCurrentIndexIfChanged(mDataIndexMenu, ClampedCurveIndex(mEdit));
}

void PlotSettingsWndw::Init() {
  for (EditFlag *flag :
       {&autoXDirty, &manualXDirty, &autoYDirty, &manualYDirty, &plotDataIndexDirty, &dataIndexEnableDirty})
    *flag = false;
  for (NumberField &f : mFields)
    *f.flag = false;
  for (Switch &s : mSwitches)
    *s.flag = false;
  UpdateXaxisLabel();
}

void PlotSettingsWndw::UpdateAll() {
  UpdateBtns();
  UpdateDTState();
  for (NumberField &f : mFields)
    ShowField(f);
  UpdateGamma();
}

void PlotSettingsWndw::UpdateBtns() {
  for (Switch &s : mSwitches)
    SetCheckedIfChanged(s.box, s.value(mEdit));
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

void PlotSettingsWndw::Edited() { UpdatePlots(); }

PlotSettingsWndw::NumberField *PlotSettingsWndw::FieldNamed(const QString &name) {
  for (NumberField &f : mFields)
    if (QString::fromUtf8(f.name) == name)
      return &f;
  return nullptr;
}

void PlotSettingsWndw::ShowField(NumberField &f) {
  if (f.field)
    SetTextIfChanged(f.field, FormatNumber(f.read(), f.pattern));
}

void PlotSettingsWndw::Field_TextChange(NumberField &f) {
  double v = 0;
  if (!TakeNumber(f.field, f.entry, *f.flag, v, [this, &f] { ShowField(f); }))
    return;
  // Under the least plausible value the settings' own rule answers (a beep,
  // the text kept while it is typed on); beyond the most, the range does.
  if (f.quantity && v > RangeOf(*f.quantity).high && !TakePlausible(*f.quantity, v, [this, &f] { ShowField(f); }))
    return;
  if (!f.write(v)) {
    // A value the settings cannot take is refused. The text stays while it
    // is being typed (on its way from "0" to "0.5", say) and gives way to
    // the stored value once the field is left.
    Beep();
    return;
  }
  if (f.after)
    f.after();
  Edited();
}

void PlotSettingsWndw::Field_Step(NumberField &f, bool up, bool largerStep) {
  if (!f.rule || !f.field)
    return;
  const double next = Stepped(f.read(), f.rule(up), up, largerStep);
  // The step is entered as though its shown value had been typed, so the
  // value kept is the one shown.
  *f.flag = true;
  f.field->setText(FormatNumber(next, f.pattern));
  Field_TextChange(f);
  ShowField(f);
  UpdateWindow();
}

void PlotSettingsWndw::Switch_Action(Switch &s) {
  if (!s.flag->Take())
    return;
  bool &value = s.value(mEdit);
  value = !value;
  if (s.box == mXBEDCheckBox)
    UpdateXaxisLabel();
  UpdateBtns();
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
  mForm.Accept();
  SetPlotSettingsInEdit(nullptr);
  UpdatePlots();
  done(QDialog::Accepted);
}

void PlotSettingsWndw::CancelButton_Action() {
  // The plots go back to the plan's settings; the plan's biology goes back
  // as it was, recomputed when it changed.
  SetPlotSettingsInEdit(nullptr);
  mForm.Cancel();
  OpenPlan::Get().RestorePlotBiology(mBiology);
  UpdatePlots();
  done(QDialog::Rejected);
}

void PlotSettingsWndw::DefaultButton_Action() {
  ResetPlotDefaults(mEdit);
  UpdateAll();
  Edited();
}

// ---- Colours ----

void PlotSettingsWndw::PaintSwatch(const Swatch &s, Graphics &g) const {
  QPainter &p = *g.Painter();
  const QRect r = s.canvas->rect();
  p.fillRect(r, s.colour(const_cast<PlotState &>(mEdit)));
  p.setPen(QColor(76, 76, 76));
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(QColor(179, 179, 179));
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}

bool PlotSettingsWndw::Swatch_MouseDown(Swatch &s) {
  QColor colour = s.colour(mEdit);
  if (!UiSeam::Get().SelectColor(colour, QString::fromUtf8(s.prompt)) || !colour.isValid())
    return false;
  s.colour(mEdit) = QColor(colour.red(), colour.green(), colour.blue());
  s.canvas->update();
  Edited();
  return false;
}

void PlotSettingsWndw::UpdateColors() {
  for (Swatch &s : mSwatches)
    s.canvas->update();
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
