// The tolerance window as a whole: made for each showing with its opening
// sequence, the check boxes' and group labels' refreshes, OK and Cancel.

#include "windows/tolerance/tolerancewndw.h"

#include "plan/normaltissue.h"
#include "plan/openplan.h"
#include "plot/plotpreview.h"
#include "services/plancopy.h"
#include "services/plotsettings.h"
#include "state/globals.h"
#include "widgets/settingsrows.h"

namespace {

OpenSheet<ToleranceWndw> gWindow;

} // namespace

ToleranceWndw *ToleranceWndw::instance(QWidget *parent) {
  return gWindow.Get([parent] { return new ToleranceWndw(OpenPlan::Get(), parent); });
}

ToleranceWndw *ToleranceWndw::current() { return gWindow.Current(); }

ToleranceWndw::ToleranceWndw(OpenPlan &plan, QWidget *parent)
    : Sheet(parent, QStringLiteral("ToleranceWndw"), QStringLiteral("Tolerance Doses"), QSize(kWidth, kHeight)),
      mPlan(plan), mForm(mOpening, [this](const ToleranceSheetState &edited) { HandOn(edited); }) {
  CreateControls();
  BindControls();
  // The preview keeps the plan's plot settings (the Graphs button sets its
  // ranges) but for the window's own axis choice.
  connect(&mPlan.Plot(), &PlotPart::changed, this, [this] {
    if (mPreviewing)
      ShowInPlots();
  });
}

ToleranceWndw::~ToleranceWndw() {
  EndPreview();
  gWindow.Forget(this);
}

void ToleranceWndw::CancelSheet() { CancelButton_Action(); }

void ToleranceWndw::Event_Open() {
  // The window works on a copy of what it edits: only OK hands it on.
  mOpening = {
      .chosen = mPlan.Tolerance().Value(), .table = gTolerance, .plotNTCPasBED = mPlan.Plot().Value().gPlotNTCPasBED};
  mForm.Begin();
  mPlanIdentity = mPlan.Identity();
  mNTCPToStore.reset();
  // Every flag is down before a control is written, so none of the writes
  // below is taken as an entry.
  Init();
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
  ShowInPlots();
}

void ToleranceWndw::Init() {
  ClearEditFlags(this);
  if (mRows)
    mRows->ClearFlags();
  toleranceListDirty = false;
  ValidateTDColumn();
}

void ToleranceWndw::UpdateBtns() {
  SetCheckedIfChanged(mXBEDCheckBox, PlotNTCPasBED());
  SetCheckedIfChanged(mBEDCheckBox, Chosen().gListNTTasBED);
}

void ToleranceWndw::UpdateLabels() {
  SetTextIfChanged(mLabel5_5,
                   Chosen().gListNTTasBED ? QStringLiteral("5%/5yr  BED Gy(a/b)") : QStringLiteral("5%/5yr  (cGy)"));
  SetTextIfChanged(mLabel50_5,
                   Chosen().gListNTTasBED ? QStringLiteral("50%/5yr  BED Gy(a/b)") : QStringLiteral("50%/5yr  (cGy)"));
}

void ToleranceWndw::OKButton_Action() {
  // An entry still being typed is taken as its end would take it; one that
  // is refused keeps the window open.
  if (mRows && !mRows->TakeTyped())
    return;
  if (!StillThePlanCopied(mPlan, mPlanIdentity)) {
    CancelButton_Action();
    return;
  }
  if (UpdateCourse())
    done(QDialog::Accepted);
}

void ToleranceWndw::CancelButton_Action() {
  mForm.Cancel();
  EndPreview();
  done(QDialog::Rejected);
}

void ToleranceWndw::ShowInPlots() {
  // Not before the opening sequence has filled the copy's view.
  if (!mStoreResults)
    return;
  PlotState plot = mPlan.Plot().Value();
  plot.gPlotNTCPasBED = PlotNTCPasBED();
  mPreviewing = true;
  PreviewPlots(PlotPreview{.plot = plot,
                           .biology = mPlan.ShownPlotBiology(),
                           .tolerance = TolerancePreview{.chosen = Chosen(), .table = Table()}});
}

void ToleranceWndw::EndPreview() {
  if (!mPreviewing)
    return;
  mPreviewing = false;
  EndPlotPreview();
}

// OK: the table and the choice to the plan's tolerance selection, the axis
// to the plot settings.
void ToleranceWndw::HandOn(const ToleranceSheetState &edited) {
  TolerancePart &part = mPlan.Tolerance();
  part.AssignTable(edited.table);
  part.Assign(edited.chosen);
  mPlan.Plot().SetNTCPasBED(edited.plotNTCPasBED);
}

const ToleranceClass *ToleranceWndw::ChosenRow() const {
  const int organ = Chosen().gTDindex;
  return organ >= 0 && organ < Table().size() ? &Table()[organ] : nullptr;
}
