#include "services/plancopy.h"

#include "plan/openplan.h"
#include "platform/uiseam.h"

bool StillThePlanCopied(const OpenPlan &plan, quint64 identity) {
  if (plan.Identity() == identity)
    return true;
  MsgBox(QString::fromLatin1(kPlanReplacedMessage));
  return false;
}
