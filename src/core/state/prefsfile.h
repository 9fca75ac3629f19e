#pragma once

// The preferences file "QelPreferences" in the preferences folder, read into
// and written from gPrefs. Its passwords live in the credential store under
// these keys; the file keeps empty password items.
inline constexpr const char *kPreferencesFileName = "QelPreferences";
inline constexpr const char *kDatabasePasswordKey = "databasePassword";
inline constexpr const char *kSmtpPasswordKey = "smtpPassword";

// True when an existing file was read (also when its kind was wrong); false
// when it was missing and has been written with the defaults, or could not
// be had.
bool LoadPreferences();
// Rewrites an existing file from gPrefs; never creates one.
bool SavePreferences();
