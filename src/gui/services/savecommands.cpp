#include "services/savecommands.h"

#include "plan/patientrows.h"
#include "plan/planfilename.h"
#include "platform/uiseam.h"
#include "services/planevents.h"
#include "state/globals.h"

#include <QDir>

void DoSave() {
  const QString name = PlanFileName();
  if (name == gFileName)
    DoSaveQelFile(gFileName);
  else
    DoSaveAs();
}

void DoSaveAs() { DoSaveQelFile(PlanFileName()); }

void DoSaveQelFile(const QString &suggestedName) {
  const QString folder = GetPatientFolder();
  if (folder.isEmpty())
    return;
  const QString chosen =
      UiSeam::Get().GetSaveFileName(QStringLiteral("Save a Qel file"), QDir(folder).filePath(suggestedName),
                                    QStringLiteral("Qel plan (*.qel)"), QStringLiteral("Save as..."));
  if (chosen.isEmpty()) {
    gUserCanceled = true;
    return;
  }
  const PlanSaveResult result = SavePlanAs(chosen, suggestedName);
  switch (result.outcome) {
  case PlanSaveOutcome::Saved: emit PlanEvents::Get().planSaved(); break;
  case PlanSaveOutcome::WriteFailed:
    MsgBox(QStringLiteral("The plan could not be saved as \"%1\": %2")
               .arg(QDir::toNativeSeparators(chosen), result.error));
    break;
  }
  gUserCanceled = false;
}

void SavePatientToDatabase() {
  if (gPrefs.saveLocalPatient) {
    DoSave();
    // A cancelled local save does not stop the database save.
    gUserCanceled = false;
  }
  AddPatientToDatabase();
  emit PlanEvents::Get().savedToDatabase();
}
