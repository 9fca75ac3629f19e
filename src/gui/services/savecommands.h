#pragma once

#include <QString>

// The save commands of the plan: File > Save and File > Save As, and the
// "Save to Database" buttons. They ask the user through the dialog seam and
// tell the windows through the event hub.

// File > Save and File > Save As: the save dialog in the patients folder with
// the name built from the patient fields, then the write.
void DoSave();
void DoSaveAs();
void DoSaveQelFile(const QString &suggestedName);

// The "Save to Database" buttons: the optional local save, then the row.
void SavePatientToDatabase();
