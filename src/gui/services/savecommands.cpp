#include "services/savecommands.h"

#include "plan/openplan.h"
#include "plan/patientrows.h"
#include "plan/planfilename.h"
#include "platform/uiseam.h"
#include "state/globals.h"

#include <QDir>

SaveOutcome DoSave() {
  const QString name = PlanFileName(OpenPlan::Get().Patient());
  if (const QString fileName = OpenPlan::Get().FileName(); name == fileName)
    return DoSaveQelFile(fileName);
  return DoSaveAs();
}

SaveOutcome DoSaveAs() { return DoSaveQelFile(PlanFileName(OpenPlan::Get().Patient())); }

SaveOutcome DoSaveQelFile(const QString &suggestedName) {
  const QString folder = GetPatientFolder();
  if (folder.isEmpty())
    return SaveOutcome::Canceled;
  const QString chosen =
      UiSeam::Get().GetSaveFileName(QStringLiteral("Save a Qel file"), QDir(folder).filePath(suggestedName),
                                    QStringLiteral("Qel plan (*.qel)"), QStringLiteral("Save as..."));
  if (chosen.isEmpty())
    return SaveOutcome::Canceled;
  const PlanSaveResult result = SavePlanAs(chosen, OpenPlan::Get().FileParts());
  switch (result.outcome) {
  // The plan keeps the name it was offered under, as the save's own name.
  case PlanSaveOutcome::Saved: OpenPlan::Get().NoteSaved(suggestedName); return SaveOutcome::Saved;
  case PlanSaveOutcome::WriteFailed:
    MsgBox(QStringLiteral("The plan could not be saved as \"%1\": %2")
               .arg(QDir::toNativeSeparators(chosen), result.error));
    break;
  }
  return SaveOutcome::Failed;
}

void SavePatientToDatabase() {
  // A cancelled local save does not stop the database save.
  if (gPrefs.saveLocalPatient)
    DoSave();
  // A plan that was not stored has been reported; the lists have nothing
  // new to show.
  if (AddPatientToDatabase(OpenPlan::Get().FileParts()))
    OpenPlan::Get().NoteSavedToDatabase();
}
