#pragma once

#include <QByteArray>
#include <QString>

struct PlanFileParts;

// The open plan as one row of the table Patients: the patient, the staff, the
// whole plan image and each course's name, start date and plan flag.

// Replaces the plan's row (found by its key, letter case ignored) with a new
// one; delete and insert are one transaction, so a failed insert keeps the old
// row. True when the row is stored; otherwise the user has been told that
// the plan was not saved, and why. The image carries the parts handed in.
bool AddPatientToDatabase(const PlanFileParts &parts);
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
