#pragma once

#include <QString>

#include "model/regimen.h"
#include "platform/version.h"

class BinaryReader;
class BinaryWriter;

// Account name the program proposes for the networked database.
inline constexpr const char *kDefaultDatabaseUsername = "qel";
// The password the database account is set up with unless the site chose
// another. It is a setting like any other: kept in the credential store once
// saved, never written to a file, shown or logged. Also used for the server
// while the preferences could not be loaded.
inline constexpr const char *kDefaultDatabasePassword = "pimbo";
// The program has no SMTP host of its own; a local relay is the safe guess.
inline constexpr const char *kDefaultSmtpServer = "localhost";
// The database server's own port, used while the host names none.
inline constexpr const char *kDefaultDatabasePort = "5432";

// The bounds of the preferences' numbers, as the preferences window offers
// them: the scheduled e-mail's look-ahead in days, the age of plans deleted
// automatically (a century), the version check's time-out in seconds.
inline constexpr qint32 kMaxMailLookAheadDays = 14;
inline constexpr qint32 kMaxAutoDeleteDays = 36500;
inline constexpr qint32 kMaxUpdatesTimeout = 1000000;

// The site settings of one installation. gPrefs is the one live object; the
// preferences window keeps a second one as its Cancel snapshot.
class PrefsClass {
public:
  QString holidays = QStringLiteral("USA");
  qint32 version = QelVersion::kV;
  QString databaseHost = QStringLiteral("127.0.0.1");
  QString databasePort = QString::fromUtf8(kDefaultDatabasePort);
  QString databaseUsername = QString::fromUtf8(kDefaultDatabaseUsername);
  QString databasePassword = QString::fromUtf8(kDefaultDatabasePassword);
  qint32 databaseLocation = 0; // 0 local file, 1 networked server
  QString smtpUsername;
  QString smtpPassword;
  QString smtpServer = QString::fromUtf8(kDefaultSmtpServer);
  bool smtpAuthenticate = false;
  QString smtpPort = QStringLiteral("25");
  qint32 emailTime = 4; // hour of the day of the scheduled e-mail
  qint32 numDays = 7;   // days ahead listed in the scheduled e-mail
  QString emailFromAddress;
  QString databaseTimeOut = QStringLiteral("15");
  bool emailEnable = false;
  bool doctorsSQL = false;
  bool residentsSQL = false;
  bool plannersSQL = false;
  QString emailSubject = QStringLiteral("Upcoming Patients");
  QString clinicName;
  bool saveLocalPatient = false;
  QString billingCode = QStringLiteral("77300");
  bool autoDelete = false;
  qint32 autoDeleteDays = 60;
  QString patientsFolder;
  bool dayEnabled[7] = {false, true, true, true, true, true, false}; // Sunday first
  bool checkForUpdates = false;
  qint32 TxDaysPerWk = 5;
  qint32 updatesTimeout = 30; // seconds
  QString databaseFile;
  QString databaseName;
  QString toleranceFile = QStringLiteral("QelTolerance.txt");

  void Init();
  // The preferences file's item layout; defined with the file's loader.
  void Read(BinaryReader &in);
  void Write(BinaryWriter &out);
  qint32 CalcEnabledDays() const;
  // The treatment weekdays a new course takes.
  TreatmentWeek Week() const;
  void SetDayEnabled(qint32 day, bool enabled);
  void InitDatabaseSettings();
  void InitSMTPSettings();
  void InitScheduledEmailSettings();
  void InitLocalizationSettings();
  void InitDoctors();
  void InitResidents();
  void InitPlanners();
  void Copy(const PrefsClass &source);
  // The settings a database connection is made with (location, file, name,
  // host, port, user, password, time-out), taken from source.
  void TakeDatabaseConnection(const PrefsClass &source);

  friend bool operator==(const PrefsClass &, const PrefsClass &) = default;
};
