#include "plan/tolerancepart.h"

#include "plan/normaltissue.h"
#include "state/globals.h"

#include <cmath>

void ToleranceSelectionState::ChooseOrgan(int item, int tableSize) {
  gTDindex = item >= 0 && item < tableSize ? item : -1;
}

void ToleranceSelectionState::ChooseColumn(int column) { gTDColumn = ClampToleranceColumn(column); }

bool ToleranceSelectionState::ChooseDosePerFraction(double cGy) {
  if (!(cGy > 0) || !std::isfinite(cGy))
    return false;
  gTDDosePerFraction = cGy;
  return true;
}

bool EditToleranceOrgan(ToleranceList &table, const ToleranceSelectionState &selection, OrganField field,
                        double value) {
  const int organ = selection.gTDindex;
  if (organ < 0 || organ >= table.size() || !std::isfinite(value) || value < 0)
    return false;
  ToleranceClass &row = table[organ];
  switch (field) {
  case OrganField::ABRatio: row.abRatio = value; break;
  case OrganField::DT: row.DT = value; break;
  case OrganField::LateRepair: row.LateRepair = value; break;
  case OrganField::Alpha: SetAlpha(&row, value, selection.gTDColumn); break;
  }
  return true;
}

template <typename T>
void TolerancePart::Store(T ToleranceSelectionState::*member, T value) {
  if (mState.*member == value)
    return;
  mState.*member = value;
  emit changed();
}

void TolerancePart::Assign(const ToleranceSelectionState &value) {
  if (mState == value)
    return;
  mState = value;
  emit changed();
}

void TolerancePart::SetOrgan(int index) { Store(&ToleranceSelectionState::gTDindex, qint32(index)); }

void TolerancePart::SetColumn(int column) { Store(&ToleranceSelectionState::gTDColumn, qint32(column)); }

void TolerancePart::SetDosePerFraction(double cGy) { Store(&ToleranceSelectionState::gTDDosePerFraction, cGy); }

void TolerancePart::SetListAsBED(bool on) { Store(&ToleranceSelectionState::gListNTTasBED, on); }

void TolerancePart::ChooseOrgan(int item) {
  ToleranceSelectionState next = mState;
  next.ChooseOrgan(item, int(gTolerance.size()));
  Assign(next);
}

void TolerancePart::ChooseColumn(int column) {
  ToleranceSelectionState next = mState;
  next.ChooseColumn(column);
  Assign(next);
}

bool TolerancePart::ChooseDosePerFraction(double cGy) {
  ToleranceSelectionState next = mState;
  if (!next.ChooseDosePerFraction(cGy))
    return false;
  Assign(next);
  return true;
}

bool TolerancePart::EditOrgan(OrganField field, double value) {
  ToleranceList table = gTolerance;
  if (!EditToleranceOrgan(table, mState, field, value))
    return false;
  AssignTable(table);
  return true;
}

void TolerancePart::AssignTable(const ToleranceList &table) {
  if (gTolerance == table)
    return;
  gTolerance = table;
  emit changed();
}
