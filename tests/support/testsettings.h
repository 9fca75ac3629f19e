#pragma once

#include "testsupport.h"

#include "platform/credentials.h"

// Where a settings file makes its round trip: folders of the test's own
// (preferences and application), a credential store in memory standing in
// for the desktop's, and a session that holds no password yet. Everything is
// put back when it goes.
class SettingsFixture {
public:
  SettingsFixture();
  ~SettingsFixture();
  SettingsFixture(const SettingsFixture &) = delete;
  SettingsFixture &operator=(const SettingsFixture &) = delete;

  // A file in the preferences folder.
  QString PrefsPath(const QString &fileName) const;

  TestEnv env;
  MemoryCredentialStore store; // counts and holds what reaches the store
};
