#pragma once

#include "platform/database.h"

#include <QByteArray>
#include <QString>
#include <optional>

struct PlanFileParts;

// The open plan as one row of the table Patients: the patient, the staff, the
// whole plan image and each course's name, start date and plan flag.

// Replaces the plan's row (found by its key, letter case ignored) with a new
// one; delete and insert are one transaction, so a failed insert keeps the old
// row. True when the row is stored; otherwise the user has been told that
// the plan was not saved, and why. The image carries the parts handed in.
bool AddPatientToDatabase(const PlanFileParts &parts);

// The row of the open plan, made on the user-interface thread and written
// on the database worker's connection.
struct PatientRowSave {
  QString key;
  DatabaseRecord record;
};
// The plan's row with its key; nothing when a name no database keeps was
// refused (the user has been told that the row was not saved, and why). The
// temporary image is written beside the application as for every save.
std::optional<PatientRowSave> PreparePatientRow(const PlanFileParts &parts);
// Writes the row on db as AddPatientToDatabase does on the program's own
// connection: the stored key looked up, then delete and insert in one
// transaction, rolled back on any failure. Empty on success; otherwise the
// layer's error text, with the database's own message in *why.
QString WritePatientRow(QelDatabase &db, const PatientRowSave &row, QString *why);
// Writes the plan, with the parts handed in, as fileName in the application
// folder. True when written.
bool DoSaveFileImage(const QString &fileName, const PlanFileParts &parts);
// Writes the stored images of the row with this key into the patients folder
// ("QelTempFileImage.qel", then "QelTempFileImage1.qel", ...) and returns the
// last name written, or "unknown.qel" when none was.
QString GetPatientFromDatabase(const QString &key);
// The same for a plan image read elsewhere (off the user-interface thread):
// written into the patients folder as GetPatientFromDatabase writes its
// first row; the file's name, or kUnknownPlanFile after a reported failure.
QString WriteStoredPlanImage(const QByteArray &image);
// The text with every single quote doubled. Statements of this program bind
// their values instead; this stays for callers that show or compare SQL text.
QString ValidSQLStrg(const QString &text);

inline constexpr const char *kUnknownPlanFile = "unknown.qel";
inline constexpr const char *kTempImageName = "QelTempFileImage.qel";
