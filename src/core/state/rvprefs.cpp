#include "state/rvprefs.h"

#include "platform/appfolders.h"
#include "platform/binarystream.h"
#include "platform/credentials.h"
#include "platform/textfile.h"
#include "platform/uiseam.h"
#include "state/globals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace {

const QString kKind = QStringLiteral("RV Preferences");

QString RVPrefsPath(const QString &folder) { return folder + QLatin1Char('/') + QLatin1String(kRVPreferencesFileName); }

// The folder, or empty when there is none to use.
bool WriteRVFile(const QString &path) {
  BinaryWriter out;
  gRVPrefs.Write(out);
  return WriteFileAtomically(path, out.Data());
}

// While start-up's reads of the store are on their way, the password of
// gRVPrefs is owed rather than settled (see SettleStoredPasswords).
bool gOwed = false;

// The password in the store; empty when it holds none; the value in hand when
// no store answers. With mayDefer, while the store's answers are on their
// way, nothing changes and false says the password is owed.
bool SettlePassword(QString &password, bool mayDefer) {
  if (mayDefer && Secrets::LoadingPending())
    return false;
  QString stored;
  switch (Secrets::ReadPassword(QLatin1String(kRVPasswordKey), &stored)) {
  case CredentialStore::Status::Ok: password = stored; break;
  case CredentialStore::Status::NotFound: password.clear(); break;
  case CredentialStore::Status::Unavailable: break;
  }
  return true;
}

void WriteLayout(RVPrefsClass &p, BinaryWriter &out);

QByteArray ReadWholeFile(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return QByteArray();
  return file.readAll();
}

} // namespace

void RVPrefsClass::Init() {
  version = QelVersion::kV;
  databaseHost = QStringLiteral("127.0.0.1");
  databasePort = QStringLiteral("4430");
  databaseUsername = QString::fromUtf8(kDefaultDatabaseUsername);
  databasePassword.clear();
  databaseLocation = 0;
  emailTime = 4;
  emailFromAddress.clear();
  databaseTimeOut = QStringLiteral("15");
  emailEnable = false;
  emailSubject.clear();
  numDays = 7;
  databaseName.clear();
  passwordReadFromFile = false;
}

void RVPrefsClass::Read(BinaryReader &in) {
  const QString kind = in.ReadPString();
  if (!in.Ok())
    return;
  if (kind.compare(kKind, Qt::CaseInsensitive) != 0) {
    Beep();
    MsgBox(QStringLiteral("The RV Preferences file appears to be damaged."));
    return;
  }
  // Staged, so a file cut short changes nothing.
  RVPrefsClass s;
  s.Copy(*this);
  s.version = in.ReadInt32();
  s.databaseLocation = in.ReadInt32();
  s.emailTime = in.ReadInt32();
  s.numDays = in.ReadInt32();
  for (int i = 0; i < 4; ++i)
    in.ReadInt32();
  for (int i = 0; i < 8; ++i)
    in.ReadDouble();
  s.emailEnable = in.ReadBoolean();
  for (int i = 0; i < 7; ++i)
    in.ReadBoolean();
  s.databaseHost = in.ReadPString();
  s.databasePort = in.ReadPString();
  s.databaseUsername = in.ReadPString();
  const QString filePassword = in.ReadPString();
  s.databaseTimeOut = in.ReadPString();
  s.databaseName = in.ReadPString();
  for (int i = 0; i < 8; ++i)
    in.ReadPString();
  s.emailFromAddress = in.ReadPString();
  s.emailSubject = in.ReadPString();
  if (!in.Ok())
    return;

  // An older writer kept the password in the file; otherwise it is in the
  // store, is empty when the store holds none, and when the store does not
  // answer the value in hand is kept.
  const bool mayDefer = this == &gRVPrefs;
  bool owed = false;
  s.passwordReadFromFile = !filePassword.isEmpty();
  if (s.passwordReadFromFile)
    s.databasePassword = filePassword;
  else
    owed = !SettlePassword(s.databasePassword, mayDefer);
  Copy(s);
  passwordReadFromFile = s.passwordReadFromFile;
  if (mayDefer)
    gOwed = owed;
}

void RVPrefsClass::Write(BinaryWriter &out) {
  WriteLayout(*this, out);
  // The store is asked to change only what differs from what it holds.
  SettleOwedRVPassword();
  Secrets::WritePassword(QLatin1String(kRVPasswordKey), databasePassword, QString());
}

void SettleOwedRVPassword() {
  if (std::exchange(gOwed, false))
    SettlePassword(gRVPrefs.databasePassword, false);
}

namespace {

void WriteLayout(RVPrefsClass &p, BinaryWriter &out) {
  out.WritePString(kKind);
  p.version = QelVersion::kV;
  out.WriteInt32(p.version);
  out.WriteInt32(p.databaseLocation);
  out.WriteInt32(p.emailTime);
  out.WriteInt32(p.numDays);
  for (int i = 0; i < 4; ++i)
    out.WriteInt32(0);
  for (int i = 0; i < 8; ++i)
    out.WriteDouble(0.0);
  out.WriteBoolean(p.emailEnable);
  for (int i = 0; i < 7; ++i)
    out.WriteBoolean(false);
  out.WritePString(p.databaseHost);
  out.WritePString(p.databasePort);
  out.WritePString(p.databaseUsername);
  out.WritePString(QString());
  out.WritePString(p.databaseTimeOut);
  out.WritePString(p.databaseName);
  for (int i = 0; i < 8; ++i)
    out.WritePString(QStringLiteral("none"));
  out.WritePString(p.emailFromAddress);
  out.WritePString(p.emailSubject);
}

// A password left in the file at path by an older writer goes to the store,
// and the file loses it as soon as the store holds it, unless the file has
// been rewritten meanwhile; while no store answers, the file is left as it
// is rather than losing the password for good.
void MovePasswordToStore(const QString &path) {
  const QByteArray original = ReadWholeFile(path);
  RVPrefsClass stripped;
  stripped.Copy(gRVPrefs);
  BinaryWriter out;
  WriteLayout(stripped, out);
  const QByteArray rewritten = out.Data();
  Secrets::WritePassword(
      QLatin1String(kRVPasswordKey), gRVPrefs.databasePassword, QString(), [path, original, rewritten](bool stored) {
        if (!stored || ReadWholeFile(path) != original)
          return;
        if (!WriteFileAtomically(path, rewritten))
          MsgBox(QStringLiteral("The RV Preferences file could not be rewritten without its password."));
      });
}

} // namespace

void RVPrefsClass::Copy(const RVPrefsClass &other) {
  version = other.version;
  databaseHost = other.databaseHost;
  databasePort = other.databasePort;
  databaseUsername = other.databaseUsername;
  databasePassword = other.databasePassword;
  databaseLocation = other.databaseLocation;
  emailTime = other.emailTime;
  emailFromAddress = other.emailFromAddress;
  databaseTimeOut = other.databaseTimeOut;
  emailEnable = other.emailEnable;
  emailSubject = other.emailSubject;
  numDays = other.numDays;
  databaseName = other.databaseName;
}

bool LoadRVPreferences() {
  // Whatever happens below, the password in hand is the session's (or owed
  // until the store has answered), so that a save can never replace a
  // stored password with a default.
  gOwed = !SettlePassword(gRVPrefs.databasePassword, true);
  const QString folder = AppFolders::ExistingPreferencesFolder();
  if (folder.isEmpty())
    return false;
  const QString path = RVPrefsPath(folder);
  const QString ioMessage =
      QFileInfo(folder).fileName() + QStringLiteral(" an IO exception occurred in LoadRVPreferences");
  if (!QFileInfo::exists(path)) {
    gRVPrefs.Init();
    gOwed = !SettlePassword(gRVPrefs.databasePassword, true);
    WriteRVFile(path);
    return false;
  }
  QByteArray bytes;
  if (!ReadFileBytes(path, &bytes)) {
    MsgBox(ioMessage);
    return false;
  }
  BinaryReader in(bytes);
  gRVPrefs.Read(in);
  if (!in.Ok()) {
    MsgBox(ioMessage);
    return false;
  }
  if (gRVPrefs.passwordReadFromFile) {
    gRVPrefs.passwordReadFromFile = false;
    MovePasswordToStore(path);
  }
  return true;
}

bool SaveRVPreferences() {
  const QString folder = AppFolders::ExistingPreferencesFolder();
  if (folder.isEmpty())
    return false;
  const QString path = RVPrefsPath(folder);
  if (!QFileInfo::exists(path))
    return false;
  return WriteRVFile(path);
}
