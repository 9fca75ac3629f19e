#include "model/dose.h"

QString GetLQModeName(bool acute, Modality courseType, const Biology &bio) {
  if (AllowsLQL(courseType) || courseType == kNoModality) {
    qint32 index = bio.LQMode(acute);
    // A mode read unchecked from a plan file must not index past the table.
    if (index < 0 || index > 2)
      index = 2;
    return gLQModeName.at(index);
  }
  return courseType == kEBRT || IsImplant(courseType) ? gLQModeName.at(kLQModeLQ) : QString();
}
