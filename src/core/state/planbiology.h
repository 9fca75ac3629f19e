#pragma once

// The open plan's biology: the Biology value the dose model computes with,
// read from and written to the module state (gBiologyState), and the acute
// and late accessors the windows use on the plan's own settings.

#include "model/biology.h"
#include "model/dose.h"
#include "state/globals.h"

// The Biology of a biology group; PlanBiology() is that of the open plan.
Biology BiologyOf(const BiologyState &state);
inline Biology PlanBiology() { return BiologyOf(gBiologyState); }
// Puts every setting of bio into the open plan's biology group; the names
// and flags of the group stay as they are.
void SetPlanBiology(const Biology &bio);

// ---- Acute and late parameters of the plan (true = acute) ----
inline double GetABRatio(bool acute) { return acute ? gABAcute : gABLate; }
inline void SetABRatio(double value, bool acute) { (acute ? gABAcute : gABLate) = value; }
inline double GetDTDose(bool acute) { return GetDTDose(acute, PlanBiology()); }
void SetDTDose(double value, bool acute);
inline double GetDTkFactor(bool acute) { return acute ? gDTkAcute : gDTkLate; }
inline void SetDTkFactor(double value, bool acute) { (acute ? gDTkAcute : gDTkLate) = value; }
inline double GetGARatio(bool acute) { return acute ? gGARatioAcute : gGARatioLate; }
inline void SetGARatio(double value, bool acute) { (acute ? gGARatioAcute : gGARatioLate) = value; }
inline LQMode GetLQMode(bool acute) { return acute ? gLQModeAcute : gLQModeLate; }
inline bool GetUse2AB(bool acute) { return acute ? gUse2ABAcute : gUse2ABLate; }
inline bool GetUseTangent(bool acute) { return acute ? gUseTangentAcute : gUseTangentLate; }
inline QString GetLQModeName(bool acute, Modality courseType) {
  return GetLQModeName(acute, courseType, PlanBiology());
}
