// What OK makes of the active course, and the saving of the tolerance table
// as a tolerance file.

#include "windows/tolerance/tolerancewndw.h"

#include "plan/courseedit.h"
#include "plan/normaltissue.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "platform/appfolders.h"
#include "platform/uiseam.h"
#include "services/filetypes.h"
#include "state/globals.h"
#include "widgets/settingsrows.h"

#include <QDir>

bool ToleranceWndw::UpdateCourse() {
  // The course is tried on copies first: a refusal keeps the window open
  // for a larger assumed dose per fraction, with nothing handed on.
  if (const ToleranceClass *row = ChosenRow()) {
    RegimenClass course = mPlan.ActiveCourse();
    Biology bio = mPlan.DoseBiology();
    if (MakeToleranceCourse(course, bio, *row, Chosen().gTDColumn, Chosen().gTDDosePerFraction) ==
        ToleranceCourseOutcome::TooManyFractions) {
      Beep();
      MsgBox(QStringLiteral("A course can have at most %1 fractions. Assume a larger conventional dose per fraction "
                            "to make a tolerance course of this dose.")
                 .arg(kMaxLockedFractions));
      return false;
    }
  }
  EndPreview();
  mForm.Accept();
  if (mNTCPToStore)
    mPlan.StoreActiveCourseNTCP(mNTCPToStore->ntcp, mNTCPToStore->n0, mNTCPToStore->volumeLabel);
  mPlan.InstallToleranceCourse();
  return true;
}

void ToleranceWndw::SaveButton_Action() {
  // The table as the user sees it, an entry still being typed included.
  if (mRows)
    mRows->TakeTyped();
  DoSaveToleranceFile(QStringLiteral("MyQelTolerance.txt"));
}

bool ToleranceWndw::DoSaveToleranceFile(const QString &suggestedName) {
  const QString folder = AppFolders::DataFolder(QStringLiteral("QelData"));
  if (folder.isEmpty() || !QDir().mkpath(folder)) {
    MsgBox(QStringLiteral("The tolerance file cannot be saved: the folder QelData could not be made."));
    return false;
  }
  const QString path =
      UiSeam::Get().GetSaveFileName(QStringLiteral("Save a Qel tolerance file"), QDir(folder).filePath(suggestedName),
                                    QtFileDialogFilter(FileTypes::Text().name), QStringLiteral("Save as..."));
  if (path.isEmpty())
    return false;
  // A file that could not be written is reported there, and the save counts
  // as not done.
  return SaveToleranceFile(path, Table());
}
