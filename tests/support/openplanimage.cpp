
#include "openplanimage.h"
#include "plan/openplan.h"
#include "plan/planfile.h"
#include "plan/restore.h"

namespace {

// Reads through read into a copy of the open plan's parts, which the plan
// takes on when the read succeeded.
template <typename Read>
bool ReadIntoOpenPlan(Read read) {
  OpenPlan &plan = OpenPlan::Get();
  PlanFileParts parts = plan.FileParts();
  const bool ok = read(parts);
  plan.AssignFileParts(parts);
  return ok;
}

} // namespace

QByteArray OpenPlanImage() { return PlanFileImage(OpenPlan::Get().FileParts()); }

bool LoadOpenPlanImage(const QByteArray &bytes) {
  return ReadIntoOpenPlan([&bytes](PlanFileParts &parts) { return LoadPlanImage(bytes, parts); });
}

bool LoadOpenPlanFile(BinaryReader *in) {
  return ReadIntoOpenPlan([in](PlanFileParts &parts) { return LoadFile(in, parts); });
}

bool SaveOpenPlanFile(BinaryWriter *out) { return SaveFile(out, OpenPlan::Get().FileParts()); }

bool LoadOpenPlanRestore() {
  return ReadIntoOpenPlan([](PlanFileParts &parts) { return LoadRestore(parts); });
}
