#include "services/savecommands.h"

#include "plan/openplan.h"
#include "plan/patientrows.h"
#include "plan/planfilename.h"
#include "platform/uiseam.h"
#include "state/globals.h"

#include <QDir>

SaveOutcome DoSave(OpenPlan &plan) {
  const QString name = PlanFileName(plan.Patient());
  if (const QString fileName = plan.FileName(); name == fileName)
    return DoSaveQelFile(plan, fileName);
  return DoSaveAs(plan);
}

SaveOutcome DoSaveAs(OpenPlan &plan) { return DoSaveQelFile(plan, PlanFileName(plan.Patient())); }

SaveOutcome DoSaveQelFile(OpenPlan &plan, const QString &suggestedName) {
  const QString folder = GetPatientFolder();
  if (folder.isEmpty())
    return SaveOutcome::Canceled;
  const QString chosen =
      UiSeam::Get().GetSaveFileName(QStringLiteral("Save a Qel file"), QDir(folder).filePath(suggestedName),
                                    QStringLiteral("Qel plan (*.qel)"), QStringLiteral("Save as..."));
  if (chosen.isEmpty())
    return SaveOutcome::Canceled;
  const PlanSaveResult result = SavePlanAs(chosen, plan.FileParts());
  switch (result.outcome) {
  // The plan keeps the name it was offered under, as the save's own name.
  case PlanSaveOutcome::Saved: plan.NoteSaved(suggestedName); return SaveOutcome::Saved;
  case PlanSaveOutcome::WriteFailed:
    MsgBox(QStringLiteral("The plan could not be saved as \"%1\": %2")
               .arg(QDir::toNativeSeparators(chosen), result.error));
    break;
  }
  return SaveOutcome::Failed;
}

void SavePatientToDatabase(OpenPlan &plan) {
  // A cancelled local save does not stop the database save.
  if (gPrefs.saveLocalPatient)
    DoSave(plan);
  // A plan that was not stored has been reported; the lists have nothing
  // new to show.
  if (AddPatientToDatabase(plan.FileParts()))
    plan.NoteSavedToDatabase();
}
