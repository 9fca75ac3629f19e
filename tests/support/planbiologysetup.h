#pragma once

// The open plan's biology as a test sets it up and reads it: read through
// the part, changed through its Assign, as a plan read from a file is. The
// plan's file, restore, database row, recompute and plot input on the open
// plan's own biology, as the program's callers hand it.

#include "plan/biologypart.h"
#include "plan/newplan.h"
#include "plan/normaltissue.h"
#include "plan/openplan.h"
#include "plan/patientrows.h"
#include "plan/planbiology.h"
#include "plan/planfile.h"
#include "plan/recompute.h"
#include "plan/restore.h"
#include "plot/plotkinds.h"

inline const BiologyState &PlanBio() { return OpenPlan::Get().BiologySettings().Value(); }

// edit changes a copy of the plan's biology, which then replaces it.
template <typename Edit>
void EditPlanBio(Edit &&edit) {
  BiologyState biology = PlanBio();
  edit(biology);
  OpenPlan::Get().BiologySettings().Assign(biology);
}

inline QByteArray PlanFileImage() { return PlanFileImage(PlanBio()); }
inline bool SaveFile(BinaryWriter *out) { return SaveFile(out, PlanBio()); }
inline bool WritePlanFile(const QString &path, QString *error = nullptr) {
  return WritePlanFile(path, PlanBio(), error);
}
inline bool SaveRestore() { return SaveRestore(PlanBio()); }
inline bool AddPatientToDatabase() { return AddPatientToDatabase(PlanBio()); }
inline bool DoSaveFileImage(const QString &fileName) { return DoSaveFileImage(fileName, PlanBio()); }
inline bool RecomputeOpenPlan(PlanTotals *totals = nullptr) { return RecomputeOpenPlan(PlanBio(), totals); }
inline PlotInput PlanPlotInput(bool toleranceShown = false) { return PlanPlotInput(PlanBio(), toleranceShown); }
inline ToleranceCourseOutcome InstallToleranceCourse() {
  return InstallToleranceCourse(OpenPlan::Get().BiologySettings());
}

// The readers: what they read of the biology replaces the plan's.
template <typename Read>
bool ReadIntoPlanBio(Read &&read) {
  BiologyState biology = PlanBio();
  const bool ok = read(&biology);
  if (ok)
    OpenPlan::Get().BiologySettings().Assign(biology);
  return ok;
}
inline bool LoadPlanImage(const QByteArray &bytes) {
  return ReadIntoPlanBio([&](BiologyState *b) { return LoadPlanImage(bytes, b); });
}
inline bool LoadFile(BinaryReader *in) {
  return ReadIntoPlanBio([&](BiologyState *b) { return LoadFile(in, b); });
}
inline bool LoadRestore() {
  return ReadIntoPlanBio([](BiologyState *b) { return LoadRestore(b); });
}
inline void ResetOpenPlanForNew() {
  EditPlanBio([](BiologyState &b) { ResetOpenPlanForNew(b); });
}
inline void SetDefaultAB(RegimenClass &course) {
  EditPlanBio([&](BiologyState &b) { SetDefaultAB(course, b); });
}
