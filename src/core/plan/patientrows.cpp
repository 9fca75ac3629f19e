#include "plan/patientrows.h"

#include "model/plausible.h"
#include "plan/planfile.h"
#include "plan/planfilename.h"
#include "plan/plotpart.h"
#include "platform/appfolders.h"
#include "platform/textfile.h"
#include "platform/uiseam.h"
#include "state/appdb.h"
#include "state/globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace {

bool IsAscii(const QString &text) {
  for (QChar c : text)
    if (c.unicode() > 0x7f)
      return false;
  return true;
}

void ReportIO(const QString &fileName, const char *where) {
  MsgBox(fileName + QStringLiteral(" an IO exception occurred in ") + QLatin1String(where));
}
} // namespace

QString ValidSQLStrg(const QString &text) {
  QString out = text;
  out.replace(QLatin1Char('\''), QStringLiteral("''"));
  return out;
}

namespace {

// The temporary image is a by-product replaced at every save, so it is not
// synced to disk (a sync per save would cost more than the row itself); it
// is still written beside its place and renamed over the old one, so no
// reader ever sees half an image.
bool WriteTempImage(const QString &fileName, const QByteArray &image) {
  const QString folder = AppFolders::ApplicationFolder();
  if (folder.isEmpty() || !AppFolders::IsPlainFileName(fileName))
    return false;
  const QString path = QDir(folder).filePath(fileName);
  if (QFileInfo(path).isDir())
    return false;
  const QString part = path + QStringLiteral(".part");
  QFile f(part);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  const bool written = f.write(image) == image.size() && f.flush();
  f.close();
  std::error_code ec;
  if (written)
    std::filesystem::rename(std::filesystem::path(part.toStdU16String()), std::filesystem::path(path.toStdU16String()),
                            ec);
  if (!written || ec) {
    QFile::remove(part);
    return false;
  }
  return true;
}

} // namespace

bool DoSaveFileImage(const QString &fileName, const PlanFileParts &parts) {
  return WriteTempImage(fileName, PlanFileImage(parts));
}

std::optional<PatientRowSave> PreparePatientRow(const PlanFileParts &parts) {
  const QelDate now = QelDate::Now();
  const PlanState &plan = parts.plan;
  const PatientClass &patient = plan.gPatient;
  const QString name = GetPatientName(patient);
  const QString id = GetPatientID(patient);
  const QString key = BuildFileName(name, id, patient.site, patient.revision);
  const QString caller = QStringLiteral("AddPatientToDatabase");

  // The names go into the key and the indexes; one that no database keeps is
  // refused before anything is sent (the message says the row was not
  // saved).
  const std::pair<const char *, const QString *> names[] = {{"Name", &name},
                                                            {"ID", &id},
                                                            {"Site", &patient.site},
                                                            {"Revision", &patient.revision},
                                                            {"Doctor", &plan.gDoctorName},
                                                            {"Resident", &plan.gResidentName},
                                                            {"Planner", &plan.gPlannerName}};
  for (const auto &[column, value] : names)
    if (AppDatabase::RefusedName(caller, QLatin1String(column), *value))
      return std::nullopt;
  // The other texts may hold line breaks (a cc list), but never a NUL,
  // which ends a statement's text on the server.
  const std::pair<const char *, const QString *> texts[] = {{"Gender", &patient.gender},
                                                            {"Stage", &patient.stage},
                                                            {"Protocol", &patient.protocol},
                                                            {"Misc", &patient.misc},
                                                            {"EmailCC", &patient.emailcc}};
  for (const auto &[column, value] : texts)
    if (value->contains(QChar(0)) && AppDatabase::RefusedName(caller, QLatin1String(column), QString(QChar(0))))
      return std::nullopt;
  for (int i = 0; i < kNumCourses; ++i)
    if (plan.gCourse[i].include &&
        AppDatabase::RefusedName(caller, QStringLiteral("Course") + QString::number(i + 1) + QStringLiteral("Name"),
                                 plan.gCourse[i].name))
      return std::nullopt;

  PatientRowSave row;
  row.key = key;
  DatabaseRecord &rec = row.record;
  rec.Column(QStringLiteral("Filename"), key);
  rec.Column(QStringLiteral("Name"), name);
  rec.Column(QStringLiteral("ID"), id);
  rec.Column(QStringLiteral("Site"), patient.site);
  rec.Column(QStringLiteral("Revision"), patient.revision);
  rec.Column(QStringLiteral("Doctor"), plan.gDoctorName);
  rec.Column(QStringLiteral("Resident"), plan.gResidentName);
  rec.Column(QStringLiteral("Planner"), plan.gPlannerName);
  rec.Column(QStringLiteral("Gender"), patient.gender);
  rec.Column(QStringLiteral("Stage"), patient.stage);
  rec.Column(QStringLiteral("Protocol"), patient.protocol);
  rec.Column(QStringLiteral("Misc"), patient.misc);
  rec.Column(QStringLiteral("EmailCC"), patient.emailcc);
  rec.BooleanColumn(QStringLiteral("EmailOK"), patient.emailOK);

  // The temporary image is kept beside the application for other uses; the
  // row takes the same bytes from memory, so a disk that refuses the file
  // neither leaves the row without its plan nor makes a complete save look
  // like a failed one: nothing is reported.
  const QByteArray image = PlanFileImage(parts);
  WriteTempImage(QString::fromLatin1(kTempImageName), image);
  rec.BlobColumn(QStringLiteral("QelFileImage"), image);

  for (int i = 0; i < kNumCourses; ++i) {
    const RegimenClass &c = plan.gCourse[i];
    const QString prefix = QStringLiteral("Course") + QString::number(i + 1);
    rec.Column(prefix + QStringLiteral("Name"), c.include ? c.name : QStringLiteral("not included"));
    rec.DateColumn(prefix + QStringLiteral("Date"), c.include ? c.startDate : now);
    rec.BooleanColumn(prefix + QStringLiteral("Plan"), c.planComplete);
  }
  return row;
}

QString WritePatientRow(QelDatabase &db, const PatientRowSave &row, QString *why) {
  const auto failed = [&db, why](const QString &operation) {
    const QString error = DatabaseErrorText(db, operation);
    *why = db.ErrorMessage();
    db.Rollback();
    return error;
  };
  const QString select = QStringLiteral("MySQLSelect from AddPatientToDatabase");
  // The stored key, its letter case ignored: the key index answers at once;
  // a key with letters beyond A-Z, which the index folds not, is looked for
  // among all keys when the index finds none.
  QString storedKey;
  bool found = false;
  const auto take = [&](std::unique_ptr<RecordSet> rs) {
    for (; !rs->AtEnd() && !found; rs->MoveNext()) {
      const QString k = rs->FieldText(QStringLiteral("Filename"));
      if (k.compare(row.key, Qt::CaseInsensitive) == 0) {
        storedKey = k;
        found = true;
      }
    }
  };
  std::unique_ptr<RecordSet> rs = db.SQLSelect(
      QStringLiteral("SELECT Filename FROM Patients WHERE ") + db.NoCaseEquals(QStringLiteral("Filename")), {row.key});
  if (!rs)
    return failed(select);
  take(std::move(rs));
  if (!found && !IsAscii(row.key)) {
    rs = db.SQLSelect(QStringLiteral("SELECT Filename FROM Patients"));
    if (!rs)
      return failed(select);
    take(std::move(rs));
  }
  if (!db.SQLExecute(QStringLiteral("begin transaction")))
    return failed(QStringLiteral("MySQLExecute"));
  if (found && !db.SQLExecute(QStringLiteral("DELETE FROM Patients WHERE Filename = ?"), {storedKey}))
    return failed(QStringLiteral("MySQLExecute"));
  if (!db.InsertRecord(QStringLiteral("Patients"), row.record))
    return failed(QStringLiteral("MyInsertRecord"));
  if (!db.Commit())
    return failed(QStringLiteral("MySQLCommit"));
  return {};
}

QString WriteStoredPlanImage(const QByteArray &image) {
  const QString folder = GetPatientFolder();
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    return QString::fromLatin1(kUnknownPlanFile);
  const QString name = QStringLiteral("QelTempFileImage.qel");
  if (WriteFileAtomically(QDir(folder).filePath(name), image))
    return name;
  ReportIO(name, "GetPatientFromDatabase");
  return QString::fromLatin1(kUnknownPlanFile);
}
