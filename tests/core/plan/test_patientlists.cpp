// The patient database window's two lists read from the Patients table: the
// patient list with its filters and the two-week outlook. Runs against a real
// SQLite file, and against the PostgreSQL server when the test command
// started one.

#include "testdatabase.h"
#include "testqueries.h"
#include "testsupport.h"

#include "plan/patientlists.h"
#include "plan/patientqueries.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/prefs.h"

#include <QLocale>
#include <QtTest>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QelDate Day(int day, int hour = 12, int minute = 0) { return QelDate::FromYMD(2026, 3, day, hour, minute); }

StoredCourse Left(const QelDate &savedAt) { return {QStringLiteral("not included"), savedAt, false}; }

// A plan saved on 5 March at 9, by the planner "Pat Planner".
StoredPlan Plan(QString name, QString id, QString doctor, bool emailOK, QString emailCC, QList<StoredCourse> courses) {
  StoredPlan p(std::move(name), std::move(doctor), std::move(courses), Day(5, 9));
  p.id = std::move(id);
  p.emailOK = emailOK;
  p.cc = std::move(emailCC);
  p.planner = QStringLiteral("Pat Planner");
  p.image = QByteArray(64, 'i');
  return p;
}

// Saved on 5 March at various times of day: every course left out carries
// that moment, inside most of the windows below.
const QList<StoredPlan> kPlans = {
    Plan(u"Ann"_s, u"1"_s, u"Dr. Adams"_s, true, u"cc@example.invalid"_s,
         {{u"Boost"_s, Day(20), false},
          Left(Day(5, 14, 30)),
          Left(Day(5, 14, 30)),
          Left(Day(5, 14, 30)),
          {u"Main"_s, Day(2), true}}),
    Plan(u"Bob"_s, u"2"_s, u"Dr. O'Brien"_s, false, QString(), {Left(Day(5, 10)), Left(Day(5, 10))}),
    Plan(u"Cid"_s, u"3"_s, u"Dr. Adams"_s, false, QString(), {{u"A"_s, Day(10)}, {u"B"_s, Day(10)}, {u"C"_s, Day(9)}}),
    Plan(u"Dee"_s, u"4"_s, u"Dr. Baker"_s, false, QString(),
         {{u"Early"_s, Day(1)}, {u"Late"_s, Day(16)}, {u"Third"_s, Day(12)}}),
    Plan(u"Eve"_s, u"5"_s, u"Dr. Baker"_s, false, QString(), {{u"X"_s, Day(15)}}),
    Plan(u"Fay"_s, u"6"_s, u"Dr. Baker"_s, false, QString(), {{QStringLiteral(""), Day(11), true}}),
};

// A row as text, courses in the order the list shows them.
QString Describe(const PatientListRow &r) {
  QStringList courses;
  for (const PatientListCourse &c : r.courses)
    courses << c.start.SQLText() + QLatin1Char(' ') + c.name + (c.planComplete ? QStringLiteral(" done") : QString());
  return QStringList{r.name,   r.id,       r.site,    r.revision,
                     r.doctor, r.resident, r.planner, r.emailOK ? QStringLiteral("yes") : QStringLiteral("no"),
                     r.emailCC}
             .join(QLatin1Char('|')) +
         QStringLiteral(" [") + courses.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QStringList Texts(const QList<OutlookEntry> &entries) {
  QStringList texts;
  for (const OutlookEntry &e : entries)
    texts << e.text + (e.planDone ? QStringLiteral(" (done)") : QString());
  return texts;
}

PatientListFilter Window(const QString &first, const QString &last) {
  PatientListFilter f;
  f.byStartDate = true;
  f.firstDay = first;
  f.lastDay = last;
  return f;
}

} // namespace

Q_DECLARE_METATYPE(PatientListFilter)

class TestPatientLists : public QObject {
  Q_OBJECT
  DatabaseTestCase fixture;
  std::optional<TestServerConfig> &config = fixture.config;
  std::optional<TestEnv> &env = fixture.env;

private slots:
  void initTestCase_data() { DatabaseTestCase::AddBackendRows(); }
  void initTestCase() { QVERIFY(fixture.CreateOwnDatabase()); }
  void cleanupTestCase() {
    PatientQueries::Get().Release();
    fixture.DropOwnDatabase();
  }

  void init() {
    QEL_START_DATABASE_TEST(fixture);
    QVERIFY(StorePlans(kPlans));
  }

  void cleanup() {
    PatientQueries::Get().Release();
    fixture.Stop();
  }

  // The statement carries no name or day in its text, and reads none of the
  // columns the list does not show (the plan images above all).
  void statementBindsEveryValue() {
    PatientListFilter f = Window(QStringLiteral("2026-03-02"), QStringLiteral("2026-03-16'); DROP TABLE x; --"));
    f.byDoctor = true;
    f.doctor = QStringLiteral("Dr. O'Brien");
    f.byPlanner = true;
    f.planner = QString();
    QVariantList params;
    const QString sql = PatientListStatement(f, &params);
    QVERIFY2(!sql.contains(QStringLiteral("O'Brien")) && !sql.contains(QStringLiteral("2026")) &&
                 !sql.contains(QStringLiteral("DROP")),
             qPrintable(sql));
    QVERIFY(!sql.contains(QLatin1Char('*')));
    QVERIFY(!sql.contains(QStringLiteral("QelFileImage"), Qt::CaseInsensitive));
    QCOMPARE(params.size(), 2 + 2 * kNumCourses);
    QCOMPARE(params.at(0).toString(), QStringLiteral("Dr. O'Brien"));
    QCOMPARE(params.at(1).toString(), QString());
    QCOMPARE(params.at(2).toString(), QStringLiteral("2026-03-02"));
    QCOMPARE(params.last().toString(), QStringLiteral("2026-03-16'); DROP TABLE x; --"));

    QVariantList dayParams;
    const QString day = OutlookDayStatement(Day(10, 18), &dayParams);
    QVERIFY(!day.contains(QStringLiteral("2026")));
    QCOMPARE(dayParams.size(), 2 * kNumCourses);
    QCOMPARE(dayParams.at(0).toString(), QStringLiteral("2026-03-10"));
    QCOMPARE(dayParams.at(1).toString(), QStringLiteral("2026-03-11"));

    // The typed day goes in as typed and finds nothing; the table is there.
    QList<PatientListRow> rows;
    if (fixture.backend == QLatin1String("sqlite")) {
      QVERIFY(ListPatientsNow(f, &rows));
      QVERIFY(rows.isEmpty());
    }
    QVERIFY(ListPatientsNow({}, &rows));
    QCOMPARE(rows.size(), kPlans.size());
  }

  void patientList_data() {
    QTest::addColumn<PatientListFilter>("filter");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("no filter: every plan, one without included courses too")
        << PatientListFilter() << QStringList{u"Ann"_s, u"Bob"_s, u"Cid"_s, u"Dee"_s, u"Eve"_s, u"Fay"_s};
    // The first day counts, the last does not; a course left out never
    // matches, although its stored moment lies in the window.
    QTest::newRow("a fortnight") << Window(u"2026-03-02"_s, u"2026-03-16"_s)
                                 << QStringList{u"Ann"_s, u"Cid"_s, u"Dee"_s, u"Eve"_s, u"Fay"_s};
    QTest::newRow("from the day after a start")
        << Window(u"2026-03-03"_s, u"2026-03-16"_s) << QStringList{u"Cid"_s, u"Dee"_s, u"Eve"_s, u"Fay"_s};
    QTest::newRow("up to a start, which is left out") << Window(u"2026-03-13"_s, u"2026-03-15"_s) << QStringList();
    QTest::newRow("only the saves' day") << Window(u"2026-03-05"_s, u"2026-03-06"_s) << QStringList();
    PatientListFilter adams = Window(u"2026-03-02"_s, u"2026-03-16"_s);
    adams.byDoctor = true;
    adams.doctor = QStringLiteral("Dr. Adams");
    QTest::newRow("a doctor and a fortnight") << adams << QStringList{u"Ann"_s, u"Cid"_s};
    PatientListFilter obrien;
    obrien.byDoctor = true;
    obrien.doctor = QStringLiteral("Dr. O'Brien");
    QTest::newRow("a doctor with a quote, all courses") << obrien << QStringList{u"Bob"_s};
    PatientListFilter nobody = obrien;
    nobody.doctor.clear();
    QTest::newRow("a chosen doctor without a name") << nobody << QStringList();
    PatientListFilter staff = Window(u"2026-03-01"_s, u"2026-04-01"_s);
    staff.byResident = true;
    staff.resident = QStringLiteral("Dr. Res");
    staff.byPlanner = true;
    staff.planner = QStringLiteral("Pat Planner");
    QTest::newRow("resident, planner and a month")
        << staff << QStringList{u"Ann"_s, u"Cid"_s, u"Dee"_s, u"Eve"_s, u"Fay"_s};
  }

  void patientList() {
    QFETCH(PatientListFilter, filter);
    QFETCH(QStringList, names);
    QList<PatientListRow> rows;
    QVERIFY(ListPatientsNow(filter, &rows));
    QCOMPARE(RowNames(rows), names);
    QVERIFY(env->ui.messages.isEmpty());
  }

  // Every included course of a listed plan is shown, earliest first, whether
  // or not it lies in the window; the list's exchange sort decides ties.
  void rowsShowTheIncludedCoursesInOrder() {
    QList<PatientListRow> rows;
    QVERIFY(ListPatientsNow(Window(QStringLiteral("2026-03-12"), QStringLiteral("2026-03-13")), &rows));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(Describe(rows.at(0)), QStringLiteral("Dee|4|Lung||Dr. Baker|Dr. Res|Pat Planner|no| [2026-03-01 12:00:00 "
                                                  "Early, 2026-03-12 12:00:00 Third, 2026-03-16 12:00:00 Late]"));
    QVERIFY(ListPatientsNow({}, &rows));
    std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
    QCOMPARE(Describe(rows.at(0)),
             QStringLiteral("Ann|1|Lung||Dr. Adams|Dr. Res|Pat Planner|yes|cc@example.invalid [2026-03-02 12:00:00 "
                            "Main done, 2026-03-20 12:00:00 Boost]"));
    QCOMPARE(Describe(rows.at(1)), QStringLiteral("Bob|2|Lung||Dr. O'Brien|Dr. Res|Pat Planner|no| []"));
    // Stored A on the 10th, B on the 10th, C on the 9th.
    QCOMPARE(Describe(rows.at(2)).section(QLatin1Char('['), 1),
             QStringLiteral("2026-03-09 12:00:00 C, 2026-03-10 12:00:00 B, 2026-03-10 12:00:00 A]"));
  }

  // A stored start that is no date (text on the local file, nothing on the
  // server) is shown as "?", not as the 1904 origin, and the plan's other
  // courses keep their dates.
  void unreadableStartShownAsQuestionMark() {
    const QString garbage = fixture.backend == QLatin1String("sqlite")
                                ? QStringLiteral("UPDATE Patients SET Course1Date = 'soon' WHERE Name = 'Dee'")
                                : QStringLiteral("UPDATE Patients SET Course1Date = NULL WHERE Name = 'Dee'");
    QVERIFY(StoreDb()->SQLExecute(garbage));
    QList<PatientListRow> rows;
    QVERIFY(ListPatientsNow({}, &rows));
    const auto dee = std::find_if(rows.cbegin(), rows.cend(), [](const PatientListRow &r) { return r.name == u"Dee"; });
    QVERIFY(dee != rows.cend());
    QCOMPARE(dee->courses.size(), 3);
    QStringList cells;
    for (int c = kFirstCourseColumn; c < kFirstCourseColumn + 3; ++c)
      cells << PatientListCellText(*dee, c);
    QCOMPARE(cells.first(), u"? Early"_s);
    for (const QString &cell : cells)
      QVERIFY2(!cell.contains(u"1904"_s) && !cell.contains(u"/04"_s), qPrintable(cell));
    QVERIFY(cells.contains(QLocale::system().toString(QDate(2026, 3, 12), QLocale::ShortFormat) + u" Third"_s));
  }

  // A plan found through several of its courses (each course's index finds
  // it once) is listed once, with all its included courses in the list's
  // order, also where the window's edges cut through its courses.
  void planListedOnceWhateverItsCoursesInTheWindow_data() {
    QTest::addColumn<PatientListFilter>("filter");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("two starts on one day and one the day before")
        << Window(u"2026-03-09"_s, u"2026-03-11"_s)
        << QStringList{u"Cid [2026-03-09 12:00:00 C, 2026-03-10 12:00:00 B, 2026-03-10 12:00:00 A]"_s};
    QTest::newRow("both courses in the window, the later one first in the plan")
        << Window(u"2026-03-02"_s, u"2026-03-21"_s)
        << QStringList{u"Ann [2026-03-02 12:00:00 Main done, 2026-03-20 12:00:00 Boost]"_s,
                       u"Cid [2026-03-09 12:00:00 C, 2026-03-10 12:00:00 B, 2026-03-10 12:00:00 A]"_s,
                       u"Dee [2026-03-01 12:00:00 Early, 2026-03-12 12:00:00 Third, 2026-03-16 12:00:00 Late]"_s,
                       u"Eve [2026-03-15 12:00:00 X]"_s, u"Fay [2026-03-11 12:00:00  done]"_s};
    QTest::newRow("the window ends on a start, which is left out")
        << Window(u"2026-03-12"_s, u"2026-03-16"_s)
        << QStringList{u"Dee [2026-03-01 12:00:00 Early, 2026-03-12 12:00:00 Third, 2026-03-16 12:00:00 Late]"_s,
                       u"Eve [2026-03-15 12:00:00 X]"_s};
  }

  void planListedOnceWhateverItsCoursesInTheWindow() {
    QFETCH(PatientListFilter, filter);
    QFETCH(QStringList, rows);
    QList<PatientListRow> found;
    QVERIFY(ListPatientsNow(filter, &found));
    QStringList listed;
    for (const PatientListRow &r : found)
      listed << r.name + QStringLiteral(" [") + Describe(r).section(QLatin1Char('['), 1);
    listed.sort();
    QCOMPARE(listed, rows);
  }

  // A local file made by an earlier release has course-date indexes of the
  // date alone: they are made again, carrying the listed columns, and the
  // lists read the same rows through them.
  void olderFileIndexesAreRemade() {
    if (fixture.backend != QLatin1String("sqlite"))
      QSKIP("the server's indexes are the date alone");
    QelDatabase &db = *StoreDb();
    for (int k = 1; k <= kNumCourses; ++k)
      QVERIFY(db.SQLExecute(QStringLiteral("DROP INDEX PatientsCourse%1Date").arg(k)) &&
              db.SQLExecute(QStringLiteral("CREATE INDEX PatientsCourse%1Date ON Patients (Course%1Date) WHERE "
                                           "Course%1Name <> 'not included'")
                                .arg(k)));
    // One index missing altogether: made again beside those already there.
    QVERIFY(db.SQLExecute(QStringLiteral("DROP INDEX PatientsDoctor")));
    QList<PatientListRow> before;
    QVERIFY(ListPatientsNow(Window(u"2026-03-02"_s, u"2026-03-16"_s), &before));
    QVERIFY(AppDatabase::CreatePatientsIndexes(db));
    std::unique_ptr<RecordSet> rs = db.SQLSelect(
        QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name LIKE 'PatientsCourse%Date'"));
    QVERIFY(rs);
    QCOMPARE(rs->RowCount(), kNumCourses);
    for (; !rs->AtEnd(); rs->MoveNext())
      QVERIFY2(rs->FieldText(0).contains(QStringLiteral("EmailCC")), qPrintable(rs->FieldText(0)));
    rs = db.SQLSelect(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Patients'"));
    QVERIFY(rs);
    QStringList names;
    for (; !rs->AtEnd(); rs->MoveNext())
      names << rs->FieldText(0);
    for (const char *name : {"PatientsDoctor", "PatientsName", "PatientsFilenameNoCase"})
      QVERIFY2(names.contains(QLatin1String(name)), name);
    QList<PatientListRow> after;
    QVERIFY(ListPatientsNow(Window(u"2026-03-02"_s, u"2026-03-16"_s), &after));
    QStringList a, b;
    for (const PatientListRow &r : before)
      a << Describe(r);
    for (const PatientListRow &r : after)
      b << Describe(r);
    a.sort();
    b.sort();
    QCOMPARE(b, a);
    QCOMPARE(b.size(), 5);
    QVERIFY(env->ui.messages.isEmpty());
  }

  void outlookDay_data() {
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("hour");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("two courses of one plan, in course order") << 10 << 7 << QStringList{u"Cid A"_s, u"Cid B"_s};
    QTest::newRow("a course whose plan is done") << 2 << 12 << QStringList{u"Ann Main (done)"_s};
    QTest::newRow("a course without a name") << 11 << 23 << QStringList{u"Fay (done)"_s};
    QTest::newRow("courses left out never") << 5 << 12 << QStringList();
    QTest::newRow("the day after a start") << 21 << 12 << QStringList();
  }

  void outlookDay() {
    QFETCH(int, day);
    QFETCH(int, hour);
    QFETCH(QStringList, entries);
    QList<QList<OutlookEntry>> found{{{QStringLiteral("stale"), false}}};
    QCOMPARE(ReadOutlookNow(Day(day, hour), 1, &found), 1);
    QCOMPARE(Texts(found.at(0)), entries);
  }

  void outlookDaysFromAStart() {
    QList<QList<OutlookEntry>> lists;
    QCOMPARE(ReadOutlookNow(Day(9, 20), 4, &lists), 4);
    QCOMPARE(lists.size(), 4);
    QCOMPARE(Texts(lists.at(0)), QStringList{u"Cid C"_s});
    QCOMPARE(Texts(lists.at(1)), (QStringList{u"Cid A"_s, u"Cid B"_s}));
    QCOMPARE(Texts(lists.at(2)), QStringList{u"Fay (done)"_s});
    QCOMPARE(Texts(lists.at(3)), QStringList{u"Dee Third"_s});
  }

  // Without any database set up, nothing is listed and nothing is said.
  void nothingWithoutDatabase() {
    AppDB().Init();
    gLocalDBConnected = gServerDBConnected = false;
    QList<PatientListRow> rows{PatientListRow()};
    QVERIFY(!ListPatientsNow({}, &rows));
    QVERIFY(rows.isEmpty());
    QList<QList<OutlookEntry>> lists{{}};
    QCOMPARE(ReadOutlookNow(Day(9), 14, &lists), 0);
    QVERIFY(lists.isEmpty());
    QVERIFY(env->ui.messages.isEmpty());
  }

  // The statements' shapes let the course-date indexes find their rows: a
  // fortnight (with a doctor chosen too) and an outlook day search the
  // eight indexes of the included courses, never the whole table.
  void indexesServeTheLists_data() {
    QTest::addColumn<bool>("doctor");
    QTest::addColumn<bool>("outlook");
    QTest::newRow("patient list, a fortnight") << false << false;
    QTest::newRow("patient list, a doctor and a fortnight") << true << false;
    QTest::newRow("outlook day") << false << true;
  }

  void indexesServeTheLists() {
    QFETCH(bool, doctor);
    QFETCH(bool, outlook);
    PatientListFilter f = Window(QStringLiteral("2026-03-02"), QStringLiteral("2026-03-16"));
    f.byDoctor = doctor;
    f.doctor = QStringLiteral("Dr. Adams");
    QVariantList params;
    QString sql = outlook ? OutlookDayStatement(Day(10), &params) : PatientListStatement(f, &params);
    QStringList plan;
    if (fixture.backend == QLatin1String("sqlite")) {
      const std::unique_ptr<RecordSet> rs = StoreDb()->SQLSelect(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
      QVERIFY(rs);
      for (; !rs->AtEnd(); rs->MoveNext())
        plan << rs->FieldText(QStringLiteral("detail"));
    } else {
      // The server plans a statement with its values in place; told to
      // avoid reading the whole table, it shows which indexes can serve.
      for (const QVariant &v : params)
        sql.replace(sql.indexOf(QLatin1Char('?')), 1, QLatin1Char('\'') + v.toString() + QLatin1Char('\''));
      RawDatabase raw(*config);
      QVERIFY(raw.Exec(QStringLiteral("SET enable_seqscan = off")));
      plan = raw.Column(QStringLiteral("EXPLAIN ") + sql);
    }
    const QString text = plan.join(QLatin1Char('\n'));
    for (int k = 1; k <= kNumCourses; ++k)
      QVERIFY2(text.contains(QStringLiteral("PatientsCourse%1Date").arg(k), Qt::CaseInsensitive), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("PatientsDoctor"), Qt::CaseInsensitive), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("Seq Scan")) && !text.contains(QStringLiteral("SCAN Patients")),
             qPrintable(text));
  }
};

QTEST_GUILESS_MAIN(TestPatientLists)
#include "test_patientlists.moc"
