#pragma once

// The preferences file "QelPreferences" in the preferences folder, read into
// and written from gPrefs. Its passwords live in the credential store under
// these keys; the file keeps empty password items.
inline constexpr const char *kPreferencesFileName = "QelPreferences";
inline constexpr const char *kDatabasePasswordKey = "databasePassword";
inline constexpr const char *kSmtpPasswordKey = "smtpPassword";

// Reads every password the program keeps (the preferences' and the
// record-and-verify one) from the credential store into the session, waiting
// for the store. Start-up calls it once, after InitGlobals and before
// LoadPreferences, while no window shows; later reads and saves never wait.
void LoadStoredPasswords();

// True when an existing file was read (also when its kind was wrong); false
// when it was missing and has been written with the defaults, or could not
// be had.
bool LoadPreferences();
// Rewrites an existing file from gPrefs; never creates one. A password goes
// to the store (in the background) only when it differs from the one the
// session holds, and a default is never written there.
bool SavePreferences();
