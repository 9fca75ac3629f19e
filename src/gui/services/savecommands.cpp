#include "services/savecommands.h"

#include "plan/openplan.h"
#include "plan/patientqueries.h"
#include "plan/patientrows.h"
#include "plan/planfile.h"
#include "plan/planfilename.h"
#include "platform/uiseam.h"
#include "state/globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>

#include <memory>
#include <utility>

namespace {

// A plan file of a newer version holds what this program neither shows nor
// writes: the user is asked before it is replaced.
bool ReplacingNewerFileAllowed(const QString &path) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
    return true;
  if (!IsNewerPlanVersion(PlanImageVersion(file.read(4))))
    return true;
  UiSeam::Dialog d;
  d.icon = UiSeam::Icon::Caution;
  d.message = NamedPlanMessage(kPlanReplaceNewerMessage, QFileInfo(path).fileName());
  d.explanation = QString::fromLatin1(kPlanReplaceNewerExplanation);
  d.actionCaption = QStringLiteral("Replace");
  d.cancelVisible = true;
  return UiSeam::Get().ShowDialog(d) == UiSeam::Button::Action;
}

} // namespace

SaveOutcome DoSave(OpenPlan &plan) {
  const QString name = PlanFileName(plan.Courses().Value().gPatient);
  // The file last written under a name the user typed is offered again
  // while the patient fields still build the name offered then.
  if (const QString fileName = plan.Courses().Value().gFileName;
      name == fileName || (!fileName.isEmpty() && name == plan.Courses().Value().gSavedAsName))
    return DoSaveQelFile(plan, fileName);
  return DoSaveAs(plan);
}

SaveOutcome DoSaveAs(OpenPlan &plan) { return DoSaveQelFile(plan, PlanFileName(plan.Courses().Value().gPatient)); }

SaveOutcome DoSaveQelFile(OpenPlan &plan, const QString &suggestedName) {
  const QString folder = GetPatientFolder();
  if (folder.isEmpty())
    return SaveOutcome::Canceled;
  const QString chosen =
      UiSeam::Get().GetSaveFileName(QStringLiteral("Save a Qel file"), QDir(folder).filePath(suggestedName),
                                    QStringLiteral("Qel plan (*.qel)"), QStringLiteral("Save as..."));
  if (chosen.isEmpty())
    return SaveOutcome::Canceled;
  if (!ReplacingNewerFileAllowed(chosen))
    return SaveOutcome::Canceled;
  const PlanSaveResult result = SavePlanAs(chosen, plan.FileParts());
  switch (result.outcome) {
  // The title names the file written, whatever name was offered.
  case PlanSaveOutcome::Saved:
    plan.NoteSaved(SavedTo::File, QFileInfo(chosen).fileName(), PlanFileName(plan.Courses().Value().gPatient));
    return SaveOutcome::Saved;
  case PlanSaveOutcome::WriteFailed:
    MsgBox(QStringLiteral("The plan could not be saved as \"%1\": %2")
               .arg(QDir::toNativeSeparators(chosen), result.error));
    break;
  }
  return SaveOutcome::Failed;
}

namespace {

// What the user hears of the saves sent to the worker: each outcome once the
// database has answered, and, for a save the database leaves unanswered
// beyond the time-out, at once that it may not be stored; the answer,
// whichever it is, follows when it comes.
void FollowSaves(PatientQueries &queries) {
  static QPointer<PatientQueries> following;
  if (following == &queries)
    return;
  following = &queries;
  // The keys of the saves the user was told may not be stored.
  static QSet<QString> told;
  QObject::connect(&queries, &PatientQueries::answerOverdue, &queries, [](int seconds, const QStringList &saves) {
    for (const QString &key : saves) {
      told.insert(key);
      MsgBox(QStringLiteral("The database has not answered within %1 seconds: the plan %2 may not "
                            "have been stored. Qel keeps waiting, and will tell you whether it was "
                            "stored when the database answers.")
                 .arg(seconds)
                 .arg(key));
    }
  });
  QObject::connect(
      &queries, &PatientQueries::planSaved, &queries,
      [](quint64, const QString &key, const QString &error, const QString &why) {
        const bool waited = told.remove(key);
        if (!error.isEmpty()) {
          MsgBox(error);
          MsgBox(QStringLiteral("The plan ") + key + QStringLiteral(" was not saved to the database: ") +
                 (why.isEmpty() ? QStringLiteral("the database could not be reached") : why) + QStringLiteral("."));
          return;
        }
        if (waited)
          MsgBox(QStringLiteral("The database has answered: the plan ") + key + QStringLiteral(" is stored."));
      });
}

} // namespace

void SavePatientToDatabase(OpenPlan &plan, std::function<void(bool stored)> done) {
  // Called once at most, whichever answer comes first.
  auto answer = std::make_shared<std::function<void(bool)>>(std::move(done));
  const auto tell = [answer](bool stored) {
    if (auto told = std::exchange(*answer, {}))
      told(stored);
  };
  // A cancelled local save does not stop the database save.
  if (gPrefs.saveLocalPatient)
    DoSave(plan);
  const PlanFileParts parts = plan.FileParts();
  const std::optional<PatientRowSave> row = PreparePatientRow(parts);
  if (!row) {
    tell(false);
    return;
  }
  // What the row holds: the plan counts as saved only while it still holds
  // that when the database confirms it.
  const QByteArray image = PlanFileImage(parts);
  PatientQueries &queries = PatientQueries::Get();
  FollowSaves(queries);
  const quint64 request = queries.SavePlanRow(*row);
  // Only a stored row counts as saved; one that was not has been reported
  // and leaves the lists nothing new to show.
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection = QObject::connect(&queries, &PatientQueries::planSaved, &plan,
                                 [connection, request, &plan, image, tell](quint64 answered, const QString &,
                                                                           const QString &error, const QString &) {
                                   if (answered != request)
                                     return;
                                   QObject::disconnect(*connection);
                                   if (error.isEmpty())
                                     plan.NoteSaved(SavedTo::Database, {}, {}, image);
                                   tell(error.isEmpty());
                                 });
  // A database silent beyond its time-out has not confirmed anything: the
  // one waiting for the answer goes on without it.
  if (*answer) {
    auto overdue = std::make_shared<QMetaObject::Connection>();
    *overdue = QObject::connect(&queries, &PatientQueries::answerOverdue, &plan,
                                [overdue, key = row->key, answer, tell](int, const QStringList &saves) {
                                  if (!*answer) {
                                    QObject::disconnect(*overdue);
                                    return;
                                  }
                                  if (!saves.contains(key))
                                    return;
                                  QObject::disconnect(*overdue);
                                  tell(false);
                                });
  }
}
