// Times the patient database window's lists filled from a table of `rows`
// stored plans, on the local SQLite file and on the PostgreSQL server of the
// test command (skipped, and said so, when QEL_TEST_PG_* name none), side by
// side (sidebyside.h): the list as the window fills it (the query on the
// patient database's worker, the table model's rows, the view painted
// offscreen) against the worker's query alone, for a
// fortnight of course starts, the same with a doctor chosen, and the
// two-week outlook's fourteen day lists; goal under 50 ms each. The whole
// table ("All Courses") is timed too, without a goal: it reads every row.
// Before the figures, each statement's query plan as the database gives it
// (EXPLAIN QUERY PLAN on SQLite, EXPLAIN on the server).
//
//   bench_patientlist [rows]   (default 100000)

#include "benchpatients.h"
#include "plan/openplan.h"
#include "sidebyside.h"
#include "testqueries.h"

#include "plan/patientlists.h"
#include "plan/patientqueries.h"
#include "platform/appfolders.h"
#include "platform/uiseam.h"
#include "services/patientdatabase.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/prefs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int kRounds = 21;

using namespace benchpatients;

PatientListFilter Fortnight(int i, bool doctor) {
  PatientListChoice c;
  c.firstDayIndex = 3;
  c.firstDay = WindowStart(i).SQLDateText();
  c.lastDayIndex = 1;
  c.lastDay = WindowStart(i).AddDays(14).SQLDateText();
  c.doctorIndex = doctor ? 1 : 0;
  c.doctorItem = kDoctors.at(i % kDoctors.size());
  return PatientListFilterFor(c, QelDate::Today());
}

// The server's session for the query plans: its statements cannot be
// prepared, so the plan is asked for with the bench's own values written in.
QString gServerConnection;
// The bench's own connection to the database the program uses.
std::unique_ptr<QelDatabase> gOwn;

QString Literal(const QVariant &v) {
  QString text = v.toString();
  text.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// The plan the database chooses for a statement, one line a step.
void PrintPlan(const char *what, const QString &sql, const QVariantList &params) {
  std::printf("  query plan, %s:\n", what);
  if (gPrefs.databaseLocation == 0) {
    if (const std::unique_ptr<RecordSet> rs = gOwn->SQLSelect(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params))
      for (; !rs->AtEnd(); rs->MoveNext())
        std::printf("    %s\n", qPrintable(rs->FieldText(QStringLiteral("detail"))));
    return;
  }
  QString text;
  int next = 0;
  for (const QChar ch : sql)
    text += ch == QLatin1Char('?') && next < params.size() ? Literal(params.at(next++)) : QString(ch);
  QSqlQuery q(QSqlDatabase::database(gServerConnection));
  if (!q.exec(QStringLiteral("EXPLAIN ") + text)) {
    std::printf("    (no plan: %s)\n", qPrintable(q.lastError().text()));
    return;
  }
  while (q.next())
    std::printf("    %s\n", qPrintable(q.value(0).toString()));
}

// Until the list asked for is in the model, every batch of it.
void WaitForList(PatientDatabase &lists) {
  QEventLoop loop;
  const auto done = QObject::connect(&lists, &PatientDatabase::patientListDone, &loop, &QEventLoop::quit);
  if (lists.ReadingPatients())
    loop.exec();
  QObject::disconnect(done);
}

void WaitForWeekLists(PatientDatabase &lists) {
  QEventLoop loop;
  const auto done = QObject::connect(&lists, &PatientDatabase::weekListsDone, &loop, &QEventLoop::quit);
  if (lists.ReadingWeekLists())
    loop.exec();
  QObject::disconnect(done);
}

void CompareLists(int rows) {
  PatientDatabase lists;
  QTableView view;
  view.setModel(&lists.Patients());
  view.resize(960, 235);
  view.show();
  std::array<std::unique_ptr<QTableView>, kOutlookDays> days;
  for (int n = 0; n < kOutlookDays; ++n) {
    days[n] = std::make_unique<QTableView>();
    days[n]->setModel(&lists.Day(n));
    days[n]->resize(136, 120);
    days[n]->show();
  }
  QCoreApplication::processEvents();

  QVariantList params;
  PrintPlan("patient list, a fortnight", PatientListStatement(Fortnight(0, false), &params), params);
  PrintPlan("patient list, a doctor and a fortnight", PatientListStatement(Fortnight(0, true), &params), params);
  {
    // The outlook's one statement for its fourteen days.
    PatientListFilter f;
    f.byStartDate = true;
    f.firstDay = WindowStart(0).SQLDateText();
    f.lastDay = WindowStart(0).AddDays(14).SQLDateText();
    PrintPlan("two-week outlook (its window of starts)", PatientListStatement(f, &params), params);
  }

  int a = 0, b = 0;
  long found = 0;
  const auto windowList = [&](bool doctor) {
    lists.RequestPatientList(Fortnight(a++, doctor));
    WaitForList(lists);
    view.viewport()->repaint();
    found += lists.Patients().rowCount();
  };
  const auto queryOnly = [&](bool doctor) {
    QList<PatientListRow> rowsRead;
    ListPatientsNow(Fortnight(b++, doctor), &rowsRead);
  };
  const QByteArray where = QStringLiteral("over %1 plans").arg(rows).toUtf8();
  for (bool doctor : {false, true}) {
    a = b = 0;
    found = 0;
    const auto r = bench::RunSideBySide(
        kRounds, 5, [&] { windowList(doctor); }, [&] { queryOnly(doctor); });
    std::printf("  patient list, %sa fortnight of course starts, %s: %ld plans listed on average\n",
                doctor ? "a doctor and " : "", where.constData(), found / long(std::max(1, a)));
    bench::Print("the window's list vs its query", "query, model and painted view (ms)", "query alone (ms)", r, 1e3,
                 "ms");
    bench::PrintGoal(doctor ? "patient list, a doctor and a fortnight" : "patient list, a fortnight", r.a, 1e3, "ms",
                     50);
  }

  a = b = 0;
  found = 0;
  auto r = bench::RunSideBySide(
      kRounds, 2,
      [&] {
        lists.RequestWeekLists(WindowStart(a++));
        WaitForWeekLists(lists);
        for (const auto &d : days)
          d->viewport()->repaint();
        for (int n = 0; n < kOutlookDays; ++n)
          found += lists.Day(n).rowCount();
      },
      [&] {
        QList<QList<OutlookEntry>> l;
        ReadOutlookNow(WindowStart(b++), kOutlookDays, &l);
      });
  std::printf("  two-week outlook: %ld courses listed on average\n", found / long(std::max(1, a)));
  bench::Print("the window's outlook vs its query", "query, models and painted views (ms)", "query alone (ms)", r, 1e3,
               "ms");
  bench::PrintGoal("two-week outlook", r.a, 1e3, "ms", 50);

  r = bench::RunSideBySide(
      5, 1,
      [&] {
        lists.RequestPatientList({});
        WaitForList(lists);
        view.viewport()->repaint();
        found = lists.Patients().RowTotal();
      },
      [&] {
        QList<PatientListRow> l;
        ListPatientsNow({}, &l);
      });
  std::printf("  patient list, all courses: the whole table, %ld plans (no goal: it reads every row)\n", found);
  bench::Print("the window's list vs its query", "query, model and painted view (ms)", "query alone (ms)", r, 1e3,
               "ms");
}

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int rows = argc > 1 ? std::max(1000, atoi(argv[1])) : 100000;
  QStandardPaths::setTestModeEnabled(true);
  QTemporaryDir dir;
  if (!dir.isValid())
    return 1;
  AppFolders::SetApplicationFolderOverride(dir.path());
  CountingUi ui;
  UiSeam::Set(&ui);
  ResetProgramState();
  gPrefs = PrefsClass();
  gPrefsLoaded = true;
  std::printf("patient database window's lists, %d rounds a figure, the sides in alternating turns\n", kRounds);

  std::printf("SQLite file:\n");
  gPrefs.databaseLocation = 0;
  gPrefs.databaseFile = dir.filePath(QStringLiteral("bench.sqlite"));
  if (ConnectProgram(ui) && (gOwn = OwnConnection()) && Fill(*gOwn, 0, rows))
    CompareLists(rows);
  else
    std::printf("  skipped: the database could not be made\n");
  gOwn.reset();
  PatientQueries::Get().Release();
  AppDB().Init();

  if (const std::optional<BenchServer> server = NamedServer()) {
    const QString admin = QStringLiteral("qelbench-admin");
    const QString database = QStringLiteral("qelbench_list_%1").arg(QCoreApplication::applicationPid());
    {
      QSqlDatabase adm = ServerSession(*server, admin);
      if (!adm.open() || !QSqlQuery(adm).exec(QStringLiteral("CREATE DATABASE ") + database)) {
        std::printf("PostgreSQL server: skipped, not reachable: %s\n", qPrintable(adm.lastError().text()));
      } else {
        std::printf("PostgreSQL server:\n");
        AppDB().networkAddresses = [] { return QStringList{QStringLiteral("192.0.2.7")}; };
        gPrefs.databaseLocation = 1;
        gPrefs.databaseHost = server->host + QLatin1Char(':') + server->port;
        gPrefs.databaseUsername = server->user;
        gPrefs.databasePassword = server->password;
        gPrefs.databaseName = database;
        gPrefs.databaseTimeOut = QStringLiteral("60");
        if (ConnectProgram(ui) && (gOwn = OwnConnection()) && Fill(*gOwn, 0, rows)) {
          gServerConnection = QStringLiteral("qelbench-plans");
          {
            QSqlDatabase plans = ServerSession(*server, gServerConnection, database);
            if (plans.open())
              QSqlQuery(plans).exec(QStringLiteral("ANALYZE Patients"));
            CompareLists(rows);
            plans.close();
          }
          QSqlDatabase::removeDatabase(gServerConnection);
        } else {
          std::printf("  skipped: the database could not be made\n");
        }
        gOwn.reset();
        PatientQueries::Get().Release();
        AppDB().Init();
        QSqlQuery(adm).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + database + QStringLiteral(" WITH (FORCE)"));
      }
    }
    QSqlDatabase::removeDatabase(admin);
  }
  UiSeam::Set(nullptr);
  return ui.messages == 0 ? 0 : 1;
}
