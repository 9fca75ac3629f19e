#include "plan/escpart.h"

#include "plan/escsolve.h"
#include "state/globals.h"

ESCPart::ESCPart() { Reset(); }

RegimenClass ESCPart::StartCourse() {
  RegimenClass c;
  c.Init(0, gPrefs.Week());
  c.name = QStringLiteral("Equivalent regimen");
  c.bColor = gWhiteC;
  return c;
}

void ESCPart::Reset() {
  mState = ESCState();
  mState.gAlt = StartCourse();
}

void ESCPart::MatchPresetToList() {
  if (!gPresets.isEmpty() && !FindPreset(gPresets, mState.gPresetName))
    SetPresetName(QStringLiteral("none"));
}
