// The patient database window over a real SQLite file and the test server's
// PostgreSQL database: the two-week outlook around a daylight-saving change,
// the patient list's filters around a month end, its colours, the status
// lines at the edges of the e-mail hour, opening and deleting stored plans,
// the list queried again when the preferences close, and the printed list on
// several pages read back from a PDF.

#include "app/app.h"
#include "guipdf.h"
#include "guiplanning.h"
#include "guisupport.h"
#include "planbiologysetup.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/persons.h"
#include "state/prefs.h"
#include "testdatabase.h"
#include "testqueries.h"

#include "plan/openplan.h"
#include "plan/patientqueries.h"
#include "plan/planfile.h"
#include "plan/planfilename.h"
#include "platform/credentials.h"
#include "services/mailcenter.h"
#include "services/printing.h"
#include "state/prefsfile.h"
#include "widgets/bevelbutton.h"
#include "widgets/menubar.h"
#include "windows/database/patientdatabasewndw.h"
#include "windows/prefs/qelprefswndw1.h"
#include "windows/preview/previewwndw.h"

#include <QAbstractEventDispatcher>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QelDate D(int month, int day, int hour = 12) { return QelDate::FromYMD(2026, month, day, hour); }

// Around the spring change (8 March 2026 in New York) and the end of
// January, courses at odd hours.
const QList<StoredPlan> kPlans = {
    {u"Ada"_s, u"Dr. A"_s, {{u"Main"_s, D(3, 7, 23)}}},
    {u"Ben"_s, u"Dr. B"_s, {{u"Main"_s, D(3, 8, 1)}}},
    {u"Cal"_s, u"Dr. A"_s, {{u"Main"_s, D(3, 9)}, {u""_s, D(3, 9, 8)}}},
    {u"Dan"_s, u"Dr. A"_s, {{u"Main"_s, D(1, 31)}}},
    {u"Eli"_s, u"Dr. B"_s, {{u"Boost"_s, D(2, 1, 6)}, {u"Main"_s, D(1, 20)}}},
    {u"Fay"_s, u"Dr. A"_s, {{u"Main"_s, D(2, 2)}}},
    {u"Gus"_s, u"Dr. O'Hara"_s, {{u"not included"_s, D(3, 7)}, {u"Boost"_s, D(3, 10), true}}, D(3, 7, 8)},
};

QStringList Names(QTableView *view) {
  QStringList names;
  for (int r = 0; r < view->model()->rowCount(); ++r)
    names << view->model()->index(r, 0).data().toString();
  names.sort();
  return names;
}

QStringList Texts(QTableView *view) {
  QStringList texts;
  for (int r = 0; r < view->model()->rowCount(); ++r)
    texts << view->model()->index(r, 0).data().toString();
  return texts;
}

void ClickRow(QTableView *view, int row) {
  const QRect r = view->visualRect(view->model()->index(row, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
}

// Until every list asked for has been read and is on screen.
bool Settled(PatientDatabaseWndw &w) {
  QDeadlineTimer deadline(20000);
  do {
    if (!PatientQueries::Get().WaitIdle(int(deadline.remainingTime())))
      return false;
    if (!w.Lists().Reading())
      return true;
    QTest::qWait(5);
  } while (!deadline.hasExpired());
  return false;
}

int RowOf(QTableView *view, const QString &name) {
  for (int r = 0; r < view->model()->rowCount(); ++r)
    if (view->model()->index(r, 0).data().toString() == name)
      return r;
  return -1;
}

} // namespace

class TestPatientDatabaseWndw : public QObject {
  Q_OBJECT
  DatabaseTestCase fixture;
  std::optional<TestServerConfig> &config = fixture.config;
  std::optional<TestEnv> &env = fixture.env;

  PatientDatabaseWndw &Fresh() {
    if (PatientDatabaseWndw::exists())
      delete &PatientDatabaseWndw::instance();
    PatientDatabaseWndw &w = PatientDatabaseWndw::instance();
    w.show();
    [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&w);
    [[maybe_unused]] const bool settled = Settled(w);
    return w;
  }

private slots:
  void initTestCase_data() { DatabaseTestCase::AddBackendRows(); }
  void initTestCase() { QVERIFY(fixture.CreateOwnDatabase()); }
  void cleanupTestCase() {
    if (PatientDatabaseWndw::exists())
      delete &PatientDatabaseWndw::instance();
    fixture.DropOwnDatabase();
  }

  void init() {
    QEL_START_DATABASE_TEST(fixture);
    SetDoctors({{u"Dr. A"_s, u"a@example.org"_s}, {u"Dr. B"_s, QString()}, {u"Dr. O'Hara"_s, u"o@example.org"_s}});
    QVERIFY(StorePlans(kPlans));
  }

  void cleanup() {
    if (PatientDatabaseWndw::exists())
      delete &PatientDatabaseWndw::instance();
    fixture.Stop();
  }

  // A day Ctrl-clicked in the calendar starts the manual outlook: each day
  // over the spring change lists the courses starting on it, whatever their
  // hour; a course left out never; one whose plan is done in dark green; two
  // courses of one plan on one day both, the nameless one by the patient's
  // name alone. Back to automatic, the outlook starts today.
  void outlookAroundDaylightSaving() {
    PatientDatabaseWndw &w = Fresh();
    OpenPlan::Get().Calendar().SetAutoOutlook(false);
    OpenPlan::Get().Calendar().SetOutlookStartDate(D(3, 5));
    QVERIFY(Settled(w));
    QVERIFY(w.DayList(0)->model()->headerData(0, Qt::Horizontal).toString().startsWith(u"Thursday "_s));
    QCOMPARE(w.DayList(3)->model()->headerData(0, Qt::Horizontal).toString().left(7), u"Sunday "_s);
    QCOMPARE(Texts(w.DayList(2)), QStringList{u"Ada Main"_s});
    QCOMPARE(Texts(w.DayList(3)), QStringList{u"Ben Main"_s});
    QCOMPARE(Texts(w.DayList(4)), (QStringList{u"Cal Main"_s, u"Cal"_s}));
    QCOMPARE(Texts(w.DayList(5)), QStringList{u"Gus Boost"_s});
    QCOMPARE(w.DayList(5)->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), gDarkGreenC);
    QCOMPARE(w.DayList(2)->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), gBlackC);
    QCOMPARE(w.DayList(2)->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), gDayColor[2]);
    for (int n : {0, 1, 6, 13})
      QCOMPARE(w.DayList(n)->model()->rowCount(), 0);
    // The filters change nothing in the outlook.
    ChooseRow(w.DoctorsMenu(), 2);
    QVERIFY(Settled(w));
    QCOMPARE(Texts(w.DayList(3)), QStringList{u"Ben Main"_s});

    // Automatic: from today, through the menu item.
    QVERIFY(MenuRouter::Dispatch(u"WeekOutlookAutomatic"_s, 0, &w));
    QVERIFY(Settled(w));
    QVERIFY(CalendarNow().gAuto2WeekOutlook);
    QCOMPARE(w.DayList(0)->model()->headerData(0, Qt::Horizontal).toString(), OutlookHeading(QelDate::Today()));
    // Manual: the message names the Ctrl key, then the stored day again.
    QVERIFY(MenuRouter::Dispatch(u"WeekOutlookManual"_s, 0, &w));
    QVERIFY(Settled(w));
    QVERIFY(!CalendarNow().gAuto2WeekOutlook);
    QCOMPARE(env->ui.messages.size(), 1);
    QVERIFY(env->ui.messages.first().startsWith(u"Ctrl-click a date in the course calendar"_s));
    QVERIFY(!env->ui.messages.first().contains(u"OSKey"_s));
    QCOMPARE(Texts(w.DayList(2)), QStringList{u"Ada Main"_s});
  }

  // The filters, worked as a user works them: a doctor from the menu (a
  // name with a quote), a window of typed days over the month end whose last
  // day is left out, "All Courses" again.
  void filtersAroundMonthEnd() {
    PatientDatabaseWndw &w = Fresh();
    QTableView *list = w.PatientDBListBox();
    QCOMPARE(list->model()->rowCount(), kPlans.size());
    QVERIFY(w.LastDayMenu()->isHidden());

    ChooseRow(w.DoctorsMenu(), 3);
    QVERIFY(Settled(w));
    QCOMPARE(w.DoctorField()->text(), u"Dr. O'Hara"_s);
    QCOMPARE(w.doctorName, u"Dr. O'Hara"_s);
    QCOMPARE(Names(list), QStringList{u"Gus"_s});
    ChooseRow(w.DoctorsMenu(), 0);
    QVERIFY(Settled(w));
    QCOMPARE(list->model()->rowCount(), kPlans.size());

    ChooseRow(w.FirstDayMenu(), 3); // Enter Manually: today's date, no query
    QCOMPARE(w.FirstDayField()->text(), QelDate::Today().SQLDateText());
    QVERIFY(!w.LastDayMenu()->isHidden());
    QCOMPARE(list->model()->rowCount(), kPlans.size());
    TypeOver(w.FirstDayField(), u"2026-01-31"_s);
    ChooseRow(w.LastDayMenu(), 1);
    QVERIFY(Settled(w));
    TypeOver(w.LastDayField(), u"2026-02-02"_s);
    QCOMPARE(list->model()->rowCount(), kPlans.size());
    QTest::mouseClick(w.ListBtn(), Qt::LeftButton);
    QVERIFY(Settled(w));
    QCOMPARE(Names(list), (QStringList{u"Dan"_s, u"Eli"_s}));
    // Eli's courses in date order, whichever lies in the window.
    const int eli = RowOf(list, u"Eli"_s);
    QVERIFY(list->model()->index(eli, kFirstCourseColumn).data().toString().endsWith(u" Main"_s));
    QVERIFY(list->model()->index(eli, kFirstCourseColumn + 1).data().toString().endsWith(u" Boost"_s));
    // A day count reads "days from" the typed day.
    ChooseRow(w.LastDayMenu(), 8);
    QVERIFY(Settled(w));
    QCOMPARE(w.LastDayText()->text(), u"days from 2026-01-31"_s);

    ChooseRow(w.FirstDayMenu(), 0);
    QVERIFY(Settled(w));
    QVERIFY(w.LastDayMenu()->isHidden());
    QCOMPARE(list->model()->rowCount(), kPlans.size());

    // A typed doctor addresses mail only: the list stays.
    TypeOver(w.DoctorField(), u"Dr. B"_s);
    QCOMPARE(list->model()->rowCount(), kPlans.size());
    QVERIFY(!w.EmailDoctorBtn()->isEnabled());
    TypeOver(w.DoctorField(), u"Dr. A"_s);
    QVERIFY(w.EmailDoctorBtn()->isEnabled());
  }

  // A database without the lists' indexes (a file of an earlier release or
  // of another program, a restored one) is given them on the worker before
  // its lists are read: the line over the list says so meanwhile, the lists
  // follow, and a database that has them says nothing of it.
  void databaseWithoutIndexesPreparedFirst() {
    if (PatientDatabaseWndw::exists())
      delete &PatientDatabaseWndw::instance();
    PatientQueries &queries = PatientQueries::Get();
    queries.Release();
    QelDatabase *db = StoreDb();
    const auto indexes = [db] {
      const std::unique_ptr<RecordSet> rs = db->SQLSelect(
          db->IsRemote() ? u"SELECT count(*) FROM pg_indexes WHERE tablename = 'patients' AND indexname <> "
                           "'patients_pkey' AND schemaname = current_schema()"_s
                         : u"SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL AND "
                           "tbl_name = 'Patients'"_s);
      return rs ? rs->FieldText(0).toInt() : -1;
    };
    const QStringList statements = AppDatabase::CreateSQLPatientsIndexMessages(*db);
    for (const QString &statement : statements)
      QVERIFY(db->SQLExecute(u"DROP INDEX IF EXISTS "_s + statement.section(QLatin1Char(' '), 5, 5)));
    QCOMPARE(indexes(), 0);

    PatientDatabaseWndw &w = PatientDatabaseWndw::instance();
    QStringList lines;
    connect(&queries, &PatientQueries::preparingChanged, &w, [&](bool preparing) {
      if (preparing)
        lines << (w.ListBusyLine()->isVisible() ? w.ListBusyLine()->text() : u"(hidden)"_s);
    });
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(Settled(w));
    QCOMPARE(lines, QStringList{u"Preparing the patient database (once)\u2026"_s});
    QVERIFY(!w.ListBusyLine()->isVisible());
    QCOMPARE(indexes(), int(statements.size()));
    QCOMPARE(w.PatientDBListBox()->model()->rowCount(), kPlans.size());

    // Once: the lists read again, on a connection made anew, say nothing of it.
    lines.clear();
    queries.Release();
    QTest::mouseClick(w.ListBtn(), Qt::LeftButton);
    QVERIFY(Settled(w));
    QCOMPARE(lines, QStringList());
    QCOMPARE(w.PatientDBListBox()->model()->rowCount(), kPlans.size());
    QVERIFY(env->ui.messages.isEmpty());
  }

  // Built hidden, as start-up builds it, the window reads nothing, not even
  // when a new plan asks for the outlook; shown, it reads both lists, with a
  // line over the list meanwhile.
  void readsNothingBeforeShown() {
    if (PatientDatabaseWndw::exists())
      delete &PatientDatabaseWndw::instance();
    PatientQueries &queries = PatientQueries::Get();
    QSignalSpy listed(&queries, &PatientQueries::patientsListed);
    QSignalSpy outlook(&queries, &PatientQueries::outlookRead);
    PatientDatabaseWndw &w = PatientDatabaseWndw::instance();
    OpenPlan::Get().New();
    QTest::qWait(20);
    QVERIFY(queries.WaitIdle());
    QCOMPARE(listed.size() + outlook.size(), 0);
    QCOMPARE(w.PatientDBListBox()->model()->rowCount(), 0);

    w.show();
    QVERIFY(w.ListBusyLine()->isVisible());
    QVERIFY(w.ListBusyLine()->text().startsWith(u"Reading the patient list"_s));
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(Settled(w));
    QVERIFY(!w.ListBusyLine()->isVisible());
    QCOMPARE(w.PatientDBListBox()->model()->rowCount(), kPlans.size());
    QCOMPARE(listed.size(), 1);
    QCOMPARE(outlook.size(), 1);
  }

  // While the database keeps the list waiting (another session holds the
  // table), the window stays usable: the user chooses one doctor after
  // another and types in a field; once the database answers, the last
  // choice is what is listed, and the lists of the earlier ones never show.
  void usableWhileTheDatabaseWaits() {
    QFETCH_GLOBAL(QString, backend);
    PatientDatabaseWndw &w = Fresh();
    QTableView *list = w.PatientDBListBox();
    HeldPatientsTable held(backend, config);
    QVERIFY(held.Held());
    QSignalSpy done(&w.Lists(), &PatientDatabase::patientListDone);
    QElapsedTimer clock;
    clock.start();
    ChooseRow(w.DoctorsMenu(), 3);
    ChooseRow(w.DoctorsMenu(), 1);
    ChooseRow(w.DoctorsMenu(), 2);
    TypeOver(w.ResidentField(), u"Dr. R"_s);
    QVERIFY(clock.elapsed() < 2000);
    QCOMPARE(w.ResidentField()->text(), u"Dr. R"_s);
    QVERIFY(w.ListBusyLine()->isVisible());
    QCOMPARE(list->model()->rowCount(), kPlans.size());
    QCOMPARE(done.size(), 0);
    QVERIFY(held.Release());
    QVERIFY(Settled(w));
    QCOMPARE(done.size(), 1);
    QCOMPARE(Names(list), (QStringList{u"Ben"_s, u"Eli"_s}));
    QVERIFY(!w.ListBusyLine()->isVisible());
    QVERIFY(env->ui.messages.isEmpty());
  }

  // A clinic's list comes in batches, and this thread takes them one a turn
  // of its event loop, however many came meanwhile: no turn adds more than a
  // batch of rows, so that none holds the window long. The first screenful
  // replaces the list shown, and the rest follows it.
  void listTakenABatchATurn() {
    const int many = 5 * int(PatientQueries::kBatchRows) + 77;
    QVERIFY(StoreDb()->SQLExecute(u"DELETE FROM Patients"_s));
    QVERIFY(StoreManyPlans(many));
    PatientDatabaseWndw &w = Fresh();
    const PatientListModel &model = w.Lists().Patients();
    QCOMPARE(model.RowTotal(), qsizetype(many));
    // The rows the list holds at the end of each turn, from the screenful
    // that replaced it on.
    QList<qsizetype> totals;
    bool replaced = false;
    const auto reset = connect(&model, &QAbstractItemModel::modelReset, this, [&] { replaced = true; });
    const auto turn = connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [&] {
      if (replaced && (totals.isEmpty() || totals.last() != model.RowTotal()))
        totals.append(model.RowTotal());
    });
    QSignalSpy done(&w.Lists(), &PatientDatabase::patientListDone);
    QTest::mouseClick(w.ListBtn(), Qt::LeftButton);
    // The worker reads on while this thread takes no event, so that its
    // batches wait here together.
    QThread::msleep(1000);
    QEventLoop loop;
    connect(&w.Lists(), &PatientDatabase::patientListDone, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    if (done.isEmpty())
      loop.exec();
    disconnect(turn);
    disconnect(reset);
    QCOMPARE(done.size(), 1);
    QVERIFY(!totals.isEmpty());
    QCOMPARE(totals.first(), qsizetype(PatientQueries::kFirstRows));
    for (qsizetype i = 1; i < totals.size(); ++i)
      QVERIFY2(totals.at(i) > totals.at(i - 1) && totals.at(i) - totals.at(i - 1) <= PatientQueries::kBatchRows,
               qPrintable(u"turn %1: %2 rows after %3"_s.arg(i).arg(totals.at(i)).arg(totals.at(i - 1))));
    QCOMPARE(totals.last(), qsizetype(many));
    QCOMPARE(model.rowCount(), PatientListModel::kBatchRows);
    QVERIFY2(env->ui.messages.isEmpty(), qPrintable(env->ui.messages.join(u'|')));
  }

  // The mail timer's automatic deletion runs off this thread, in slices, and
  // says in the status line how far it got: here the three plans whose
  // courses all lie over 30 days back.
  void automaticDeletionInTheStatusLine() {
    PatientDatabaseWndw &w = Fresh();
    gPrefs.autoDelete = true;
    gPrefs.autoDeleteDays = 30;
    MailScheduler &scheduler = MailCenter::Get().Scheduler();
    const auto restore = qScopeGuard([&scheduler] { scheduler.clock = &QelDate::Now; });
    // The deletion runs at most once an hour: each backend's run an hour on.
    QFETCH_GLOBAL(QString, backend);
    const int hour = backend == QLatin1String("sqlite") ? 9 : 11;
    scheduler.clock = [hour] { return D(3, 10, hour); };
    scheduler.Check();
    QTRY_COMPARE_WITH_TIMEOUT(w.emailStatus()->text(), u"Deleted 3 old plans from the database."_s, 20000);
    QTest::mouseClick(w.ListBtn(), Qt::LeftButton);
    QVERIFY(Settled(w));
    QCOMPARE(Names(w.PatientDBListBox()), (QStringList{u"Ada"_s, u"Ben"_s, u"Cal"_s, u"Gus"_s}));
    QVERIFY(env->ui.messages.isEmpty());
  }

  // A staff list that shrank while a person was chosen: the filter falls
  // back to everybody.
  void vanishedStaffFallsBackToAll() {
    PatientDatabaseWndw &w = Fresh();
    ChooseRow(w.DoctorsMenu(), 3);
    QVERIFY(Settled(w));
    QCOMPARE(w.PatientDBListBox()->model()->rowCount(), 1);
    SetDoctors({{u"Dr. A"_s, u"a@example.org"_s}});
    QTest::mouseClick(w.ListBtn(), Qt::LeftButton);
    QVERIFY(Settled(w));
    QCOMPARE(w.doctorIndex, 0);
    QCOMPARE(w.DoctorsMenu()->currentIndex(), 0);
    QCOMPARE(w.DoctorField()->text(), u"All Doctors"_s);
    QCOMPARE(w.PatientDBListBox()->model()->rowCount(), kPlans.size());
  }

  // Day colours from today: today, six days on, seven, yesterday, a done
  // course; stripes by row.
  void listColours() {
    const QelDate today = QelDate::Today();
    QVERIFY(StorePlans({{u"Zed"_s,
                         u"Dr. A"_s,
                         {{u"a"_s, today.AddDays(-1)},
                          {u"b"_s, today},
                          {u"c"_s, today.AddDays(6)},
                          {u"d"_s, today.AddDays(7)},
                          {u"e"_s, today.AddDays(1), true}}}}));
    PatientDatabaseWndw &w = Fresh();
    QTableView *list = w.PatientDBListBox();
    const int r = RowOf(list, u"Zed"_s);
    QVERIFY(r >= 0);
    const QColor stripe = r % 2 == 0 ? QColor(255, 255, 255) : QColor(240, 240, 240);
    const auto bg = [&](int c) { return list->model()->index(r, c).data(Qt::BackgroundRole).value<QColor>(); };
    const auto fg = [&](int c) { return list->model()->index(r, c).data(Qt::ForegroundRole).value<QColor>(); };
    QCOMPARE(bg(0), stripe);
    QCOMPARE(bg(7), stripe);       // yesterday
    QCOMPARE(bg(8), gDayColor[0]); // today
    QCOMPARE(bg(9), stripe);       // done, tomorrow
    QCOMPARE(fg(9), gDarkGreenC);
    QCOMPARE(bg(10), gDayColor[6]);
    QCOMPARE(bg(11), stripe);
    QCOMPARE(fg(8), gBlackC);
    QCOMPARE(fg(0), gBlackC);
  }

  // A window left open past midnight paints the new day's colours: the
  // course of tomorrow becomes today's, the one of today loses its colour.
  void dayColoursFollowTheDate() {
    const QelDate today = QelDate::Today();
    QelDate shownToday = today;
    PatientDatabaseWndw::todayClock = [&shownToday] { return shownToday; };
    PatientDatabaseWndw::dayCheckInterval = std::chrono::milliseconds(20);
    const auto restore = qScopeGuard([] {
      PatientDatabaseWndw::todayClock = &QelDate::Today;
      PatientDatabaseWndw::dayCheckInterval = std::chrono::minutes(1);
    });
    QVERIFY(StorePlans({{u"Zed"_s, u"Dr. A"_s, {{u"a"_s, today}, {u"b"_s, today.AddDays(1)}}}}));
    PatientDatabaseWndw &w = Fresh();
    QTableView *list = w.PatientDBListBox();
    const int r = RowOf(list, u"Zed"_s);
    QVERIFY(r >= 0);
    const QColor stripe = r % 2 == 0 ? QColor(255, 255, 255) : QColor(240, 240, 240);
    // The colour on screen, at the cell's left edge, left of its text.
    const auto painted = [&](int c) {
      const QRect cell = list->visualRect(list->model()->index(r, c));
      return list->viewport()->grab().toImage().pixelColor(cell.left() + 1, cell.center().y());
    };
    QCOMPARE(painted(7), gDayColor[0]);
    QCOMPARE(painted(8), gDayColor[1]);

    shownToday = today.AddDays(1);
    QTRY_COMPARE(painted(8), gDayColor[0]);
    QCOMPARE(painted(7), stripe);
    QCOMPARE(list->model()->rowCount(), kPlans.size() + 1); // nothing read again
    QCOMPARE(env->ui.messages, QStringList());
  }

  // The database line follows the connection as it is, whoever changed it:
  // a server that ended every session of the program (a restart) and takes
  // no new one when "Update" is pressed, the next "Update" once it does, and
  // a reconnection made elsewhere (the preferences' Connect).
  void databaseLineFollowsTheConnection() {
    QFETCH_GLOBAL(QString, backend);
    if (backend != QLatin1String("postgres"))
      QSKIP("a session the server ends");
    PatientDatabaseWndw &w = Fresh();
    const QString own = gConnectionID;
    QCOMPARE(w.DatabaseID()->text(), u"Connected to SQL server at "_s + gConnectionAddress + u" as "_s +
                                         gConnectionUsername + u", ID = "_s + own + u"."_s);
    RawDatabase admin(*config);
    const QString database = gPrefs.databaseName;
    TestServerConfig elsewhere = *config;
    elsewhere.database = u"postgres"_s;
    RawDatabase maintenance(elsewhere);
    // No new session on the program's database, and every one it has ended,
    // the worker's too.
    QVERIFY(maintenance.Exec(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS false").arg(database)));
    QVERIFY(admin.Exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1' "
                                      "AND pid <> pg_backend_pid()")
                           .arg(database)));
    QVERIFY(QTest::qWaitFor(
        [&] {
          return admin.Value(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1").arg(own.toInt()))
                     .toInt() == 0;
        },
        5000));

    QTest::mouseClick(w.ListBtn(), Qt::LeftButton);
    QTRY_COMPARE(w.DatabaseID()->text(),
                 u"The SQL server is not responding, try reconnecting to the server in Qel preferences."_s);
    QTRY_VERIFY(!w.ListBusyLine()->isVisible()); // what was asked of the server meanwhile has answered
    QVERIFY(!env->ui.messages.isEmpty());

    QVERIFY(maintenance.Exec(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS true").arg(database)));
    env->ui.Clear();
    QTest::mouseClick(w.ListBtn(), Qt::LeftButton);
    QTRY_VERIFY(!w.ListBusyLine()->isVisible());
    QTRY_VERIFY(gServerDBConnected && !gConnectionID.isEmpty() && gConnectionID != own);
    QCOMPARE(w.DatabaseID()->text(), u"Connected to SQL server at "_s + gConnectionAddress + u" as "_s +
                                         gConnectionUsername + u", ID = "_s + gConnectionID + u"."_s);
    QCOMPARE(w.PatientDBListBox()->model()->rowCount(), kPlans.size());
    QVERIFY2(env->ui.messages.isEmpty(), qPrintable(env->ui.messages.join(u'|')));

    gPrefs.databaseLocation = 0;
    QCOMPARE(ConnectNow(), int(AppDatabase::Reconnected::Chosen));
    QCOMPARE(w.DatabaseID()->text(), u"Connected to local database on this computer."_s);
  }

  // A local file another program held locked when the program connected:
  // the database line says the database is not responding while it is; once
  // the file is free again, the next answer (the list read when the user
  // presses "Update") brings the line back to the connection.
  void databaseLineFollowsTheNextAnswerOfAFreedFile() {
    QFETCH_GLOBAL(QString, backend);
    if (backend != QLatin1String("sqlite"))
      QSKIP("a file another program holds locked");
    gPrefs.databaseTimeOut = u"1"_s;
    const QString notResponding = u"The database is not responding, try reconnecting in Qel preferences."_s;
    HeldPatientsTable held(backend, config);
    QVERIFY(held.Held());
    QCOMPARE(ConnectNow(true), int(AppDatabase::Reconnected::Nothing));
    QVERIFY(!gLocalDBConnected);
    PatientDatabaseWndw &w = Fresh();
    QTRY_COMPARE(w.DatabaseID()->text(), notResponding);
    QVERIFY(held.Release());
    env->ui.Clear();
    QTest::mouseClick(w.ListBtn(), Qt::LeftButton);
    QVERIFY(Settled(w));
    QTRY_COMPARE(w.DatabaseID()->text(), u"Connected to local database on this computer."_s);
    QCOMPARE(w.PatientDBListBox()->model()->rowCount(), kPlans.size());
    QVERIFY2(env->ui.messages.isEmpty(), qPrintable(env->ui.messages.join(u'|')));
  }

  // A database that leaves what "Update" asks unanswered beyond the
  // time-out (the server's session stopped, the file held locked by another
  // program): the database line says so within the time-out and a second;
  // once the database is back, its next answer brings the line back to the
  // connection, and "Update" lists every plan again.
  void databaseLineFollowsTheAnswerAfterASilence() {
    QFETCH_GLOBAL(QString, backend);
    gPrefs.databaseTimeOut = QString::number(kSilentTimeOutSeconds);
    const auto connected = [&backend] {
      return backend == QLatin1String("sqlite") ? u"Connected to local database on this computer."_s
                                                : u"Connected to SQL server at "_s + gConnectionAddress + u" as "_s +
                                                      gConnectionUsername + u", ID = "_s + gConnectionID + u"."_s;
    };
    PatientDatabaseWndw &w = Fresh();
    QCOMPARE(w.DatabaseID()->text(), connected());
    SilentDatabase silent(backend, config);
    QVERIFY(silent.Silent());
    const qint64 timeOutMs = qint64(PatientQueries::TimeOut().count());
    // The line as the window has just written it, when the program tells
    // that the database is late (on the server a request waiting behind
    // may be answered on a new session a moment later).
    QElapsedTimer clock;
    qint64 toldAfter = -1;
    QString told;
    const auto watch = connect(&PatientQueries::Get(), &PatientQueries::answerOverdue, this, [&] {
      if (toldAfter < 0) {
        toldAfter = clock.elapsed();
        told = w.DatabaseID()->text();
      }
    });
    const auto unwatch = qScopeGuard([&watch] { disconnect(watch); });
    clock.start();
    QTest::mouseClick(w.ListBtn(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(toldAfter >= 0, int(timeOutMs + 5000));
    QCOMPARE(told, u"The database has not answered within %1 seconds; Qel is still waiting for it."_s.arg(
                       kSilentTimeOutSeconds));
    QVERIFY2(toldAfter <= timeOutMs + 1000, qPrintable(QString::number(toldAfter)));
    silent.Resume();
    QVERIFY(Settled(w));
    QTRY_COMPARE(w.DatabaseID()->text(), connected());
    // A file freed only after its lock wait had refused that list has told
    // so; the next list is read whole.
    env->ui.Clear();
    QTest::mouseClick(w.ListBtn(), Qt::LeftButton);
    QVERIFY(Settled(w));
    QTRY_COMPARE(w.DatabaseID()->text(), connected());
    QCOMPARE(w.PatientDBListBox()->model()->rowCount(), kPlans.size());
    QVERIFY2(env->ui.messages.isEmpty(), qPrintable(env->ui.messages.join(u'|')));
  }

  // The rows below the last patient go on with the stripes, as painted; they
  // are paint only: a click there selects nothing and leaves Open and Delete
  // off.
  void emptyRowsStriped() {
    PatientDatabaseWndw &w = Fresh();
    QTableView *list = w.PatientDBListBox();
    const int rows = list->model()->rowCount();
    QCOMPARE(rows, kPlans.size());
    const int height = list->rowHeight(rows - 1);
    const int firstEmpty = list->rowViewportPosition(rows - 1) + height;
    QVERIFY(firstEmpty + 2 * height < list->viewport()->height());
    const QImage image = list->viewport()->grab().toImage();
    const auto stripe = [](int row) { return row % 2 == 0 ? QColor(255, 255, 255) : QColor(240, 240, 240); };
    for (int k = 0; k < 2; ++k) {
      const QPoint p(4, firstEmpty + k * height + height / 2);
      QCOMPARE(image.pixelColor(p), stripe(rows + k));
    }

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(4, firstEmpty + height / 2));
    QCOMPARE(w.SelectedRow(), -1);
    QVERIFY(!w.OpenPatientBtn()->isEnabled());
    QVERIFY(!w.DeleteBtn()->isEnabled());
  }

  // The outlook is read again when a plan is opened and when a new one is
  // started (back to an outlook from today), catching plans stored since.
  void outlookAfterOpenAndNew() {
    PatientDatabaseWndw &w = Fresh();
    OpenPlan::Get().Calendar().SetAutoOutlook(false);
    OpenPlan::Get().Calendar().SetOutlookStartDate(D(3, 5));
    QVERIFY(Settled(w));
    QCOMPARE(Texts(w.DayList(2)), QStringList{u"Ada Main"_s});
    const QByteArray image = PlanImage(); // the manual outlook from 5 March
    QVERIFY(StorePlans({{u"Hal"_s, u"Dr. B"_s, {{u"Main"_s, D(3, 7, 9)}}}}));
    QCOMPARE(Texts(w.DayList(2)), QStringList{u"Ada Main"_s});
    QVERIFY(OpenPlan::Get().Open(image, u"Opened.qel"_s));
    QVERIFY(Settled(w));
    QStringList seventh = Texts(w.DayList(2));
    seventh.sort();
    QCOMPARE(seventh, (QStringList{u"Ada Main"_s, u"Hal Main"_s}));

    QVERIFY(StorePlans({{u"Ivy"_s, u"Dr. B"_s, {{u"Main"_s, QelDate::Today()}}}}));
    QVERIFY(!Texts(w.DayList(0)).contains(u"Ivy Main"_s));
    OpenPlan::Get().New();
    QVERIFY(Settled(w));
    QVERIFY(CalendarNow().gAuto2WeekOutlook);
    QCOMPARE(w.DayList(0)->model()->headerData(0, Qt::Horizontal).toString(), OutlookHeading(QelDate::Today()));
    QVERIFY(Texts(w.DayList(0)).contains(u"Ivy Main"_s));
  }

  // The next-mail line at the edges of the e-mail hour, sent or not, and
  // off; the database line.
  void statusLines_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("day"); // of March 2026 named, 0: disabled
    QTest::newRow("03:59:59") << true << false << 3 << 59 << 59 << 7;
    QTest::newRow("04:00:00") << true << false << 4 << 0 << 0 << 7;
    QTest::newRow("04:00:01") << true << false << 4 << 0 << 1 << 8;
    QTest::newRow("sent") << true << true << 1 << 0 << 0 << 8;
    QTest::newRow("disabled") << false << false << 4 << 0 << 0 << 0;
  }
  void statusLines() {
    QFETCH(bool, enabled);
    QFETCH(bool, sent);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, second);
    QFETCH(int, day);
    gPrefs.emailEnable = enabled;
    gPrefs.emailTime = 4;
    gMailSent = sent;
    const QString text = PatientDatabaseWndw::DailyMailText(QelDate::FromYMD(2026, 3, 7, hour, minute, second));
    gMailSent = false;
    if (day == 0) {
      QCOMPARE(text, u"Scheduled email: disabled in preferences"_s);
      return;
    }
    const QLocale locale = QLocale::system();
    QCOMPARE(text, u"Next scheduled email: "_s + locale.toString(QTime(4, 0), QLocale::ShortFormat) + u" on "_s +
                       locale.toString(QDate(2026, 3, day), QLocale::LongFormat));

    QFETCH_GLOBAL(QString, backend);
    PatientDatabaseWndw &w = Fresh();
    if (backend == QLatin1String("sqlite"))
      QCOMPARE(w.DatabaseID()->text(), u"Connected to local database on this computer."_s);
    else
      QVERIFY(w.DatabaseID()->text().startsWith(u"Connected to SQL server at "_s));
  }

  // Open Patient writes the stored plan into the patients folder and hands
  // it to the planning window; one it cannot read is reported.
  void openStoredPlan() {
    PatientDatabaseWndw &w = Fresh();
    QString opened;
    bool answer = true;
    PatientDatabaseWndw::openStoredPlan = [&](const QString &name) {
      opened = name;
      return answer;
    };
    QVERIFY(!w.OpenPatientBtn()->isEnabled());
    QTableView *list = w.PatientDBListBox();
    ClickRow(list, RowOf(list, u"Ben"_s));
    QVERIFY(w.OpenPatientBtn()->isEnabled());
    QVERIFY(w.DeleteBtn()->isEnabled());
    QTest::mouseClick(w.OpenPatientBtn(), Qt::LeftButton);
    QVERIFY(Settled(w));
    QCOMPARE(opened, u"QelTempFileImage.qel"_s);
    QCOMPARE(ReadBytes(QDir(GetPatientFolder()).filePath(opened)), QByteArray("plan image"));
    QVERIFY(env->ui.messages.isEmpty());
    answer = false;
    QTest::mouseClick(w.OpenPatientBtn(), Qt::LeftButton);
    QVERIFY(Settled(w));
    QCOMPARE(env->ui.messages, QStringList{u"Could not open QelTempFileImage.qel"_s});
    PatientDatabaseWndw::openStoredPlan = nullptr;
  }

  // Delete asks first: No keeps the plan, Yes deletes it (a quote in the
  // name too) and the lists are read again.
  void deleteAsksFirst() {
    PatientDatabaseWndw &w = Fresh();
    QTableView *list = w.PatientDBListBox();
    ClickRow(list, RowOf(list, u"Gus"_s));
    env->ui.dialogAnswers = {UiSeam::Button::Cancel};
    QTest::mouseClick(w.DeleteBtn(), Qt::LeftButton);
    QVERIFY(Settled(w));
    QCOMPARE(env->ui.dialogs.size(), 1);
    QCOMPARE(env->ui.dialogs.first().message, u"Delete Gus_1_Lung.qel from database?"_s);
    QCOMPARE(env->ui.dialogs.first().icon, UiSeam::Icon::Caution);
    QCOMPARE(list->model()->rowCount(), kPlans.size());
    QVERIFY(StorePlans({{u"O'Neil"_s, u"Dr. A"_s, {{u"Main"_s, D(3, 9)}}}}));
    QTest::mouseClick(w.ListBtn(), Qt::LeftButton);
    QVERIFY(Settled(w));
    ClickRow(list, RowOf(list, u"O'Neil"_s));
    env->ui.dialogAnswers = {UiSeam::Button::Action};
    QTest::mouseClick(w.DeleteBtn(), Qt::LeftButton);
    QVERIFY(Settled(w));
    QCOMPARE(list->model()->rowCount(), kPlans.size());
    QCOMPARE(RowOf(list, u"O'Neil"_s), -1);
    QVERIFY(!w.DeleteBtn()->isEnabled());
  }

  // A plan deleted leaves the list at once, while the database has still to
  // answer; a deletion the database refuses (the file held by another
  // program past the time-out) is told, and the plan shown again as the
  // database still holds it.
  void deletedRowLeavesAtOnce() {
    QFETCH_GLOBAL(QString, backend);
    gPrefs.databaseTimeOut = QString::number(kSilentTimeOutSeconds);
    PatientDatabaseWndw &w = Fresh();
    QTableView *list = w.PatientDBListBox();
    ClickRow(list, RowOf(list, u"Ben"_s));
    SilentDatabase silent(backend, config);
    QVERIFY(silent.Silent());
    env->ui.dialogAnswers = {UiSeam::Button::Action};
    QTest::mouseClick(w.DeleteBtn(), Qt::LeftButton);
    QCOMPARE(RowOf(list, u"Ben"_s), -1);
    QCOMPARE(list->model()->rowCount(), kPlans.size() - 1);
    QCOMPARE(RowOf(list, u"Cal"_s) >= 0, true);
    const bool refused = backend == QLatin1String("sqlite");
    if (refused)
      QTRY_VERIFY_WITH_TIMEOUT(!env->ui.messages.isEmpty(), int(PatientQueries::TimeOut().count()) + 5000);
    silent.Resume();
    QVERIFY(Settled(w));
    QVERIFY(PatientQueries::Get().WaitIdle());
    QVERIFY(Settled(w));
    if (refused) {
      QVERIFY2(env->ui.messages.first().startsWith(u"Local database error from MySQLExecute: "_s),
               qPrintable(env->ui.messages.join(u'|')));
      QVERIFY(RowOf(list, u"Ben"_s) >= 0);
      QCOMPARE(list->model()->rowCount(), kPlans.size());
      QVERIFY(StoredNames().contains(u"Ben"_s));
    } else {
      QVERIFY2(env->ui.messages.isEmpty(), qPrintable(env->ui.messages.join(u'|')));
      QCOMPARE(RowOf(list, u"Ben"_s), -1);
      QCOMPARE(list->model()->rowCount(), kPlans.size() - 1);
      QVERIFY(!StoredNames().contains(u"Ben"_s));
    }
  }

  // The preferences window, closed by OK or Cancel, has the list queried
  // again while this window is shown (the settings may name another
  // database); a hidden window is left alone.
  void closedPreferencesRefreshTheList() {
    MemoryCredentialStore store; // OK saves the settings, passwords included
    // The settings file OK saves over, written with the defaults.
    const PrefsClass live = gPrefs;
    QVERIFY(!LoadPreferences());
    gPrefs = live;
    CredentialStore::Set(&store);
    const auto restore = qScopeGuard([] {
      delete QelPrefsWndw1::current();
      CredentialStore::Set(nullptr);
    });
    const auto closePreferences = [](bool ok) {
      delete QelPrefsWndw1::current(); // a closed one goes only later
      QelPrefsWndw1 *prefs = QelPrefsWndw1::instance(nullptr);
      prefs->show();
      QVERIFY(QTest::qWaitForWindowExposed(prefs));
      QTest::mouseClick(ok ? static_cast<QWidget *>(prefs->OKButton()) : prefs->CancelButton(), Qt::LeftButton);
      QVERIFY(!prefs->isVisible());
    };
    PatientDatabaseWndw &w = Fresh();
    QTableView *list = w.PatientDBListBox();
    QCOMPARE(list->model()->rowCount(), kPlans.size());

    QVERIFY(StorePlans({{u"Hal"_s, u"Dr. A"_s, {{u"Main"_s, D(3, 9)}}}}));
    QCOMPARE(RowOf(list, u"Hal"_s), -1);
    closePreferences(true);
    QVERIFY(Settled(w));
    QVERIFY(RowOf(list, u"Hal"_s) >= 0);
    QCOMPARE(list->model()->rowCount(), kPlans.size() + 1);

    QVERIFY(StorePlans({{u"Ivy"_s, u"Dr. B"_s, {{u"Main"_s, D(3, 9)}}}}));
    closePreferences(false);
    QVERIFY(Settled(w));
    QVERIFY(RowOf(list, u"Ivy"_s) >= 0);

    w.hide();
    QVERIFY(StorePlans({{u"Jon"_s, u"Dr. A"_s, {{u"Main"_s, D(3, 9)}}}}));
    closePreferences(true);
    QVERIFY(Settled(w));
    QCOMPARE(RowOf(list, u"Jon"_s), -1);
    QCOMPARE(env->ui.messages, QStringList());
  }

  // The printed list goes on over as many pages as its rows take, each with
  // the heading row, every patient once, and the footer counting them.
  void printedListOfSeveralPages() {
    QString missing;
    if (!PdfPrintout::ToolsInstalled(&missing))
      QSKIP(qPrintable(missing + u" not installed"_s));
    QList<StoredPlan> many;
    for (int i = 0; i < 90; ++i)
      many.append({u"P%1"_s.arg(i, 3, 10, QLatin1Char('0')), u"Dr. A"_s, {{u"Main"_s, D(4, 1 + i % 28)}}});
    QVERIFY(StorePlans(many));
    PatientDatabaseWndw &w = Fresh();
    QCOMPARE(w.PatientDBListBox()->model()->rowCount(), kPlans.size() + many.size());
    PdfPrintout printout;
    printout.Direct(Printer());
    env->ui.printAnswers = {true};
    QTest::mouseClick(w.PrintBtn(), Qt::LeftButton);
    const QStringList pages = printout.Pages();
    QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
    QCOMPARE(w.PrintedDocument()->CountPages(), pages.size());
    const QString all = pages.join(u"\n"_s);
    for (int p = 0; p < pages.size(); ++p) {
      QVERIFY2(pages.at(p).contains(u"page %1 of %2"_s.arg(p + 1).arg(pages.size())), qPrintable(pages.at(p)));
      QVERIFY(pages.at(p).contains(u"Patient"_s));
    }
    for (const StoredPlan &p : many)
      QCOMPARE(all.count(QRegularExpression(u"\\b"_s + p.name + u"\\b"_s)), 1);
  }

  // "Doc. Preview" shows the preview on the patient list, through the
  // program's own openers.
  void previewButton() {
    auto app = std::make_unique<QelApp>();
    PatientDatabaseWndw &w = Fresh();
    OpenPlan::Get().Plot().SetPreviewDocument(kDocPlan);
    QTest::mouseClick(w.PreviewBtn(), Qt::LeftButton);
    QTRY_VERIFY(PreviewWndw::exists() && PreviewWndw::instance().isVisible());
    PreviewWndw &p = PreviewWndw::instance();
    QCOMPARE(OpenPlan::Get().Plot().Value().gWhichPreview, int(kDocPatientDatabase));
    QCOMPARE(p.DocumentMenu->currentData().toInt(), int(kDocPatientDatabase));
    QCOMPARE(p.numPages, w.PrintedDocument()->CountPages());
    delete &p;
    delete &w;
    ClosePlanningWindows();
    app.reset();
    PatientDatabaseWndw::openStoredPlan = nullptr;
  }
};

QTEST_MAIN(TestPatientDatabaseWndw)
#include "test_patientdatabasewndw.moc"
