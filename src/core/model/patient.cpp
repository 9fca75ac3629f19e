/*
 * Resets every field of a patient record, so no earlier patient's data remains.
 */
#include "model/patient.h"

void PatientClass::Init() {
  name.clear();
  ID.clear();
  site.clear();
  stage.clear();
  misc.clear();
  protocol.clear();
  emailcc.clear();
  revision.clear();
  gender = QStringLiteral("M");
  emailOK = true;
}
