#pragma once

#include <QString>

#include <functional>

class OpenPlan;

// The save commands of the plan: File > Save and File > Save As, and the
// "Save to Database" buttons, on the plan they are handed. They ask the user
// through the dialog seam and note what was saved with the plan, which tells
// the windows.

// What a save command came to.
enum class SaveOutcome {
  Saved,
  Canceled, // the user cancelled the save dialog (or there is no patients folder)
  Failed,   // the write failed; the user has been told
};

// File > Save and File > Save As: the save dialog in the patients folder with
// the name built from the patient fields, then the write.
SaveOutcome DoSave(OpenPlan &plan);
SaveOutcome DoSaveAs(OpenPlan &plan);
SaveOutcome DoSaveQelFile(OpenPlan &plan, const QString &suggestedName);

// The "Save to Database" buttons: the optional local save (a cancelled one
// does not stop the row), then the row, written on the database worker: the
// command returns at once, and the outcome is told when the database has
// answered (a row that could not be stored is reported, every time); a
// database silent beyond the time-out is told at once.
// done, when given, hears whether the row was stored: true once the
// database confirmed it, false when it was refused before it was sent, the
// database did not store it, or the database did not answer within its
// time-out (an answer after that is still told, but done has been called).
void SavePatientToDatabase(OpenPlan &plan, std::function<void(bool stored)> done = {});
