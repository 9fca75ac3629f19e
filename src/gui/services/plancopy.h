#pragma once

#include <QtGlobal>

class OpenPlan;

// A dialog that copied from the open plan hands its edits back on OK only to
// the plan it copied from (OpenPlan::Identity, taken when it opened). Should
// another plan have been opened or made meanwhile, the user is told that
// nothing was written, and false: the dialog then closes as its Cancel does.
bool StillThePlanCopied(const OpenPlan &plan, quint64 identity);

inline constexpr const char *kPlanReplacedMessage =
    "Another plan was opened while this window was open: its changes were not written into that plan.";
