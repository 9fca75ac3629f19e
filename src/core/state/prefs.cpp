/*
 * Resets, copies and queries the site settings. Init runs the group resets one after another, and
 * these repeat the member initialisers of the class, so a changed default has to be changed in
 * both places. Copy and TakeDatabaseConnection move settings between two objects, in full or for
 * the connection alone. The weekday flags are counted and guarded here, and Week hands them on to
 * new courses.
 */
#include "state/prefs.h"

// Passwords go back to their defaults too, which is why LoadPreferences settles them from the
// store again right after calling this.
void PrefsClass::Init() {
  version = QelVersion::kV;
  InitDatabaseSettings();
  InitSMTPSettings();
  InitScheduledEmailSettings();
  InitLocalizationSettings();
  InitDoctors();
  InitResidents();
  InitPlanners();
}

qint32 PrefsClass::CalcEnabledDays() const {
  qint32 count = 0;
  for (bool on : dayEnabled)
    if (on)
      ++count;
  return count;
}

// TxDaysPerWk is passed on as set, not derived from the weekday flags, so the two can differ.
TreatmentWeek PrefsClass::Week() const {
  TreatmentWeek week;
  week.TxDaysPerWk = TxDaysPerWk;
  for (int d = 0; d < 7; ++d)
    week.dayEnabled[d] = dayEnabled[d];
  return week;
}

// Days run from 0 for Sunday to 6 for Saturday; other values are ignored.
void PrefsClass::SetDayEnabled(qint32 day, bool enabled) {
  if (day < 0 || day > 6)
    return;
  dayEnabled[day] = enabled;
  // A clinic with no treatment weekday would leave new courses unschedulable.
  if (CalcEnabledDays() < 1) {
    // This can undo the request itself: with only Wednesday (3) on, switching it off leaves none,
    // and Monday to Friday come back on, Wednesday included.
    for (int i = 0; i < 7; ++i)
      dayEnabled[i] = (i >= 1 && i <= 5);
  }
}

void PrefsClass::InitDatabaseSettings() {
  databaseHost = QStringLiteral("127.0.0.1");
  databasePort = QString::fromUtf8(kDefaultDatabasePort);
  databaseUsername = QString::fromUtf8(kDefaultDatabaseUsername);
  databasePassword = QString::fromUtf8(kDefaultDatabasePassword);
  databaseTimeOut = QStringLiteral("15");
  databaseName.clear();
  databaseFile.clear();
  databaseLocation = 0;
  saveLocalPatient = false;
  autoDelete = false;
  autoDeleteDays = 60;
}

void PrefsClass::InitSMTPSettings() {
  smtpPort = QStringLiteral("25");
  smtpServer = QString::fromUtf8(kDefaultSmtpServer);
  smtpUsername.clear();
  smtpPassword.clear();
  smtpAuthenticate = false;
}

void PrefsClass::InitScheduledEmailSettings() {
  emailTime = 4;
  emailEnable = false;
  emailFromAddress.clear();
  emailSubject = QStringLiteral("Upcoming Patients");
}

void PrefsClass::InitLocalizationSettings() {
  holidays = QStringLiteral("USA");
  numDays = 7;
  clinicName.clear();
  billingCode = QStringLiteral("77300");
  toleranceFile = QStringLiteral("QelTolerance.txt");
  patientsFolder.clear();
  checkForUpdates = false;
  updatesTimeout = 30;
  TxDaysPerWk = 5;
  // Indexes 1 to 5 are Monday to Friday, five days to match TxDaysPerWk above.
  for (int i = 0; i < 7; ++i)
    dayEnabled[i] = (i >= 1 && i <= 5);
}

void PrefsClass::InitDoctors() { doctorsSQL = false; }
void PrefsClass::InitResidents() { residentsSQL = false; }
void PrefsClass::InitPlanners() { plannersSQL = false; }

// Lists the members by hand, so a new one must be added here. Read fills a staged object and
// brings it back through this method, so a member left out would be lost on loading, and a copy
// could compare unequal to its source.
void PrefsClass::Copy(const PrefsClass &source) {
  if (&source == this)
    return;
  holidays = source.holidays;
  version = source.version;
  databaseHost = source.databaseHost;
  databasePort = source.databasePort;
  databaseUsername = source.databaseUsername;
  databasePassword = source.databasePassword;
  databaseLocation = source.databaseLocation;
  smtpUsername = source.smtpUsername;
  smtpPassword = source.smtpPassword;
  smtpServer = source.smtpServer;
  smtpAuthenticate = source.smtpAuthenticate;
  smtpPort = source.smtpPort;
  emailTime = source.emailTime;
  numDays = source.numDays;
  emailFromAddress = source.emailFromAddress;
  databaseTimeOut = source.databaseTimeOut;
  emailEnable = source.emailEnable;
  doctorsSQL = source.doctorsSQL;
  residentsSQL = source.residentsSQL;
  plannersSQL = source.plannersSQL;
  emailSubject = source.emailSubject;
  clinicName = source.clinicName;
  saveLocalPatient = source.saveLocalPatient;
  billingCode = source.billingCode;
  autoDelete = source.autoDelete;
  autoDeleteDays = source.autoDeleteDays;
  patientsFolder = source.patientsFolder;
  for (int i = 0; i < 7; ++i)
    dayEnabled[i] = source.dayEnabled[i];
  checkForUpdates = source.checkForUpdates;
  TxDaysPerWk = source.TxDaysPerWk;
  updatesTimeout = source.updatesTimeout;
  databaseFile = source.databaseFile;
  databaseName = source.databaseName;
  toleranceFile = source.toleranceFile;
}

// The clean-up and local saving options stay as they are, although InitDatabaseSettings resets
// them together with these fields.
void PrefsClass::TakeDatabaseConnection(const PrefsClass &source) {
  databaseLocation = source.databaseLocation;
  databaseFile = source.databaseFile;
  databaseName = source.databaseName;
  databaseHost = source.databaseHost;
  databasePort = source.databasePort;
  databaseUsername = source.databaseUsername;
  databasePassword = source.databasePassword;
  databaseTimeOut = source.databaseTimeOut;
}
