/*
 * Checks how the RV preferences travel between the global gRVPrefs, a file on disk and a password
 * store. The cases put bytes or values in place, call LoadRVPreferences or SaveRVPreferences, then
 * look at the global, the file and the store for what moved. Each case gets a fresh
 * SettingsFixture with its own paths, store and recorded messages, while gRVPrefs outlives them
 * and is reset by init. When no file exists, a load has to come before a save, because a save on
 * its own returns false and creates nothing.
 */
#include "testsettings.h"
#include "testsupport.h"

#include "platform/binarystream.h"
#include "platform/credentials.h"
#include "state/globals.h"
#include "state/rvprefs.h"

#include <QtTest>

namespace {

// The one layout, as any writer version puts it.
QByteArray RVFile(const QString &kind, qint32 version, const QString &password) {
  // The write order is the format: 41 items without names or tags, read back by position. Moving
  // one write changes the meaning of what follows it, and firstStartWritesDefaults walks the same
  // order.
  BinaryWriter w;
  w.WritePString(kind);
  w.WriteInt32(version);
  w.WriteInt32(1);  // databaseLocation
  w.WriteInt32(22); // emailTime
  w.WriteInt32(3);  // numDays
  // Items 6 to 17 carry no setting. A save puts 0 and 0.0 there, so -1 and 2.5 show that a load
  // accepts other contents without a message.
  for (int i = 0; i < 4; ++i)
    w.WriteInt32(-1);
  for (int i = 0; i < 8; ++i)
    w.WriteDouble(2.5);
  w.WriteBoolean(true);
  for (int i = 0; i < 7; ++i)
    w.WriteBoolean(true);
  // The password is the fourth of six strings. Its item is written even when empty, so that the
  // timeout and the database name keep their positions.
  for (const QString &s : {QStringLiteral("rv.example.invalid"), QStringLiteral("1521"), QStringLiteral("rvuser"),
                           password, QStringLiteral("8"), QStringLiteral("RVDB")})
    w.WritePString(s);
  for (int i = 0; i < 8; ++i)
    w.WritePString(QStringLiteral("junk"));
  w.WritePString(QStringLiteral("rv@example.invalid"));
  w.WritePString(QStringLiteral("RV subject"));
  return w.Data();
}

} // namespace

class TestSettingsRVPrefs : public QObject {
  Q_OBJECT
private slots:
  void init();
  void cleanup();
  void firstStartWritesDefaults();
  void roundTripKeepsPasswordOutOfFile();
  void anyVersionReadsWithOneLayout_data();
  void anyVersionReadsWithOneLayout();
  void passwordInFileMovesToStore();
  void damagedKindChangesNothing();
  void saveNeverCreates();
  void lostFileKeepsStoredPassword();

private:
  std::unique_ptr<SettingsFixture> settings;
  QString Path() const { return settings->PrefsPath(QStringLiteral("QelRVPreferences")); }
};

// Qt Test calls this before each test function and each data row, so no case sees values that an
// earlier one left in the global.
void TestSettingsRVPrefs::init() {
  settings = std::make_unique<SettingsFixture>();
  gRVPrefs.Init();
}

void TestSettingsRVPrefs::cleanup() { settings.reset(); }

void TestSettingsRVPrefs::firstStartWritesDefaults() {
  QVERIFY(!LoadRVPreferences());
  // This succeeds only after the load above, even though that load returned false;
  // saveNeverCreates shows the same call failing without it.
  QVERIFY(SaveRVPreferences());

  BinaryReader r(ReadBytes(Path()));
  QCOMPARE(r.ReadPString(), QStringLiteral("RV Preferences"));
  QCOMPARE(r.ReadInt32(), 174);
  QCOMPARE(r.ReadInt32(), 0); // databaseLocation
  QCOMPARE(r.ReadInt32(), 4); // emailTime
  QCOMPARE(r.ReadInt32(), 7); // numDays
  for (int i = 6; i <= 9; ++i)
    QCOMPARE(r.ReadInt32(), 0);
  for (int i = 10; i <= 17; ++i)
    QCOMPARE(r.ReadDouble(), 0.0);
  for (int i = 18; i <= 25; ++i)
    QCOMPARE(r.ReadBoolean(), false);
  QCOMPARE(r.ReadPString(), QStringLiteral("127.0.0.1"));
  QCOMPARE(r.ReadPString(), QStringLiteral("4430"));
  QCOMPARE(r.ReadPString(), QStringLiteral("qel"));
  QCOMPARE(r.ReadPString(), QString()); // password
  QCOMPARE(r.ReadPString(), QStringLiteral("15"));
  QCOMPARE(r.ReadPString(), QString()); // databaseName
  for (int i = 32; i <= 39; ++i)
    QCOMPARE(r.ReadPString(), QStringLiteral("none"));
  QCOMPARE(r.ReadPString(), QString()); // emailFromAddress
  QCOMPARE(r.ReadPString(), QString()); // emailSubject: empty here, unlike the preferences
  QVERIFY(r.Ok());
  // Ok shows that no read ran short and AtEnd that nothing follows item 41; together they pin the
  // length of the file.
  QVERIFY(r.AtEnd());
  // No built-in password, and nothing written to the store.
  QCOMPARE(RVPrefsClass().databasePassword, QString());
  QCOMPARE(gRVPrefs.databasePassword, QString());
  QVERIFY(settings->store.entries.isEmpty());
  QCOMPARE(settings->store.changes, 0);

  QVERIFY(LoadRVPreferences());
  QVERIFY(settings->env.ui.messages.isEmpty());
}

void TestSettingsRVPrefs::roundTripKeepsPasswordOutOfFile() {
  QVERIFY(!LoadRVPreferences());
  // A reference, so the assignments below change the global that SaveRVPreferences writes.
  RVPrefsClass &p = gRVPrefs;
  p.databaseHost = QStringLiteral("rv.example.invalid");
  p.databasePort = QStringLiteral("1521");
  p.databaseUsername = QStringLiteral("rvuser");
  p.databasePassword = QStringLiteral("Rv-Pa55");
  p.databaseLocation = 1;
  p.emailTime = 0;
  p.emailFromAddress = QStringLiteral("rv@example.invalid");
  p.databaseTimeOut = QStringLiteral("60");
  p.emailEnable = true;
  p.emailSubject = QStringLiteral("Today");
  p.numDays = 14;
  p.databaseName = QStringLiteral("RVDB");
  QVERIFY(SaveRVPreferences());
  QVERIFY(!ReadBytes(Path()).contains("Rv-Pa55"));

  // The snapshot is taken before Init wipes the global. p itself cannot serve as the expectation,
  // since the load writes into it.
  RVPrefsClass expected;
  expected.Copy(p);
  p.Init();
  QVERIFY(LoadRVPreferences());
  QCOMPARE(p.databaseHost, expected.databaseHost);
  QCOMPARE(p.databasePort, expected.databasePort);
  QCOMPARE(p.databaseUsername, expected.databaseUsername);
  // After Init, and with no password in the file, this value has to come from the store. Comparing
  // with the literal keeps the check independent of Copy.
  QCOMPARE(p.databasePassword, QStringLiteral("Rv-Pa55"));
  QCOMPARE(p.databaseLocation, expected.databaseLocation);
  QCOMPARE(p.emailTime, expected.emailTime);
  QCOMPARE(p.emailFromAddress, expected.emailFromAddress);
  QCOMPARE(p.databaseTimeOut, expected.databaseTimeOut);
  QCOMPARE(p.emailEnable, expected.emailEnable);
  QCOMPARE(p.emailSubject, expected.emailSubject);
  QCOMPARE(p.numDays, expected.numDays);
  QCOMPARE(p.databaseName, expected.databaseName);
  QCOMPARE(p.version, 174);
}

// The two versions lie on either side of 174, the number a save writes.
void TestSettingsRVPrefs::anyVersionReadsWithOneLayout_data() {
  QTest::addColumn<int>("version");
  QTest::newRow("old") << 100;
  QTest::newRow("newer than us") << 999;
}

void TestSettingsRVPrefs::anyVersionReadsWithOneLayout() {
  QFETCH(int, version);
  WriteBytes(Path(), RVFile(QStringLiteral("RV Preferences"), version, QString()));
  // Catches a load that merely skips an empty password item: the old value has to be cleared, not
  // kept.
  gRVPrefs.databasePassword = QStringLiteral("stale");
  QVERIFY(LoadRVPreferences());
  QVERIFY(settings->env.ui.messages.isEmpty());
  // The number from the file is kept in memory; the load does not raise or lower it to 174.
  QCOMPARE(gRVPrefs.version, version);
  QCOMPARE(gRVPrefs.databaseLocation, 1);
  QCOMPARE(gRVPrefs.emailTime, 22);
  QCOMPARE(gRVPrefs.numDays, 3);
  QCOMPARE(gRVPrefs.emailEnable, true);
  QCOMPARE(gRVPrefs.databaseTimeOut, QStringLiteral("8"));
  QCOMPARE(gRVPrefs.databaseName, QStringLiteral("RVDB"));
  QCOMPARE(gRVPrefs.emailFromAddress, QStringLiteral("rv@example.invalid"));
  QCOMPARE(gRVPrefs.emailSubject, QStringLiteral("RV subject"));
  // An empty item and nothing in the store: no password.
  QCOMPARE(gRVPrefs.databasePassword, QString());
}

void TestSettingsRVPrefs::passwordInFileMovesToStore() {
  WriteBytes(Path(), RVFile(QStringLiteral("RV Preferences"), 160, QStringLiteral("legacy-pw")));
  // One load does three things here: it fills the global, adds the store entry and rewrites the
  // file without the password.
  QVERIFY(LoadRVPreferences());
  QCOMPARE(gRVPrefs.databasePassword, QStringLiteral("legacy-pw"));
  QCOMPARE(settings->store.entries.value(QStringLiteral("rvDatabasePassword")), QStringLiteral("legacy-pw"));
  QVERIFY(!ReadBytes(Path()).contains("legacy-pw"));

  // The second load starts from defaults, so the password now comes from the store and the host
  // from the rewritten file, which shows that the rewrite kept the host.
  gRVPrefs.Init();
  QVERIFY(LoadRVPreferences());
  QCOMPARE(gRVPrefs.databasePassword, QStringLiteral("legacy-pw"));
  QCOMPARE(gRVPrefs.databaseHost, QStringLiteral("rv.example.invalid"));
}

void TestSettingsRVPrefs::damagedKindChangesNothing() {
  const QByteArray original = RVFile(QStringLiteral("Qel Preferences"), 174, QString());
  WriteBytes(Path(), original);
  // The result is true because a file was found, not because it was accepted; the wrong kind
  // string shows up as one beep and one message.
  QVERIFY(LoadRVPreferences());
  QCOMPARE(settings->env.ui.beeps, 1);
  QCOMPARE(settings->env.ui.messages, QStringList{QStringLiteral("The RV Preferences file appears to be damaged.")});
  // The file holds another host and an emailTime of 22, so finding the defaults from init shows
  // that neither was taken over.
  QCOMPARE(gRVPrefs.databaseHost, QStringLiteral("127.0.0.1"));
  QCOMPARE(gRVPrefs.emailTime, 4);
  QCOMPARE(ReadBytes(Path()), original);
}

void TestSettingsRVPrefs::saveNeverCreates() {
  QVERIFY(!SaveRVPreferences());
  QVERIFY(!QFileInfo::exists(Path()));
}

void TestSettingsRVPrefs::lostFileKeepsStoredPassword() {
  settings->store.entries.insert(QStringLiteral("rvDatabasePassword"), QStringLiteral("rv-real"));
  // A load that finds no file still fetches the password. Without that, the save below would start
  // from an empty one.
  QVERIFY(!LoadRVPreferences());
  QCOMPARE(gRVPrefs.databasePassword, QStringLiteral("rv-real"));
  QVERIFY(SaveRVPreferences());
  QCOMPARE(settings->store.entries.value(QStringLiteral("rvDatabasePassword")), QStringLiteral("rv-real"));
  // The entry was put straight into the map, and saving the same password again leaves the count
  // at 0.
  QCOMPARE(settings->store.changes, 0);
}

QTEST_GUILESS_MAIN(TestSettingsRVPrefs)
#include "test_settings_rvprefs.moc"
