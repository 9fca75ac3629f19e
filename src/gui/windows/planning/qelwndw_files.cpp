#include "windows/planning/qelwndw.h"

#include "model/planfile.h"
#include "model/savecommands.h"
#include "plan/newplan.h"
#include "printing/refresh.h"
#include "state/globals.h"

#include <QDir>
#include <QFileInfo>

void QelWndw::DoNew() {
  ResetOpenPlanForNew();
  setWindowTitle(QStringLiteral("Qel"));
  // The shown effect's alpha/beta range narrows to its default value, that
  // of no tissue.
  if (gAcuteEffects)
    gABAcuteMin = gABAcuteMax = gABAcute;
  else
    gABLateMin = gABLateMax = gABLate;

  // The window's own controls and the recompute first; then the other
  // windows' steps (ESC presets and solve, the database's week lists); the
  // calendar, the preview and the plots last, so that they show what those
  // steps leave.
  UpdateABMenu();
  UpdateBtns();
  UpdateAllTreatment();
  HandleTRChanged();
  for (std::size_t i = 1; i < afterPlanOpened.size(); ++i)
    afterPlanOpened[i]();
  UpdateCalendarWndw();
  UpdateDocuments(this);
  UpdatePlots();
}

void QelWndw::RefreshAfterPlanChange() {
  namedDataDirty = false;
  UpdateBtns();
  UpdateAllTreatment();
  UpdateHeader();
  HandleTRChanged();
}

bool QelWndw::DoOpenPatient(const QString &name) {
  const QString folder = GetPatientFolder();
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    return false;
  // A name from a menu or the database never leaves the patient folder.
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String("..") ||
      name == QLatin1String("."))
    return false;
  const QFileInfo item(QDir(folder).filePath(name));
  if (!item.isFile())
    return false;
  return OpenFile(item.absoluteFilePath());
}

bool QelWndw::LoadFileScan(BinaryReader *in) { return ScanPlanFile(in); }
