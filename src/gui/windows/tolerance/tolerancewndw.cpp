// The tolerance window as a whole: made for each showing with its opening
// sequence, the check boxes' and group labels' refreshes, OK and Cancel.

#include "windows/tolerance/tolerancewndw.h"

#include "plan/normaltissue.h"
#include "plan/openplan.h"
#include "state/globals.h"

namespace {

OpenSheet<ToleranceWndw> gWindow;

} // namespace

ToleranceWndw *ToleranceWndw::instance(QWidget *parent) {
  return gWindow.Get([parent] { return new ToleranceWndw(OpenPlan::Get(), parent); });
}

ToleranceWndw *ToleranceWndw::current() { return gWindow.Current(); }

ToleranceWndw::ToleranceWndw(OpenPlan &plan, QWidget *parent)
    : Sheet(parent, QStringLiteral("ToleranceWndw"), QStringLiteral("Tolerance Doses"), QSize(kWidth, kHeight)),
      mPlan(plan) {
  CreateControls();
  BindControls();
}

ToleranceWndw::~ToleranceWndw() { gWindow.Forget(this); }

void ToleranceWndw::CancelSheet() { CancelButton_Action(); }

void ToleranceWndw::Event_Open() {
  // Every flag is down before a control is written, so none of the writes
  // below reaches the module state.
  Init();
  // What Cancel puts back: the window works on the plan's tolerance
  // selection, and only OK keeps what it did to it.
  mSnapshot = std::make_unique<OpenPlan::ToleranceSnapshot>(mPlan.TakeToleranceSnapshot());
  InitNTCPList();
  UpdateTDDpF();
  InitToleranceList();
  UpdateSelection();
  UpdateNTCP();
  UpdateLabels();
  UpdateBtns();
  UpdateAlpha();
  UpdateAB();
  UpdateDT();
  UpdateLateRepair();
  mStoreResults = true;
}

void ToleranceWndw::Init() {
  ClearEditFlags(this);
  toleranceListDirty = false;
  ValidateTDColumn();
}

void ToleranceWndw::UpdateBtns() {
  SetCheckedIfChanged(mXBEDCheckBox, mPlan.PlotSettings().Value().gPlotNTCPasBED);
  SetCheckedIfChanged(mBEDCheckBox, Chosen().gListNTTasBED);
}

void ToleranceWndw::UpdateLabels() {
  SetTextIfChanged(mLabel5_5,
                   Chosen().gListNTTasBED ? QStringLiteral("5%/5yr  BED Gy(a/b)") : QStringLiteral("5%/5yr  (cGy)"));
  SetTextIfChanged(mLabel50_5,
                   Chosen().gListNTTasBED ? QStringLiteral("50%/5yr  BED Gy(a/b)") : QStringLiteral("50%/5yr  (cGy)"));
}

void ToleranceWndw::OKButton_Action() {
  if (UpdateCourse())
    done(QDialog::Accepted);
}

void ToleranceWndw::CancelButton_Action() {
  if (mSnapshot)
    mPlan.RestoreTolerance(*mSnapshot);
  done(QDialog::Rejected);
}

const ToleranceSelectionState &ToleranceWndw::Chosen() const { return mPlan.ToleranceSelection().Value(); }

ToleranceClass *ToleranceWndw::ChosenRow() const {
  const int organ = Chosen().gTDindex;
  return organ >= 0 && organ < gTolerance.size() ? &gTolerance[organ] : nullptr;
}
