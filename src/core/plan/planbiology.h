#pragma once

// The plan's biology as the dose model reads it: the Biology value of a
// biology group, and the acute and late accessors on a group handed in.

#include "model/biology.h"
#include "model/dose.h"
#include "plan/planbiologypart.h"
#include "state/globals.h"

// The Biology the dose model computes with under the group's settings.
Biology BiologyOf(const BiologyState &state);

// ---- Acute and late parameters of a group (true = acute) ----
inline double GetABRatio(const BiologyState &s, bool acute) { return acute ? s.gABAcute : s.gABLate; }
inline double GetDTDose(const BiologyState &s, bool acute) { return GetDTDose(acute, BiologyOf(s)); }
inline double GetDTkFactor(const BiologyState &s, bool acute) { return acute ? s.gDTkAcute : s.gDTkLate; }
inline double GetGARatio(const BiologyState &s, bool acute) { return acute ? s.gGARatioAcute : s.gGARatioLate; }
inline LQMode GetLQMode(const BiologyState &s, bool acute) { return acute ? s.gLQModeAcute : s.gLQModeLate; }
inline bool GetUse2AB(const BiologyState &s, bool acute) { return acute ? s.gUse2ABAcute : s.gUse2ABLate; }
inline bool GetUseTangent(const BiologyState &s, bool acute) { return acute ? s.gUseTangentAcute : s.gUseTangentLate; }
inline QString GetLQModeName(const BiologyState &s, bool acute, Modality courseType) {
  return GetLQModeName(acute, courseType, BiologyOf(s));
}
