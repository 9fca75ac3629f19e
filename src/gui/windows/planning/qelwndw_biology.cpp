// The biology group of the planning window: the model, the reaction type,
// the repopulation switches, alpha/beta, DT and gamma/alpha with their
// arrows and constraints, the LQ mode, the tissue library and the button
// that opens the biology sheet.

#include "windows/planning/qelwndw.h"

#include "model/dose.h"
#include "platform/numberformat.h"
#include "platform/uiseam.h"
#include "refdata/tissue.h"
#include "state/globals.h"
#include "state/planbiology.h"
#include "widgets/numericentry.h"
#include "widgets/pictures.h"
#include "windows/biology/biologywndw.h"

#include <QApplication>
#include <QEvent>

#include <cmath>

namespace {

QString Fixed2(double v) { return FormatNumber(v, QStringLiteral("##.00")); }

void Write(QLineEdit *field, const QString &text) {
  if (field->text() != text)
    field->setText(text);
}

void Enable(QWidget *w, bool on) {
  if (w->isEnabled() != on)
    w->setEnabled(on);
}

// The value as the field shows it, two decimals.
double AsShown(double v) { return std::round(v * 100.0) / 100.0; }

// A press on a control arms its flag; the click goes on as usual.
class BioPressFlag : public QObject {
public:
  BioPressFlag(QObject *owner, bool *flag) : QObject(owner), mFlag(flag) {}

protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::MouseButtonPress)
      *mFlag = true;
    return false;
  }

private:
  bool *mFlag;
};

} // namespace

void QelWndw::BindBiologyControls() {
  // Popups, radio buttons and boxes act on their user-only signals, so a
  // value written by a refresh never reaches the model.
  connect(mBioModelMenu, &QComboBox::activated, this, [this](int row) {
    bioModelDirty = false;
    SetBioModel(row);
  });
  connect(mAcuteBtn, &QRadioButton::clicked, this, [this] {
    acuteDirty = true;
    AcuteBtn_Action();
  });
  connect(mLateBtn, &QRadioButton::clicked, this, [this] {
    lateDirty = true;
    LateBtn_Action();
  });
  connect(mProlifCheckBox, &QCheckBox::clicked, this, [this] {
    proliferationDirty = true;
    ProlifCheckBox_Action();
  });
  connect(mGenericBtn, &QCheckBox::clicked, this, [this] {
    genericDirty = true;
    GenericBtn_Action();
  });
  connect(mStdBiologyBtn, &QPushButton::clicked, this, [this] { StdBiologyBtn_Action(); });
  connect(mLQModeMenu, &QComboBox::activated, this, [this](int row) {
    lqModelDirty = true;
    LQModeMenu_Change(row);
  });
  connect(mUse2ABCheckBox, &QCheckBox::clicked, this, [this] {
    use2abDirty = true;
    Use2ABCheckBox_Action();
  });
  connect(mUseTangentCheckBox, &QCheckBox::clicked, this, [this] {
    useTangentDirty = true;
    UseTangentCheckBox_Action();
  });
  mABMenu->installEventFilter(new BioPressFlag(mABMenu, &namedDataDirty));
  connect(mABMenu, &QComboBox::activated, this, [this](int row) {
    // Picking the row already shown changes nothing: it must not lay the
    // tissue's values again over what was edited since it was chosen.
    if (mABMenu->itemText(row) == GetName(gAcuteEffects))
      return;
    abMenuDirty = true;
    namedDataDirty = true;
    ABMenu_Change();
  });

  struct FieldBinding {
    QLineEdit *field;
    bool *flag;
    void (QelWndw::*handler)();
  };
  const FieldBinding fields[] = {
      {mAlphaBetaField, &abRatioDirty, &QelWndw::AlphaBetaField_TextChange},
      {mDTField, &DTDirty, &QelWndw::DTField_TextChange},
      {mGARatioField, &gaRatioDirty, &QelWndw::GARatioField_TextChange},
  };
  for (const FieldBinding &b : fields) {
    bool *flag = b.flag;
    InstallKeyFilter(b.field, PosNumeric, [flag] { *flag = true; });
    b.field->installEventFilter(new BioPressFlag(b.field, flag));
    const auto handler = b.handler;
    connect(b.field, &QLineEdit::textEdited, this, [this, flag, handler] {
      *flag = true;
      (this->*handler)();
    });
  }
  const std::pair<UpDownArrows *, void (QelWndw::*)(bool, bool)> arrows[] = {
      {mAlphaBetaArrows, &QelWndw::AlphaBetaArrows_Step},
      {mDTArrows, &QelWndw::DTArrows_Step},
      {mGARatioArrows, &QelWndw::GARatioArrows_Step},
  };
  for (const auto &[control, step] : arrows) {
    const auto handler = step;
    connect(control, &UpDownArrows::Up, this, [this, handler](bool larger) { (this->*handler)(true, larger); });
    connect(control, &UpDownArrows::Down, this, [this, handler](bool larger) { (this->*handler)(false, larger); });
  }
}

// ---- Model, reaction type, repopulation ----

void QelWndw::SetBioModel(int model) {
  if (model < 0 || model > 1)
    return;
  gModel = model;
  UpdateBioModel();
  UpdateLQMode();
  UpdateBtns();
  UpdateABMenu();
  UpdateAllTreatment();
  BiologyChanged();
}

void QelWndw::UpdateBioModel() {
  if (mBioModelMenu->currentIndex() != gModel)
    mBioModelMenu->setCurrentIndex(gModel);
}

void QelWndw::UpdateAcuteBtns() {
  const bool lq = gModel == 0;
  Enable(mAcuteBtn, lq);
  Enable(mLateBtn, lq);
  if (mAcuteBtn->isChecked() != gAcuteEffects)
    mAcuteBtn->setChecked(gAcuteEffects);
  if (mLateBtn->isChecked() == gAcuteEffects)
    mLateBtn->setChecked(!gAcuteEffects);
}

void QelWndw::UpdateRepopBtns() {
  const bool lq = gModel == 0;
  Enable(mProlifCheckBox, lq);
  Enable(mGenericBtn, lq);
  if (mProlifCheckBox->isChecked() != gInclProlif)
    mProlifCheckBox->setChecked(gInclProlif);
  if (mGenericBtn->isChecked() != gGenericProlif)
    mGenericBtn->setChecked(gGenericProlif);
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
  if (!acuteDirty)
    return;
  acuteDirty = false;
  SetReactionType(true);
}

void QelWndw::LateBtn_Action() {
  if (!lateDirty)
    return;
  lateDirty = false;
  SetReactionType(false);
}

void QelWndw::ProlifCheckBox_Action() {
  if (!proliferationDirty)
    return;
  proliferationDirty = false;
  gInclProlif = !gInclProlif;
  BiologyChanged();
}

void QelWndw::GenericBtn_Action() {
  if (!genericDirty)
    return;
  genericDirty = false;
  gGenericProlif = !gGenericProlif;
  BiologyChanged();
}

void QelWndw::StdBiologyBtn_Action() {
  if (gCourseNum < 0 || gCourseNum >= kNumCourses)
    return;
  gActiveCourse = &gCourse[gCourseNum];
  gBiologyDirty = false;
  // Window-modal: the planning window takes no input until the sheet has
  // closed, and only then does the recompute run.
  BiologyWndw *sheet = BiologyWndw::instance(this);
  connect(sheet, &QDialog::finished, this, [this] {
    if (gBiologyDirty)
      BiologyChanged();
  });
  sheet->open();
}

void QelWndw::BiologyChanged() {
  ++biologyRecomputeCount;
  HandleTRChanged();
  update();
}

// ---- Alpha/beta, DT, gamma/alpha ----

void QelWndw::UpdateAB() { Write(mAlphaBetaField, Fixed2(GetABRatio(gAcuteEffects))); }

void QelWndw::UpdateDT() { Write(mDTField, Fixed2(GetDTDose(gAcuteEffects))); }

void QelWndw::UpdateGARatio() {
  const bool a = gAcuteEffects;
  Write(mGARatioField, Fixed2(CalcGammaOverAlpha(GetABRatio(a), GetDTDose(a), GetDTkFactor(a), a, PlanBiology())));
}

void QelWndw::UpdateUse2ABBtn() {
  if (mUse2ABCheckBox->isChecked() != GetUse2AB(gAcuteEffects))
    mUse2ABCheckBox->setChecked(GetUse2AB(gAcuteEffects));
}

void QelWndw::UpdateUseTangentBtn() {
  if (mUseTangentCheckBox->isChecked() != GetUseTangent(gAcuteEffects))
    mUseTangentCheckBox->setChecked(GetUseTangent(gAcuteEffects));
}

void QelWndw::UpdateLQMode() {
  Enable(mLQModeMenu, gModel == 0);
  const int mode = GetLQMode(gAcuteEffects);
  if (mode >= 0 && mode < mLQModeMenu->count() && mLQModeMenu->currentIndex() != mode)
    mLQModeMenu->setCurrentIndex(mode);
}

void QelWndw::SetLQMode(int mode) {
  if (mode < 0 || mode > 1)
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
  if (!lqModelDirty)
    return;
  lqModelDirty = false;
  SetLQMode(row);
}

void QelWndw::UpdateABState() {
  const bool lq = gModel == 0;
  const bool lql = lq && GetLQMode(gAcuteEffects) == 1;
  const bool ab = lq;
  const bool constraints = lql;
  const bool dt = lql && !GetUse2AB(gAcuteEffects);
  // Gamma/alpha takes no part in the TDF model, so it is disabled there too.
  const bool ga = lql && !GetUseTangent(gAcuteEffects);
  for (QWidget *w : {static_cast<QWidget *>(mAlphaBetaLabel), static_cast<QWidget *>(mAlphaBetaField),
                     static_cast<QWidget *>(mAlphaBetaArrows)})
    Enable(w, ab);
  Enable(mUse2ABCheckBox, constraints);
  Enable(mUseTangentCheckBox, constraints);
  Enable(mDTField, dt);
  Enable(mDTArrows, dt);
  Enable(mGARatioField, ga);
  Enable(mGARatioArrows, ga);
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
  if (!IsPosNumeric(mAlphaBetaField->text(), v)) {
    Beep();
    UpdateAB();
    return;
  }
  if (!abRatioDirty)
    return;
  abRatioDirty = false;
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
  if (!IsPosNumeric(mDTField->text(), v)) {
    Beep();
    UpdateDT();
    return;
  }
  if (!DTDirty)
    return;
  DTDirty = false;
  if (!(v > 0))
    return;
  SetDTDose(v, gAcuteEffects);
  UpdateGARatio();
  BiologyChanged();
}

void QelWndw::GARatioField_TextChange() {
  double v = 0;
  if (!IsPosNumeric(mGARatioField->text(), v)) {
    Beep();
    UpdateGARatio();
    return;
  }
  if (!gaRatioDirty)
    return;
  gaRatioDirty = false;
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
  if (!use2abDirty)
    return;
  use2abDirty = false;
  bool &tied = gAcuteEffects ? gUse2ABAcute : gUse2ABLate;
  tied = !tied;
  UpdateDT();
  UpdateGARatio();
  UpdateABState();
  BiologyChanged();
}

void QelWndw::UseTangentCheckBox_Action() {
  if (!useTangentDirty)
    return;
  useTangentDirty = false;
  bool &tangent = gAcuteEffects ? gUseTangentAcute : gUseTangentLate;
  tangent = !tangent;
  UpdateGARatio();
  UpdateABState();
  BiologyChanged();
}

// ---- Tissue library ----

void QelWndw::UpdateABMenu() {
  const bool lq = gModel == 0;
  Enable(mABMenu, lq);
  Enable(mABMenuTitle, lq);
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

void QelWndw::ABMenu_Change() {
  if (!abMenuDirty)
    return;
  abMenuDirty = false;
  SetName(mABMenu->currentText(), gAcuteEffects);
  if (namedDataDirty) {
    namedDataDirty = false;
    if (GetName(gAcuteEffects) != QStringLiteral("none"))
      GetNamedData(gAcuteEffects);
  }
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
