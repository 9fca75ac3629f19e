#include "windows/planning/qelwndw.h"

#include "plan/newplan.h"
#include "plan/plancalendar.h"
#include "plan/planfile.h"
#include "plan/planfilename.h"
#include "platform/qeldate.h"
#include "schedule/holidaylookup.h"
#include "schedule/scheduler.h"
#include "services/planevents.h"
#include "state/globals.h"

#include <QDir>
#include <QFileInfo>

void QelWndw::DoNew() {
  ResetOpenPlanForNew();
  // The new plan's national list is in force before its dates are laid out.
  LoadPlanHolidayList();
  setWindowTitle(QStringLiteral("Qel"));
  // The shown effect's alpha/beta range narrows to its default value, that
  // of no tissue.
  if (gAcuteEffects)
    gABAcuteMin = gABAcuteMax = gABAcute;
  else
    gABLateMin = gABLateMax = gABLate;

  // The window's own controls and the recompute first; the hub then has the
  // other windows take the new plan up, and the views follow last.
  UpdateABMenu();
  UpdateBtns();
  UpdateAllTreatment();
  HandleTRChanged();
  emit PlanEvents::Get().newPlan();
}

void QelWndw::RefreshAfterPlanChange() {
  // The opened plan's national list, before its dates are laid out.
  LoadPlanHolidayList();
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
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name == QLatin1String("..") || name == QLatin1String("."))
    return false;
  const QFileInfo item(QDir(folder).filePath(name));
  if (!item.isFile())
    return false;
  return OpenFile(item.absoluteFilePath());
}

bool QelWndw::LoadFileScan(BinaryReader *in) { return ScanPlanFile(in); }
