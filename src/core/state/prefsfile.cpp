#include "state/prefsfile.h"

#include "platform/appfolders.h"
#include "platform/binarystream.h"
#include "platform/credentials.h"
#include "platform/textfile.h"
#include "platform/uiseam.h"
#include "state/globals.h"
#include "state/prefs.h"
#include "state/rvprefs.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

const QString kKind = QStringLiteral("Qel Preferences");

// Set by the last Read when the file itself held a password (an older
// writer's file); LoadPreferences then moves it to the store.
bool gPasswordsReadFromFile = false;

QString PrefsPath(const QString &folder) { return folder + QLatin1Char('/') + QLatin1String(kPreferencesFileName); }

bool WritePrefsFile(const QString &path) {
  BinaryWriter out;
  gPrefs.Write(out);
  return WriteFileAtomically(path, out.Data());
}

void WriteLayout(PrefsClass &p, BinaryWriter &out);

// Start-up reads the preferences while its reads of the store may still be
// on their way. A password of gPrefs whose value is the store's is then not
// settled at once but owed, and SettleStoredPasswords settles it once the
// answers are in, so that start-up goes on without waiting for them.
struct OwedPasswords {
  bool smtp = false;
  bool database = false;
};
OwedPasswords gOwed;

// The password of an empty file item: the store's; the setting's default
// when the store holds none (nothing was ever saved there, e.g. a fresh
// keyring); the value in hand when no store answers. With mayDefer, while
// the store's answers are still on their way, nothing changes and false
// says the password is owed.
bool SettleFromStore(const char *key, const QString &fallback, QString &password, bool mayDefer) {
  if (mayDefer && Secrets::LoadingPending())
    return false;
  QString stored;
  switch (Secrets::ReadPassword(QLatin1String(key), &stored)) {
  case CredentialStore::Status::Ok: password = stored; break;
  case CredentialStore::Status::NotFound: password = fallback; break;
  case CredentialStore::Status::Unavailable: break;
  }
  return true;
}

// Gives the passwords in hand what the session holds for them, so that a
// password only ever differs from the stored one after someone changed it:
// values left at their defaults (no file yet, a damaged one) can then never
// replace a password stored earlier. Those of gPrefs may be owed.
void SettlePasswords(PrefsClass &p) {
  const bool mayDefer = &p == &gPrefs;
  const bool smtp = !SettleFromStore(kSmtpPasswordKey, QString(), p.smtpPassword, mayDefer);
  const bool database =
      !SettleFromStore(kDatabasePasswordKey, QString::fromUtf8(kDefaultDatabasePassword), p.databasePassword, mayDefer);
  if (mayDefer)
    gOwed = {smtp, database};
}

// Hands both passwords to the store; done(true) once it holds both. A
// password still owed is settled first: the store is asked to change only
// what differs from what it holds.
void StorePasswords(const PrefsClass &p, std::function<void(bool)> done = {}) {
  SettleStoredPasswords();
  struct Outcome {
    int left = 2;
    bool stored = true;
  };
  auto outcome = std::make_shared<Outcome>();
  const auto one = [outcome, done](bool stored) {
    outcome->stored = outcome->stored && stored;
    if (--outcome->left == 0 && done)
      done(outcome->stored);
  };
  Secrets::WritePassword(QLatin1String(kSmtpPasswordKey), p.smtpPassword, QString(), one);
  Secrets::WritePassword(QLatin1String(kDatabasePasswordKey), p.databasePassword,
                         QString::fromUtf8(kDefaultDatabasePassword), one);
}

QByteArray ReadWholeFile(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return QByteArray();
  return file.readAll();
}

} // namespace

namespace {

QStringList StoredPasswordKeys() {
  return {QLatin1String(kDatabasePasswordKey), QLatin1String(kSmtpPasswordKey), QLatin1String(kRVPasswordKey)};
}

} // namespace

void StartLoadingStoredPasswords() { Secrets::StartLoading(StoredPasswordKeys()); }

void SettleStoredPasswords() {
  const OwedPasswords owed = std::exchange(gOwed, OwedPasswords());
  if (owed.smtp)
    SettleFromStore(kSmtpPasswordKey, QString(), gPrefs.smtpPassword, false);
  if (owed.database)
    SettleFromStore(kDatabasePasswordKey, QString::fromUtf8(kDefaultDatabasePassword), gPrefs.databasePassword, false);
  SettleOwedRVPassword();
}

void LoadStoredPasswords() { Secrets::LoadAll(StoredPasswordKeys()); }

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
  // Every number is bounded as it is read, as a plan's values are: a value
  // the preferences window could never have written (a damaged or
  // hand-made file) takes its default, so that nothing computed from it
  // overflows.
  const PrefsClass defaults;
  const auto bounded = [](qint32 value, qint32 low, qint32 high, qint32 otherwise) {
    return value >= low && value <= high ? value : otherwise;
  };
  s.emailTime = bounded(in.ReadInt32(), 0, 23, defaults.emailTime);
  s.numDays = bounded(in.ReadInt32(), 0, kMaxMailLookAheadDays, defaults.numDays);
  // Below 1 stays as it is: the automatic deletion makes it 30 when it runs.
  s.autoDeleteDays = std::min(in.ReadInt32(), kMaxAutoDeleteDays);
  s.TxDaysPerWk = bounded(in.ReadInt32(), 1, 7, defaults.TxDaysPerWk);
  s.updatesTimeout = bounded(in.ReadInt32(), 1, kMaxUpdatesTimeout, defaults.updatesTimeout);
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

  const bool mayDefer = this == &gPrefs;
  OwedPasswords owed;
  if (!fileSmtpPassword.isEmpty())
    s.smtpPassword = fileSmtpPassword;
  else
    owed.smtp = !SettleFromStore(kSmtpPasswordKey, QString(), s.smtpPassword, mayDefer);
  if (!fileDatabasePassword.isEmpty())
    s.databasePassword = fileDatabasePassword;
  else
    owed.database = !SettleFromStore(kDatabasePasswordKey, QString::fromUtf8(kDefaultDatabasePassword),
                                     s.databasePassword, mayDefer);
  gPasswordsReadFromFile = !fileSmtpPassword.isEmpty() || !fileDatabasePassword.isEmpty();
  Copy(s);
  if (mayDefer)
    gOwed = owed;
}

void PrefsClass::Write(BinaryWriter &out) {
  WriteLayout(*this, out);
  StorePasswords(*this);
}

namespace {

void WriteLayout(PrefsClass &p, BinaryWriter &out) {
  out.WritePString(kKind);
  p.version = QelVersion::kV;
  out.WriteInt32(p.version);
  for (qint32 v : {p.databaseLocation, p.emailTime, p.numDays, p.autoDeleteDays, p.TxDaysPerWk, p.updatesTimeout})
    out.WriteInt32(v);
  for (int i = 0; i < 17; ++i)
    out.WriteInt32(0);
  for (int i = 0; i < 8; ++i)
    out.WriteDouble(0.0);
  for (bool b : {p.smtpAuthenticate, p.emailEnable, p.doctorsSQL, p.residentsSQL, p.plannersSQL, p.saveLocalPatient,
                 p.autoDelete, p.checkForUpdates})
    out.WriteBoolean(b);
  for (bool day : p.dayEnabled)
    out.WriteBoolean(day);
  out.WriteBoolean(true);
  const QString none = QStringLiteral("none");
  for (const QString &text : {p.smtpPort,
                              p.smtpServer,
                              p.smtpUsername,
                              QString(),
                              p.databaseHost,
                              p.databasePort,
                              p.databaseUsername,
                              QString(),
                              p.holidays,
                              p.emailFromAddress,
                              p.databaseTimeOut,
                              p.emailSubject,
                              p.clinicName,
                              p.billingCode,
                              none,
                              p.patientsFolder,
                              p.databaseFile,
                              p.databaseName,
                              p.toleranceFile,
                              none,
                              none,
                              none,
                              none,
                              none})
    out.WritePString(text);
}

// Passwords left in the file at path by an older writer go to the store, and
// the file loses them as soon as the store holds both, unless it has been
// rewritten meanwhile. While no store answers the file is left as it is
// rather than losing the passwords for good.
void MovePasswordsToStore(const QString &path) {
  const QByteArray original = ReadWholeFile(path);
  PrefsClass stripped;
  stripped.Copy(gPrefs);
  BinaryWriter out;
  WriteLayout(stripped, out);
  const QByteArray rewritten = out.Data();
  StorePasswords(gPrefs, [path, original, rewritten](bool stored) {
    if (!stored || ReadWholeFile(path) != original)
      return;
    if (!WriteFileAtomically(path, rewritten))
      MsgBox(QStringLiteral("The Qel Preferences file could not be rewritten without its passwords."));
  });
}

} // namespace

bool LoadPreferences() {
  SettlePasswords(gPrefs);
  const QString folder = AppFolders::ExistingPreferencesFolder();
  if (folder.isEmpty())
    return false;
  const QString path = PrefsPath(folder);
  if (!QFileInfo::exists(path)) {
    gPrefs.Init();
    SettlePasswords(gPrefs);
    WritePrefsFile(path);
    return false;
  }
  const QString ioMessage =
      QFileInfo(folder).fileName() + QStringLiteral(" an IO exception occurred in LoadPreferences");
  QByteArray bytes;
  if (!ReadFileBytes(path, &bytes)) {
    MsgBox(ioMessage);
    return false;
  }
  BinaryReader in(bytes);
  gPrefs.Read(in);
  if (!in.Ok()) {
    MsgBox(ioMessage);
    return false;
  }
  if (gPasswordsReadFromFile) {
    gPasswordsReadFromFile = false;
    MovePasswordsToStore(path);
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
