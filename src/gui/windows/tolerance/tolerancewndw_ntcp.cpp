// The NTCP table: the complication probability of the active course at
// twenty dose levels for the chosen organ and tolerance dose, the sentence
// that explains the fit, and the two display check boxes and the Graphs
// button. The course is computed on a copy; the plan's settings are never
// swapped in and out.

#include "windows/tolerance/tolerancewndw.h"

#include "plan/normaltissue.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "platform/numberformat.h"
#include "services/appactions.h"
#include "state/globals.h"
#include "widgets/graphics.h"

namespace {

// The plot kind of the Graphs window that shows the NTCP curve.
constexpr int kNTCPPlot = 9;

} // namespace

void ToleranceWndw::InitNTCPList() {
  ListBox *list = mNTCPList;
  list->DeleteAllRows();
  for (int i = 0; i < kNTCPLevels; ++i)
    list->AddRow({FormatNumber(100.0 - 5.0 * i, "###.0")});
  // The rows stay in level order: no heading sorts them.
  for (int c = 0; c < list->ColumnCount(); ++c) {
    list->SetColumnSortable(c, false);
    list->SetColumnAlign(c, ListBox::Align::Decimal, -16);
  }
}

void ToleranceWndw::UpdateNTCP() {
  const ToleranceClass *t = ChosenRow();
  if (t) {
    const RegimenClass &course = mPlan.ActiveCourse();
    const NTCPTable table =
        ComputeNTCPTable(course, *t, Chosen().gTDColumn, Chosen().gTDDosePerFraction, mPlan.DoseBiology());
    for (int i = 0; i < kNTCPLevels; ++i) {
      const NTCPLevel &level = table.levels[static_cast<size_t>(i)];
      mNTCPList->SetCell(i, 1, FormatNumber(level.totalDose, "####.0"));
      // A permanent implant has no fractions to show.
      mNTCPList->SetCell(i, 2, table.fractionated ? FormatNumber(level.fractions, "###") : QString());
      mNTCPList->SetCell(i, 3, table.fractionated ? FormatNumber(level.dosePerFraction, "####.0") : QString());
      mNTCPList->SetCell(i, 4, FormatNumber(t->abRatio, "##.00"));
      mNTCPList->SetCell(i, 5, FormatNumber(level.bed, "###.00"));
      mNTCPList->SetCell(i, 6, FormatNumber(level.ntcp * 100.0, "###.00") + QStringLiteral("%"));
    }
    SetTextIfChanged(mNTCP, table.sentence);
    // The course keeps the result of the last computation the user asked
    // for, once OK hands it on; the opening only shows it.
    if (mStoreResults)
      mNTCPToStore = StoredNTCP{table.levels[0].ntcp, table.StoredN0(), table.volumeLabel};
  }
  ShowInPlots();
}

bool ToleranceWndw::NTCPList_CellBackgroundPaint(Graphics &g, int row, int) const {
  if (row == mNTCPList->ListIndex())
    return false;
  g.SetForeColor(row % 2 == 0 ? QColor(255, 255, 255) : QColor(239, 239, 239));
  g.FillRect(0, 0, g.Width(), g.Height());
  return true;
}

void ToleranceWndw::BEDCheckBox_Action() {
  if (!BEDDirty.Take())
    return;
  Choice().gListNTTasBED = !Chosen().gListNTTasBED;
  UpdateLabels();
  UpdateBtns();
  InitToleranceList();
}

void ToleranceWndw::XBEDCheckBox_Action() {
  if (!xBEDDirty.Take())
    return;
  // A setting of the NTCP plot, which follows when OK hands it on.
  mForm.Copy().plotNTCPasBED = !PlotNTCPasBED();
  UpdateBtns();
  ShowInPlots();
}

// The Graphs window on the NTCP plot, which it shows with automatic ranges.
void ToleranceWndw::GraphBtn_Action() { AppActions::ShowPlot(kNTCPPlot); }
