#include "windows/planning/qelwndw.h"

#include "plan/openplan.h"
#include "plan/planfilename.h"

#include <QDir>
#include <QFileInfo>

// New: the plan's command; the window follows its newPlan signal.
void QelWndw::DoNew() { mPlan.New(); }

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
