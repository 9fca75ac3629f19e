// The biology group of the planning window: the model, the reaction type,
// the repopulation switches, alpha/beta, DT and gamma/alpha with their
// arrows and constraints, the LQ mode, the tissue library and the button
// that opens the biology sheet.

#include "windows/planning/qelwndw.h"

#include "model/dose.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "platform/numberformat.h"
#include "refdata/tissue.h"
#include "services/appactions.h"
#include "services/printing.h"
#include "state/globals.h"
#include "widgets/pictures.h"

#include <QApplication>

#include <cmath>
#include <functional>
#include <utility>

namespace {

// The open plan's biology, as the window shows it.
const BiologyState &PlanBio(const OpenPlan &plan) { return plan.PlanBiology().Value(); }

} // namespace

namespace {

constexpr const char *kFixed2 = "##.00";

QString Fixed2(double v) { return FormatNumber(v, QString::fromLatin1(kFixed2)); }

} // namespace

// ---- Model, reaction type, repopulation ----
// Each handler acts on its control's user-edit flag and changes the plan's
// biology through the plan's commands; the window follows biologyChanged and
// recomputed.

void QelWndw::BioModelMenu_Change(int row) {
  if (bioModelDirty.Take())
    mPlan.SetPlanModel(BioModel(row)); // the rows follow the codes
}

void QelWndw::UpdateBioModel() { SetCurrentIndexIfChanged(mBioModelMenu, PlanBio(mPlan).gModel); }

void QelWndw::UpdateAcuteBtns() {
  const bool lq = PlanBio(mPlan).gModel == kModelLQ;
  SetEnabledIfChanged(mAcuteBtn, lq);
  SetEnabledIfChanged(mLateBtn, lq);
  SetCheckedIfChanged(mAcuteBtn, PlanBio(mPlan).gAcuteEffects);
  SetCheckedIfChanged(mLateBtn, !PlanBio(mPlan).gAcuteEffects);
}

void QelWndw::UpdateRepopBtns() {
  const bool lq = PlanBio(mPlan).gModel == kModelLQ;
  SetEnabledIfChanged(mProlifCheckBox, lq);
  SetEnabledIfChanged(mGenericBtn, lq);
  SetCheckedIfChanged(mProlifCheckBox, PlanBio(mPlan).gInclProlif);
  SetCheckedIfChanged(mGenericBtn, PlanBio(mPlan).gGenericProlif);
}

void QelWndw::AcuteBtn_Action() {
  if (acuteDirty.Take())
    mPlan.SetPlanOption(PlanOption::AcuteEffects, true);
}

void QelWndw::LateBtn_Action() {
  if (lateDirty.Take())
    mPlan.SetPlanOption(PlanOption::AcuteEffects, false);
}

void QelWndw::ProlifCheckBox_Action() {
  if (proliferationDirty.Take())
    mPlan.SetPlanOption(PlanOption::Proliferation, !PlanBio(mPlan).gInclProlif);
}

void QelWndw::GenericBtn_Action() {
  if (genericDirty.Take())
    mPlan.SetPlanOption(PlanOption::GenericProliferation, !PlanBio(mPlan).gGenericProlif);
}

// The sheet is window-modal on this window: it takes no input until the
// sheet has closed.
void QelWndw::StdBiologyBtn_Action() { AppActions::ShowBiologySheet(mPlan.ActiveCourseIndex()); }

// ---- Alpha/beta, DT, gamma/alpha ----

void QelWndw::UpdateAB() {
  ShowText(mAlphaBetaField, Fixed2(GetABRatio(PlanBio(mPlan), PlanBio(mPlan).gAcuteEffects)));
}

void QelWndw::UpdateDT() { ShowText(mDTField, Fixed2(GetDTDose(PlanBio(mPlan), PlanBio(mPlan).gAcuteEffects))); }

void QelWndw::UpdateGARatio() {
  const bool a = PlanBio(mPlan).gAcuteEffects;
  ShowText(mGARatioField, Fixed2(CalcGammaOverAlpha(GetABRatio(PlanBio(mPlan), a), GetDTDose(PlanBio(mPlan), a),
                                                    GetDTkFactor(PlanBio(mPlan), a), a, mPlan.DoseBiology())));
}

void QelWndw::UpdateUse2ABBtn() {
  SetCheckedIfChanged(mUse2ABCheckBox, GetUse2AB(PlanBio(mPlan), PlanBio(mPlan).gAcuteEffects));
}

void QelWndw::UpdateUseTangentBtn() {
  SetCheckedIfChanged(mUseTangentCheckBox, GetUseTangent(PlanBio(mPlan), PlanBio(mPlan).gAcuteEffects));
}

void QelWndw::UpdateLQMode() {
  SetEnabledIfChanged(mLQModeMenu, PlanBio(mPlan).gModel == kModelLQ);
  const LQMode mode = GetLQMode(PlanBio(mPlan), PlanBio(mPlan).gAcuteEffects);
  if (mode >= 0 && mode < mLQModeMenu->count())
    SetCurrentIndexIfChanged(mLQModeMenu, mode);
}

void QelWndw::LQModeMenu_Change(int row) {
  if (lqModelDirty.Take())
    mPlan.SetPlanLQMode(PlanBio(mPlan).gAcuteEffects,
                        LQMode(row)); // the rows follow the codes
}

void QelWndw::UpdateABState() {
  const bool lq = PlanBio(mPlan).gModel == kModelLQ;
  const bool lql = lq && GetLQMode(PlanBio(mPlan), PlanBio(mPlan).gAcuteEffects) == kLQModeLQL;
  const bool ab = lq;
  const bool constraints = lql;
  const bool dt = lql && !GetUse2AB(PlanBio(mPlan), PlanBio(mPlan).gAcuteEffects);
  // Gamma/alpha takes no part in the TDF model, so it is disabled there too.
  const bool ga = lql && !GetUseTangent(PlanBio(mPlan), PlanBio(mPlan).gAcuteEffects);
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

// Alpha/beta, DT and gamma/alpha store through the plan's biology commands.
// A value the formulas divide by must stay above 0: alpha/beta and DT hold
// a value under their least one (the "0." on the way to "0.5") while the
// user types on; gamma/alpha, which has no range of its own, leaves a 0 as
// typed and keeps the last good value, which the plan's commands refuse to
// change. The arrows step the value as shown, each within its own limits.
void QelWndw::AddBiologyRows(std::vector<NumberRow> &rows) {
  const auto write = [this](QLineEdit *const *field, PlanBiologyValue what) {
    return [this, field, what](double v) {
      mTypingField = std::exchange(mStepping, false) ? nullptr : *field;
      mPlan.SetPlanValue(PlanBio(mPlan).gAcuteEffects, what, v);
      mTypingField = nullptr;
      return true;
    };
  };
  const auto stepped = [this](std::function<double()> read, StepRule rule) {
    return [this, read = std::move(read), rule](bool up, bool largerStep) {
      mStepping = true;
      return Stepped(read(), rule, up, largerStep);
    };
  };
  const auto ab = [this] { return GetABRatio(PlanBio(mPlan), PlanBio(mPlan).gAcuteEffects); };
  const auto dt = [this] { return GetDTDose(PlanBio(mPlan), PlanBio(mPlan).gAcuteEffects); };
  // A refused entry puts the plan's biology back whole: an alpha/beta taken
  // on the way may have moved a tied DT and dropped the tissue's name.
  const auto entryBegins = [this] { return [this, biology = PlanBio(mPlan)] { mPlan.PutBackPlanBiology(biology); }; };
  const auto ga = [this] {
    const bool a = PlanBio(mPlan).gAcuteEffects;
    return CalcGammaOverAlpha(GetABRatio(PlanBio(mPlan), a), GetDTDose(PlanBio(mPlan), a),
                              GetDTkFactor(PlanBio(mPlan), a), a, mPlan.DoseBiology());
  };
  rows.push_back({.control = QStringLiteral("AlphaBetaField"),
                  .number = {.arrows = "AlphaBetaArrows",
                             .pattern = kFixed2,
                             .quantity = Quantity::AlphaBeta,
                             .stepped = stepped(ab, {0.1, 0.5, 0.1, 30}),
                             .eachKey = true},
                  .read = ab,
                  .write = write(&mAlphaBetaField, PlanBiologyValue::ABRatio),
                  .entryBegins = entryBegins});
  rows.push_back({.control = QStringLiteral("DTField"),
                  .number = {.arrows = "DTArrows",
                             .pattern = kFixed2,
                             .quantity = Quantity::DT,
                             .stepped = stepped(dt, {0.1, 0.5, 0.1, 30}),
                             .eachKey = true},
                  .read = dt,
                  .write = write(&mDTField, PlanBiologyValue::DTDose),
                  .entryBegins = entryBegins});
  rows.push_back({.control = QStringLiteral("GARatioField"),
                  .number = {.arrows = "GARatioArrows",
                             .pattern = kFixed2,
                             .stepped = stepped(ga, {0.01, 0.05, 0.01, 10}),
                             .eachKey = true},
                  .read = ga,
                  .write = write(&mGARatioField, PlanBiologyValue::GARatio),
                  .entryBegins = entryBegins});
}

void QelWndw::Use2ABCheckBox_Action() {
  if (use2abDirty.Take())
    mPlan.SetPlanSwitch(PlanBio(mPlan).gAcuteEffects, PlanBiologySwitch::Use2AB,
                        !GetUse2AB(PlanBio(mPlan), PlanBio(mPlan).gAcuteEffects));
}

void QelWndw::UseTangentCheckBox_Action() {
  if (useTangentDirty.Take())
    mPlan.SetPlanSwitch(PlanBio(mPlan).gAcuteEffects, PlanBiologySwitch::UseTangent,
                        !GetUseTangent(PlanBio(mPlan), PlanBio(mPlan).gAcuteEffects));
}

// ---- Tissue library ----

void QelWndw::UpdateABMenu() {
  const bool lq = PlanBio(mPlan).gModel == kModelLQ;
  SetEnabledIfChanged(mABMenu, lq);
  SetEnabledIfChanged(mABMenuTitle, lq);
  QSignalBlocker block(mABMenu);
  mABMenu->clear();
  mABMenu->addItem(QStringLiteral("none"));
  if (!gFileDataValid)
    return;
  const bool acute = PlanBio(mPlan).gAcuteEffects;
  const QelList &list = acute ? gAcute : gLate;
  const QString stored = acute ? PlanBio(mPlan).gAcuteName : PlanBio(mPlan).gLateName;
  int row = 0;
  for (int i = 0; i < list.size(); ++i) {
    mABMenu->addItem(list[i].name);
    if (list[i].name == stored)
      row = i + 1;
  }
  mABMenu->setCurrentIndex(row);
  // A name the library no longer lists reads "none".
  mPlan.SetPlanTissue(acute, mABMenu->itemText(row), TissueTake::NameOnly);
}

void QelWndw::ABMenu_Change(int row) {
  if (!abMenuDirty.Take())
    return;
  // Picking the row already shown changes nothing (the plan refuses it): it
  // must not lay the tissue's values again over what was edited since it was
  // chosen. A tissue the user chose lays its values over the shown reaction's.
  mPlan.SetPlanTissue(PlanBio(mPlan).gAcuteEffects, mABMenu->itemText(row));
}
