#pragma once

#include "platform/version.h"
#include "state/prefs.h"

#include <QString>

class BinaryReader;
class BinaryWriter;

// Connection and e-mail settings for a record-and-verify database, kept in
// their own settings file beside the preferences. Loaded and rewritten at
// start only; nothing else in the program uses them yet.
class RVPrefsClass {
public:
  qint32 version = QelVersion::kV;
  QString databaseHost = QStringLiteral("127.0.0.1");
  QString databasePort = QStringLiteral("4430");
  QString databaseUsername = QString::fromUtf8(kDefaultDatabaseUsername);
  // No built-in value; lives in the credential store, never in the file.
  QString databasePassword;
  qint32 databaseLocation = 0;
  qint32 emailTime = 4;
  QString emailFromAddress;
  QString databaseTimeOut = QStringLiteral("15");
  bool emailEnable = false;
  QString emailSubject;
  qint32 numDays = 7;
  QString databaseName;

  void Init();
  // Reads the whole settings layout. A wrong kind string beeps, reports the
  // file as damaged and changes nothing; a stream that runs out leaves the
  // reader bad (check in.Ok()) and the record unchanged.
  void Read(BinaryReader &in);
  // Writes the layout with an empty password item and keeps the password in
  // the credential store (in the background, and only when it differs from
  // the one the session holds; an empty one is never written there).
  void Write(BinaryWriter &out);
  void Copy(const RVPrefsClass &other);

  // True when the last Read found a password in the file itself (a file of
  // an older writer): the caller moves it to the credential store.
  bool passwordReadFromFile = false;

  friend bool operator==(const RVPrefsClass &, const RVPrefsClass &) = default;
};

// Name of the settings file in the preferences folder.
inline constexpr const char *kRVPreferencesFileName = "QelRVPreferences";
// Key of the record-and-verify password in the credential store.
inline constexpr const char *kRVPasswordKey = "rvDatabasePassword";

bool LoadRVPreferences();
// Settles the password of gRVPrefs when start-up left it owed (see
// SettleStoredPasswords in state/prefsfile.h).
void SettleOwedRVPassword();
bool SaveRVPreferences();
