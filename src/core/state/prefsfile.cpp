#include "state/prefsfile.h"

#include "platform/appfolders.h"
#include "platform/binarystream.h"
#include "platform/credentials.h"
#include "platform/textfile.h"
#include "platform/uiseam.h"
#include "state/globals.h"
#include "state/prefs.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kKind = QStringLiteral("Qel Preferences");

// Set by the last Read when the file itself held a password (an older
// writer's file); LoadPreferences then moves it to the store.
bool gPasswordsReadFromFile = false;

QString PrefsPath(const QString &folder) {
  return folder + QLatin1Char('/') + QLatin1String(kPreferencesFileName);
}

bool WritePrefsFile(const QString &path) {
  BinaryWriter out;
  gPrefs.Write(out);
  return WriteFileAtomically(path, out.Data());
}

// The password of an empty file item: the store's; the setting's default
// when the store holds none (nothing was ever saved there, e.g. a fresh
// keyring); the value in hand when no store answers.
void SettleFromStore(const char *key, const QString &fallback, QString &password) {
  QString stored;
  switch (Secrets::ReadPassword(QLatin1String(key), &stored)) {
  case CredentialStore::Status::Ok:
    password = stored;
    break;
  case CredentialStore::Status::NotFound:
    password = fallback;
    break;
  case CredentialStore::Status::Unavailable:
    break;
  }
}

} // namespace

void PrefsClass::Read(BinaryReader &in) {
  gPasswordsReadFromFile = false;
  const QString kind = in.ReadPString();
  if (!in.Ok())
    return;
  if (kind.compare(kKind, Qt::CaseInsensitive) != 0) {
    Beep();
    MsgBox(QStringLiteral("The Qel Preferences file appears to be damaged."));
    return;
  }
  // Staged, so a file cut short changes nothing.
  PrefsClass s;
  s.Copy(*this);
  s.version = in.ReadInt32();
  s.databaseLocation = in.ReadInt32();
  s.emailTime = in.ReadInt32();
  s.numDays = in.ReadInt32();
  s.autoDeleteDays = in.ReadInt32();
  s.TxDaysPerWk = in.ReadInt32();
  if (s.TxDaysPerWk < 1)
    s.TxDaysPerWk = 5;
  s.updatesTimeout = in.ReadInt32();
  if (s.updatesTimeout < 1)
    s.updatesTimeout = 30;
  in.ReadInt32();
  if (s.version > 109) {
    for (int i = 0; i < 16; ++i)
      in.ReadInt32();
  }
  for (int i = 0; i < 8; ++i)
    in.ReadDouble();
  s.smtpAuthenticate = in.ReadBoolean();
  s.emailEnable = in.ReadBoolean();
  s.doctorsSQL = in.ReadBoolean();
  s.residentsSQL = in.ReadBoolean();
  s.plannersSQL = in.ReadBoolean();
  s.saveLocalPatient = in.ReadBoolean();
  s.autoDelete = in.ReadBoolean();
  s.checkForUpdates = in.ReadBoolean();
  if (s.version > 117) {
    for (bool &day : s.dayEnabled)
      day = in.ReadBoolean();
    in.ReadBoolean();
  } else {
    const bool mondayToFriday[7] = {false, true, true, true, true, true, false};
    for (int i = 0; i < 7; ++i)
      s.dayEnabled[i] = mondayToFriday[i];
  }
  s.smtpPort = in.ReadPString();
  s.smtpServer = in.ReadPString();
  s.smtpUsername = in.ReadPString();
  const QString fileSmtpPassword = in.ReadPString();
  s.databaseHost = in.ReadPString();
  s.databasePort = in.ReadPString();
  s.databaseUsername = in.ReadPString();
  const QString fileDatabasePassword = in.ReadPString();
  if (s.version > 110) {
    s.holidays = in.ReadPString();
    s.emailFromAddress = in.ReadPString();
    s.databaseTimeOut = in.ReadPString();
    s.emailSubject = in.ReadPString();
    s.clinicName = in.ReadPString();
    s.billingCode = in.ReadPString();
    in.ReadPString();
    s.patientsFolder = in.ReadPString();
  }
  if (s.version > 133) {
    s.databaseFile = in.ReadPString();
    s.databaseName = in.ReadPString();
    s.toleranceFile = in.ReadPString();
    for (int i = 0; i < 5; ++i)
      in.ReadPString();
  }
  if (!in.Ok())
    return;

  if (!fileSmtpPassword.isEmpty())
    s.smtpPassword = fileSmtpPassword;
  else
    SettleFromStore(kSmtpPasswordKey, QString(), s.smtpPassword);
  if (!fileDatabasePassword.isEmpty())
    s.databasePassword = fileDatabasePassword;
  else
    SettleFromStore(kDatabasePasswordKey, QString::fromUtf8(kDefaultDatabasePassword), s.databasePassword);
  gPasswordsReadFromFile = !fileSmtpPassword.isEmpty() || !fileDatabasePassword.isEmpty();
  Copy(s);
}

void PrefsClass::Write(BinaryWriter &out) {
  out.WritePString(kKind);
  version = QelVersion::kV;
  out.WriteInt32(version);
  for (qint32 v : {databaseLocation, emailTime, numDays, autoDeleteDays, TxDaysPerWk, updatesTimeout})
    out.WriteInt32(v);
  for (int i = 0; i < 17; ++i)
    out.WriteInt32(0);
  for (int i = 0; i < 8; ++i)
    out.WriteDouble(0.0);
  for (bool b : {smtpAuthenticate, emailEnable, doctorsSQL, residentsSQL, plannersSQL, saveLocalPatient, autoDelete,
                 checkForUpdates})
    out.WriteBoolean(b);
  for (bool day : dayEnabled)
    out.WriteBoolean(day);
  out.WriteBoolean(true);
  const QString none = QStringLiteral("none");
  for (const QString &text : {smtpPort, smtpServer, smtpUsername, QString(), databaseHost, databasePort,
                              databaseUsername, QString(), holidays, emailFromAddress, databaseTimeOut,
                              emailSubject, clinicName, billingCode, none, patientsFolder, databaseFile,
                              databaseName, toleranceFile, none, none, none, none, none})
    out.WritePString(text);
  Secrets::WritePassword(QLatin1String(kSmtpPasswordKey), smtpPassword);
  Secrets::WritePassword(QLatin1String(kDatabasePasswordKey), databasePassword);
}

bool LoadPreferences() {
  const QString folder = AppFolders::ExistingPreferencesFolder();
  if (folder.isEmpty())
    return false;
  const QString path = PrefsPath(folder);
  if (!QFileInfo::exists(path)) {
    gPrefs.Init();
    WritePrefsFile(path);
    return false;
  }
  const QString ioMessage =
      QFileInfo(folder).fileName() + QStringLiteral(" an IO exception occurred in LoadPreferences");
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    MsgBox(ioMessage);
    return false;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    MsgBox(ioMessage);
    return false;
  }
  file.close();
  BinaryReader in(bytes);
  gPrefs.Read(in);
  if (!in.Ok()) {
    MsgBox(ioMessage);
    return false;
  }
  // Passwords left in the file by an older writer go to the store, and the
  // file loses them at once. While no store answers the file is left as it
  // is rather than losing the passwords for good.
  if (gPasswordsReadFromFile) {
    gPasswordsReadFromFile = false;
    const bool smtpKept = Secrets::WritePassword(QLatin1String(kSmtpPasswordKey), gPrefs.smtpPassword);
    const bool databaseKept =
        Secrets::WritePassword(QLatin1String(kDatabasePasswordKey), gPrefs.databasePassword);
    if (smtpKept && databaseKept) {
      const qint32 fileVersion = gPrefs.version;
      if (!WritePrefsFile(path))
        MsgBox(QStringLiteral("The Qel Preferences file could not be rewritten without its passwords."));
      gPrefs.version = fileVersion;
    }
  }
  return true;
}

bool SavePreferences() {
  const QString folder = AppFolders::ExistingPreferencesFolder();
  if (folder.isEmpty())
    return false;
  const QString path = PrefsPath(folder);
  if (!QFileInfo::exists(path))
    return false;
  return WritePrefsFile(path);
}
