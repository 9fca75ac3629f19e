#include "model/dose.h"

#include "state/globals.h"

void SetDTDose(double value, bool acute) {
  // While DT follows α/β the typed value has no meaning; keep the stored DT
  // in step so it is right when the switch is turned off.
  double &stored = acute ? gDTAcute : gDTLate;
  stored = GetUse2AB(acute) ? 2.0 * GetABRatio(acute) : value;
}

QString GetLQModeName(bool acute, int courseType) {
  int index;
  switch (courseType) {
  case RegimenClass::kSRS:
  case RegimenClass::kHDR:
  case RegimenClass::kSBRT:
  case -1:
    index = GetLQMode(acute);
    // A mode read unchecked from a plan file must not index past the table.
    if (index < 0 || index > 2)
      index = 2;
    break;
  case RegimenClass::kEBRT:
  case RegimenClass::kLDR:
  case RegimenClass::kPerm:
    index = 0;
    break;
  default:
    return QString();
  }
  return index < gLQModeName.size() ? gLQModeName.at(index) : QString();
}
