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

namespace {

const QString kKind = QStringLiteral("RV Preferences");

QString RVPrefsPath(const QString &folder) {
  return folder + QLatin1Char('/') + QLatin1String(kRVPreferencesFileName);
}

// The folder, or empty when there is none to use.
bool WriteRVFile(const QString &path) {
  BinaryWriter out;
  gRVPrefs.Write(out);
  return WriteFileAtomically(path, out.Data());
}

} // namespace

void RVPrefsClass::Init() {
  version = QelVersion::kV;
  databaseHost = QStringLiteral("127.0.0.1");
  databasePort = QStringLiteral("4430");
  databaseUsername = QString::fromUtf8(kDefaultDatabaseUsername);
  databasePassword = QString::fromUtf8(kDefaultDatabasePassword);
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
  // store, is the default when the store holds none, and when the store does
  // not answer the value in hand is kept.
  s.passwordReadFromFile = !filePassword.isEmpty();
  if (s.passwordReadFromFile) {
    s.databasePassword = filePassword;
  } else {
    QString stored;
    switch (Secrets::ReadPassword(QLatin1String(kRVPasswordKey), &stored)) {
    case CredentialStore::Status::Ok:
      s.databasePassword = stored;
      break;
    case CredentialStore::Status::NotFound:
      s.databasePassword = QString::fromUtf8(kDefaultDatabasePassword);
      break;
    case CredentialStore::Status::Unavailable:
      break;
    }
  }
  Copy(s);
  passwordReadFromFile = s.passwordReadFromFile;
}

void RVPrefsClass::Write(BinaryWriter &out) {
  out.WritePString(kKind);
  version = QelVersion::kV;
  out.WriteInt32(version);
  out.WriteInt32(databaseLocation);
  out.WriteInt32(emailTime);
  out.WriteInt32(numDays);
  for (int i = 0; i < 4; ++i)
    out.WriteInt32(0);
  for (int i = 0; i < 8; ++i)
    out.WriteDouble(0.0);
  out.WriteBoolean(emailEnable);
  for (int i = 0; i < 7; ++i)
    out.WriteBoolean(false);
  out.WritePString(databaseHost);
  out.WritePString(databasePort);
  out.WritePString(databaseUsername);
  out.WritePString(QString());
  out.WritePString(databaseTimeOut);
  out.WritePString(databaseName);
  for (int i = 0; i < 8; ++i)
    out.WritePString(QStringLiteral("none"));
  out.WritePString(emailFromAddress);
  out.WritePString(emailSubject);
  Secrets::WritePassword(QLatin1String(kRVPasswordKey), databasePassword);
}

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
  const QString folder = AppFolders::ExistingPreferencesFolder();
  if (folder.isEmpty())
    return false;
  const QString path = RVPrefsPath(folder);
  const QString ioMessage = QFileInfo(folder).fileName() +
                            QStringLiteral(" an IO exception occurred in LoadRVPreferences");
  if (!QFileInfo::exists(path)) {
    gRVPrefs.Init();
    WriteRVFile(path);
    return false;
  }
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
  gRVPrefs.Read(in);
  if (!in.Ok()) {
    MsgBox(ioMessage);
    return false;
  }
  // A password left in the file by an older writer goes to the store, and the
  // file loses it at once; while no store answers, the file is left as it is
  // rather than losing the password for good.
  if (gRVPrefs.passwordReadFromFile) {
    gRVPrefs.passwordReadFromFile = false;
    if (Secrets::WritePassword(QLatin1String(kRVPasswordKey), gRVPrefs.databasePassword)) {
      const qint32 fileVersion = gRVPrefs.version;
      if (!WriteRVFile(path))
        MsgBox(QStringLiteral("The RV Preferences file could not be rewritten without its password."));
      gRVPrefs.version = fileVersion;
    }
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
