/*
 * Checks the default values of the preferences record, its per-page resets, its weekday flags and
 * its copying. Edited builds a heavily changed record, which the tests then reset, in whole or in
 * part, or copy, while Same and Days turn whole-record and weekday comparisons into single checks.
 * No file or database is touched: the tests work on objects in memory.
 */
#include "testsupport.h"

#include "platform/version.h"
#include "state/prefs.h"

#include <QtTest>

namespace {
// Index 0 is Sunday and index 6 is Saturday, so Monday to Friday reads as 0111110. The text form
// makes a failed comparison show the whole week at once.
QString Days(const PrefsClass &p) {
  QString s;
  for (bool on : p.dayEnabled)
    s += on ? QLatin1Char('1') : QLatin1Char('0');
  return s;
}

// Every property changed away from its default.
PrefsClass Edited() {
  PrefsClass p;
  // Starting from Init gives a known base, so the weekday flags not set below keep their default
  // of Monday to Friday.
  p.Init();
  p.holidays = QStringLiteral("Canada");
  // An old layout number, different from the current one: Init has to replace it, while Copy has
  // to carry it over unchanged.
  p.version = 120;
  // The .invalid ending is reserved and never resolves, so these names cannot reach a real server.
  p.databaseHost = QStringLiteral("db.example.invalid");
  p.databasePort = QStringLiteral("5432");
  p.databaseUsername = QStringLiteral("someone");
  p.databasePassword = QStringLiteral("secret");
  p.databaseLocation = 1;
  p.smtpUsername = QStringLiteral("mailer");
  p.smtpPassword = QStringLiteral("mailpass");
  p.smtpServer = QStringLiteral("smtp.example.invalid");
  p.smtpAuthenticate = true;
  p.smtpPort = QStringLiteral("587");
  p.emailTime = 9;
  p.numDays = 3;
  p.emailFromAddress = QStringLiteral("qel@example.invalid");
  p.databaseTimeOut = QStringLiteral("30");
  p.emailEnable = true;
  p.doctorsSQL = true;
  p.residentsSQL = true;
  p.plannersSQL = true;
  p.emailSubject = QStringLiteral("Soon");
  p.clinicName = QStringLiteral("Clinic");
  p.saveLocalPatient = true;
  p.billingCode = QStringLiteral("1");
  p.autoDelete = true;
  p.autoDeleteDays = 5;
  p.patientsFolder = QStringLiteral("/tmp/x");
  // Adds Sunday to the default week, giving 1111110. Saturday stays off, which the snapshot test
  // relies on when it switches that day on in one copy only.
  p.dayEnabled[0] = true;
  p.checkForUpdates = true;
  p.TxDaysPerWk = 6;
  p.updatesTimeout = 9;
  p.databaseFile = QStringLiteral("/tmp/db.sqlite");
  p.databaseName = QStringLiteral("Other");
  p.toleranceFile = QStringLiteral("Mine.txt");
  return p;
}

// Compares field by field, with the weekday flags going through Days. A property added to
// PrefsClass must be added here and in Edited too, otherwise a copy that forgets it would still
// count as equal.
bool Same(const PrefsClass &a, const PrefsClass &b) {
  return a.holidays == b.holidays && a.version == b.version && a.databaseHost == b.databaseHost &&
         a.databasePort == b.databasePort && a.databaseUsername == b.databaseUsername &&
         a.databasePassword == b.databasePassword && a.databaseLocation == b.databaseLocation &&
         a.smtpUsername == b.smtpUsername && a.smtpPassword == b.smtpPassword && a.smtpServer == b.smtpServer &&
         a.smtpAuthenticate == b.smtpAuthenticate && a.smtpPort == b.smtpPort && a.emailTime == b.emailTime &&
         a.numDays == b.numDays && a.emailFromAddress == b.emailFromAddress && a.databaseTimeOut == b.databaseTimeOut &&
         a.emailEnable == b.emailEnable && a.doctorsSQL == b.doctorsSQL && a.residentsSQL == b.residentsSQL &&
         a.plannersSQL == b.plannersSQL && a.emailSubject == b.emailSubject && a.clinicName == b.clinicName &&
         a.saveLocalPatient == b.saveLocalPatient && a.billingCode == b.billingCode && a.autoDelete == b.autoDelete &&
         a.autoDeleteDays == b.autoDeleteDays && a.patientsFolder == b.patientsFolder && Days(a) == Days(b) &&
         a.checkForUpdates == b.checkForUpdates && a.TxDaysPerWk == b.TxDaysPerWk &&
         a.updatesTimeout == b.updatesTimeout && a.databaseFile == b.databaseFile && a.databaseName == b.databaseName &&
         a.toleranceFile == b.toleranceFile;
}
} // namespace

class TestStatePrefs : public QObject {
  Q_OBJECT
private slots:
  void initRestoresEveryDefault() {
    // Resetting a changed record, not a fresh one, shows that Init assigns the values itself and
    // does not rely on what the constructor left behind.
    PrefsClass p = Edited();
    p.Init();
    QCOMPARE(p.version, QelVersion::kV);
    QVERIFY(p.version >= 143); // older layouts would be written otherwise
    QCOMPARE(p.holidays, QStringLiteral("USA"));
    QCOMPARE(p.databaseHost, QStringLiteral("127.0.0.1"));
    QCOMPARE(p.databasePort, QStringLiteral("5432"));
    QCOMPARE(p.databaseUsername, QStringLiteral("qel"));
    QCOMPARE(p.databasePassword, QStringLiteral("pimbo"));
    QCOMPARE(p.databaseLocation, 0);
    QVERIFY(p.smtpUsername.isEmpty() && p.smtpPassword.isEmpty());
    QCOMPARE(p.smtpServer, QStringLiteral("localhost"));
    QVERIFY(!p.smtpAuthenticate);
    QCOMPARE(p.smtpPort, QStringLiteral("25"));
    QCOMPARE(p.emailTime, 4);
    QCOMPARE(p.numDays, 7);
    QVERIFY(p.emailFromAddress.isEmpty());
    QCOMPARE(p.databaseTimeOut, QStringLiteral("15"));
    QVERIFY(!p.emailEnable && !p.doctorsSQL && !p.residentsSQL && !p.plannersSQL);
    QCOMPARE(p.emailSubject, QStringLiteral("Upcoming Patients"));
    QVERIFY(p.clinicName.isEmpty());
    QVERIFY(!p.saveLocalPatient && !p.autoDelete);
    QCOMPARE(p.billingCode, QStringLiteral("77300"));
    QCOMPARE(p.autoDeleteDays, 60);
    QVERIFY(p.patientsFolder.isEmpty());
    QCOMPARE(Days(p), QStringLiteral("0111110"));
    // The number of enabled days is derived from the flags: 0111110 holds five ones. TxDaysPerWk
    // is a separate setting that merely has the same default.
    QCOMPARE(p.CalcEnabledDays(), 5);
    QVERIFY(!p.checkForUpdates);
    QCOMPARE(p.TxDaysPerWk, 5);
    QCOMPARE(p.updatesTimeout, 30);
    QVERIFY(p.databaseFile.isEmpty() && p.databaseName.isEmpty());
    QCOMPARE(p.toleranceFile, QStringLiteral("QelTolerance.txt"));
    // A constructed record already holds the same defaults.
    PrefsClass fresh;
    QVERIFY(Same(fresh, p));
  }

  // The rule behind these rows is that a week must not end up without any enabled day. If a change
  // would leave none, the default Monday to Friday comes back.
  void setDayEnabled_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("expected");
    QTest::newRow("enable Saturday") << "0111110" << 6 << true << "0111111";
    QTest::newRow("clear Wednesday") << "0111110" << 3 << false << "0110110";
    // Wednesday is the only enabled day, so clearing it empties the week and the fallback applies.
    // The result has Wednesday switched on again, although the call asked for it to be off.
    QTest::newRow("clear the only weekday") << "0001000" << 3 << false << "0111110";
    QTest::newRow("clear the only Sunday") << "1000000" << 0 << false << "0111110";
    QTest::newRow("clear the only Saturday") << "0000001" << 6 << false << "0111110";
    // The fallback depends on the resulting week and not on whether a flag changed: Sunday was
    // already off, yet the empty week is still replaced.
    QTest::newRow("clear a disabled day of an empty week") << "0000000" << 0 << false << "0111110";
  }
  void setDayEnabled() {
    QFETCH(QString, start);
    QFETCH(int, day);
    QFETCH(bool, on);
    QFETCH(QString, expected);
    PrefsClass p;
    // The flags are written directly because SetDayEnabled applies the fallback and could not
    // produce the empty starting week of the last row.
    for (int i = 0; i < 7; ++i)
      p.dayEnabled[i] = start[i] == QLatin1Char('1');
    p.SetDayEnabled(day, on);
    QCOMPARE(Days(p), expected);
    QCOMPARE(p.CalcEnabledDays(), int(expected.count(QLatin1Char('1'))));
  }

  // The preferences window's Defaults button resets one page only.
  void groupResetsTouchOnlyTheirPage() {
    // Each block starts again from this unchanged record, so a reset made by one group cannot hide
    // a missing or excessive reset in the next.
    const PrefsClass edited = Edited();

    PrefsClass p = edited;
    p.InitScheduledEmailSettings();
    QCOMPARE(p.emailTime, 4);
    QVERIFY(!p.emailEnable);
    QVERIFY(p.emailFromAddress.isEmpty());
    QCOMPARE(p.emailSubject, QStringLiteral("Upcoming Patients"));
    QCOMPARE(p.numDays, 3); // belongs to the localisation page
    QCOMPARE(p.smtpServer, edited.smtpServer);

    p = edited;
    p.InitLocalizationSettings();
    // This group covers more than the weekday flags: numDays, updatesTimeout and patientsFolder
    // return to their defaults as well, while the database host and the email time must survive.
    QCOMPARE(p.numDays, 7);
    QCOMPARE(Days(p), QStringLiteral("0111110"));
    QCOMPARE(p.TxDaysPerWk, 5);
    QCOMPARE(p.updatesTimeout, 30);
    QVERIFY(p.patientsFolder.isEmpty());
    QCOMPARE(p.databaseHost, edited.databaseHost);
    QCOMPARE(p.emailTime, edited.emailTime);

    p = edited;
    p.InitDatabaseSettings();
    // Local saving and automatic deletion are reset along with the connection values. The clinic
    // name is not part of this group and must keep its edited text.
    QVERIFY(!p.saveLocalPatient);
    QVERIFY(!p.autoDelete);
    QCOMPARE(p.autoDeleteDays, 60);
    QCOMPARE(p.databaseLocation, 0);
    QCOMPARE(p.databasePassword, QStringLiteral("pimbo"));
    QVERIFY(p.databaseFile.isEmpty());
    QCOMPARE(p.smtpServer, edited.smtpServer);
    QCOMPARE(p.clinicName, edited.clinicName);

    p = edited;
    p.InitSMTPSettings();
    QCOMPARE(p.smtpPort, QStringLiteral("25"));
    QVERIFY(p.smtpPassword.isEmpty());
    QVERIFY(!p.smtpAuthenticate);
    // The sender address belongs to the scheduled email group, not to the SMTP group, so it stays
    // edited here although both concern mail.
    QCOMPARE(p.emailFromAddress, edited.emailFromAddress);
    QCOMPARE(p.databaseHost, edited.databaseHost);

    p = edited;
    // These three calls run on one record without restarting from edited. After each step the
    // flags still to come are checked to be on, which shows that each call clears only its own.
    p.InitDoctors();
    QVERIFY(!p.doctorsSQL);
    QVERIFY(p.residentsSQL && p.plannersSQL);
    p.InitResidents();
    QVERIFY(!p.residentsSQL && p.plannersSQL);
    p.InitPlanners();
    QVERIFY(!p.plannersSQL);
  }

  // The window's Cancel snapshot: equal after Copy, independent afterwards,
  // and the version of an older file travels along.
  void copyIsAnIndependentSnapshot() {
    const PrefsClass edited = Edited();
    PrefsClass snapshot;
    snapshot.Copy(edited);
    QVERIFY(Same(snapshot, edited));
    QCOMPARE(snapshot.version, 120);

    PrefsClass live = edited;
    // The second Copy overwrites a snapshot already in use. The changes to live then cover a
    // weekday flag and a string, since shared storage for either would let the edit show up in the
    // snapshot.
    snapshot.Copy(live);
    live.SetDayEnabled(6, true);
    live.clinicName = QStringLiteral("changed");
    QCOMPARE(snapshot.dayEnabled[6], false);
    QCOMPARE(snapshot.clinicName, QStringLiteral("Clinic"));

    // This is the cancel path: copying the snapshot back undoes both edits, leaving the record
    // equal to the one it started from.
    live.Copy(snapshot);
    QVERIFY(Same(live, edited));
    // Copying a record onto itself must leave it intact. An implementation that reset the target
    // before reading the source would lose the values here.
    live.Copy(live);
    QVERIFY(Same(live, edited));
  }
};

QTEST_GUILESS_MAIN(TestStatePrefs)
#include "test_state_prefs.moc"
