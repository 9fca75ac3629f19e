#pragma once

#include <QString>

struct PlanFileParts;
class PatientClass;

// The names plan files are given, the folder they are saved in, and the
// write behind File > Save. Which file to write is the user's choice and the
// caller's business; this only reports how the write went.

// The patient's name, "Unknown" when empty.
QString GetPatientName(const PatientClass &patient);
// The patient's ID, today's date ("2015-03-04") when empty.
QString GetPatientID(const PatientClass &patient);
// The patient's site, "unknown site" when empty.
QString GetPatientSite(const PatientClass &patient);

// name, then "_" and each of ID, site and revision that is not empty, then
// ".qel". The stem is made a plain file name (separators, control characters
// and leading dots become "_"), since patient fields come from users and
// from stored rows and the name is joined to the patients folder.
QString BuildFileName(const QString &name, const QString &id, const QString &site, const QString &revision);
// A plan's file name as its patient fields make it.
QString PlanFileName(const PatientClass &patient);

// The folder for plan files: the preference when it names a folder, else
// "QelPatients" beside the application (created when missing), else the
// application folder; empty when there is none.
QString GetPatientFolder();

// How writing the plan went.
enum class PlanSaveOutcome { Saved, WriteFailed };
struct PlanSaveResult {
  PlanSaveOutcome outcome = PlanSaveOutcome::WriteFailed;
  QString error; // why the write failed, for the user
};
// Writes the open plan, with the parts handed in, to path. It names nothing:
// once it is written, the caller tells the open plan the plan's new file name
// (OpenPlan::NoteSaved).
PlanSaveResult SavePlanAs(const QString &path, const PlanFileParts &parts);
