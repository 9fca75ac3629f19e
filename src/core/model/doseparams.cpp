#include "model/dose.h"

QString GetLQModeName(bool acute, int courseType, const Biology &bio) {
  int index;
  switch (courseType) {
  case RegimenClass::kSRS:
  case RegimenClass::kHDR:
  case RegimenClass::kSBRT:
  case -1:
    index = bio.LQMode(acute);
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
