#include "model/patientrows.h"

#include "model/planfile.h"
#include "model/savecommands.h"
#include "platform/appfolders.h"
#include "platform/database.h"
#include "platform/textfile.h"
#include "platform/uiseam.h"
#include "state/globals.h"

#include <QDir>
#include <QFileInfo>

namespace {
void ReportIO(const QString &fileName, const char *where) {
  MsgBox(fileName + QStringLiteral(" an IO exception occurred in ") + QLatin1String(where));
}
} // namespace

QString ValidSQLStrg(const QString &text) {
  QString out = text;
  out.replace(QLatin1Char('\''), QStringLiteral("''"));
  return out;
}

void SavePatientToDatabase() {
  if (gPrefs.saveLocalPatient) {
    DoSave();
    // A cancelled local save does not stop the database save.
    gUserCanceled = false;
  }
  AddPatientToDatabase();
  PlanWindowHooks &hooks = PlanHooks();
  if (hooks.patientDatabaseVisible && hooks.patientDatabaseVisible()) {
    if (hooks.buildPatientDBList)
      hooks.buildPatientDBList();
    if (hooks.updateWeekLists)
      hooks.updateWeekLists();
  }
}

bool DoSaveFileImage(const QString &fileName) {
  const QString folder = AppFolders::ApplicationFolder();
  if (folder.isEmpty() || !AppFolders::IsPlainFileName(fileName))
    return false;
  return WritePlanFile(QDir(folder).filePath(fileName));
}

void AddPatientToDatabase() {
  const QelDate now = QelDate::Now();
  const QString name = GetPatientName();
  const QString id = GetPatientID();
  const QString key = BuildFileName(name, id, gPatient.site, gPatient.revision);

  std::unique_ptr<RecordSet> rs;
  if (!AppDB().MySQLSelect(QStringLiteral("AddPatientToDatabase"), QStringLiteral("SELECT Filename FROM Patients"), rs))
    return;
  // The row is deleted by the key it was stored under, so a key that differs
  // only in letter case replaces it instead of leaving a second row.
  QString storedKey;
  bool found = false;
  while (!rs->AtEnd()) {
    const QString k = rs->FieldText(QStringLiteral("Filename"));
    if (k.compare(key, Qt::CaseInsensitive) == 0) {
      storedKey = k;
      found = true;
      break;
    }
    rs->MoveNext();
  }
  rs->Close();

  DatabaseRecord rec;
  rec.Column(QStringLiteral("Filename"), key);
  rec.Column(QStringLiteral("Name"), name);
  rec.Column(QStringLiteral("ID"), id);
  rec.Column(QStringLiteral("Site"), gPatient.site);
  rec.Column(QStringLiteral("Revision"), gPatient.revision);
  rec.Column(QStringLiteral("Doctor"), gDoctorName);
  rec.Column(QStringLiteral("Resident"), gResidentName);
  rec.Column(QStringLiteral("Planner"), gPlannerName);
  rec.Column(QStringLiteral("Gender"), gPatient.gender);
  rec.Column(QStringLiteral("Stage"), gPatient.stage);
  rec.Column(QStringLiteral("Protocol"), gPatient.protocol);
  rec.Column(QStringLiteral("Misc"), gPatient.misc);
  rec.Column(QStringLiteral("EmailCC"), gPatient.emailcc);
  rec.BooleanColumn(QStringLiteral("EmailOK"), gPatient.emailOK);

  // The temporary image is kept beside the application for other uses; the
  // row takes the same bytes from memory, so a disk that refuses the file
  // does not leave a row without its plan.
  const QByteArray image = PlanFileImage();
  if (!DoSaveFileImage(QString::fromLatin1(kTempImageName)))
    ReportIO(QString::fromLatin1(kTempImageName), "AddPatientToDatabase");
  rec.BlobColumn(QStringLiteral("QelFileImage"), image);

  for (int i = 0; i < kNumCourses; ++i) {
    const RegimenClass &c = gCourse[i];
    const QString prefix = QStringLiteral("Course") + QString::number(i + 1);
    rec.Column(prefix + QStringLiteral("Name"), c.include ? c.name : QStringLiteral("not included"));
    rec.DateColumn(prefix + QStringLiteral("Date"), c.include ? c.startDate : now);
    rec.BooleanColumn(prefix + QStringLiteral("Plan"), c.planComplete);
  }

  // Delete and insert commit together; on any failure the layer rolls back
  // and the old row stays.
  if (!AppDB().MySQLExecute(QStringLiteral("begin transaction")))
    return;
  if (found && !AppDB().MySQLExecute(QStringLiteral("DELETE FROM Patients WHERE Filename = ?"), {storedKey}))
    return;
  if (!AppDB().MyInsertRecord(QStringLiteral("Patients"), rec)) {
    AppDB().MySQLExecute(QStringLiteral("rollback"));
    return;
  }
  if (!AppDB().MySQLCommit())
    AppDB().MySQLExecute(QStringLiteral("rollback"));
}

QString GetPatientFromDatabase(const QString &key) {
  QString result = QString::fromLatin1(kUnknownPlanFile);
  std::unique_ptr<RecordSet> rs;
  if (!AppDB().MySQLSelect(QStringLiteral("GetPatientFromDatabase"),
                           QStringLiteral("SELECT QelFileImage FROM Patients WHERE Filename = ?"), rs, {key}))
    return result;
  const QString folder = GetPatientFolder();
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    return result;
  for (int row = 0; !rs->AtEnd(); ++row, rs->MoveNext()) {
    const QString name = QStringLiteral("QelTempFileImage") + (row > 0 ? QString::number(row) : QString()) +
                         QStringLiteral(".qel");
    // A name whose file could not be written is not handed on: the caller
    // would open whatever older plan that file still holds.
    if (WriteFileAtomically(QDir(folder).filePath(name), rs->FieldBytes(QStringLiteral("QelFileImage"))))
      result = name;
    else
      ReportIO(name, "GetPatientFromDatabase");
  }
  rs->Close();
  return result;
}
