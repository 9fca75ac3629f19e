#include "plan/planbiology.h"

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
