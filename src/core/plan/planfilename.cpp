#include "plan/planfilename.h"

#include "plan/planfile.h"
#include "plan/plotpart.h"
#include "platform/appfolders.h"
#include "platform/qeldate.h"
#include "state/globals.h"

#include <QDir>
#include <QFileInfo>

QString GetPatientName(const PatientClass &patient) {
  return patient.name.isEmpty() ? QStringLiteral("Unknown") : patient.name;
}

QString GetPatientID(const PatientClass &patient) {
  return patient.ID.isEmpty() ? QelDate::Today().SQLDateText() : patient.ID;
}

QString GetPatientSite(const PatientClass &patient) {
  return patient.site.isEmpty() ? QStringLiteral("unknown site") : patient.site;
}

QString BuildFileName(const QString &name, const QString &id, const QString &site, const QString &revision) {
  QString stem = name;
  for (const QString *part : {&id, &site, &revision})
    if (!part->isEmpty())
      stem += QLatin1Char('_') + *part;
  return AppFolders::SanitizeFileName(stem) + QStringLiteral(".qel");
}

QString PlanFileName(const PatientClass &patient) {
  return BuildFileName(GetPatientName(patient), GetPatientID(patient), GetPatientSite(patient), patient.revision);
}

QString GetPatientFolder() {
  const QString pref = gPrefs.patientsFolder;
  if (!pref.isEmpty()) {
    const QFileInfo info(pref);
    if (info.exists() && info.isDir())
      return info.absoluteFilePath();
  }
  const QString app = AppFolders::ApplicationFolder();
  if (app.isEmpty())
    return {};
  const QString child = QDir(app).filePath(QStringLiteral("QelPatients"));
  if (!QFileInfo(child).isDir())
    QDir(app).mkdir(QStringLiteral("QelPatients"));
  return QFileInfo(child).isDir() ? child : app;
}

PlanSaveResult SavePlanAs(const QString &path, const PlanFileParts &parts) {
  PlanSaveResult result;
  if (WritePlanFile(path, parts, &result.error))
    result.outcome = PlanSaveOutcome::Saved;
  return result;
}
