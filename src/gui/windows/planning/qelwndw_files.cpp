#include "windows/planning/qelwndw.h"

#include "plan/openplan.h"
#include "plan/planfilename.h"
#include "platform/uiseam.h"
#include "services/savecommands.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <memory>

// New: the plan's command; the window follows its newPlan signal.
void QelWndw::DoNew() {
  SaveChangesFirst([this] { mPlan.New(); });
}

bool QelWndw::OpenFile(const QString &path) {
  if (path.isEmpty() || !QFileInfo(path).isFile())
    return false;
  // A read that waits for the database's answer reports its own failures.
  auto read = std::make_shared<bool>(true);
  QPointer<QelWndw> self(this);
  SaveChangesFirst([self, path, read] {
    if (self)
      *read = self->ReadPlanFile(path);
  });
  return *read;
}

void QelWndw::SaveChangesFirst(std::function<void()> replace, std::function<void()> kept) {
  if (!kept)
    kept = [] {};
  if (!mPlan.HasUnsavedChanges()) {
    replace();
    return;
  }
  UiSeam::Dialog d;
  d.icon = UiSeam::Icon::Caution;
  d.message = QString::fromLatin1(kUnsavedChangesQuestion).arg(GetPatientName(mPlan.Courses().Value().gPatient));
  d.actionCaption = QStringLiteral("Save");
  d.alternateCaption = QStringLiteral("Don't Save");
  d.alternateVisible = true;
  d.cancelCaption = QStringLiteral("Cancel");
  d.cancelVisible = true;
  switch (UiSeam::Get().ShowDialog(d)) {
  case UiSeam::Button::Cancel: kept(); return;
  case UiSeam::Button::Alternate: replace(); return;
  case UiSeam::Button::Action: break;
  }
  if (!mPlan.OpenedFromDatabase()) {
    if (DoSave(mPlan) == SaveOutcome::Saved)
      replace();
    else
      kept();
    return;
  }
  // The row is stored on the database worker: the plan goes once the
  // database has confirmed it, and only the plan the question was about.
  const quint64 identity = mPlan.Identity();
  QPointer<QelWndw> self(this);
  SavePatientToDatabase(mPlan, [self, identity, replace, kept](bool stored) {
    if (!self || !stored || self->mPlan.Identity() != identity) {
      kept();
      return;
    }
    self->SaveChangesFirst(replace, kept);
  });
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
