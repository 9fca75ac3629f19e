#include "model/dose.h"

#include "state/globals.h"

double GetABRatio(bool acute) { return acute ? gABAcute : gABLate; }

void SetABRatio(double value, bool acute) { (acute ? gABAcute : gABLate) = value; }

double GetDTDose(bool acute) {
  if (GetUse2AB(acute))
    return 2.0 * GetABRatio(acute);
  return acute ? gDTAcute : gDTLate;
}

void SetDTDose(double value, bool acute) {
  // While DT follows α/β the typed value has no meaning; keep the stored DT
  // in step so it is right when the switch is turned off.
  double &stored = acute ? gDTAcute : gDTLate;
  stored = GetUse2AB(acute) ? 2.0 * GetABRatio(acute) : value;
}

double GetDTkFactor(bool acute) { return acute ? gDTkAcute : gDTkLate; }

void SetDTkFactor(double value, bool acute) { (acute ? gDTkAcute : gDTkLate) = value; }

double GetGARatio(bool acute) { return acute ? gGARatioAcute : gGARatioLate; }

void SetGARatio(double value, bool acute) { (acute ? gGARatioAcute : gGARatioLate) = value; }

int GetLQMode(bool acute) { return acute ? gLQModeAcute : gLQModeLate; }

bool GetUse2AB(bool acute) { return acute ? gUse2ABAcute : gUse2ABLate; }

bool GetUseTangent(bool acute) { return acute ? gUseTangentAcute : gUseTangentLate; }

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

double GetBED(bool acute) { return acute ? gAcuteBED : gLateBED; }

double GetPC(bool acute) { return acute ? gAcutePC : gLateRC; }
