#include "plan/tolerancepart.h"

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
