#pragma once

// The preferences file "QelPreferences" in the preferences folder, read into
// and written from gPrefs. Its passwords live in the credential store under
// these keys; the file keeps empty password items.
inline constexpr const char *kPreferencesFileName = "QelPreferences";
inline constexpr const char *kDatabasePasswordKey = "databasePassword";
inline constexpr const char *kSmtpPasswordKey = "smtpPassword";

// Reads every password the program keeps (the preferences' and the
// record-and-verify one) from the credential store into the session, all
// together, waiting for the store at most CredentialStore::kAnswerWait.
// LoadStoredPasswords asks and waits. Start-up only asks, first thing
// (StartLoadingStoredPasswords), and reads the preferences files while the
// answers are on their way: their passwords that are the store's are then
// owed, and SettleStoredPasswords settles them, waiting for the answers
// (within their time) if they are not in yet. Start-up calls it once they
// are, or before it needs a password (the server's); every write of a
// password to the store calls it first.
void StartLoadingStoredPasswords();
void LoadStoredPasswords();
void SettleStoredPasswords();

// True when an existing file was read (also when its kind was wrong); false
// when it was missing and has been written with the defaults, or could not
// be had.
bool LoadPreferences();
// Rewrites an existing file from gPrefs; never creates one. A password goes
// to the store (in the background) only when it differs from the one the
// session holds, and a default is never written there.
bool SavePreferences();
