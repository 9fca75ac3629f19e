#include "testsettings.h"

SettingsFixture::SettingsFixture() {
  CredentialStore::Set(&store);
  Secrets::ResetSession();
}

SettingsFixture::~SettingsFixture() {
  CredentialStore::Set(nullptr);
  Secrets::ResetSession();
}

QString SettingsFixture::PrefsPath(const QString &fileName) const {
  return env.PrefsFolder() + QLatin1Char('/') + fileName;
}
