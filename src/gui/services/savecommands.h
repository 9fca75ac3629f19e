#pragma once

#include <QString>

#include <functional>

// What the save commands and the patient rows ask of windows that live in
// the GUI library. The planning and patient database windows fill these in;
// until then each does nothing (and the database window counts as hidden).
struct PlanWindowHooks {
  std::function<void(const QString &)> setTitle;
  std::function<bool()> patientDatabaseVisible;
  std::function<void()> buildPatientDBList;
  std::function<void()> updateWeekLists;
};
PlanWindowHooks &PlanHooks();

// The patient's name, "Unknown" when empty.
QString GetPatientName();
// The patient's ID, today's date ("2015-03-04") when empty.
QString GetPatientID();
// The patient's site, "unknown site" when empty.
QString GetPatientSite();

// name, then "_" and each of ID, site and revision that is not empty, then
// ".qel". The stem is made a plain file name (separators, control characters
// and leading dots become "_"), since patient fields come from users and
// from stored rows and the name is joined to the patients folder.
QString BuildFileName(const QString &name, const QString &id, const QString &site, const QString &revision);

// The folder for plan files: the preference when it names a folder, else
// "QelPatients" beside the application (created when missing), else the
// application folder; empty when there is none.
QString GetPatientFolder();

// File > Save and File > Save As: the save dialog in the patients folder with
// the name built from the patient fields, then the write.
void DoSave();
void DoSaveAs();
void DoSaveQelFile(const QString &suggestedName);
