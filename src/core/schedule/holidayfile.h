#pragma once

#include <QString>
#include <QStringList>

class HolidayClass;

// Empties the list and fills it from "<name>.txt" in QelHolidays. True for
// "none" (list left empty) or a file with a valid header; false when the name
// is not a plain file name, the folder or file is missing, or the file is
// damaged.
bool LoadHolidays(HolidayClass &list, const QString &listName);

// True when a list name read from a plan file or a menu may be used: "none",
// or a name that (with ".txt") is a plain file name inside QelHolidays.
// Callers store "none" in its place otherwise.
bool IsValidHolidayListName(const QString &listName);

// True when the list name names a file of QelHolidays ("none" names none).
bool HolidayListFileExists(const QString &listName);

// Writes the list as a holidays text file at `path`, replacing an old file
// only when the whole new one was written. An empty path (the user gave no
// file) gives false; a write failure is reported in a message box and gives
// false.
bool SaveHolidays(const HolidayClass &list, const QString &path);

// The national lists to choose from: "none", then one name per file of
// QelHolidays (sub-folders and names beginning with "." left out, a ".txt"
// ending cut), in the order of their names. Only "none" when the folder is
// missing.
QStringList HolidayListNames();

enum class HolidaySaveOutcome { Saved, Canceled, Failed };
// Save Holidays: asks, through the dialog seam, for a file in QelHolidays
// (created when missing), offering `suggestedName` there, and writes the
// list into it. A folder that cannot be made and a file that cannot be
// written are reported and count as not saved.
HolidaySaveOutcome SaveHolidaysFileAs(const HolidayClass &list, const QString &suggestedName, const QString &filter);
