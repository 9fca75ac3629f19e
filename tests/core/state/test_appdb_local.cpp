// The database layer on the local SQLite file: creating the file and its
// tables, the four requests and their failures, and the staff tables.

#include "planbiologysetup.h"
#include "testdatabase.h"
#include "testqueries.h"
#include "testsupport.h"

#include "plan/patientqueries.h"
#include "plan/patientrows.h"
#include "plan/planfilename.h"
#include "platform/appfolders.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/persons.h"
#include "state/prefs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>
#include <optional>

class TestDatabaseLocal : public QObject {
  Q_OBJECT

  std::optional<TestEnv> env;
  QStringList launch;

  QString DefaultFile() const { return env->AppPath(QStringLiteral("QelDatabase.sqlite")); }

  // A fresh, connected local database as the start-up leaves it.
  void ConnectFresh() {
    QVERIFY(AppDB().ConnectToLocalDatabase());
    gLocalDBConnected = true;
    env->ui.Clear();
  }

private slots:
  void init() {
    env.emplace();
    gPrefs = PrefsClass();
    gPrefsLoaded = true;
    gLocalDBConnected = false;
    gServerDBConnected = false;
    gConnectionID.clear();
    AppDB().Init();
    launch.clear();
    AppDB().networkAddresses = &AppDatabase::SystemNetworkAddresses;
    AppDB().launchMessage = [this](const QString &m) { launch.append(m); };
  }

  void cleanup() {
    AppDB().Init();
    AppDB().launchMessage = nullptr;
    gDoctors.Init();
    env.reset();
  }

  void newFileGetsFourTables() {
    QVERIFY(AppDB().ConnectToLocalDatabase());
    QVERIFY(QFile::exists(DefaultFile()));
    QCOMPARE(launch,
             (QStringList{QStringLiteral("Creating new database file"), QStringLiteral("Creating new patients table"),
                          QStringLiteral("Creating new doctors table"), QStringLiteral("Creating new residents table"),
                          QStringLiteral("Creating new planners table")}));
    QVERIFY(env->ui.messages.isEmpty());

    AppDB().Init(); // let go of the file before looking at it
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
      const auto rows = raw.Rows(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {table});
      return rows.isEmpty() ? QString() : rows.at(0).at(0).toString();
    };
    for (const QString &table : {QStringLiteral("Doctors"), QStringLiteral("Residents"), QStringLiteral("Planners")})
      QCOMPARE(stored(table),
               QStringLiteral("CREATE TABLE ") + table +
                   QStringLiteral(" (Name varchar NOT NULL PRIMARY KEY, Email boolean, Maildays varchar, "
                                  "Address varchar, Mailsent TimeStamp, Private blob)"));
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

  void existingFileOpenedUnchanged() {
    {
      RawDatabase raw(DefaultFile());
      raw.Exec(AppDatabase::CreateSQLPatientsTableMessage(QStringLiteral("Patients")));
    }
    QVERIFY(AppDB().ConnectToLocalDatabase());
    QCOMPARE(launch, QStringList{QStringLiteral("QelDatabase.sqlite found")});
    AppDB().Init();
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
      QVERIFY(raw.Exec(QStringLiteral("INSERT INTO Patients (Filename, Name) VALUES ('Ann.qel', 'Ann')")));
    }
    QVERIFY(AppDB().ConnectToLocalDatabase());
    QVERIFY(env->ui.messages.isEmpty());
    gLocalDBConnected = true;
    // A file without them is given them by the patient database's worker,
    // as after start-up. This connection learns of them at its next read
    // (an EXPLAIN alone reads nothing).
    QVERIFY(PrepareDatabaseNow());
    PatientQueries::Get().Release();
    QCOMPARE(StoredNames().size(), oldFile ? 1 : 0);

    auto plan = [](const QString &sql) {
      std::unique_ptr<RecordSet> rs;
      if (!AppDB().MySQLSelect(QStringLiteral("Test"), QStringLiteral("EXPLAIN QUERY PLAN ") + sql, rs,
                               {QStringLiteral("x"), QStringLiteral("y")}))
        return QString();
      QStringList steps;
      for (; !rs->AtEnd(); rs->MoveNext())
        steps.append(rs->FieldText(QStringLiteral("detail")));
      return steps.join(QStringLiteral(" | "));
    };
    const QString byKey = plan(QStringLiteral("SELECT Filename FROM Patients WHERE ") + AppDB().PatientKeyCondition() +
                               QStringLiteral(" AND ? <> ''"));
    QVERIFY2(byKey.contains(QStringLiteral("INDEX PatientsFilenameNoCase")), qPrintable(byKey));
    const QString byDoctor = plan(QStringLiteral("SELECT * FROM Patients WHERE Doctor = ? AND Planner <> ?"));
    QVERIFY2(byDoctor.contains(QStringLiteral("INDEX PatientsDoctor")), qPrintable(byDoctor));
    QString window;
    for (int k = 1; k <= 8; ++k)
      window += QStringLiteral("%1((Course%2Name <> 'not included') AND (Course%2Date >= '2026-03-01') AND "
                               "(Course%2Date <= '2026-03-15'))")
                    .arg(k == 1 ? QStringLiteral("(") : QStringLiteral(" OR "))
                    .arg(k);
    const QString byDates =
        plan(QStringLiteral("SELECT * FROM Patients WHERE ") + window + QStringLiteral(") AND ? <> ?"));
    for (int k = 1; k <= 8; ++k)
      QVERIFY2(byDates.contains(QStringLiteral("INDEX PatientsCourse%1Date").arg(k)), qPrintable(byDates));

    AppDB().Init();
    RawDatabase raw(DefaultFile());
    QStringList indexes;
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
    QVERIFY(AppDB().ConnectToLocalDatabase());
    QVERIFY(env->ui.messages.isEmpty());
    AppDB().Init();
    RawDatabase raw(DefaultFile());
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
  void databaseFileChoice() {
    QFETCH(QString, setting);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("elsewhere")));
    AppFolders::SetApplicationFolderOverride(root.filePath(QStringLiteral("app")));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("app")));
    gPrefs.databaseFile = setting.isEmpty() ? QString() : root.filePath(setting);

    QVERIFY(AppDB().ConnectToLocalDatabase());
    QCOMPARE(AppDB().myLocalDB->DatabaseFile(), root.filePath(expected));
    QVERIFY(QFile::exists(root.filePath(expected)));
    AppDB().Init();
    AppFolders::SetApplicationFolderOverride(env->AppFolder());
  }

  void fileThatCannotBeCreated() {
    // A link to a folder that is not there: no file yet, and none can be made.
    QVERIFY(QFile::link(env->AppPath(QStringLiteral("gone/QelDatabase.sqlite")), DefaultFile()));
    QVERIFY(!AppDB().ConnectToLocalDatabase());
    QCOMPARE(env->ui.messages,
             QStringList{QStringLiteral(
                 "Database Error from CreateLocalDatabaseFile: \n\nThere was an error when creating the database.")});
    QCOMPARE(launch, QStringList{QStringLiteral("Creating new database file")});
  }

  void fileThatIsNoDatabase() {
    QFile f(DefaultFile());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    QVERIFY(!AppDB().ConnectToLocalDatabase());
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
    if (!connected)
      return;
    QCOMPARE(AppDB().myLocalDB->DatabaseFile(), otherFileNamedAfter ? other : DefaultFile());
    // Prepared as after start-up: the patient indexes are there.
    QVERIFY(PrepareDatabaseNow());
    PatientQueries::Get().Release();
    RawDatabase raw(otherFileNamedAfter ? other : DefaultFile());
    QCOMPARE(
        raw.Value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'PatientsFilenameNoCase'")).toInt(),
        1);
  }

  void requestsWithoutDatabase_data() {
    QTest::addColumn<int>("location");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("local file never opened") << 0 << QStringList();
    QTest::newRow("server never connected") << 1 << QStringList();
    QTest::newRow("unknown location")
        << 2
        << QStringList{QStringLiteral("MySQLSelect error: database location constant not recognized"),
                       QStringLiteral("MySQLExecute error: database location constant not recognized"),
                       QStringLiteral("MySQLCommit error: database location constant not recognized"),
                       QStringLiteral("MyInsertRecord error: database location constant not recognized")};
  }
  void requestsWithoutDatabase() {
    QFETCH(int, location);
    QFETCH(QStringList, expected);
    gPrefs.databaseLocation = location;
    if (location == 2) {
      QVERIFY(AppDB().ConnectToLocalDatabase());
      gLocalDBConnected = gServerDBConnected = true;
    }
    env->ui.Clear();
    std::unique_ptr<RecordSet> rs = std::make_unique<RecordSet>();
    DatabaseRecord record;
    record.Column(QStringLiteral("Name"), QStringLiteral("x"));
    QVERIFY(!AppDB().MySQLSelect(QStringLiteral("Caller"), QStringLiteral("SELECT * FROM Doctors"), rs));
    QVERIFY(!rs);
    QVERIFY(!AppDB().MySQLExecute(QStringLiteral("DELETE FROM Doctors")));
    QVERIFY(!AppDB().MySQLCommit());
    QVERIFY(!AppDB().MyInsertRecord(QStringLiteral("Doctors"), record));
    QCOMPARE(env->ui.messages, expected);
  }

  // A local file the program opened and that is no longer open (closed,
  // its flag cleared) is opened again by the next request, which goes
  // through without a word; the connection's notice goes out.
  void closedLocalFileOpenedAgain() {
    ConnectFresh();
    QVERIFY(AppDB().MySQLExecute(QStringLiteral("INSERT INTO Doctors (Name) VALUES (?)"), {QStringLiteral("Ann")}));
    AppDB().myLocalDB->Close();
    gLocalDBConnected = false;
    AppDB().ConnectionMayHaveChanged(); // told as closed
    QSignalSpy changed(&AppDatabase::Events(), &DatabaseConnectionEvents::changed);
    std::unique_ptr<RecordSet> rs;
    QVERIFY(AppDB().MySQLSelect(QStringLiteral("Test"), QStringLiteral("SELECT Name FROM Doctors"), rs));
    QCOMPARE(rs->FieldText(QStringLiteral("Name")), QStringLiteral("Ann"));
    QVERIFY(gLocalDBConnected);
    QVERIFY(AppDB().myLocalDB->IsOpen());
    QCOMPARE(env->ui.messages, QStringList());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(AppDB().LastFailure(), QString());
  }

  void failedSelectShowsCallerAndEmptiesRecordSet() {
    ConnectFresh();
    std::unique_ptr<RecordSet> rs = std::make_unique<RecordSet>();
    QVERIFY(!AppDB().MySQLSelect(QStringLiteral("BuildPatientDBList"), QStringLiteral("SELEC Name FROM Patients"), rs));
    QVERIFY(!rs);
    QCOMPARE(env->ui.messages.size(), 1);
    QVERIFY2(env->ui.messages.at(0).startsWith(
                 QStringLiteral("Local database error from MySQLSelect from BuildPatientDBList: 1\n\n")),
             qPrintable(env->ui.messages.at(0)));
  }

  void failedRequestRollsBackItsTransaction() {
    ConnectFresh();
    const QString insert = QStringLiteral("INSERT INTO Doctors (Name, Email) VALUES (?, ?)");
    QVERIFY(AppDB().MySQLExecute(insert, {QStringLiteral("Kept"), true}));
    QVERIFY(AppDB().MySQLCommit()); // no transaction open: nothing to do

    QVERIFY(AppDB().MySQLExecute(QStringLiteral("begin transaction")));
    QVERIFY(AppDB().MySQLExecute(insert, {QStringLiteral("Lost"), false}));
    QVERIFY(!AppDB().MySQLExecute(insert, {QStringLiteral("Kept"), false})); // duplicate key
    QCOMPARE(env->ui.messages.size(), 1);
    QVERIFY2(env->ui.messages.at(0).startsWith(
                 QStringLiteral("Local database error from MySQLExecute: 1555\n\n")), // primary key
             qPrintable(env->ui.messages.at(0)));

    // The failed transaction is gone: a new one starts and commits.
    QVERIFY(AppDB().MySQLExecute(QStringLiteral("begin transaction")));
    QVERIFY(AppDB().MySQLExecute(insert, {QStringLiteral("Next"), false}));
    QVERIFY(AppDB().MySQLCommit());

    std::unique_ptr<RecordSet> rs;
    QVERIFY(AppDB().MySQLSelect(QStringLiteral("Test"), QStringLiteral("SELECT Name FROM Doctors ORDER BY Name"), rs));
    QStringList names;
    for (; !rs->AtEnd(); rs->MoveNext())
      names.append(rs->FieldText(QStringLiteral("name"))); // column names match whatever their case
    QCOMPARE(names, (QStringList{QStringLiteral("Kept"), QStringLiteral("Next")}));
  }

  void failedInsertRollsBackDeleteOfSameTransaction() {
    // Replacing a row: the delete must not stand when the insert fails.
    ConnectFresh();
    DatabaseRecord row;
    row.Column(QStringLiteral("Filename"), QStringLiteral("O'Neil.qel"));
    row.Column(QStringLiteral("Name"), QStringLiteral("O'Neil"));
    QVERIFY(AppDB().MyInsertRecord(QStringLiteral("Patients"), row));
    QVERIFY(AppDB().MySQLExecute(QStringLiteral("begin transaction")));
    QVERIFY(AppDB().MySQLExecute(QStringLiteral("DELETE FROM Patients WHERE Filename = ?"),
                                 {QStringLiteral("O'Neil.qel")}));
    DatabaseRecord bad;
    bad.Column(QStringLiteral("Filename"), QStringLiteral("O'Neil.qel"));
    bad.Column(QStringLiteral("NoSuchColumn"), QStringLiteral("x"));
    QVERIFY(!AppDB().MyInsertRecord(QStringLiteral("Patients"), bad));
    std::unique_ptr<RecordSet> rs;
    QVERIFY(AppDB().MySQLSelect(QStringLiteral("Test"), QStringLiteral("SELECT Name FROM Patients WHERE Filename = ?"),
                                rs, {QStringLiteral("O'Neil.qel")}));
    QCOMPARE(rs->RowCount(), 1);
    QCOMPARE(rs->FieldText(QStringLiteral("Name")), QStringLiteral("O'Neil"));
  }

  void insertRefusesForeignNames_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::newRow("unknown table") << "Doctors; DROP TABLE Patients"
                                   << "Name";
    QTest::newRow("column with text") << "Doctors"
                                      << "Name) VALUES ('x'); DROP TABLE Patients; --";
  }
  void insertRefusesForeignNames() {
    QFETCH(QString, table);
    QFETCH(QString, column);
    ConnectFresh();
    DatabaseRecord record;
    record.Column(column, QStringLiteral("x"));
    QVERIFY(!AppDB().MyInsertRecord(table, record));
    QCOMPARE(env->ui.messages.size(), 1);
    QVERIFY(env->ui.messages.at(0).startsWith(QStringLiteral("Local database error from MyInsertRecord: ")));
    std::unique_ptr<RecordSet> rs;
    QVERIFY(AppDB().MySQLSelect(QStringLiteral("Test"), QStringLiteral("SELECT count(*) AS n FROM Patients"), rs));
  }

  // The longest text the planning window takes in each field that the row
  // keys or indexes, in letters of several alphabets that nothing can
  // compress, saves as a row, is found again by its key, and saves again.
  void longestHeaderFieldsSave() {
    ConnectFresh();
    FillHeaderWithLongestText(28);
    const QString key = PlanFileName(PlanNow().gPatient);
    QVERIFY(key.toUtf8().size() > 1000);
    for (int save = 0; save < 2; ++save) {
      AddPatientToDatabase(OpenPlan::Get().FileParts());
      QCOMPARE(env->ui.messages, QStringList());
      std::unique_ptr<RecordSet> rs;
      QVERIFY(AppDB().MySQLSelect(QStringLiteral("test"),
                                  QStringLiteral("SELECT Filename, Name, Doctor, Resident, Planner FROM Patients"),
                                  rs));
      QCOMPARE(rs->RowCount(), 1);
      QCOMPARE(rs->FieldText(QStringLiteral("Filename")), key);
      QCOMPARE(rs->FieldText(QStringLiteral("Name")), PlanNow().gPatient.name);
      QCOMPARE(rs->FieldText(QStringLiteral("Doctor")), PlanNow().gDoctorName);
      QCOMPARE(rs->FieldText(QStringLiteral("Resident")), PlanNow().gResidentName);
      QCOMPARE(rs->FieldText(QStringLiteral("Planner")), PlanNow().gPlannerName);
    }
  }

  void recordSetReadsTolerantly() {
    ConnectFresh();
    QVERIFY(AppDB().MySQLExecute(
        QStringLiteral("INSERT INTO Patients (Filename, EmailOK, Course1Date, Course2Date, Course3Plan) "
                       "VALUES ('a', 'true', '2026-03-08 12:00:00', '2026-11-01', 0)")));
    DatabaseRecord record;
    record.Column(QStringLiteral("Filename"), QStringLiteral("b"));
    record.BooleanColumn(QStringLiteral("EmailOK"), true);
    record.DateColumn(QStringLiteral("Course1Date"), QelDate::FromYMD(2026, 3, 8, 14, 30, 5));
    record.BlobColumn(QStringLiteral("QelFileImage"), QByteArray("\x00\x01\xff", 3));
    QVERIFY(AppDB().MyInsertRecord(QStringLiteral("Patients"), record));

    std::unique_ptr<RecordSet> rs;
    QVERIFY(AppDB().MySQLSelect(QStringLiteral("Test"),
                                QStringLiteral("SELECT *, typeof(EmailOK) AS kind, Course1Date AS raw FROM Patients "
                                               "ORDER BY Filename"),
                                rs));
    QVERIFY(rs->FieldBoolean(QStringLiteral("EmailOK")));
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
  void timeOutSeconds() {
    QFETCH(QString, text);
    QFETCH(int, seconds);
    QCOMPARE(AppDatabase::TimeOutSeconds(text), seconds);
  }

  void noNetworkInterfaceNeverTriesServer() {
    auto before = std::make_shared<RemoteDatabase>();
    AppDB().myRemoteDB = before;
    AppDB().networkAddresses = [] { return QStringList(); };
    QVERIFY(!AppDB().ConnectToRemoteDatabase());
    QCOMPARE(AppDB().myRemoteDB, before);
    QVERIFY(env->ui.messages.isEmpty());
  }

  // A server that accepts the connection but never answers: the wait ends
  // at the time-out (the client library's least is 2 seconds), not at the
  // default 15.
  void remoteConnectWaitsOnlyTheTimeOut() {
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    gPrefs.databaseHost = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
    gPrefs.databaseTimeOut = QStringLiteral("0.5");
    AppDB().networkAddresses = [] { return QStringList{QStringLiteral("192.0.2.7")}; };
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!AppDB().ConnectToRemoteDatabase());
    QVERIFY2(timer.elapsed() < 8000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(AppDB().myRemoteDB->Settings().timeOut, 1);
    QCOMPARE(env->ui.messages.size(), 1);
    QVERIFY(env->ui.messages.at(0).startsWith(QStringLiteral("SQL server connection failed: ")));
    QVERIFY(!env->ui.messages.at(0).contains(QLatin1StringView(kDefaultDatabasePassword)));
  }

  void staffListRoundTrip() {
    ConnectFresh();
    gPrefs.doctorsSQL = true;
    gDoctors.Init();
    gDoctors.persons = {
        MakePerson(QStringLiteral("Ann Lee"), true, QStringLiteral("246"), QStringLiteral("ann@example.org"),
                   QelDate::FromYMD(2026, 3, 8, 7, 5, 0).TotalSeconds()),
        MakePerson(QStringLiteral("Pat O'Neil"), false, QStringLiteral(""), QStringLiteral("pat@example.org")),
        MakePerson(QStringLiteral("x'); DROP TABLE Doctors; --"), true, QStringLiteral("1"), QStringLiteral(""))};
    QVERIFY(SaveDoctors());
    QVERIFY(env->ui.messages.isEmpty());

    std::unique_ptr<RecordSet> rs;
    QVERIFY(AppDB().MySQLSelect(QStringLiteral("Test"),
                                QStringLiteral("SELECT Name, Email, typeof(Email) AS kind, Mailsent FROM Doctors "
                                               "WHERE Name = ?"),
                                rs, {QStringLiteral("Ann Lee")}));
    QCOMPARE(rs->FieldText(QStringLiteral("kind")), QStringLiteral("integer"));
    QCOMPARE(rs->FieldText(QStringLiteral("Email")), QStringLiteral("1"));
    QCOMPARE(rs->FieldText(QStringLiteral("Mailsent")), QStringLiteral("2026-03-08 07:05:00"));

    // Read back as the program reads a list kept in its table: on the
    // database worker.
    gDoctors.Init();
    QList<PersonClass> read;
    QVERIFY(ReadStaffListNow(QStringLiteral("Doctors"), &read));
    for (const PersonClass &p : read)
      gDoctors.persons.append(std::make_shared<PersonClass>(p));
    gDoctors.numPersons = qint32(gDoctors.persons.size());
    QCOMPARE(gDoctors.numPersons, 3);
    QStringList seen;
    for (const auto &p : gDoctors.persons)
      seen.append(p->name + QStringLiteral("|") + (p->email ? QStringLiteral("T") : QStringLiteral("F")) +
                  QStringLiteral("|") + p->mailDays + QStringLiteral("|") + p->address + QStringLiteral("|") +
                  QString::number(p->mailSent));
    seen.sort();
    // The last mailing survives the round trip, so saving the list again
    // does not make every person due for mail.
    const QString annSent = QString::number(QelDate::FromYMD(2026, 3, 8, 7, 5, 0).TotalSeconds());
    QCOMPARE(seen, (QStringList{QStringLiteral("Ann Lee|T|246|ann@example.org|") + annSent,
                                QStringLiteral("Pat O'Neil|F||pat@example.org|0"),
                                QStringLiteral("x'); DROP TABLE Doctors; --|T|1||0")}));
  }

  void staffRowMatchedWhateverTheCase() {
    ConnectFresh();
    PersonsListClass list;
    list.persons = {
        MakePerson(QStringLiteral("Dr. Smith"), false, QStringLiteral("23456"), QStringLiteral("a@example.org"))};
    QVERIFY(list.UpdateDatabase(QStringLiteral("Doctors")));
    std::unique_ptr<RecordSet> rs;
    QVERIFY(AppDB().MySQLSelect(QStringLiteral("Test"), QStringLiteral("SELECT Private IS NULL AS empty FROM Doctors"),
                                rs));
    QVERIFY(rs->FieldBoolean(QStringLiteral("empty"))); // an insert leaves the reserved column alone
    QVERIFY(AppDB().MySQLExecute(QStringLiteral("UPDATE Doctors SET Private = ?"), {QByteArray("kept")}));
    // Two list entries that differ only in case write the same row; the row
    // keeps the later one's values and spelling.
    list.persons = {
        MakePerson(QStringLiteral("DR. SMITH"), true, QStringLiteral("2"), QStringLiteral("b@example.org")),
        MakePerson(QStringLiteral("dr. smith"), false, QStringLiteral("7"), QStringLiteral("c@example.org"))};
    QVERIFY(list.UpdateDatabase(QStringLiteral("Doctors")));
    QVERIFY(list.ReadFromDatabase(QStringLiteral("Doctors")));
    QCOMPARE(list.numPersons, 1);
    QCOMPARE(list.persons.at(0)->name, QStringLiteral("dr. smith"));
    QCOMPARE(list.persons.at(0)->mailDays, QStringLiteral("7"));
    QCOMPARE(list.persons.at(0)->address, QStringLiteral("c@example.org"));
    QVERIFY(AppDB().MySQLSelect(QStringLiteral("Test"), QStringLiteral("SELECT Private FROM Doctors"), rs));
    QCOMPARE(rs->FieldBytes(QStringLiteral("Private")), QByteArray("kept")); // and so does an edit
  }

  void staffTableFailures() {
    PersonsListClass list;
    list.persons = {MakePerson(QStringLiteral("A"), false, QStringLiteral(""), QStringLiteral(""))};
    list.numPersons = 1;
    // Not connected: emptied, quietly.
    QVERIFY(!list.ReadFromDatabase(QStringLiteral("Doctors")));
    QCOMPARE(list.numPersons, 0);
    QVERIFY(list.persons.isEmpty());
    QVERIFY(list.UpdateDatabase(QStringLiteral("Doctors"))); // empty list: nothing to store
    list.persons = {MakePerson(QStringLiteral("A"), false, QStringLiteral(""), QStringLiteral(""))};
    QVERIFY(!list.AddUserToDatabase(1, QStringLiteral("Doctors")));
    QVERIFY(!list.AddUserToDatabase(-1, QStringLiteral("Doctors")));
    QVERIFY(!list.UpdateDatabase(QStringLiteral("Doctors")));
    QVERIFY(env->ui.messages.isEmpty());

    // A table that is none of ours never reaches a statement.
    ConnectFresh();
    QVERIFY(!list.ReadFromDatabase(QStringLiteral("Doctors WHERE 1=0; DROP TABLE Patients")));
    QVERIFY(!list.AddUserToDatabase(0, QStringLiteral("sqlite_master")));
    QVERIFY(env->ui.messages.isEmpty());
    QVERIFY(list.ReadFromDatabase(QStringLiteral("doctors")));
    QCOMPARE(list.numPersons, 0);
  }

  void closeAtQuit() {
    ConnectFresh();
    AppDB().CloseConnections();
    QVERIFY(!AppDB().myLocalDB->IsOpen());
    QVERIFY(env->ui.messages.isEmpty());
  }
};

QTEST_GUILESS_MAIN(TestDatabaseLocal)
#include "test_appdb_local.moc"
