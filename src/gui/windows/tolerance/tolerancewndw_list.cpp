// The tolerance list: the tolerance table one organ a row, in cGy or as BED,
// the choice of the organ and of the tolerance dose column, its colours and
// the selection sentence, on the window's copy of the table and the choice.
// A row carries the index of its item in the table as its tag: rows are sorted by organ, so a row number is never an item.

#include "windows/tolerance/tolerancewndw.h"

#include "plan/normaltissue.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "platform/numberformat.h"
#include "state/globals.h"
#include "widgets/graphics.h"

namespace {

constexpr int kOrganColumn = 0;
constexpr int kAlphaColumn = 3;
constexpr int kEndPointColumn = 11;

// A tolerance dose as the list shows it: cGy, or the BED of delivering it in
// fractions of the assumed size.
QString DoseText(const OpenPlan &plan, const ToleranceSelectionState &chosen, double dose, const ToleranceClass &item) {
  if (!chosen.gListNTTasBED)
    return FormatNumber(dose, "######");
  return FormatNumber(ToleranceDoseBED(dose, item.abRatio, chosen.gTDDosePerFraction, plan.DoseBiology()), "###.00");
}

} // namespace

void ToleranceWndw::WriteItemCells(int listRow, int item) {
  const ToleranceClass &t = Table().at(item);
  ListBox *list = mToleranceList;
  list->SetCell(listRow, 1, FormatNumber(t.abRatio, "###.00"));
  list->SetCell(listRow, 2, FormatNumber(t.DT, "###.00"));
  list->SetCell(listRow, kAlphaColumn, FormatNumber(GetAlpha(&t, Chosen().gTDColumn), "##.0000"));
  list->SetCell(listRow, 4, FormatNumber(t.LateRepair, "#.00"));
  for (int k = 0; k < 3; ++k) {
    list->SetCell(listRow, 5 + k, DoseText(mPlan, Chosen(), t.TD5_5[static_cast<size_t>(k)], t));
    list->SetCell(listRow, 8 + k, DoseText(mPlan, Chosen(), t.TD50_5[static_cast<size_t>(k)], t));
  }
}

void ToleranceWndw::InitToleranceList() {
  ListBox *list = mToleranceList;
  // Emptying the list is no choice of the user's: the chosen item stays.
  mBuildingList = true;
  list->DeleteAllRows();
  for (int i = 0; i < Table().size(); ++i) {
    list->AddRow({Table().at(i).organ});
    const int row = list->RowCount() - 1;
    list->SetRowTag(row, i);
    WriteItemCells(row, i);
    list->SetCell(row, kEndPointColumn, Table().at(i).endpoint);
  }
  for (int c = 0; c < list->ColumnCount(); ++c) {
    list->SetColumnSortable(c, c == kOrganColumn);
    const bool dose = IsToleranceColumn(c);
    list->SetColumnAlign(c, dose ? ListBox::Align::Decimal : ListBox::Align::Left, dose ? -16 : 0);
  }
  // Each group of three dose columns is framed.
  list->SetColumnRules(5, Qt::LeftEdge);
  list->SetColumnRules(7, Qt::RightEdge);
  list->SetColumnRules(8, Qt::LeftEdge);
  list->SetColumnRules(10, Qt::RightEdge);
  list->SortRows(kOrganColumn);
  mBuildingList = false;

  // An organ index outside the table chooses nothing; it is left as it is, so
  // that opening the window changes nothing of the plan.
  if (ChosenRow()) {
    const int row = list->RowWithTag(Chosen().gTDindex);
    list->SetListIndex(row);
    list->ShowRow(row);
  }
}

void ToleranceWndw::UpdateToleranceList(int item) {
  if (item < 0 || item >= Table().size())
    return;
  const int row = mToleranceList->RowWithTag(item);
  if (row >= 0)
    WriteItemCells(row, item);
}

void ToleranceWndw::UpdateToleranceListAlpha() {
  const ToleranceClass *t = ChosenRow();
  if (!t)
    return;
  const int row = mToleranceList->RowWithTag(Chosen().gTDindex);
  if (row >= 0)
    mToleranceList->SetCell(row, kAlphaColumn, FormatNumber(GetAlpha(t, Chosen().gTDColumn), "##.0000"));
}

void ToleranceWndw::UpdateSelection() {
  const ToleranceClass *t = ChosenRow();
  SetTextIfChanged(mSelection, t && IsToleranceColumn(Chosen().gTDColumn)
                                   ? ToleranceSelectionSentence(*t, Chosen().gTDColumn)
                                   : QStringLiteral("please select a tolerance dose"));
}

void ToleranceWndw::SetTDColumn(int column) { Choice().ChooseColumn(column); }

void ToleranceWndw::ValidateTDColumn() { Choice().ChooseColumn(Chosen().gTDColumn); }

// Two tints for the two dose levels, odd rows a little darker, the chosen
// column darker still. The selected row keeps the list's own highlight.
bool ToleranceWndw::ToleranceList_CellBackgroundPaint(Graphics &g, int row, int column) const {
  if (row == mToleranceList->ListIndex())
    return false;
  int r = 255, gr = 255, b = 255;
  if (column >= 5 && column <= 7)
    b = 240;
  else if (column >= 8 && column <= 10)
    r = 240;
  const int darker = (row % 2 == 1 ? 16 : 0) + (column == Chosen().gTDColumn ? 64 : 0);
  g.SetForeColor(QColor(r - darker, gr - darker, b - darker));
  g.FillRect(0, 0, g.Width(), g.Height());
  return true;
}

bool ToleranceWndw::ToleranceList_MouseDown(int, int) {
  toleranceListDirty.Raise();
  return false;
}

void ToleranceWndw::ToleranceList_Change() {
  if (mBuildingList)
    return;
  const int row = mToleranceList->ListIndex();
  Choice().ChooseOrgan(row >= 0 ? mToleranceList->RowTag(row) : -1, int(Table().size()));
  UpdateToleranceListAlpha();
  UpdateAlpha();
  UpdateAB();
  UpdateDT();
  UpdateLateRepair();
  UpdateSelection();
  UpdateNTCP();
}

// The heading chooses a column, and the organ heading sorts; the alpha cell
// of the chosen row keeps the volume it was written for.
bool ToleranceWndw::ToleranceList_HeaderPressed(int column) {
  SetTDColumn(column);
  ValidateTDColumn();
  mToleranceList->viewport()->update();
  UpdateAlpha();
  UpdateAB();
  UpdateDT();
  UpdateSelection();
  UpdateNTCP();
  return false;
}

// A cell chooses its column (the organ's columns the first dose column, the
// end point the last) before the list selects its row.
bool ToleranceWndw::ToleranceList_CellClick(int, int column, int, int) {
  SetTDColumn(column);
  ValidateTDColumn();
  mToleranceList->viewport()->update();
  UpdateToleranceListAlpha();
  UpdateAlpha();
  UpdateAB();
  UpdateDT();
  UpdateLateRepair();
  UpdateSelection();
  UpdateNTCP();
  return false;
}
