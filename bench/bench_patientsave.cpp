// Times the patient database where it grows, on the local SQLite file and on
// the PostgreSQL server of the test command (skipped, and said so, when
// QEL_TEST_PG_* name none or it cannot be reached), side by side
// (sidebyside.h):
//
// 1. Saves: one patient saved as the "Save to Database" button saves it (the
//    row made with the plan image once and written beside the program, then
//    the database worker's row write on a connection of the bench's own: the
//    key looked up, the old row deleted and the new one inserted in one
//    transaction) into a table of `rows` plans against a table of 1,000;
//    once re-saving a stored patient, once saving a new one. Goal: flat in
//    the table size, the ratio large / small at most 1.5.
// 2. Lists over the table of `rows` plans: the program's lists
//    (plan/patientlists.h: its statement run and every row made as the list
//    fills its cells) against the same statement read alone (prepared, its
//    values bound, stepped forward through Qt's driver on the same
//    connection, reading no value), so that the ratio is what making the
//    rows adds. The patient list over a fortnight of course starts, with and
//    without a doctor chosen; the two-week outlook; and the whole table
//    (the list's "All Courses"), which has no goal: it reads every row.
//    Goal for the others: under 50 ms.
//
// Plans are spread over three years: each saved at a moment of its own, its
// one to three courses starting within weeks after it; a course that is not
// included keeps the moment of the save, as the program writes it. Runs in a
// temporary folder (TMPDIR; in memory under /dev/shm, a disk's syncs are
// left out) and in databases of its own on the server.
//
// 3. A database that does not answer (the server's session stopped with
//    SIGSTOP, the file held locked by another program), with a time-out of
//    one second: a save told within the time-out and a second, with no turn
//    of the user-interface thread over 16 ms meanwhile; the worker's end (the
//    program's quit) with that save under way, within the time-out and a
//    second. And another program's save into the same database during the
//    automatic deletion of 2,000 old plans: stored within a second.
//
//   bench_patientsave [rows]   (default 100000)

#include "benchpatients.h"
#include "plan/openplan.h"
#include "planbiologysetup.h"
#include "sidebyside.h"
#include "testqueries.h"
#include "testsupport.h"

#include "plan/patientlists.h"
#include "plan/patientqueries.h"
#include "plan/patientrows.h"
#include "plan/planfile.h"
#include "plan/planfilename.h"
#include "platform/appfolders.h"
#include "platform/uiseam.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/prefs.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int kRounds = 21;
constexpr int kSmallRows = 1000;

using benchpatients::BenchServer;
using benchpatients::ConnectProgram;
using benchpatients::CountingUi;
using benchpatients::kDoctors;
using benchpatients::kFirstSave;
using benchpatients::kSpreadDays;
using benchpatients::NamedServer;
using benchpatients::OwnConnection;
using benchpatients::ServerSession;
using benchpatients::WindowStart;

const QStringList kPlanners{QStringLiteral("Planner 1"), QStringLiteral("Planner 2"), QStringLiteral("Planner 3")};

// Patient n (always the same for the same n): saved at a moment within the
// three years, one to three courses starting within weeks after it. Returns
// the moment of the save.
QelDate MakePlan(int n) {
  QRandomGenerator rng(quint32(n) * 2654435761u + 20260316u);
  QelDate saved;
  EditPlan([&](PlanState &plan) {
    plan.gPatient.name = QStringLiteral("Patient %1").arg(n, 6, 10, QLatin1Char('0'));
    plan.gPatient.ID = QString::number(100000 + n);
    plan.gPatient.site = QStringLiteral("Lung");
    plan.gPatient.revision = QString();
    plan.gDoctorName = kDoctors.at(int(rng.bounded(int(kDoctors.size()))));
    plan.gResidentName = QStringLiteral("Dr. Resident");
    plan.gPlannerName = kPlanners.at(int(rng.bounded(int(kPlanners.size()))));
    const int day = int(rng.bounded(kSpreadDays));
    saved = QelDate::FromYMD(2025, 1, 6, 8 + int(rng.bounded(10)), int(rng.bounded(60))).AddDays(day);
    const int courses = 1 + int(rng.bounded(3));
    const QelDate start = kFirstSave.AddDays(day + int(rng.bounded(21)));
    for (int i = 0; i < kNumCourses; ++i) {
      plan.gCourse[i].include = i < courses;
      plan.gCourse[i].name = QStringLiteral("Phase %1").arg(i + 1);
      plan.gCourse[i].startDate = start.AddDays(35 * i);
      plan.gCourse[i].planComplete = i == 0;
    }
  });
  return saved;
}

// The row the save writes, saved at `saved`, for the bulk fill.
DatabaseRecord RowOfPlan(const QByteArray &image, const QelDate &saved) {
  const PlanState &plan = PlanNow();
  DatabaseRecord rec;
  rec.Column(QStringLiteral("Filename"), PlanFileName(plan.gPatient));
  rec.Column(QStringLiteral("Name"), GetPatientName(plan.gPatient));
  rec.Column(QStringLiteral("ID"), GetPatientID(plan.gPatient));
  rec.Column(QStringLiteral("Site"), plan.gPatient.site);
  rec.Column(QStringLiteral("Revision"), plan.gPatient.revision);
  rec.Column(QStringLiteral("Doctor"), plan.gDoctorName);
  rec.Column(QStringLiteral("Resident"), plan.gResidentName);
  rec.Column(QStringLiteral("Planner"), plan.gPlannerName);
  rec.Column(QStringLiteral("Gender"), plan.gPatient.gender);
  rec.Column(QStringLiteral("Stage"), plan.gPatient.stage);
  rec.Column(QStringLiteral("Protocol"), plan.gPatient.protocol);
  rec.Column(QStringLiteral("Misc"), plan.gPatient.misc);
  rec.Column(QStringLiteral("EmailCC"), plan.gPatient.emailcc);
  rec.BooleanColumn(QStringLiteral("EmailOK"), plan.gPatient.emailOK);
  rec.BlobColumn(QStringLiteral("QelFileImage"), image);
  for (int i = 0; i < kNumCourses; ++i) {
    const QString p = QStringLiteral("Course%1").arg(i + 1);
    rec.Column(p + QStringLiteral("Name"),
               plan.gCourse[i].include ? plan.gCourse[i].name : QStringLiteral("not included"));
    rec.DateColumn(p + QStringLiteral("Date"), plan.gCourse[i].include ? plan.gCourse[i].startDate : saved);
    rec.BooleanColumn(p + QStringLiteral("Plan"), plan.gCourse[i].planComplete);
  }
  return rec;
}

// One back-end: how to name one of its databases in the preferences. The
// program is connected to it on its database worker, and the bench opens a
// connection of its own beside.
struct Backend {
  const char *name;
  std::function<void(const QString &database)> prefs;
  std::shared_ptr<QelDatabase> Connect(const QString &database, CountingUi &ui) const {
    prefs(database);
    if (!ConnectProgram(ui))
      return nullptr;
    return std::shared_ptr<QelDatabase>(OwnConnection().release());
  }
};

// The open plan saved as "Save to Database" saves it, the row written on db.
bool SaveRow(QelDatabase &db) {
  const std::optional<PatientRowSave> row = PreparePatientRow(OpenPlan::Get().FileParts());
  QString why;
  const QString error = row ? WritePatientRow(db, *row, &why) : QStringLiteral("refused");
  if (!error.isEmpty())
    std::fprintf(stderr, "save failed: %s\n", qPrintable(error));
  return error.isEmpty();
}

// The plans first .. first + count - 1, stored in the order they were saved,
// as a clinic's table grows.
bool Fill(QelDatabase &db, int first, int count) {
  const QByteArray image = PlanFileImage(OpenPlan::Get().FileParts());
  std::vector<std::pair<double, int>> order;
  for (int n = first; n < first + count; ++n)
    order.emplace_back(MakePlan(n).TotalSeconds(), n);
  std::sort(order.begin(), order.end());
  if (!db.SQLExecute(QStringLiteral("begin transaction")))
    return false;
  for (const auto &[when, n] : order) {
    const QelDate saved = MakePlan(n);
    if (!db.InsertRecord(QStringLiteral("Patients"), RowOfPlan(image, saved))) {
      std::fprintf(stderr, "fill failed: %s\n", qPrintable(db.ErrorMessage()));
      db.Rollback();
      return false;
    }
  }
  return db.Commit();
}

int CountRows(QelDatabase &db) {
  const std::unique_ptr<RecordSet> rs = db.SQLSelect(QStringLiteral("SELECT count(*) AS n FROM Patients"));
  return rs ? rs->FieldText(QStringLiteral("n")).toInt() : -1;
}

// The statement the program runs, read alone: prepared, its values bound,
// stepped forward through Qt's driver on the same connection, reading no
// value. What the program adds to it is making its rows.
class StatementAlone {
public:
  explicit StatementAlone(const QString &connection) : mConnection(connection) {}
  long Run(const QString &sql, const QVariantList &params) {
    if (!mQuery || mText != sql) {
      mQuery = std::make_unique<QSqlQuery>(QSqlDatabase::database(mConnection, false));
      mQuery->setForwardOnly(true);
      mQuery->prepare(sql);
      mText = sql;
    }
    for (int i = 0; i < params.size(); ++i)
      mQuery->bindValue(i, params.at(i));
    long n = 0;
    if (mQuery->exec())
      while (mQuery->next())
        ++n;
    mQuery->finish();
    return n;
  }

private:
  QString mConnection;
  QString mText;
  std::unique_ptr<QSqlQuery> mQuery;
};

// The outlook's statement as the program builds it: read through a select
// that keeps the statement and reads no row.
std::pair<QString, QVariantList> OutlookStatement(const QelDate &start) {
  std::pair<QString, QVariantList> kept;
  QList<QList<OutlookEntry>> lists;
  QueryOutlookWith(
      [&kept](const QString &, const QString &sql, const QVariantList &params,
              const std::function<void(const SelectRow &)> &) {
        kept = {sql, params};
        return true;
      },
      start, 14, &lists);
  return kept;
}

// The fortnight of query number i: the same sequence for both sides.

void CompareSaves(const std::shared_ptr<QelDatabase> &large, const std::shared_ptr<QelDatabase> &small, int rows) {
  QRandomGenerator rng(99);
  int fresh = 0;
  const auto resave = [&](const std::shared_ptr<QelDatabase> &db, int tableRows) {
    MakePlan(int(rng.bounded(tableRows)));
    EditPlan([](PlanState &plan) {
      plan.gPatient.name = plan.gPatient.name.toUpper(); // found by its key, letter case ignored
    });
    SaveRow(*db);
  };
  const auto saveNew = [&](const std::shared_ptr<QelDatabase> &db) {
    MakePlan(2000000 + fresh++);
    SaveRow(*db);
  };
  const QByteArray title =
      QStringLiteral("re-saving a stored patient: a table of %1 plans vs one of %2").arg(rows).arg(kSmallRows).toUtf8();
  bench::Print(title.constData(), "large table (ms/save)", "small table (ms/save)",
               bench::RunSideBySide(
                   kRounds, 20, [&] { resave(large, rows); }, [&] { resave(small, kSmallRows); }),
               1e3, "ms", 1.5);
  const QByteArray titleNew =
      QStringLiteral("saving a new patient: a table of %1 plans vs one of %2").arg(rows).arg(kSmallRows).toUtf8();
  bench::Print(titleNew.constData(), "large table (ms/save)", "small table (ms/save)",
               bench::RunSideBySide(
                   kRounds, 20, [&] { saveNew(large); }, [&] { saveNew(small); }),
               1e3, "ms", 1.5);
}

void CompareLists(int rows, const QString &connection) {
  int a = 0, b = 0;
  long found = 0;
  const auto fortnight = [](int i, bool doctor) {
    PatientListFilter f;
    f.byStartDate = true;
    f.firstDay = WindowStart(i).SQLDateText();
    f.lastDay = WindowStart(i).AddDays(14).SQLDateText();
    f.byDoctor = doctor;
    f.doctor = kDoctors.at(i % kDoctors.size());
    return f;
  };
  StatementAlone alone(connection);
  const auto programList = [&](bool doctor) {
    QList<PatientListRow> list;
    ListPatientsNow(fortnight(a++, doctor), &list);
    found += list.size();
  };
  const auto statementAlone = [&](bool doctor) {
    QVariantList params;
    const QString sql = PatientListStatement(fortnight(b++, doctor), &params);
    alone.Run(sql, params);
  };
  const QByteArray where = QStringLiteral("over %1 plans").arg(rows).toUtf8();

  auto r = bench::RunSideBySide(
      kRounds, 5, [&] { programList(false); }, [&] { statementAlone(false); });
  std::printf("  patient list, a fortnight of course starts, %s: %ld plans listed on average\n", where.constData(),
              found / long(std::max(1, a)));
  bench::Print("the program's list vs its statement alone", "rows made (ms)", "statement alone (ms)", r, 1e3, "ms");
  bench::PrintGoal("patient list, a fortnight", r.a, 1e3, "ms", 50);

  a = b = 0;
  found = 0;
  r = bench::RunSideBySide(
      kRounds, 5, [&] { programList(true); }, [&] { statementAlone(true); });
  std::printf("  patient list, a doctor and a fortnight of course starts: %ld plans listed on average\n",
              found / long(std::max(1, a)));
  bench::Print("the program's list vs its statement alone", "rows made (ms)", "statement alone (ms)", r, 1e3, "ms");
  bench::PrintGoal("patient list, a doctor and a fortnight", r.a, 1e3, "ms", 50);

  a = b = 0;
  found = 0;
  r = bench::RunSideBySide(
      kRounds, 2,
      [&] {
        QList<QList<OutlookEntry>> lists;
        ReadOutlookNow(WindowStart(a++), 14, &lists);
        for (const auto &l : lists)
          found += l.size();
      },
      [&] {
        const auto [sql, params] = OutlookStatement(WindowStart(b++));
        alone.Run(sql, params);
      });
  std::printf("  two-week outlook: %ld courses listed on average\n", found / long(std::max(1, a)));
  bench::Print("the program's outlook vs its statement alone", "entries made (ms)", "statement alone (ms)", r, 1e3,
               "ms");
  bench::PrintGoal("two-week outlook", r.a, 1e3, "ms", 50);

  r = bench::RunSideBySide(
      kRounds, 1,
      [&] {
        QList<PatientListRow> list;
        ListPatientsNow({}, &list);
        found = list.size();
      },
      [&] {
        QVariantList params;
        const QString sql = PatientListStatement({}, &params);
        alone.Run(sql, params);
      });
  std::printf("  patient list, all courses: the whole table, %ld plans (no goal: it reads every row)\n", found);
  bench::Print("the program's list vs its statement alone", "rows made (ms)", "statement alone (ms)", r, 1e3, "ms");
}

// Holds the database silent towards the worker (whose connection is open;
// own is the bench's connection, which stays out of it); gives what ends
// the silence, or nothing when it could not.
using Silencer = std::function<std::function<void()>(QelDatabase &own)>;
// A connection of another program's own to the database in use, on the
// calling thread, under `name`.
using OtherProgram = std::function<QSqlDatabase(const QString &name)>;

struct Figures {
  QList<double> values;
  void Add(double v) { values.append(v); }
  void Print(const char *what, const char *unit, double goal) const {
    if (values.isEmpty()) {
      std::printf("  %s: no figures\n", what);
      return;
    }
    QList<double> v = values;
    std::sort(v.begin(), v.end());
    std::printf("  %-62s min %7.1f  median %7.1f  max %7.1f %s  (goal <= %.0f, %lld rounds)\n", what, v.first(),
                v.at(v.size() / 2), v.last(), unit, goal, qint64(v.size()));
    std::fflush(stdout);
  }
};

// Waits in the event loop for `done`, at most `ms`.
bool WaitFor(const std::function<bool()> &done, int ms) {
  QElapsedTimer clock;
  clock.start();
  // A tick now and then, so that a condition no event tells of is looked at.
  QTimer tick;
  tick.start(5);
  while (!done()) {
    if (clock.elapsed() > ms)
      return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// False when a figure could not be had: a silence that was never told, or
// a save of the other program's that was refused.
bool CompareSilence(const std::shared_ptr<QelDatabase> &db, const Silencer &silence, const OtherProgram &other) {
  const QString timeOut = std::exchange(gPrefs.databaseTimeOut, QStringLiteral("1"));
  const double limit = double(PatientQueries::TimeOut().count()) + 1000.0;
  const std::optional<PatientRowSave> row = PreparePatientRow(OpenPlan::Get().FileParts());
  Figures told, longest, exit;
  for (int round = 0; round < 15 && row; ++round) {
    auto queries = std::make_unique<PatientQueries>();
    bool connected = false;
    QObject::connect(queries.get(), &PatientQueries::planImageFetched, [&] { connected = true; });
    queries->FetchPlanImage(QStringLiteral("nobody.qel"));
    if (!WaitFor([&] { return connected; }, 30000))
      break;
    const std::function<void()> resume = silence(*db);
    if (!resume)
      break;
    bool overdue = false;
    QObject::connect(queries.get(), &PatientQueries::answerOverdue, [&] { overdue = true; });
    // The longest turn of this thread: its processor time between two
    // moments at which it was about to wait for events (waiting costs none).
    const auto threadMs = [] {
      timespec t{};
      clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
      return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    };
    double turn = 0, last = threadMs();
    const auto block =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&] {
          const double now = threadMs();
          turn = std::max(turn, now - last);
          last = now;
        });
    QElapsedTimer clock;
    clock.start();
    queries->SavePlanRow(*row);
    const bool heard = WaitFor([&] { return overdue; }, 10000);
    QObject::disconnect(block);
    if (heard) {
      told.Add(double(clock.elapsed()));
      longest.Add(turn);
    }
    clock.restart();
    queries.reset();
    exit.Add(double(clock.elapsed()));
    resume();
  }
  std::printf("  the database silent, time-out 1 s:\n");
  told.Print("save: told \"may not have been stored\" after", "ms", limit);
  longest.Print("save: longest turn of the user-interface thread until then", "ms", 16);
  exit.Print("the worker's end (quit) with the save under way", "ms", limit);

  // Another program's save during the automatic deletion.
  Figures stored;
  int failures = 0;
  const QelDate old = QelDate::FromYMD(1990, 1, 5);
  for (int round = 0; round < 15; ++round) {
    bool filled = db->SQLExecute(QStringLiteral("begin transaction"));
    for (int i = 0; i < 2000 && filled; ++i) {
      DatabaseRecord rec;
      rec.Column(QStringLiteral("Filename"), QStringLiteral("Old_%1_%2.qel").arg(round).arg(i));
      rec.Column(QStringLiteral("Name"), QStringLiteral("Old %1").arg(i));
      for (int k = 1; k <= kNumCourses; ++k) {
        rec.Column(QStringLiteral("Course%1Name").arg(k), QStringLiteral("Main"));
        rec.DateColumn(QStringLiteral("Course%1Date").arg(k), old);
        rec.BooleanColumn(QStringLiteral("Course%1Plan").arg(k), false);
      }
      filled = db->InsertRecord(QStringLiteral("Patients"), rec);
    }
    if (!filled || !db->Commit())
      break;
    PatientQueries &queries = PatientQueries::Get();
    int deleted = 0;
    bool finished = false;
    const auto progress = QObject::connect(&queries, &PatientQueries::autoDeleteProgress,
                                           [&](quint64, int n, int, bool done, const QString &) {
                                             deleted = n;
                                             finished = finished || done;
                                           });
    queries.AutoDelete(QelDate::FromYMD(1991, 1, 1));
    WaitFor([&] { return deleted > 0 || finished; }, 30000);
    qint64 took = -1;
    std::atomic<bool> programDone{false};
    std::thread program([&] {
      const QString name = QStringLiteral("qelbench-other");
      {
        QSqlDatabase conn = other(name);
        QElapsedTimer c;
        c.start();
        QSqlQuery q(conn);
        if (conn.isOpen() && conn.transaction() &&
            q.exec(
                QStringLiteral("INSERT INTO Patients (Filename, Name) VALUES ('Other_%1.qel', 'Other')").arg(round)) &&
            conn.commit())
          took = c.elapsed();
        q = QSqlQuery();
        conn.close();
      }
      QSqlDatabase::removeDatabase(name);
      programDone = true;
    });
    // The deletion's next slices are sent from this thread's event loop.
    WaitFor([&] { return programDone.load(); }, 120000);
    program.join();
    WaitFor([&] { return finished; }, 120000);
    QObject::disconnect(progress);
    if (took >= 0)
      stored.Add(double(took));
    else
      ++failures;
    db->SQLExecute(QStringLiteral("DELETE FROM Patients WHERE Filename = ?"),
                   {QStringLiteral("Other_%1.qel").arg(round)});
  }
  stored.Print("another program's save during the automatic deletion, stored in", "ms", 1000);
  if (failures > 0)
    std::printf("  %d of those saves were refused\n", failures);
  PatientQueries::End();
  gPrefs.databaseTimeOut = timeOut;
  return told.values.size() == 15 && exit.values.size() == 15 && failures == 0;
}

bool RunBackend(const Backend &backend, int rows, CountingUi &ui, const Silencer &silence, const OtherProgram &other) {
  std::printf("%s:\n", backend.name);
  std::fflush(stdout);
  const std::shared_ptr<QelDatabase> small = backend.Connect(QStringLiteral("small"), ui);
  // The program's lists read the large table from here on.
  const std::shared_ptr<QelDatabase> large = backend.Connect(QStringLiteral("large"), ui);
  if (!small || !large) {
    std::printf("  skipped: the databases could not be made\n");
    return false;
  }
  QElapsedTimer fill;
  fill.start();
  if (!Fill(*small, 0, kSmallRows) || !Fill(*large, 0, rows))
    return false;
  std::printf("  filled in %.1f s: %d and %d plans, plan image %lld bytes\n", double(fill.elapsed()) / 1000.0,
              CountRows(*small), CountRows(*large), qint64(PlanFileImage(OpenPlan::Get().FileParts()).size()));
  ui.messages = 0;
  CompareSaves(large, small, rows);
  CompareLists(CountRows(*large), large->ConnectionName());
  const bool silenceTold = CompareSilence(large, silence, other);
  if (!silenceTold)
    std::printf("  the silent database: not every round was told\n");
  PatientQueries::Get().Release();
  if (ui.messages > 0)
    std::printf("  %d messages shown: a request failed\n", ui.messages);
  return ui.messages == 0 && silenceTold;
}

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  const int rows = argc > 1 ? std::max(10 * kSmallRows, atoi(argv[1])) : 100000;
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
  bool ok = true;

  std::printf("patient database, %d rounds a figure, the sides in alternating turns; files in %s\n", kRounds,
              qPrintable(dir.path()));
  const Backend sqlite{"SQLite file", [&dir](const QString &name) {
                         gPrefs.databaseLocation = 0;
                         gPrefs.databaseFile = dir.filePath(name + QStringLiteral(".sqlite"));
                       }};
  // The file is held by another program's exclusive lock.
  const Silencer lockFile = [&dir](QelDatabase &) -> std::function<void()> {
    auto holder = std::make_shared<QSqlDatabase>(
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("qelbench-holder")));
    holder->setDatabaseName(dir.filePath(QStringLiteral("large.sqlite")));
    QSqlQuery begin(*holder);
    if (!holder->open() || !begin.exec(QStringLiteral("BEGIN EXCLUSIVE")))
      return {};
    return [holder] {
      QSqlQuery(*holder).exec(QStringLiteral("ROLLBACK"));
      holder->close();
      *holder = QSqlDatabase();
      QSqlDatabase::removeDatabase(QStringLiteral("qelbench-holder"));
    };
  };
  const OtherProgram otherOnFile = [&dir](const QString &name) {
    QSqlDatabase conn = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    conn.setDatabaseName(dir.filePath(QStringLiteral("large.sqlite")));
    conn.open();
    return conn;
  };
  ok = RunBackend(sqlite, rows, ui, lockFile, otherOnFile) && ok;
  AppDB().Init();

  // The server: two databases of the bench's own, dropped again at the end.
  if (const std::optional<BenchServer> pg = NamedServer()) {
    const QString admin = QStringLiteral("qelbench-admin");
    const QString prefix = QStringLiteral("qelbench_%1_").arg(QCoreApplication::applicationPid());
    {
      QSqlDatabase adm = ServerSession(*pg, admin);
      adm.setConnectOptions(QStringLiteral("connect_timeout=5"));
      if (!adm.open()) {
        std::printf("PostgreSQL server: skipped, not reachable: %s\n", qPrintable(adm.lastError().text()));
      } else {
        const auto exec = [&adm](const QString &sql) {
          QSqlQuery q(adm);
          return q.exec(sql);
        };
        bool made = true;
        for (const char *which : {"small", "large"})
          made = exec(QStringLiteral("DROP DATABASE IF EXISTS ") + prefix + QLatin1String(which) +
                      QStringLiteral(" WITH (FORCE)")) &&
                 exec(QStringLiteral("CREATE DATABASE ") + prefix + QLatin1String(which)) && made;
        AppDB().networkAddresses = [] { return QStringList{QStringLiteral("192.0.2.7")}; };
        const Backend server{"PostgreSQL server", [&](const QString &name) {
                               gPrefs.databaseLocation = 1;
                               gPrefs.databaseHost = pg->host + QLatin1Char(':') + pg->port;
                               gPrefs.databaseUsername = pg->user;
                               gPrefs.databasePassword = pg->password;
                               gPrefs.databaseName = prefix + name;
                               gPrefs.databaseTimeOut = QStringLiteral("60");
                             }};
        // The worker's session process is stopped: the newest session on
        // the database that is neither the bench's own connection nor the
        // one asking.
        const Silencer stopSession = [&](QelDatabase &own) -> std::function<void()> {
          QSqlQuery q(adm);
          q.prepare(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE datname = ? AND pid <> pg_backend_pid() "
                                   "AND pid::text <> ? ORDER BY backend_start DESC LIMIT 1"));
          q.addBindValue(gPrefs.databaseName);
          const auto *remote = dynamic_cast<RemoteDatabase *>(&own);
          q.addBindValue(remote ? remote->SessionID() : QString());
          if (!q.exec() || !q.next())
            return {};
          const pid_t pid = pid_t(q.value(0).toLongLong());
          if (pid <= 0 || ::kill(pid, SIGSTOP) != 0)
            return {};
          return [pid] { ::kill(pid, SIGCONT); };
        };
        const OtherProgram otherOnServer = [&](const QString &name) {
          QSqlDatabase conn = ServerSession(*pg, name, gPrefs.databaseName);
          conn.open();
          return conn;
        };
        if (made)
          ok = RunBackend(server, rows, ui, stopSession, otherOnServer) && ok;
        else
          std::printf("PostgreSQL server: skipped, the databases could not be made\n");
        AppDB().Init();
        for (const char *which : {"small", "large"})
          exec(QStringLiteral("DROP DATABASE IF EXISTS ") + prefix + QLatin1String(which) +
               QStringLiteral(" WITH (FORCE)"));
      }
    }
    QSqlDatabase::removeDatabase(admin);
  }
  AppDB().Init();
  UiSeam::Set(nullptr);
  return ok ? 0 : 1;
}
