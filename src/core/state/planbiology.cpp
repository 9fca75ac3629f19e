/*
 * Converts between the global state of the open plan's biology and the Biology value that
 * calculations take as an argument. BiologyOf gathers a group's settings into such a value and
 * SetPlanBiology spreads one back over the globals, so a setting added to Biology has to be added
 * to both or it is lost on a round trip.
 */
#include "state/planbiology.h"

Biology BiologyOf(const BiologyState &s) {
  return Biology{.model = s.gModel,
                 .abAcute = s.gABAcute,
                 .abLate = s.gABLate,
                 .lqModeAcute = s.gLQModeAcute,
                 .lqModeLate = s.gLQModeLate,
                 .dtAcute = s.gDTAcute,
                 .dtLate = s.gDTLate,
                 .use2ABAcute = s.gUse2ABAcute,
                 .use2ABLate = s.gUse2ABLate,
                 .dtkAcute = s.gDTkAcute,
                 .dtkLate = s.gDTkLate,
                 .gaRatioAcute = s.gGARatioAcute,
                 .gaRatioLate = s.gGARatioLate,
                 .useTangentAcute = s.gUseTangentAcute,
                 .useTangentLate = s.gUseTangentLate,
                 .inclProlif = s.gInclProlif,
                 .genericProlif = s.gGenericProlif};
}

void SetPlanBiology(const Biology &bio) {
  gModel = bio.model;
  gABAcute = bio.abAcute;
  gABLate = bio.abLate;
  gLQModeAcute = bio.lqModeAcute;
  gLQModeLate = bio.lqModeLate;
  gDTAcute = bio.dtAcute;
  gDTLate = bio.dtLate;
  gUse2ABAcute = bio.use2ABAcute;
  gUse2ABLate = bio.use2ABLate;
  gDTkAcute = bio.dtkAcute;
  gDTkLate = bio.dtkLate;
  gGARatioAcute = bio.gaRatioAcute;
  gGARatioLate = bio.gaRatioLate;
  gUseTangentAcute = bio.useTangentAcute;
  gUseTangentLate = bio.useTangentLate;
  gInclProlif = bio.inclProlif;
  gGenericProlif = bio.genericProlif;
}

// The α/β ratio and the switch are read at the moment of the call, so both must be set beforehand.
// With the switch on and α/β at 3, a typed 10 is ignored and 6 is stored.
void SetDTDose(double value, bool acute) {
  // While DT follows α/β the typed value has no meaning; keep the stored DT
  // in step so it is right when the switch is turned off.
  double &stored = acute ? gDTAcute : gDTLate;
  stored = GetUse2AB(acute) ? 2.0 * GetABRatio(acute) : value;
}
