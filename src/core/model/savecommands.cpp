#include "model/savecommands.h"

#include "plan/planfile.h"
#include "platform/appfolders.h"
#include "platform/qeldate.h"
#include "platform/uiseam.h"
#include "state/globals.h"

#include <QDir>
#include <QFileInfo>

PlanWindowHooks &PlanHooks() {
  static PlanWindowHooks hooks;
  return hooks;
}

QString GetPatientName() { return gPatient.name.isEmpty() ? QStringLiteral("Unknown") : gPatient.name; }

QString GetPatientID() { return gPatient.ID.isEmpty() ? QelDate::Today().SQLDateText() : gPatient.ID; }

QString GetPatientSite() { return gPatient.site.isEmpty() ? QStringLiteral("unknown site") : gPatient.site; }

QString BuildFileName(const QString &name, const QString &id, const QString &site, const QString &revision) {
  QString stem = name;
  for (const QString *part : {&id, &site, &revision})
    if (!part->isEmpty())
      stem += QLatin1Char('_') + *part;
  return AppFolders::SanitizeFileName(stem) + QStringLiteral(".qel");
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

namespace {
QString BuiltName() { return BuildFileName(GetPatientName(), GetPatientID(), GetPatientSite(), gPatient.revision); }
} // namespace

void DoSave() {
  const QString name = BuiltName();
  if (name == gFileName)
    DoSaveQelFile(gFileName);
  else
    DoSaveAs();
}

void DoSaveAs() { DoSaveQelFile(BuiltName()); }

void DoSaveQelFile(const QString &suggestedName) {
  const QString folder = GetPatientFolder();
  if (folder.isEmpty())
    return;
  const QString chosen = UiSeam::Get().GetSaveFileName(QStringLiteral("Save a Qel file"),
                                                       QDir(folder).filePath(suggestedName),
                                                       QStringLiteral("Qel plan (*.qel)"),
                                                       QStringLiteral("Save as..."));
  if (chosen.isEmpty()) {
    gUserCanceled = true;
    return;
  }
  QString error;
  if (WritePlanFile(chosen, &error)) {
    gFileName = suggestedName;
    if (PlanHooks().setTitle)
      PlanHooks().setTitle(QStringLiteral("Qel: ") + gFileName);
  } else {
    MsgBox(QStringLiteral("The plan could not be saved as \"%1\": %2")
               .arg(QDir::toNativeSeparators(chosen), error));
  }
  gUserCanceled = false;
}
