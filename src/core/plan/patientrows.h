#pragma once

#include "platform/database.h"

#include <QByteArray>
#include <QString>
#include <optional>

struct PlanFileParts;

// The open plan as one row of the table Patients: the patient, the staff, the
// whole plan image and each course's name, start date and plan flag.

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
// Replaces the plan's row on db (the patient database worker's connection):
// the stored key looked up, its letter case ignored, then the old row
// deleted and the new one inserted in one transaction, rolled back on any
// failure, so that a failed insert keeps the old row. Empty on success;
// otherwise the error text, with the database's own message in *why.
QString WritePatientRow(QelDatabase &db, const PatientRowSave &row, QString *why);
// Writes the plan, with the parts handed in, as fileName in the application
// folder. True when written.
bool DoSaveFileImage(const QString &fileName, const PlanFileParts &parts);
// Writes a stored plan image (ReadPlanImage) into the patients folder as
// "QelTempFileImage.qel" for the planning window to open; the file's name,
// or kUnknownPlanFile after a reported failure.
QString WriteStoredPlanImage(const QByteArray &image);
// The text with every single quote doubled. Statements of this program bind
// their values instead; this stays for callers that show or compare SQL text.
QString ValidSQLStrg(const QString &text);

inline constexpr const char *kUnknownPlanFile = "unknown.qel";
inline constexpr const char *kTempImageName = "QelTempFileImage.qel";
