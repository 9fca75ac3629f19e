#pragma once

#include <QString>

// Where the program keeps its files.
namespace AppFolders {

// The folder that holds the application: the executable's folder when it is
// writable, otherwise a per-user data folder seeded from the shipped data on
// first use. QelData, QelHolidays, QelStaff, QelPatients, QelUserGuide,
// ReadMe.txt and the local database live here.
QString ApplicationFolder();

// The system preferences folder: the preferences files and QelRestore.
QString PreferencesFolder();

// The preferences folder when it exists as a folder, otherwise empty: the
// settings loaders report a missing folder instead of writing nowhere.
QString ExistingPreferencesFolder();

// A folder inside the application folder ("QelData", ...), not created.
QString DataFolder(const QString &name);

// Copies the data shipped with the program (QelData, QelHolidays,
// QelPatients, QelStaff, QelUserGuide, ReadMe.txt) from the folder `from` into
// `to`, leaving every file already in `to` alone. Nothing else in `from` is
// copied: the executable's folder may be a shared one such as /usr/bin.
void SeedShippedData(const QString &from, const QString &to);

// Tests point both folders at temporary directories; an empty path restores
// the normal rule.
void SetApplicationFolderOverride(const QString &path);
void SetPreferencesFolderOverride(const QString &path);

// True when name is a plain file name that stays inside its folder: not
// empty, no '/' or '\\', not "." or "..", no leading dot, no control
// characters.
bool IsPlainFileName(const QString &name);

// A plain file name made from name: separators, control characters and
// leading dots become '_' (and an empty result becomes "_").
QString SanitizeFileName(const QString &name);

} // namespace AppFolders
