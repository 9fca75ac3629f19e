/*
 * Checks how the preferences file and the credential store together supply gPrefs at start-up and
 * take it back on a save. PrefsFixture builds files byte by byte in the layout of a chosen
 * version; the tests write them, call LoadPreferences or SavePreferences, and inspect gPrefs, the
 * file, the store's entries and the messages shown. Passwords take a separate path: they belong in
 * the store, move there when a file still holds them, and fall back to a default when neither has
 * one. gPrefs and the Secrets session are shared state, so the order of Init, ResetSession, load
 * and save decides what a test proves.
 */
#include "testsettings.h"
#include "testsupport.h"

#include "platform/appfolders.h"
#include "platform/binarystream.h"
#include "platform/credentials.h"
#include "platform/version.h"
#include "state/globals.h"
#include "state/prefsfile.h"
#include "state/rvprefs.h"

#include <QtTest>
#include <climits>

namespace {

// A preferences file as a writer of the given version laid it out: only the
// items that version had, with values that differ from every default.
struct PrefsFixture {
  // Tests change this to make a file of another kind; the rest of the layout stays well formed, so
  // the kind alone causes the refusal.
  QString kind = QStringLiteral("Qel Preferences");
  qint32 version = QelVersion::kV;
  // The defaults for these five are 4, 5, 30, 7 and 60 in the order declared here, so 9, 4, 45, 12
  // and 90 can only have come from the file.
  qint32 emailTime = 9;
  qint32 txDaysPerWk = 4;
  qint32 updatesTimeout = 45;
  qint32 numDays = 12;
  qint32 autoDeleteDays = 90;
  // Both passwords are empty unless a test sets them. An empty password item leaves the choice to
  // the store or the default, while a filled one counts as a password still to be moved.
  QString smtpPassword;
  QString databasePassword;

  // The order of the writes is the format: nothing in the file names an item, so one write too
  // many or too few shifts all that follow. Counting the kind as item 1 and the version as item 2
  // gives the item numbers used in the tests below.
  QByteArray Bytes() const {
    BinaryWriter w;
    w.WritePString(kind);
    w.WriteInt32(version);
    w.WriteInt32(1); // databaseLocation
    w.WriteInt32(emailTime);
    w.WriteInt32(numDays);
    w.WriteInt32(autoDeleteDays);
    w.WriteInt32(txDaysPerWk);
    w.WriteInt32(updatesTimeout);
    // Item 9, the last number a version 109 file has. The 16 that follow from version 110 on are
    // items 10 to 25.
    w.WriteInt32(0);
    if (version >= 110) {
      for (int i = 0; i < 16; ++i)
        w.WriteInt32(0);
    }
    for (int i = 0; i < 8; ++i)
      w.WriteDouble(0.0);
    // Items 34 to 41. The single false among them is what olderLayoutsRead expects in
    // residentsSQL, between neighbours that are true, so a shift by one flag shows.
    for (bool b : {true, true, true, false, true, true, true, true})
      w.WriteBoolean(b);
    if (version >= 118) {
      // Items 42 to 48, one flag per weekday. The alternating pattern differs both from the Monday
      // to Friday default and from the all-true array olderLayoutsRead sets before loading.
      for (bool b : {true, false, true, false, true, false, true})
        w.WriteBoolean(b);
      w.WriteBoolean(true);
    }
    // Items 50 to 57, present in all versions: four for mail, then four for the database, with a
    // password last in both groups.
    for (const QString &s :
         {QStringLiteral("2525"), QStringLiteral("mail.example.invalid"), QStringLiteral("mailer"), smtpPassword,
          QStringLiteral("db.example.invalid"), QStringLiteral("5432"), QStringLiteral("planner"), databasePassword})
      w.WritePString(s);
    // Items 58 to 65, from version 111 on. An older file goes without them and the reader must
    // supply the defaults, such as USA for holidays.
    if (version >= 111) {
      for (const QString &s : {QStringLiteral("Canada"), QStringLiteral("from@example.invalid"), QStringLiteral("20"),
                               QStringLiteral("Subject X"), QStringLiteral("Clinic Y"), QStringLiteral("77301"),
                               QStringLiteral("none"), QStringLiteral("/plans")})
        w.WritePString(s);
    }
    // Items 66 to 73, from version 134 on: three settings, then five strings that are none by
    // default too.
    if (version >= 134) {
      for (const QString &s : {QStringLiteral("/db/q.sqlite"), QStringLiteral("QelDB2"), QStringLiteral("MyTol.txt")})
        w.WritePString(s);
      for (int i = 0; i < 5; ++i)
        w.WritePString(QStringLiteral("none"));
    }
    return w.Data();
  }
};

// Copies the plain array into a list, since QCOMPARE on lists compares the elements and names the
// first that differs.
QList<bool> Days(const PrefsClass &p) { return QList<bool>(std::begin(p.dayEnabled), std::end(p.dayEnabled)); }

// The default week, Sunday first: indexes 1 to 5 are on, 0 and 6 off.
const QList<bool> kMondayToFriday = {false, true, true, true, true, true, false};

} // namespace

class TestSettingsPrefs : public QObject {
  Q_OBJECT
private slots:
  // Qt Test runs init and cleanup around each row of a data-driven test as well, so rows never see
  // one another's files or store entries.
  void init();
  void cleanup();
  void firstStartWritesDefaultsThenReadsThemBack();
  void everyPropertyRoundTripsAndNoPasswordIsWritten();
  void olderLayoutsRead_data();
  void olderLayoutsRead();
  void outOfRangeCountsOnRead_data();
  void outOfRangeCountsOnRead();
  void passwordsInOlderFileMoveToStore_data();
  void passwordsInOlderFileMoveToStore();
  void migrationNeverUndoesALaterSave();
  void nothingStoredGivesDefaultPasswords();
  void defaultNeverReplacesStoredPassword_data();
  void defaultNeverReplacesStoredPassword();
  void passwordsSettleWhenTheStoreAnswers_data();
  void passwordsSettleWhenTheStoreAnswers();
  void changedPasswordsReachStore();
  void passwordsStayInFileWhileNoStoreAnswers();
  void sessionKeepsPasswordsWhenNoStoreAnswers();
  void damagedKindChangesNothing();
  void cutFileIsReportedAndChangesNothing();
  void saveNeverCreatesAndReportsFailure();

private:
  // Exists from init to cleanup only; PrefsPath goes through it and must not be called outside
  // that span.
  std::unique_ptr<SettingsFixture> settings;
  QString PrefsPath() const { return settings->PrefsPath(QStringLiteral("QelPreferences")); }
};

void TestSettingsPrefs::init() {
  settings = std::make_unique<SettingsFixture>();
  // gPrefs is a global that outlives the fixture, so without this reset a test would start with
  // the values of the one before it.
  gPrefs.Init();
}

// Destroys the fixture before the next init. Left to the assignment in init, the new fixture would
// be built while the old one was still alive.
void TestSettingsPrefs::cleanup() { settings.reset(); }

void TestSettingsPrefs::firstStartWritesDefaultsThenReadsThemBack() {
  // Start-up: load, and save when the load says no file was read.
  QVERIFY(!LoadPreferences());
  // The load itself creates the file, although it returns false. That matters because
  // SavePreferences never creates one and would fail here otherwise.
  QVERIFY(QFileInfo::exists(PrefsPath()));
  QVERIFY(SavePreferences());

  // Reads the file back item by item in the order of the format, so a wrong type or a missing item
  // upsets the checks after it.
  BinaryReader r(ReadBytes(PrefsPath()));
  QCOMPARE(r.ReadPString(), QStringLiteral("Qel Preferences"));
  // A literal, whereas PrefsFixture takes its version from QelVersion::kV: a change of the version
  // that is written has to be made here by hand.
  QCOMPARE(r.ReadInt32(), 174);
  QCOMPARE(r.ReadInt32(), 0);  // databaseLocation
  QCOMPARE(r.ReadInt32(), 4);  // emailTime
  QCOMPARE(r.ReadInt32(), 7);  // numDays
  QCOMPARE(r.ReadInt32(), 60); // autoDeleteDays
  QCOMPARE(r.ReadInt32(), 5);  // TxDaysPerWk
  QCOMPARE(r.ReadInt32(), 30); // updatesTimeout
  // Seventeen unused numbers, items 9 to 25, are still written as zeros to keep the later items in
  // their places.
  for (int i = 9; i <= 25; ++i)
    QCOMPARE(r.ReadInt32(), 0);
  for (int i = 26; i <= 33; ++i)
    QCOMPARE(r.ReadDouble(), 0.0);
  for (int i = 34; i <= 41; ++i)
    QCOMPARE(r.ReadBoolean(), false);
  QList<bool> days;
  for (int i = 42; i <= 48; ++i)
    days.append(r.ReadBoolean());
  QCOMPARE(days, kMondayToFriday);
  QCOMPARE(r.ReadBoolean(), true); // item 49
  // Items 50 to 73. The entries at index 3 and 7 are the two passwords, items 53 and 57, which
  // keep their places as empty strings.
  const QStringList strings = {QStringLiteral("25"),
                               QStringLiteral("localhost"),
                               QString(),
                               QString(),
                               QStringLiteral("127.0.0.1"),
                               QStringLiteral("5432"),
                               QStringLiteral("qel"),
                               QString(),
                               QStringLiteral("USA"),
                               QString(),
                               QStringLiteral("15"),
                               QStringLiteral("Upcoming Patients"),
                               QString(),
                               QStringLiteral("77300"),
                               QStringLiteral("none"),
                               QString(),
                               QString(),
                               QString(),
                               QStringLiteral("QelTolerance.txt"),
                               QStringLiteral("none"),
                               QStringLiteral("none"),
                               QStringLiteral("none"),
                               QStringLiteral("none"),
                               QStringLiteral("none")};
  for (int i = 0; i < strings.size(); ++i)
    QCOMPARE(r.ReadPString(), strings.at(i));
  QVERIFY(r.Ok());
  // Without this, surplus items after item 73 would go unnoticed.
  QVERIFY(r.AtEnd());
  // The built-in database password is a default: never in the file, and not
  // in the store either, since nobody entered it.
  QVERIFY(!ReadBytes(PrefsPath()).contains("pimbo"));
  QVERIFY(settings->store.entries.isEmpty());
  QCOMPARE(settings->store.changes, 0);

  // The second start reads what the first wrote.
  gPrefs.holidays = QStringLiteral("changed");
  // Cleared so that the value found after the load must have been filled in by it.
  gPrefs.databasePassword.clear();
  QVERIFY(LoadPreferences());
  QCOMPARE(gPrefs.holidays, QStringLiteral("USA"));
  QCOMPARE(gPrefs.databasePassword, QStringLiteral("pimbo"));
  QCOMPARE(gPrefs.version, 174);
  QVERIFY(settings->env.ui.messages.isEmpty());
}

// Sets the properties to values that mostly differ from the defaults, saves, wipes gPrefs and
// loads. The passwords must come back although the file lacks them, which shows that the save put
// them into the store.
void TestSettingsPrefs::everyPropertyRoundTripsAndNoPasswordIsWritten() {
  QVERIFY(!LoadPreferences());
  // A reference, not a copy: after gPrefs.Init and the second load, p shows the newly loaded
  // values.
  PrefsClass &p = gPrefs;
  p.holidays = QStringLiteral("Germany");
  p.databaseHost = QStringLiteral("10.1.2.3");
  p.databasePort = QStringLiteral("5433");
  p.databaseUsername = QStringLiteral("physics");
  p.databasePassword = QStringLiteral("Db-Pa55word");
  p.databaseLocation = 1;
  p.smtpUsername = QStringLiteral("mailer");
  p.smtpPassword = QStringLiteral("Smtp-S3cret");
  p.smtpServer = QStringLiteral("smtp.example.invalid");
  p.smtpAuthenticate = true;
  p.smtpPort = QStringLiteral("587");
  p.emailTime = 23;
  p.numDays = 14;
  p.emailFromAddress = QStringLiteral("qel@example.invalid");
  p.databaseTimeOut = QStringLiteral("3");
  p.emailEnable = true;
  p.doctorsSQL = true;
  // Stays at its default between two flags that are set, so a mix-up among the three would be
  // seen.
  p.residentsSQL = false;
  p.plannersSQL = true;
  p.emailSubject = QStringLiteral("Coming up \u00e9");
  p.clinicName = QStringLiteral("St. Elsewhere's");
  p.saveLocalPatient = true;
  p.billingCode = QStringLiteral("77301");
  p.autoDelete = true;
  p.autoDeleteDays = 1;
  p.patientsFolder = QStringLiteral("/srv/plans");
  p.SetDayEnabled(6, true);
  p.SetDayEnabled(3, false);
  p.checkForUpdates = true;
  p.TxDaysPerWk = 0;     // read back as 5
  p.updatesTimeout = -4; // read back as 30
  p.databaseFile = QStringLiteral("/srv/QelDatabase.sqlite");
  p.databaseName = QStringLiteral("Clinic");
  p.toleranceFile = QStringLiteral("Emami.txt");
  // An old number on purpose: the save must stamp the current version on the file and on gPrefs
  // itself.
  p.version = 120;
  QVERIFY(SavePreferences());
  QCOMPARE(p.version, 174);

  const QByteArray bytes = ReadBytes(PrefsPath());
  QVERIFY(!bytes.contains("Db-Pa55word"));
  QVERIFY(!bytes.contains("Smtp-S3cret"));

  // The copy must be taken before Init, which wipes the object p refers to. The two counts are
  // then corrected by hand, because the save accepts 0 and -4 and it is the load that turns them
  // into 5 and 30.
  PrefsClass expected;
  expected.Copy(gPrefs);
  expected.TxDaysPerWk = 5;
  expected.updatesTimeout = 30;
  gPrefs.Init();
  QVERIFY(LoadPreferences());
  QCOMPARE(p.holidays, expected.holidays);
  QCOMPARE(p.databaseHost, expected.databaseHost);
  QCOMPARE(p.databasePort, expected.databasePort);
  QCOMPARE(p.databaseUsername, expected.databaseUsername);
  QCOMPARE(p.databasePassword, QStringLiteral("Db-Pa55word"));
  QCOMPARE(p.databaseLocation, expected.databaseLocation);
  QCOMPARE(p.smtpUsername, expected.smtpUsername);
  QCOMPARE(p.smtpPassword, QStringLiteral("Smtp-S3cret"));
  QCOMPARE(p.smtpServer, expected.smtpServer);
  QCOMPARE(p.smtpAuthenticate, expected.smtpAuthenticate);
  QCOMPARE(p.smtpPort, expected.smtpPort);
  QCOMPARE(p.emailTime, expected.emailTime);
  QCOMPARE(p.numDays, expected.numDays);
  QCOMPARE(p.emailFromAddress, expected.emailFromAddress);
  QCOMPARE(p.databaseTimeOut, expected.databaseTimeOut);
  QCOMPARE(p.emailEnable, expected.emailEnable);
  QCOMPARE(p.doctorsSQL, expected.doctorsSQL);
  QCOMPARE(p.residentsSQL, expected.residentsSQL);
  QCOMPARE(p.plannersSQL, expected.plannersSQL);
  QCOMPARE(p.emailSubject, expected.emailSubject);
  QCOMPARE(p.clinicName, expected.clinicName);
  QCOMPARE(p.saveLocalPatient, expected.saveLocalPatient);
  QCOMPARE(p.billingCode, expected.billingCode);
  QCOMPARE(p.autoDelete, expected.autoDelete);
  QCOMPARE(p.autoDeleteDays, expected.autoDeleteDays);
  QCOMPARE(p.patientsFolder, expected.patientsFolder);
  QCOMPARE(Days(p), Days(expected));
  QCOMPARE(p.checkForUpdates, expected.checkForUpdates);
  QCOMPARE(p.TxDaysPerWk, 5);
  QCOMPARE(p.updatesTimeout, 30);
  QCOMPARE(p.databaseFile, expected.databaseFile);
  QCOMPARE(p.databaseName, expected.databaseName);
  QCOMPARE(p.toleranceFile, expected.toleranceFile);
  QCOMPARE(p.version, 174);
  QVERIFY(settings->env.ui.messages.isEmpty());
}

// The versions stand in pairs on either side of a layout change: 109 and 110 for the 16 extra
// numbers, 110 and 111 for items 58 to 65, 117 and 118 for the weekdays, 133 and 134 for the last
// block. The extra numbers need no column, as no property shows them; they are tested through the
// strings that follow.
void TestSettingsPrefs::olderLayoutsRead_data() {
  QTest::addColumn<int>("version");
  QTest::addColumn<bool>("hasLocalization"); // items 58-65
  QTest::addColumn<bool>("hasWeekdays");     // items 42-49
  QTest::addColumn<bool>("hasDatabaseFile"); // items 66-73
  QTest::newRow("109") << 109 << false << false << false;
  QTest::newRow("110") << 110 << false << false << false;
  QTest::newRow("111") << 111 << true << false << false;
  QTest::newRow("117") << 117 << true << false << false;
  QTest::newRow("118") << 118 << true << true << false;
  QTest::newRow("133") << 133 << true << true << false;
  QTest::newRow("134") << 134 << true << true << true;
  QTest::newRow("174") << 174 << true << true << true;
}

// Loads one file per version and checks items from before, between and after the optional blocks.
// Blocks the file has must give its values, and blocks it lacks must give the defaults.
void TestSettingsPrefs::olderLayoutsRead() {
  QFETCH(int, version);
  QFETCH(bool, hasLocalization);
  QFETCH(bool, hasWeekdays);
  QFETCH(bool, hasDatabaseFile);
  PrefsFixture fixture;
  fixture.version = version;
  WriteBytes(PrefsPath(), fixture.Bytes());
  // Weekdays that are neither the file's nor the defaults, to see which wins.
  for (bool &d : gPrefs.dayEnabled)
    d = true;

  QVERIFY(LoadPreferences());
  QVERIFY2(settings->env.ui.messages.isEmpty(), qPrintable(settings->env.ui.messages.join(QLatin1Char('|'))));
  const PrefsClass &p = gPrefs;
  // The load keeps the version found in the file; a later save is what raises it.
  QCOMPARE(p.version, version);
  QCOMPARE(p.databaseLocation, 1);
  QCOMPARE(p.emailTime, 9);
  QCOMPARE(p.autoDeleteDays, 90);
  QCOMPARE(p.TxDaysPerWk, 4);
  QCOMPARE(p.updatesTimeout, 45);
  QCOMPARE(p.plannersSQL, true);
  QCOMPARE(p.residentsSQL, false);
  QCOMPARE(p.checkForUpdates, true);
  // The strings after the optional blocks land in the right properties only
  // when each block was skipped or read exactly as the version has it.
  QCOMPARE(p.smtpPort, QStringLiteral("2525"));
  QCOMPARE(p.databaseUsername, QStringLiteral("planner"));
  const QList<bool> fileDays = {true, false, true, false, true, false, true};
  // A version 117 file has no weekdays, so the load must replace the all-true array with Monday to
  // Friday rather than leave it alone.
  QCOMPARE(Days(p), hasWeekdays ? fileDays : kMondayToFriday);
  QCOMPARE(p.holidays, hasLocalization ? QStringLiteral("Canada") : QStringLiteral("USA"));
  QCOMPARE(p.emailSubject, hasLocalization ? QStringLiteral("Subject X") : QStringLiteral("Upcoming Patients"));
  QCOMPARE(p.patientsFolder, hasLocalization ? QStringLiteral("/plans") : QString());
  QCOMPARE(p.databaseTimeOut, hasLocalization ? QStringLiteral("20") : QStringLiteral("15"));
  QCOMPARE(p.databaseFile, hasDatabaseFile ? QStringLiteral("/db/q.sqlite") : QString());
  QCOMPARE(p.databaseName, hasDatabaseFile ? QStringLiteral("QelDB2") : QString());
  QCOMPARE(p.toleranceFile, hasDatabaseFile ? QStringLiteral("MyTol.txt") : QStringLiteral("QelTolerance.txt"));
}

// Every number is bounded as it is read: one the preferences window never
// writes takes its default (the age of automatic deletion is held to a
// century, and below 1 left to the deletion, which makes it 30), so that a
// look-ahead of 2147483647 days cannot overflow the scheduled mail's dates.
void TestSettingsPrefs::outOfRangeCountsOnRead_data() {
  // The order here is that of the comparison at the end of the test, not the order of the items in
  // the file.
  QTest::addColumn<QList<int>>("stored"); // TxDaysPerWk, updatesTimeout, emailTime, numDays, autoDeleteDays
  QTest::addColumn<QList<int>>("read");
  // Zero is refused for the first two counts, which become 5 and 30, but is a proper value for
  // emailTime and numDays and passes through for autoDeleteDays.
  QTest::newRow("zero") << QList<int>{0, 0, 0, 0, 0} << QList<int>{5, 30, 0, 0, 0};
  // With -1 emailTime and numDays fall back to 4 and 7, while autoDeleteDays keeps its -5 since
  // the load bounds it from above only.
  QTest::newRow("negative") << QList<int>{-7, -1, -1, -1, -5} << QList<int>{5, 30, 4, 7, -5};
  QTest::newRow("the window's highest") << QList<int>{7, 1000000, 23, 14, 36500}
                                        << QList<int>{7, 1000000, 23, 14, 36500};
  // One past each limit. Four counts take their default, but 36501 becomes 36500, not the default
  // 60: an age too large is held to the limit, so files are not deleted sooner than the default
  // would suddenly demand.
  QTest::newRow("one beyond") << QList<int>{8, 1000001, 24, 15, 36501} << QList<int>{5, 30, 4, 7, 36500};
  QTest::newRow("the largest Int32") << QList<int>{INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX}
                                     << QList<int>{5, 30, 4, 7, 36500};
}

void TestSettingsPrefs::outOfRangeCountsOnRead() {
  QFETCH(QList<int>, stored);
  QFETCH(QList<int>, read);
  PrefsFixture fixture;
  fixture.txDaysPerWk = stored.at(0);
  fixture.updatesTimeout = stored.at(1);
  fixture.emailTime = stored.at(2);
  fixture.numDays = stored.at(3);
  fixture.autoDeleteDays = stored.at(4);
  WriteBytes(PrefsPath(), fixture.Bytes());
  // An out-of-range count does not make the load fail; it is corrected in silence and the
  // remaining items are still used.
  QVERIFY(LoadPreferences());
  QCOMPARE(
      (QList<int>{gPrefs.TxDaysPerWk, gPrefs.updatesTimeout, gPrefs.emailTime, gPrefs.numDays, gPrefs.autoDeleteDays}),
      read);
}

void TestSettingsPrefs::passwordsInOlderFileMoveToStore_data() {
  QTest::addColumn<bool>("deferred");
  QTest::newRow("store answers at once") << false;
  QTest::newRow("store answers later") << true;
}

// A file with passwords in it is loaded, the passwords go to the store, and the file is rewritten
// without them once the store has both. With deferred set, the store confirms later, and the test
// first looks at the state in between.
void TestSettingsPrefs::passwordsInOlderFileMoveToStore() {
  QFETCH(bool, deferred);
  settings->store.deferred = deferred;
  PrefsFixture fixture;
  // Differs from the current version, so the check further down can tell that moving the passwords
  // leaves gPrefs.version as it was read.
  fixture.version = 150;
  fixture.smtpPassword = QStringLiteral("old-smtp-pw");
  fixture.databasePassword = QStringLiteral("old-db-pw");
  WriteBytes(PrefsPath(), fixture.Bytes());

  QVERIFY(LoadPreferences());
  // The passwords are usable at once, even while the store has yet to confirm them.
  QCOMPARE(gPrefs.smtpPassword, QStringLiteral("old-smtp-pw"));
  QCOMPARE(gPrefs.databasePassword, QStringLiteral("old-db-pw"));
  if (deferred) {
    // Until the store has both, the file keeps them.
    QVERIFY(ReadBytes(PrefsPath()).contains("old-db-pw"));
    // Runs the event loop until no change is outstanding; the deferred answers need it to arrive.
    QTRY_COMPARE(Secrets::PendingChanges(), 0);
  }
  QCOMPARE(settings->store.entries.value(QStringLiteral("smtpPassword")), QStringLiteral("old-smtp-pw"));
  QCOMPARE(settings->store.entries.value(QStringLiteral("databasePassword")), QStringLiteral("old-db-pw"));
  QCOMPARE(gPrefs.version, 150); // still the version of the file that was read

  // The file has lost them at once and still holds everything else.
  const QByteArray bytes = ReadBytes(PrefsPath());
  QVERIFY(!bytes.contains("old-smtp-pw"));
  QVERIFY(!bytes.contains("old-db-pw"));
  gPrefs.Init();
  // With gPrefs wiped and the passwords gone from the file, this second load has to take them from
  // the store. Canada shows that the rewrite kept the other settings.
  QVERIFY(LoadPreferences());
  QCOMPARE(gPrefs.smtpPassword, QStringLiteral("old-smtp-pw"));
  QCOMPARE(gPrefs.databasePassword, QStringLiteral("old-db-pw"));
  QCOMPARE(gPrefs.holidays, QStringLiteral("Canada"));
  QVERIFY(settings->env.ui.messages.isEmpty());
}

// Puts a user's save between the start of the move and the store's answer. The load has already
// prepared a cleaned file from the older values, and writing it when the answer arrives would undo
// the save.
void TestSettingsPrefs::migrationNeverUndoesALaterSave() {
  settings->store.deferred = true;
  PrefsFixture fixture;
  // The fixture has the current version here, so it is the password in the file that starts the
  // move, not an old version number.
  fixture.databasePassword = QStringLiteral("old-db-pw");
  WriteBytes(PrefsPath(), fixture.Bytes());
  QVERIFY(LoadPreferences());
  // Saved before the store has answered: the file the migration prepared
  // from the older values must not replace this one.
  gPrefs.clinicName = QStringLiteral("Saved meanwhile");
  QVERIFY(SavePreferences());
  QTRY_COMPARE(Secrets::PendingChanges(), 0);
  QCOMPARE(settings->store.entries.value(QStringLiteral("databasePassword")), QStringLiteral("old-db-pw"));
  // The newer file has to be free of the password as well, although the prepared one was dropped.
  QVERIFY(!ReadBytes(PrefsPath()).contains("old-db-pw"));
  gPrefs.Init();
  QVERIFY(LoadPreferences());
  QCOMPARE(gPrefs.clinicName, QStringLiteral("Saved meanwhile"));
  QCOMPARE(gPrefs.databasePassword, QStringLiteral("old-db-pw"));
}

void TestSettingsPrefs::nothingStoredGivesDefaultPasswords() {
  // A file with empty password items and a store that answers but holds
  // nothing (a fresh keyring): each password is its setting's default, not
  // whatever was in hand.
  WriteBytes(PrefsPath(), PrefsFixture().Bytes());
  gPrefs.databasePassword = QStringLiteral("stale-db");
  gPrefs.smtpPassword = QStringLiteral("stale-smtp");
  // The store does answer here, so finding no entry is a definite result and the stale values must
  // give way to the defaults.
  QVERIFY(LoadPreferences());
  QCOMPARE(gPrefs.databasePassword, QStringLiteral("pimbo"));
  QCOMPARE(gPrefs.smtpPassword, QString());
  QVERIFY(settings->env.ui.messages.isEmpty());
}

void TestSettingsPrefs::defaultNeverReplacesStoredPassword_data() {
  QTest::addColumn<QString>("situation");
  QTest::addColumn<QString>("databasePassword"); // in hand after the load
  QTest::newRow("file lost") << "lost"
                             << "real-db";
  QTest::newRow("file of another kind") << "damaged"
                                        << "real-db";
  QTest::newRow("file cut short") << "cut"
                                  << "real-db";
  // The one row where the default is in hand after the load, because the store gave no answer when
  // it was asked. A save must not take that default for a password the user chose.
  QTest::newRow("store silent at start") << "silent"
                                         << "pimbo";
}

void TestSettingsPrefs::defaultNeverReplacesStoredPassword() {
  // Passwords a user stored in an earlier session; whatever went wrong with
  // the file, saving the defaults that stand in for it must leave them be.
  QFETCH(QString, situation);
  QFETCH(QString, databasePassword);
  // Written straight into the map, which leaves the store's count of changes at zero; the check at
  // the end relies on that.
  settings->store.entries.insert(QStringLiteral("databasePassword"), QStringLiteral("real-db"));
  settings->store.entries.insert(QStringLiteral("smtpPassword"), QStringLiteral("real-smtp"));
  const auto stored = settings->store.entries;
  PrefsFixture fixture;
  // The lost row has no branch of its own: no file is written, and LoadPreferences makes one with
  // defaults. The silent row has no file either.
  if (situation == QLatin1String("damaged")) {
    fixture.kind = QStringLiteral("Qel Window States");
    WriteBytes(PrefsPath(), fixture.Bytes());
  } else if (situation == QLatin1String("cut")) {
    // Forty bytes end among the numbers, long before the password strings, so the file can tell
    // nothing about them.
    WriteBytes(PrefsPath(), fixture.Bytes().left(40));
  } else if (situation == QLatin1String("silent")) {
    settings->store.available = false;
  }
  // Asks for the passwords while the store may still be silent. It is made available again right
  // after, so the saves below could reach it and do damage if they tried.
  Secrets::LoadAll({QStringLiteral("databasePassword"), QStringLiteral("smtpPassword")});
  settings->store.available = true;

  // The result is ignored because it differs by row: true for a file of another kind, false for
  // one that is missing or cut short.
  LoadPreferences();
  QCOMPARE(gPrefs.databasePassword, databasePassword);
  // Saved twice, so that nothing the first save remembers can lead the second to overwrite an
  // entry.
  QVERIFY(SavePreferences());
  QVERIFY(SavePreferences());
  QCOMPARE(settings->store.entries, stored);
  QCOMPARE(settings->store.changes, 0);
}

void TestSettingsPrefs::passwordsSettleWhenTheStoreAnswers_data() {
  QTest::addColumn<bool>("saveBeforeTheAnswers");
  QTest::newRow("answers come in behind start-up") << false;
  // A save compares with what the store holds, so it waits for the answers.
  QTest::newRow("a save before they come") << true;
}

void TestSettingsPrefs::passwordsSettleWhenTheStoreAnswers() {
  // Start-up reads the files while the store's answers are on their way; a
  // password that is the store's is taken from it once they are in, and
  // meanwhile no default in hand can replace a stored one.
  QFETCH(bool, saveBeforeTheAnswers);
  MemoryCredentialStore &store = settings->store;
  store.entries.insert(QStringLiteral("databasePassword"), QStringLiteral("real-db"));
  store.entries.insert(QStringLiteral("smtpPassword"), QStringLiteral("real-smtp"));
  store.entries.insert(QLatin1String(kRVPasswordKey), QStringLiteral("real-rv"));
  const auto stored = store.entries;
  WriteBytes(PrefsPath(), PrefsFixture().Bytes());
  // False is the expected answer on a first start. The file has to exist by now, since the load
  // under test must return true.
  QVERIFY(!LoadRVPreferences()); // writes that file
  // Forgets what the set-up has learned from the store, so that what follows runs like a fresh
  // start.
  Secrets::ResetSession();
  gPrefs.Init();
  gRVPrefs.Init();
  // Set only now, so that the set-up above is not slowed down. It leaves 400 ms in which the loads
  // can finish ahead of the answers.
  store.readDelayMs = 400;

  StartLoadingStoredPasswords();
  QVERIFY(LoadPreferences());
  QVERIFY(LoadRVPreferences());
  // Read without waiting for the store.
  QVERIFY(Secrets::LoadingPending());
  if (saveBeforeTheAnswers) {
    QVERIFY(SavePreferences());
    QVERIFY(SaveRVPreferences());
  } else {
    // The callback must not run inside WhenLoaded while answers are outstanding, hence the check
    // for false first. QTRY_VERIFY then runs the event loop until they are in and
    // SettleStoredPasswords has been called.
    bool settled = false;
    Secrets::WhenLoaded([&settled] {
      SettleStoredPasswords();
      settled = true;
    });
    QVERIFY(!settled);
    QTRY_VERIFY(settled);
  }
  // Both branches must end alike: the stored passwords in hand, the store untouched and no message
  // shown.
  QCOMPARE(gPrefs.databasePassword, QStringLiteral("real-db"));
  QCOMPARE(gPrefs.smtpPassword, QStringLiteral("real-smtp"));
  QCOMPARE(gRVPrefs.databasePassword, QStringLiteral("real-rv"));
  QCOMPARE(store.entries, stored);
  QCOMPARE(store.changes, 0);
  QVERIFY(!Secrets::StoreSilent());
  QVERIFY(settings->env.ui.messages.isEmpty());
}

// Follows a password through its changes: loaded and saved unaltered, replaced, put back to the
// default, cleared. The store is told about differences only, and it holds no entry for a default
// or an empty password.
void TestSettingsPrefs::changedPasswordsReachStore() {
  settings->store.entries.insert(QStringLiteral("databasePassword"), QStringLiteral("real-db"));
  settings->store.entries.insert(QStringLiteral("smtpPassword"), QStringLiteral("real-smtp"));
  WriteBytes(PrefsPath(), PrefsFixture().Bytes());
  QVERIFY(LoadPreferences());
  QCOMPARE(gPrefs.databasePassword, QStringLiteral("real-db"));

  // Saving what was loaded sends nothing.
  QVERIFY(SavePreferences());
  QCOMPARE(settings->store.changes, 0);

  // The user types a new SMTP password and puts the database one back to
  // the built-in one: no entry stands for the default, so the entry goes.
  gPrefs.smtpPassword = QStringLiteral("new-smtp");
  gPrefs.databasePassword = QStringLiteral("pimbo");
  QVERIFY(SavePreferences());
  // Compares the whole map, so it proves both that the new SMTP password arrived and that the
  // database entry was removed.
  QCOMPARE(settings->store.entries,
           (QHash<QString, QString>{{QStringLiteral("smtpPassword"), QStringLiteral("new-smtp")}}));

  // Clearing the SMTP password removes it as well.
  gPrefs.smtpPassword.clear();
  QVERIFY(SavePreferences());
  QVERIFY(settings->store.entries.isEmpty());

  // Without this the next load could answer from what the session remembers instead of from the
  // now empty store.
  Secrets::ResetSession();
  gPrefs.Init();
  gPrefs.smtpPassword = QStringLiteral("stale");
  QVERIFY(LoadPreferences());
  QCOMPARE(gPrefs.databasePassword, QStringLiteral("pimbo"));
  QCOMPARE(gPrefs.smtpPassword, QString());
  QVERIFY(settings->env.ui.messages.isEmpty());
}

// The store is down from the start while the file still holds a password. The load uses the
// password but leaves the file byte for byte as it was, since the file is then the one place that
// keeps it.
void TestSettingsPrefs::passwordsStayInFileWhileNoStoreAnswers() {
  settings->store.available = false;
  PrefsFixture fixture;
  fixture.databasePassword = QStringLiteral("old-db-pw");
  const QByteArray original = fixture.Bytes();
  WriteBytes(PrefsPath(), original);

  QVERIFY(LoadPreferences());
  QCOMPARE(gPrefs.databasePassword, QStringLiteral("old-db-pw"));
  // Rewriting now would lose the password for good.
  QCOMPARE(ReadBytes(PrefsPath()), original);
  // The user is told that something went wrong, but the password itself must not appear in the
  // text.
  QCOMPARE(settings->env.ui.messages.size(), 1);
  QVERIFY(!settings->env.ui.messages.first().contains(QStringLiteral("old-db-pw")));
}

void TestSettingsPrefs::sessionKeepsPasswordsWhenNoStoreAnswers() {
  // Run while the store still answers, and needed to create the file, without which both saves
  // below would fail.
  QVERIFY(!LoadPreferences());
  settings->store.available = false;
  gPrefs.smtpPassword = QStringLiteral("session-smtp");
  gPrefs.databasePassword = QStringLiteral("session-db");
  QVERIFY(SavePreferences());
  // The second save meets the same silent store and must not repeat the message.
  QVERIFY(SavePreferences());
  const QByteArray bytes = ReadBytes(PrefsPath());
  QVERIFY(!bytes.contains("session-smtp"));
  QVERIFY(!bytes.contains("session-db"));
  // Told once, and the message never carries a password.
  QCOMPARE(settings->env.ui.messages.size(), 1);
  QVERIFY(!settings->env.ui.messages.first().contains(QStringLiteral("session-")));

  // There is no ResetSession here, unlike in changedPasswordsReachStore: the passwords are in
  // neither the file nor the store, so the session's memory is the one source left.
  gPrefs.Init();
  QVERIFY(LoadPreferences());
  QCOMPARE(gPrefs.smtpPassword, QStringLiteral("session-smtp"));
  QCOMPARE(gPrefs.databasePassword, QStringLiteral("session-db"));
  QCOMPARE(settings->env.ui.messages.size(), 1);
}

void TestSettingsPrefs::damagedKindChangesNothing() {
  PrefsFixture fixture;
  fixture.kind = QStringLiteral("Qel Window States");
  const QByteArray original = fixture.Bytes();
  WriteBytes(PrefsPath(), original);

  // Returns true although nothing was read. Start-up saves when the load returns false, and that
  // would replace a file that may belong to something else.
  QVERIFY(LoadPreferences()); // start-up must not overwrite it
  QCOMPARE(settings->env.ui.beeps, 1);
  QCOMPARE(settings->env.ui.messages, QStringList{QStringLiteral("The Qel Preferences file appears to be damaged.")});
  // The default 4, not the fixture's 9: the file was refused before any of its values were used.
  QCOMPARE(gPrefs.emailTime, 4);
  QCOMPARE(gPrefs.holidays, QStringLiteral("USA"));
  QCOMPARE(ReadBytes(PrefsPath()), original);

  // The kind matches whatever its capitals.
  settings->env.ui.Clear();
  // The same content under the right kind in capitals is accepted, and emailTime becomes 9.
  fixture.kind = QStringLiteral("QEL PREFERENCES");
  WriteBytes(PrefsPath(), fixture.Bytes());
  QVERIFY(LoadPreferences());
  QVERIFY(settings->env.ui.messages.isEmpty());
  QCOMPARE(gPrefs.emailTime, 9);
}

void TestSettingsPrefs::cutFileIsReportedAndChangesNothing() {
  PrefsFixture fixture;
  const QByteArray whole = fixture.Bytes();
  // The cut falls within the five none strings at the end, so the settings before them are all
  // intact. The load must still refuse the file as a whole instead of keeping the part it could
  // read.
  WriteBytes(PrefsPath(), whole.left(whole.size() - 20));
  // False here, whereas a file of another kind gives true.
  QVERIFY(!LoadPreferences());
  QCOMPARE(settings->env.ui.messages, QStringList{QStringLiteral("prefs an IO exception occurred in LoadPreferences")});
  QCOMPARE(gPrefs.emailTime, 4); // read before the cut, but not kept
  QCOMPARE(gPrefs.smtpPort, QStringLiteral("25"));
}

void TestSettingsPrefs::saveNeverCreatesAndReportsFailure() {
  // There is no file yet, and a save only replaces one that exists; creating it is left to
  // LoadPreferences.
  QVERIFY(!SavePreferences());
  QVERIFY(!QFileInfo::exists(PrefsPath()));

  // A folder in the file's place cannot be replaced: False, and it stays.
  QVERIFY(QDir().mkpath(PrefsPath()));
  QVERIFY(!SavePreferences());
  QVERIFY(QFileInfo(PrefsPath()).isDir());

  // No preferences folder at all: nothing is read or written.
  QVERIFY(QDir(PrefsPath()).removeRecursively());
  // The folder named here is never made. Load normally writes a first file when none is found, but
  // it must not create the folder to do so.
  AppFolders::SetPreferencesFolderOverride(settings->env.PrefsFolder() + QStringLiteral("/missing"));
  QVERIFY(!LoadPreferences());
  QVERIFY(!SavePreferences());
  QVERIFY(!QFileInfo::exists(settings->env.PrefsFolder() + QStringLiteral("/missing")));
}

QTEST_GUILESS_MAIN(TestSettingsPrefs)
#include "test_settings_prefs.moc"
