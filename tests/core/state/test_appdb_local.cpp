// Connecting to the local SQLite file as the program does, on its database
// worker: creating the file and its tables, the file the preferences name, a
// file that cannot be made or is no database, the indexes, the connection
// state following the worker's answers; and the database values as the
// platform reads and writes them, on a connection of the test's own.

#include "testdatabase.h"
#include "testqueries.h"
#include "testsupport.h"

#include "plan/patientlists.h"
#include "plan/patientqueries.h"
#include "platform/appfolders.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/prefs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>
#include <optional>

// Runs the program's real connection code against files in a TestEnv that init() builds and
// cleanup() takes down, so each test starts with default preferences and no connection. A test
// lays out a file, connects through Connect(), and compares the outcome with an
// AppDatabase::Reconnected value. What the connection says arrives in two places: start-up lines
// in launch, errors in env->ui.messages. Tests that look into the file after connecting call Let()
// first, so the worker's connection is closed before a RawDatabase opens the same file. The
// connected flags and gPrefs are globals shared with the program, and init() resets them.
class TestDatabaseLocal : public QObject {
  Q_OBJECT

  std::optional<TestEnv> env;
  // The start-up lines in the order they were told, filled by the launchMessage callback that
  // init() sets. Tests compare the whole list, so an extra or missing line fails them too.
  QStringList launch;

  QString DefaultFile() const { return env->AppPath(QStringLiteral("QelDatabase.sqlite")); }

  // Connected as start-up connects, on the worker.
  int Connect(bool startUp = true) { return ConnectNow(startUp); }
  // Cast to int because Connect() returns an int and QCOMPARE wants both sides of one type.
  static int Chosen() { return int(AppDatabase::Reconnected::Chosen); }
  // The worker ended, its connection closed: the file is the test's.
  static void Let() { QVERIFY(PatientQueries::Get().Release()); }

private slots:
  // The environment comes first, since DefaultFile() and the recorded messages live in it. The
  // flags, the connection ID and the preferences are globals and would otherwise carry one test's
  // outcome into the next. launch is emptied only after AppDB().Init(), so it starts with nothing
  // from the set-up.
  void init() {
    env.emplace();
    gPrefs = PrefsClass();
    gPrefsLoaded = true;
    gLocalDBConnected = false;
    gServerDBConnected = false;
    gConnectionID.clear();
    AppDB().Init();
    launch.clear();
    // Two tests put a lambda of their own here and do not take it back; this line undoes that for
    // the test that follows.
    AppDB().networkAddresses = &AppDatabase::SystemNetworkAddresses;
    AppDB().launchMessage = [this](const QString &m) { launch.append(m); };
  }

  // Qt Test calls this after a failed test as well, so the worker may be in any state and the
  // result of Release() is not checked, unlike in Let(). Both connections are closed before env
  // goes, because their files lie in its folder.
  void cleanup() {
    PatientQueries::Get().Release();
    CloseStoreDb();
    AppDB().Init();
    AppDB().launchMessage = nullptr;
    env.reset();
  }

  void newFileGetsFourTables() {
    QCOMPARE(Connect(), Chosen());
    QVERIFY(QFile::exists(DefaultFile()));
    // The tables are told in the order they are made, patients first. The list of names further
    // down is sorted by the query instead, so the two orders differ.
    QCOMPARE(launch,
             (QStringList{QStringLiteral("Creating new database file"), QStringLiteral("Creating new patients table"),
                          QStringLiteral("Creating new doctors table"), QStringLiteral("Creating new residents table"),
                          QStringLiteral("Creating new planners table")}));
    QVERIFY(env->ui.messages.isEmpty());

    Let();
    RawDatabase raw(DefaultFile());
    const auto tables = raw.Rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    QStringList names;
    for (const auto &row : tables)
      names.append(row.at(0).toString());
    QCOMPARE(names, (QStringList{QStringLiteral("Doctors"), QStringLiteral("Patients"), QStringLiteral("Planners"),
                                 QStringLiteral("Residents")}));

    // The file keeps each statement as it was sent: the stored text is
    // exactly the program's table definition, names, types and case.
    auto stored = [&](const QString &table) {
      // A table that is not there gives an empty string, so the comparison fails with a readable
      // difference instead of reading past the end of an empty list.
      const auto rows = raw.Rows(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {table});
      return rows.isEmpty() ? QString() : rows.at(0).at(0).toString();
    };
    for (const QString &table : {QStringLiteral("Doctors"), QStringLiteral("Residents"), QStringLiteral("Planners")})
      QCOMPARE(stored(table),
               QStringLiteral("CREATE TABLE ") + table +
                   QStringLiteral(" (Name varchar NOT NULL PRIMARY KEY, Email boolean, Maildays varchar, "
                                  "Address varchar, Mailsent TimeStamp, Private blob)"));
    // One arg() call replaces every %1 in the text, so k = 1 gives Course1Name, Course1Date,
    // Course1Plan and Course1Data. The order of the four matters, as the whole statement is
    // compared as text.
    QString courses;
    for (int k = 1; k <= 8; ++k)
      courses +=
          QStringLiteral(", Course%1Name varchar, Course%1Date date, Course%1Plan boolean, Course%1Data blob").arg(k);
    QCOMPARE(stored(QStringLiteral("Patients")),
             QStringLiteral(
                 "CREATE TABLE Patients (Filename varchar NOT NULL PRIMARY KEY, Name varchar, ID varchar, "
                 "Revision varchar, Doctor varchar, Resident varchar, Planner varchar, Gender varchar, Site varchar, "
                 "Stage varchar, Protocol varchar, Misc varchar, EmailCC varchar, EmailOK boolean, Private blob, "
                 "QelFileImage blob") +
                 courses + QStringLiteral(")"));

    const auto columns = raw.Rows(QStringLiteral("PRAGMA table_info(Patients)"));
    // 16 columns of the patient's own, then 4 for each of 8 courses: 16 + 8 * 4 = 48. Course k
    // starts at 16 + 4 * (k - 1), so the last column, Course8Data, is 16 + 28 + 3 = 47.
    QCOMPARE(columns.size(), 48);
    auto column = [&](int i) -> QString {
      return columns.at(i).at(1).toString() + u' ' + columns.at(i).at(2).toString().toLower();
    };
    QCOMPARE(column(0), QStringLiteral("Filename varchar"));
    QCOMPARE(columns.at(0).at(5).toInt(), 1); // the key
    QCOMPARE(column(13), QStringLiteral("EmailOK boolean"));
    QCOMPARE(column(14), QStringLiteral("Private blob"));
    QCOMPARE(column(15), QStringLiteral("QelFileImage blob"));
    QCOMPARE(column(16), QStringLiteral("Course1Name varchar"));
    QCOMPARE(column(17), QStringLiteral("Course1Date date"));
    QCOMPARE(column(18), QStringLiteral("Course1Plan boolean"));
    QCOMPARE(column(47), QStringLiteral("Course8Data blob"));
  }

  // The file holds the patients table alone. Connecting to a file that exists must not add the
  // three names tables, so the count is still 1 afterwards and the only line told is that the file
  // was found.
  void existingFileOpenedUnchanged() {
    {
      RawDatabase raw(DefaultFile());
      raw.Exec(AppDatabase::CreateSQLPatientsTableMessage(QStringLiteral("Patients")));
    }
    QCOMPARE(Connect(), Chosen());
    QCOMPARE(launch, QStringList{QStringLiteral("QelDatabase.sqlite found")});
    Let();
    RawDatabase raw(DefaultFile());
    QCOMPARE(raw.Rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")).size(), 1);
  }

  // The indexes the patient lists and the row writer search by, on a new
  // file and on a file of an earlier release that has none; the table itself
  // stays as it was, and the searches the program sends do use them.
  void patientIndexes_data() {
    QTest::addColumn<bool>("oldFile");
    QTest::newRow("new file") << false;
    QTest::newRow("file without indexes") << true;
  }
  void patientIndexes() {
    QFETCH(bool, oldFile);
    if (oldFile) {
      RawDatabase raw(DefaultFile());
      QVERIFY(raw.Exec(AppDatabase::CreateSQLPatientsTableMessage(QStringLiteral("Patients"))));
      // One row to find again at the end: it shows that adding the indexes left the stored
      // patients in place.
      QVERIFY(raw.Exec(QStringLiteral("INSERT INTO Patients (Filename, Name) VALUES ('Ann.qel', 'Ann')")));
    }
    QCOMPARE(Connect(), Chosen());
    QVERIFY(env->ui.messages.isEmpty());
    // A file without them is given them by the patient database's worker,
    // as after start-up. The test's connection learns of them at its next
    // read (an EXPLAIN alone reads nothing).
    QVERIFY(PrepareDatabaseNow());
    Let();
    QCOMPARE(StoredNames().size(), oldFile ? 1 : 0);

    // Returns SQLite's query plan as one line, or an empty string when the select fails, which
    // then fails the contains() checks. Each query is given the two values x and y, so one with
    // fewer placeholders of its own is padded with a condition such as ? <> '' or ? <> ?.
    auto plan = [](const QString &sql) {
      const std::unique_ptr<RecordSet> rs =
          StoreDb()->SQLSelect(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, {QStringLiteral("x"), QStringLiteral("y")});
      if (!rs)
        return QString();
      QStringList steps;
      for (; !rs->AtEnd(); rs->MoveNext())
        steps.append(rs->FieldText(QStringLiteral("detail")));
      return steps.join(QStringLiteral(" | "));
    };
    const QString byKey = plan(QStringLiteral("SELECT Filename FROM Patients WHERE ") +
                               StoreDb()->NoCaseEquals(QStringLiteral("Filename")) + QStringLiteral(" AND ? <> ''"));
    // SQLite writes USING INDEX or USING COVERING INDEX before the name, depending on whether the
    // index alone answers the query. Looking for INDEX and the name accepts both.
    QVERIFY2(byKey.contains(QStringLiteral("INDEX PatientsFilenameNoCase")), qPrintable(byKey));
    const QString byDoctor = plan(QStringLiteral("SELECT * FROM Patients WHERE Doctor = ? AND Planner <> ?"));
    QVERIFY2(byDoctor.contains(QStringLiteral("INDEX PatientsDoctor")), qPrintable(byDoctor));
    QString window;
    // Builds one OR over the eight courses. The first part opens an outer bracket that is closed
    // below, so the padding AND applies to the whole OR and not just to course 8. SQLite can
    // search an OR by index only when every branch has a usable one; a single missing date index
    // would turn the whole search into a scan.
    for (int k = 1; k <= 8; ++k)
      window += QStringLiteral("%1((Course%2Name <> 'not included') AND (Course%2Date >= '2026-03-01') AND "
                               "(Course%2Date <= '2026-03-15'))")
                    .arg(k == 1 ? QStringLiteral("(") : QStringLiteral(" OR "))
                    .arg(k);
    const QString byDates =
        plan(QStringLiteral("SELECT * FROM Patients WHERE ") + window + QStringLiteral(") AND ? <> ?"));
    for (int k = 1; k <= 8; ++k)
      QVERIFY2(byDates.contains(QStringLiteral("INDEX PatientsCourse%1Date").arg(k)), qPrintable(byDates));

    // The plans were read on the test's own connection, which Let() does not close. It is closed
    // here before the file is opened again.
    CloseStoreDb();
    RawDatabase raw(DefaultFile());
    QStringList indexes;
    // SQLite makes an index of its own for the primary key and stores no SQL text for it. The
    // condition on sql leaves that one out, so only the 13 created by statement are compared:
    // eight course dates and five others.
    for (const auto &row :
         raw.Rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Patients' "
                                 "AND sql IS NOT NULL ORDER BY name")))
      indexes.append(row.at(0).toString());
    QStringList expected{QStringLiteral("PatientsCourse1Date"), QStringLiteral("PatientsCourse2Date"),
                         QStringLiteral("PatientsCourse3Date"), QStringLiteral("PatientsCourse4Date"),
                         QStringLiteral("PatientsCourse5Date"), QStringLiteral("PatientsCourse6Date"),
                         QStringLiteral("PatientsCourse7Date"), QStringLiteral("PatientsCourse8Date"),
                         QStringLiteral("PatientsDoctor"),      QStringLiteral("PatientsFilenameNoCase"),
                         QStringLiteral("PatientsName"),        QStringLiteral("PatientsPlanner"),
                         QStringLiteral("PatientsResident")};
    QCOMPARE(indexes, expected);
    QCOMPARE(raw.Rows(QStringLiteral("PRAGMA table_info(Patients)")).size(), 48);
    QCOMPARE(raw.Rows(QStringLiteral("SELECT Name FROM Patients")).size(), oldFile ? 1 : 0);
  }

  void oldFileWithoutPatientsTableStaysAsItWas() {
    {
      RawDatabase raw(DefaultFile());
      QVERIFY(raw.Exec(AppDatabase::CreateSQLNamesTableMessage(QStringLiteral("Doctors"))));
    }
    QCOMPARE(Connect(), Chosen());
    QVERIFY(env->ui.messages.isEmpty());
    Let();
    RawDatabase raw(DefaultFile());
    // The Doctors table is the one entry with SQL text: connecting added neither a patients table
    // nor the other names tables. The automatic index of its key has no text and is not counted.
    QCOMPARE(raw.Rows(QStringLiteral("SELECT name FROM sqlite_master WHERE sql IS NOT NULL")).size(), 1);
  }

  void databaseFileChoice_data() {
    QTest::addColumn<QString>("setting"); // relative to the temporary folder; "" = empty setting
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "app/QelDatabase.sqlite";
    QTest::newRow("folder missing") << "nowhere/Mine.sqlite"
                                    << "app/QelDatabase.sqlite";
    QTest::newRow("folder exists") << "elsewhere/Mine.sqlite"
                                   << "elsewhere/Mine.sqlite";
  }
  // The root folder gets only app and elsewhere, so "nowhere" is a folder that does not exist and
  // the choice falls back to the default name in the application folder. A missing file in an
  // existing folder is no reason to fall back: elsewhere/Mine.sqlite is created there.
  void databaseFileChoice() {
    QFETCH(QString, setting);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("elsewhere")));
    AppFolders::SetApplicationFolderOverride(root.filePath(QStringLiteral("app")));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("app")));
    // An empty setting must stay empty. Passed through filePath() it would become the path of the
    // root folder itself.
    gPrefs.databaseFile = setting.isEmpty() ? QString() : root.filePath(setting);

    QCOMPARE(Connect(), Chosen());
    QCOMPARE(AppDB().LocalFile(), root.filePath(expected));
    QVERIFY(QFile::exists(root.filePath(expected)));
    Let();
    // root is deleted on return, so AppDB() must forget the file in it and the application folder
    // must point back to the one of env, which cleanup() does not restore.
    AppDB().Init();
    AppFolders::SetApplicationFolderOverride(env->AppFolder());
  }

  void fileThatCannotBeCreated() {
    // A link to a folder that is not there: no file yet, and none can be made.
    QVERIFY(QFile::link(env->AppPath(QStringLiteral("gone/QelDatabase.sqlite")), DefaultFile()));
    QCOMPARE(Connect(), int(AppDatabase::Reconnected::Nothing));
    QVERIFY(!gLocalDBConnected);
    QCOMPARE(env->ui.messages,
             QStringList{QStringLiteral(
                 "Database Error from CreateLocalDatabaseFile: \n\nThere was an error when creating the database.")});
    // Only the first line is told: the attempt ends before any table is made, and no line claims
    // one.
    QCOMPARE(launch, QStringList{QStringLiteral("Creating new database file")});
  }

  void fileThatIsNoDatabase() {
    QFile f(DefaultFile());
    QVERIFY(f.open(QIODevice::WriteOnly));
    // A full page of x lacks the header every SQLite file begins with. SQLite reports that as code
    // 26, "not a database", which the message checked below must carry.
    f.write(QByteArray(4096, 'x'));
    f.close();
    QCOMPARE(Connect(), int(AppDatabase::Reconnected::Nothing));
    QCOMPARE(env->ui.messages.size(), 1);
    QVERIFY2(
        env->ui.messages.at(0).startsWith(QStringLiteral("Local database error from ConnectToLocalDatabase: 26\n\n")),
        qPrintable(env->ui.messages.at(0)));
    QVERIFY(launch.isEmpty());
  }

  // Start-up connects on the database worker: nothing changes here until it
  // answers; then the connection says, and shows, all it always did, and is
  // made to the file the preferences name.
  void startUpConnectionTells_data() {
    QTest::addColumn<QString>("file"); // "database", "none" or "junk"
    QTest::addColumn<bool>("otherFileNamedAfter");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("messages");
    const QStringList created{
        QStringLiteral("Creating new database file"), QStringLiteral("Creating new patients table"),
        QStringLiteral("Creating new doctors table"), QStringLiteral("Creating new residents table"),
        QStringLiteral("Creating new planners table")};
    QTest::newRow("existing file") << "database" << false << true
                                   << QStringList{QStringLiteral("QelDatabase.sqlite found")} << 0;
    QTest::newRow("no file") << "none" << false << true << created << 0;
    QTest::newRow("file that is no database") << "junk" << false << false << QStringList() << 1;
    QTest::newRow("another file named after")
        << "database" << true << true << QStringList{QStringLiteral("Mine.sqlite found")} << 0;
  }
  // Lays out the file, connects, and compares everything told with the row. "none" matches neither
  // branch below and so leaves the folder without a file.
  void startUpConnectionTells() {
    QFETCH(QString, file);
    QFETCH(bool, otherFileNamedAfter);
    QFETCH(bool, connected);
    QFETCH(QStringList, lines);
    QFETCH(int, messages);
    if (file == QLatin1String("database")) {
      RawDatabase raw(DefaultFile());
      QVERIFY(raw.Exec(AppDatabase::CreateSQLPatientsTableMessage(QStringLiteral("Patients"))));
    } else if (file == QLatin1String("junk")) {
      QFile f(DefaultFile());
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(QByteArray(4096, 'x'));
    }
    const QString other = env->AppPath(QStringLiteral("Mine.sqlite"));
    // The default file exists as well in this case, so the line "Mine.sqlite found" and
    // LocalFile() show that the preference was followed and not merely that some database was
    // opened.
    if (otherFileNamedAfter) {
      RawDatabase raw(other);
      QVERIFY(raw.Exec(AppDatabase::CreateSQLPatientsTableMessage(QStringLiteral("Patients"))));
      gPrefs.databaseFile = other;
    }

    gPrefs.databaseLocation = 0;
    QCOMPARE(ConnectNow(true) == int(AppDatabase::Reconnected::Chosen), connected);
    QCOMPARE(launch, lines);
    QCOMPARE(env->ui.messages.size(), messages);
    QCOMPARE(gLocalDBConnected, connected);
    // The junk file has no connection to prepare and no table to look into, so its row ends here.
    if (!connected)
      return;
    QCOMPARE(AppDB().LocalFile(), otherFileNamedAfter ? other : DefaultFile());
    // Prepared as after start-up: the patient indexes are there.
    QVERIFY(PrepareDatabaseNow());
    Let();
    RawDatabase raw(otherFileNamedAfter ? other : DefaultFile());
    QCOMPARE(
        raw.Value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'PatientsFilenameNoCase'")).toInt(),
        1);
  }

  // A file another program holds locked at start-up: the connection is
  // told as failed, and the program's state (which the database window's
  // line shows) follows the next answer once the file is free again.
  void lockedFileAtStartUpFollowsTheNextAnswer() {
    gPrefs.databaseTimeOut = QStringLiteral("1");
    {
      RawDatabase raw(DefaultFile());
      QVERIFY(raw.Exec(AppDatabase::CreateSQLPatientsTableMessage(QStringLiteral("Patients"))));
    }
    // Held in an optional so that it can be closed in the middle of the test. The exclusive
    // transaction keeps the worker from reading the file, and so from connecting, until it is
    // rolled back.
    std::optional<RawDatabase> holder(std::in_place, DefaultFile());
    QVERIFY(holder->Exec(QStringLiteral("BEGIN EXCLUSIVE")));
    QCOMPARE(Connect(), int(AppDatabase::Reconnected::Nothing));
    QVERIFY(!gLocalDBConnected);
    QCOMPARE(env->ui.messages.size(), 1);
    holder->Exec(QStringLiteral("ROLLBACK"));
    holder.reset();
    // The failed connection left one message. Clearing it lets the last check speak only of what
    // follows, and the spy is made here for the same reason: it must count one change, that to
    // connected.
    env->ui.Clear();
    QSignalSpy changed(&AppDatabase::Events(), &DatabaseConnectionEvents::changed);
    QList<PatientListRow> rows;
    QVERIFY(ListPatientsNow(PatientListFilter(), &rows));
    // The list coming back does not mean the flag is set yet. This waits with the event loop
    // running, up to 5 seconds, for the worker's answer to reach the program's state.
    QTRY_VERIFY_WITH_TIMEOUT(gLocalDBConnected, 5000);
    QCOMPARE(changed.size(), 1);
    QVERIFY(env->ui.messages.isEmpty());
  }

  // A select that fails tells which caller's it was, with the database's
  // code and message.
  void failedSelectNamesItsCaller() {
    QCOMPARE(Connect(), Chosen());
    QString error;
    // SELEC is misspelt on purpose, so that SQLite refuses the statement with its general error
    // code 1. The caller's name is passed along only to appear in the message.
    QVERIFY(!SelectOn(*StoreDb(), &error)(QStringLiteral("BuildPatientDBList"),
                                          QStringLiteral("SELEC Name FROM Patients"), {}, [](const SelectRow &) {}));
    QVERIFY2(error.startsWith(QStringLiteral("Local database error from MySQLSelect from BuildPatientDBList: 1\n\n")),
             qPrintable(error));
  }

  void insertRefusesForeignNames_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::newRow("table with text") << "Doctors; DROP TABLE Patients"
                                     << "Name";
    QTest::newRow("column with text") << "Doctors"
                                      << "Name) VALUES ('x'); DROP TABLE Patients; --";
  }
  // Table and column names cannot be bound as values and become part of the statement's text, so
  // InsertRecord() has to refuse any that carry more than a name. The count at the end does double
  // duty: it works only if the patients table still exists, and 0 shows that nothing was inserted.
  void insertRefusesForeignNames() {
    QFETCH(QString, table);
    QFETCH(QString, column);
    QCOMPARE(Connect(), Chosen());
    DatabaseRecord record;
    record.Column(column, QStringLiteral("x"));
    QelDatabase &db = *StoreDb();
    QVERIFY(!db.InsertRecord(table, record));
    QVERIFY(db.Error());
    QCOMPARE(db.ErrorCode(), QStringLiteral("-1"));
    const std::unique_ptr<RecordSet> rs = db.SQLSelect(QStringLiteral("SELECT count(*) FROM Patients"));
    QVERIFY(rs);
    QCOMPARE(rs->FieldText(0), QStringLiteral("0"));
  }

  void recordSetReadsTolerantly() {
    QCOMPARE(Connect(), Chosen());
    QelDatabase &db = *StoreDb();
    // Row a is written as plain SQL with values in other forms than the program's own: the text
    // 'true' for a boolean and a date without a time. Row b goes through DatabaseRecord, so the
    // two rows cover tolerant reading and exact writing.
    QVERIFY(
        db.SQLExecute(QStringLiteral("INSERT INTO Patients (Filename, EmailOK, Course1Date, Course2Date, Course3Plan) "
                                     "VALUES ('a', 'true', '2026-03-08 12:00:00', '2026-11-01', 0)")));
    DatabaseRecord record;
    record.Column(QStringLiteral("Filename"), QStringLiteral("b"));
    record.BooleanColumn(QStringLiteral("EmailOK"), true);
    record.DateColumn(QStringLiteral("Course1Date"), QelDate::FromYMD(2026, 3, 8, 14, 30, 5));
    // The length is given because the first byte is zero, which would end the data at once if it
    // were taken as a C string. Reading back all 3 bytes shows that blobs are not treated as text.
    record.BlobColumn(QStringLiteral("QelFileImage"), QByteArray("\x00\x01\xff", 3));
    QVERIFY(db.InsertRecord(QStringLiteral("Patients"), record));

    const std::unique_ptr<RecordSet> rs =
        db.SQLSelect(QStringLiteral("SELECT *, typeof(EmailOK) AS kind, Course1Date AS raw FROM Patients "
                                    "ORDER BY Filename"));
    QVERIFY(rs);
    QVERIFY(rs->FieldBoolean(QStringLiteral("EmailOK")));
    // A QelDate made without a time stands at noon, so the stored 12:00:00 compares equal to it,
    // as does the bare date of course 2. Row b keeps its 14:30:05 to show that a real time is not
    // flattened to noon.
    QCOMPARE(rs->FieldDate(QStringLiteral("Course1Date")), QelDate::FromYMD(2026, 3, 8));
    QCOMPARE(rs->FieldDate(QStringLiteral("Course2Date")), QelDate::FromYMD(2026, 11, 1)); // a bare date is a plan date
    QVERIFY(!rs->FieldBoolean(QStringLiteral("Course3Plan")));
    QCOMPARE(rs->FieldDate(QStringLiteral("Course4Date")), QelDate()); // NULL
    rs->MoveNext();
    QCOMPARE(rs->FieldText(QStringLiteral("kind")), QStringLiteral("integer")); // booleans stored 1/0
    QCOMPARE(rs->FieldText(QStringLiteral("raw")), QStringLiteral("2026-03-08 14:30:05"));
    QCOMPARE(rs->FieldDate(QStringLiteral("Course1Date")), QelDate::FromYMD(2026, 3, 8, 14, 30, 5));
    QCOMPARE(rs->FieldBytes(QStringLiteral("QelFileImage")), QByteArray("\x00\x01\xff", 3));
    rs->MoveNext();
    QVERIFY(rs->AtEnd());
  }

  void timeOutSeconds_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("seconds");
    QTest::newRow("zero") << "0" << 1;
    QTest::newRow("half") << "0.5" << 1;
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("no number") << "abc" << 1;
    QTest::newRow("negative") << "-5" << 1;
    QTest::newRow("twenty") << "20" << 20;
    QTest::newRow("fraction rounds up") << "2.5" << 3;
    QTest::newRow("number then text") << "12s" << 12;
  }
  // The rows fix three rules: the leading number counts and text after it is ignored (12s is 12),
  // a fraction is rounded up (2.5 is 3), and the result is at least 1, also for text without a
  // number or a negative one (-5 is 1).
  void timeOutSeconds() {
    QFETCH(QString, text);
    QFETCH(int, seconds);
    QCOMPARE(AppDatabase::TimeOutSeconds(text), seconds);
  }

  // Without a network interface the server is never tried: the local file
  // stands in, and nothing is said of a server.
  void noNetworkInterfaceNeverTriesServer() {
    gPrefs.databaseLocation = 1;
    AppDB().networkAddresses = [] { return QStringList(); };
    // LocalFile, not Chosen: the preferences ask for the server with location 1, and the outcome
    // tells that the local file was opened in its place.
    QCOMPARE(Connect(), int(AppDatabase::Reconnected::LocalFile));
    QVERIFY(!gServerDBConnected);
    QVERIFY(gLocalDBConnected);
    QVERIFY2(env->ui.messages.isEmpty(), qPrintable(env->ui.messages.join(u'|')));
  }

  // A server that accepts the connection but never answers: the wait ends
  // at the time-out (the client library's least is 2 seconds), not at the
  // default 15, and the password is in no message.
  void remoteConnectWaitsOnlyTheTimeOut() {
    // Nothing takes the connection from the listener, but the system completes the TCP handshake
    // by itself. The client therefore gets through and then waits for a reply that never comes.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    gPrefs.databaseLocation = 1;
    gPrefs.databaseHost = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
    gPrefs.databaseTimeOut = QStringLiteral("0.5");
    // One address is enough for the server to be tried; with an empty list, as in the test above,
    // the attempt would be skipped and there would be no wait to measure.
    AppDB().networkAddresses = [] { return QStringList{QStringLiteral("192.0.2.7")}; };
    QCOMPARE(AppDB().ServerSettings().timeOut, 1);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(Connect(), int(AppDatabase::Reconnected::LocalFile));
    // The limit lies between the two cases it must tell apart: well above the 2 seconds the client
    // waits at least, to allow for a slow machine, and well below the default 15.
    QVERIFY2(timer.elapsed() < 8000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!env->ui.messages.isEmpty());
    QVERIFY(env->ui.messages.at(0).startsWith(QStringLiteral("SQL server connection failed: ")));
    QVERIFY(!env->ui.messages.at(0).contains(QLatin1StringView(kDefaultDatabasePassword)));
  }
};

// Runs the tests under a QCoreApplication: there is an event loop for the worker's answers and
// signals, but no display is needed.
QTEST_GUILESS_MAIN(TestDatabaseLocal)
#include "test_appdb_local.moc"
