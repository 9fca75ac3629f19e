// The patient database window over a clinic's database of `rows` stored
// plans, on the local SQLite file and on the PostgreSQL server of the test
// command (skipped, and said so, when QEL_TEST_PG_* name none), driven as a
// user drives it, timed as the user meets it, from the click:
//   - start-up: the window built hidden in parts, as start-up builds it,
//     then 3 s of a 1 ms heartbeat on the user-interface thread, whose
//     longest gap is that thread's longest stall; once plain, once with the
//     automatic deletion of old plans due (goal: no stall over 16 ms);
//   - the first start on a database without the lists' indexes: the
//     indexes made on the worker after the first paint while the window is
//     shown, its lists waiting for them (goal: no turn over 16 ms);
//   - quitting during that index build: the worker's end at quit (goal:
//     the time-out and a second), the indexes made by then, and the next
//     start making the rest;
//   - each step (open, Update, a doctor chosen, back to all doctors, a
//     fortnight, a doctor chosen while "All Courses" is still being read, a
//     delete): the time until the first rows it brought are painted, and
//     from the moment the worker had their first screenful (goals: 100 ms,
//     150 ms for the doctor during "All Courses"; 33 ms, two frames), the
//     user-interface thread's own processor time until every list is read
//     and painted, and the longest turn of its event loop (both counted turn
//     by turn, with no heartbeat: see TurnWatch; goals 50 ms, 16 ms);
//   - a fortnight listed by the window against its statement read alone
//     (for information: no goal);
//   - the resident memory at the end (goal: 300 MB);
//   - with "million": the table grown to a million plans, and "All Courses"
//     until its first rows are painted (goal: 1 s).
// Min / median / max over the rounds.
//
//   bench_patientwindow [rows] [steps] [million | million-only] [start-only]
//                       [first-start-only] [server-only]
//   (default 100000; "steps": start-up with its automatic deletion left
//   out; "million-only": only the million plans; "start-only": only the
//   start-up with and without the deletion due; "first-start-only": only
//   the first start without the indexes, and quitting during it)

#include "benchpatients.h"
#include "plan/openplan.h"
#include "sidebyside.h"

#include "plan/mailschedule.h"
#include "plan/patientlists.h"
#include "plan/patientqueries.h"
#include "plan/patientrecords.h"
#include "platform/appfolders.h"
#include "platform/uiseam.h"
#include "services/patientdatabase.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/prefs.h"
#include "windows/database/patientdatabasewndw.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kRounds = 15;

using namespace benchpatients;

double ThreadSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The longest gap between two beats of a 1 ms timer on this thread, and the
// most processor time this thread spent between two beats: on a busy
// machine the gap also holds the time the system gave other processes, the
// processor time only what this thread did in one turn of its event loop.
class Heartbeat {
public:
  Heartbeat() {
    mTimer.setTimerType(Qt::PreciseTimer);
    mTimer.setInterval(1);
    QObject::connect(&mTimer, &QTimer::timeout, [this] { Beat(); });
  }
  void Start() {
    mClock.start();
    mLast = 0;
    mLongest = 0;
    mLastCpu = ThreadSeconds();
    mLongestCpu = 0;
    mTimer.start();
  }
  // Seconds; the beat's own millisecond taken off the gap.
  double Stop() {
    mTimer.stop();
    Beat();
    return std::max<double>(0, double(mLongest) * 1e-9 - 1e-3);
  }
  double LongestCpu() const { return mLongestCpu; }

private:
  void Beat() {
    const qint64 now = mClock.nsecsElapsed();
    const double cpu = ThreadSeconds();
    mLongest = std::max(mLongest, now - mLast);
    mLongestCpu = std::max(mLongestCpu, cpu - mLastCpu);
    mLast = now;
    mLastCpu = cpu;
  }
  QTimer mTimer;
  QElapsedTimer mClock;
  qint64 mLast = 0, mLongest = 0;
  double mLastCpu = 0, mLongestCpu = 0;
};

// The user-interface thread's own work, turn by turn. Between two moments
// its event loop is about to block, the thread runs one turn of the loop
// (what woke it, and every event handled before it waits again); the
// waiting itself costs no processor time. So the processor time between
// two such moments is one turn's work, and summed over a step it is all the
// window (and Qt on its behalf) did for that step. The bench adds nothing:
// while a step runs it waits in the event loop for the window's own
// signals, with no timer and no polling.
class TurnWatch {
public:
  void Start() {
    mLongest = 0;
    mFirst = mLast = ThreadSeconds();
    mWatch = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                              [this] { Turned(); });
  }
  // The processor time from Start, the last turn closed.
  double Stop() {
    QObject::disconnect(mWatch);
    Turned();
    return mLast - mFirst;
  }
  double Longest() const { return mLongest; }

private:
  void Turned() {
    const double now = ThreadSeconds();
    mLongest = std::max(mLongest, now - mLast);
    mLast = now;
  }
  QMetaObject::Connection mWatch;
  double mFirst = 0, mLast = 0, mLongest = 0;
};

// True once nothing the window asked of its thread is pending and its lists
// are read: the bench waits in the event loop, woken only by the window's
// own signals (and a bound).
bool Settled(PatientDatabaseWndw &w) {
  const auto done = [&w] { return PatientQueries::Get().WaitIdle(0) && !w.Lists().Reading(); };
  if (done())
    return true;
  QEventLoop loop;
  const auto check = [&] {
    if (done())
      loop.quit();
  };
  PatientDatabase &lists = w.Lists();
  const QList<QMetaObject::Connection> watches{
      QObject::connect(&lists, &PatientDatabase::readingChanged, &loop, check, Qt::QueuedConnection),
      QObject::connect(&lists, &PatientDatabase::patientListDone, &loop, check, Qt::QueuedConnection),
      QObject::connect(&lists, &PatientDatabase::weekListsDone, &loop, check, Qt::QueuedConnection),
      QObject::connect(&PatientQueries::Get(), &PatientQueries::rowDeleted, &loop, check, Qt::QueuedConnection)};
  QTimer bound;
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
  bound.start(60000);
  loop.exec();
  for (const auto &c : watches)
    QObject::disconnect(c);
  return done();
}

// The moment the list's viewport first paints rows that came after Arm:
// the rows on screen.
class FirstRowsPainted : public QObject {
public:
  explicit FirstRowsPainted(QTableView *list) : mList(list) { list->viewport()->installEventFilter(this); }
  // removals: a row taken out counts too (a plan deleted leaves the list
  // without it before the list is read again).
  void Arm(const QElapsedTimer *clock, bool removals = false) {
    mClock = clock;
    mFresh = false;
    mAt = -1;
    QAbstractItemModel *model = mList->model();
    mWatches = {QObject::connect(model, &QAbstractItemModel::modelReset, this, [this] { mFresh = true; }),
                QObject::connect(model, &QAbstractItemModel::rowsInserted, this, [this] { mFresh = true; })};
    if (removals)
      mWatches.append(QObject::connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { mFresh = true; }));
  }
  // Seconds from the clock's start; -1 when no such paint came.
  double Disarm() {
    for (const auto &c : mWatches)
      QObject::disconnect(c);
    mClock = nullptr;
    return mAt;
  }
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint && mClock && mFresh && mAt < 0 && mList->model()->rowCount() > 0)
      mAt = double(mClock->nsecsElapsed()) * 1e-9;
    return false;
  }

private:
  QTableView *mList;
  const QElapsedTimer *mClock = nullptr;
  bool mFresh = false;
  double mAt = -1;
  QList<QMetaObject::Connection> mWatches;
};

void ChooseRow(QComboBox *box, int row) {
  box->setFocus();
  QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
  QAbstractItemView *view = box->view();
  for (int guard = 0; guard < 200 && !view->isVisible(); ++guard)
    QTest::qWait(1);
  for (int guard = 0; guard < 50 && view->currentIndex().row() != row; ++guard)
    QTest::keyClick(view, view->currentIndex().row() < row ? Qt::Key_Down : Qt::Key_Up);
  QTest::keyClick(view, Qt::Key_Return);
  for (int guard = 0; guard < 200 && view->isVisible(); ++guard)
    QTest::qWait(1);
}

struct Step {
  explicit Step(const char *stepName, double firstRowsGoal = 0.1) : name(stepName), goal(firstRowsGoal) {}
  const char *name;
  double goal; // seconds until the first rows are painted
  std::vector<double> cpu, turn, onScreen, fromWorker, settled;
};

// The moment, on the clock of the step under way, the worker had the first
// screenful of the latest list; -1 before.
std::atomic<qint64> gWorkerFirstNs{-1};
std::atomic<const QElapsedTimer *> gStepClock{nullptr};

// One user action and its lists: the time until the first rows the action
// brought are painted, and from the moment the worker had them, the
// user-interface thread's processor time from the action until the lists
// are read and painted, the longest turn of its event loop meanwhile, and
// the time until every row is in.
void Measure(Step &step, PatientDatabaseWndw &w, const std::function<void()> &action,
             const std::function<void()> &before = {}, bool removals = false) {
  if (before)
    before();
  FirstRowsPainted painted(w.PatientDBListBox());
  TurnWatch turns;
  QElapsedTimer clock;
  clock.start();
  gStepClock = &clock;
  gWorkerFirstNs = -1;
  painted.Arm(&clock, removals);
  turns.Start();
  action();
  Settled(w);
  // The paints the last rows asked for, as the event loop would do next
  // (a paint may ask for another: a scroll bar's range changed).
  for (int i = 0; i < 3; ++i)
    QCoreApplication::processEvents();
  const double settled = double(clock.nsecsElapsed()) * 1e-9;
  step.cpu.push_back(turns.Stop());
  step.turn.push_back(turns.Longest());
  const double onScreen = painted.Disarm();
  step.onScreen.push_back(onScreen < 0 ? settled : onScreen);
  const qint64 worker = gWorkerFirstNs.load();
  // Rows painted before the worker read any (a deleted row taken out) did
  // not wait for it.
  if (worker >= 0 && onScreen >= double(worker) * 1e-9)
    step.fromWorker.push_back(onScreen - double(worker) * 1e-9);
  step.settled.push_back(settled);
  gStepClock = nullptr;
}

void PrintStep(const Step &s) {
  std::printf("  %s:\n", s.name);
  bench::PrintSpread("first rows painted, from the click (ms)", bench::SpreadOf(s.onScreen), 1e3, "ms");
  if (!s.fromWorker.empty())
    bench::PrintSpread("  from the worker's first screenful (ms)", bench::SpreadOf(s.fromWorker), 1e3, "ms");
  bench::PrintSpread("every row read after (ms)", bench::SpreadOf(s.settled), 1e3, "ms");
  bench::PrintSpread("user-interface thread's processor time (ms)", bench::SpreadOf(s.cpu), 1e3, "ms");
  bench::PrintSpread("its longest turn, processor time (ms)", bench::SpreadOf(s.turn), 1e3, "ms");
  bench::PrintGoal("first rows painted", s.onScreen, 1e3, "ms", s.goal * 1e3);
  if (!s.fromWorker.empty())
    bench::PrintGoal("painted after the worker had them", s.fromWorker, 1e3, "ms", 33);
  bench::PrintGoal("processor time", s.cpu, 1e3, "ms", 50);
  bench::PrintGoal("longest turn", s.turn, 1e3, "ms", 16);
}

long ResidentKiB(const char *field) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray &line : f.readAll().split('\n'))
    if (line.startsWith(field))
      return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
  return -1;
}

void RunStartUp(int rows, const std::function<QelDatabase *()> &raw) {
  // ---- Start-up: the window built hidden, then 3 s. ----
  std::vector<double> plain, deleting, plainCpu, deletingCpu, built;
  std::vector<double> deleted;
  MailScheduler scheduler(nullptr, nullptr);
  for (int r = 0; r < kRounds; ++r) {
    for (bool withDeletion : {false, true}) {
      if (PatientDatabaseWndw::exists())
        delete &PatientDatabaseWndw::instance();
      QCoreApplication::processEvents();
      gPrefs.autoDelete = withDeletion;
      // Each round deletes the plans of another 3 weeks (the first: every
      // plan whose courses all lie over 30 days before the bench's today).
      const QelDate today = withDeletion ? (r == 0 ? QelDate::Today() : QelDate::Today().AddDays(21 * r)) : QelDate();
      gPrefs.autoDeleteDays = 30;
      scheduler.clock = [today] { return today; };
      int count = 0;
      const auto watch = QObject::connect(&PatientQueries::Get(), &PatientQueries::autoDeleteProgress,
                                          [&count](quint64, int n, int, bool finished, const QString &) {
                                            if (finished)
                                              count = n;
                                          });
      // Built as start-up builds it, a part a turn (measured apart: the
      // window's controls, not its lists; the longest part); then 3 s of the
      // turns after.
      double longestPart = 0;
      for (bool done = false; !done;) {
        const double cpu0 = ThreadSeconds();
        done = PatientDatabaseWndw::BuildPart(OpenPlan::Get(), std::chrono::milliseconds(4));
        longestPart = std::max(longestPart, ThreadSeconds() - cpu0);
        QCoreApplication::processEvents();
      }
      if (!withDeletion)
        built.push_back(longestPart);
      Heartbeat beat;
      beat.Start();
      if (withDeletion)
        scheduler.Check();
      QTest::qWait(3000);
      (withDeletion ? deleting : plain).push_back(beat.Stop());
      (withDeletion ? deletingCpu : plainCpu).push_back(beat.LongestCpu());
      PatientQueries::Get().WaitIdle(120000);
      QObject::disconnect(watch);
      if (withDeletion)
        deleted.push_back(count);
      gPrefs.autoDelete = false;
    }
  }
  std::printf("  start-up: the window built hidden in parts (its controls; no list read), processor time:\n");
  bench::PrintSpread("longest part (ms)", bench::SpreadOf(built), 1e3, "ms");
  std::printf("  start-up, the 3 s after:\n");
  bench::PrintSpread("longest gap between turns (ms)", bench::SpreadOf(plain), 1e3, "ms");
  bench::PrintSpread("longest turn, its processor time (ms)", bench::SpreadOf(plainCpu), 1e3, "ms");
  bench::PrintGoal("longest gap", plain, 1e3, "ms", 16);
  bench::PrintGoal("longest turn", plainCpu, 1e3, "ms", 16);
  std::printf("  the same with the automatic deletion due (plans deleted per round: first %.0f, median %.0f):\n",
              deleted.empty() ? 0.0 : deleted.front(), bench::SpreadOf(deleted).median);
  bench::PrintSpread("longest gap between turns (ms)", bench::SpreadOf(deleting), 1e3, "ms");
  bench::PrintSpread("longest turn, its processor time (ms)", bench::SpreadOf(deletingCpu), 1e3, "ms");
  bench::PrintGoal("longest gap", deleting, 1e3, "ms", 16);
  bench::PrintGoal("longest turn", deletingCpu, 1e3, "ms", 16);
  // Rows deleted by the rounds are stored again for the steps.
  {
    QelDatabase *db = raw();
    std::unique_ptr<RecordSet> rs = db->SQLSelect(QStringLiteral("SELECT COUNT(*) FROM Patients"));
    const int left = rs ? rs->FieldText(0).toInt() : 0;
    std::printf("  %d plans left; the table is filled again\n", left);
    db->SQLExecute(QStringLiteral("DELETE FROM Patients"));
    Fill(*db, 0, rows);
  }
}

// Drops the lists' indexes, as a file of an earlier release has none.
void DropIndexes(QelDatabase &db) {
  for (const QString &statement : AppDatabase::CreateSQLPatientsIndexMessages(db))
    db.SQLExecute(QStringLiteral("DROP INDEX IF EXISTS ") + statement.section(QLatin1Char(' '), 5, 5));
}

// The first start on a database without the indexes: the start-up's step
// after the first paint asks the worker to prepare the database, the window
// is built hidden and shown; its lists wait for the indexes.
void RunFirstStart(const std::function<QelDatabase *()> &raw) {
  constexpr int kStartRounds = 3;
  std::vector<double> gap, turn, prepared, onScreen;
  for (int r = 0; r < kStartRounds; ++r) {
    if (PatientDatabaseWndw::exists())
      delete &PatientDatabaseWndw::instance();
    PatientQueries::Get().Release();
    DropIndexes(*raw());
    // The main connection reads its schema anew, as a fresh start does.
    raw()->SQLSelect(QStringLiteral("SELECT COUNT(*) FROM Patients WHERE Name = 'x'"));
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    double doneAt = -1;
    const auto watch = QObject::connect(&PatientQueries::Get(), &PatientQueries::preparingChanged, [&](bool on) {
      if (!on)
        doneAt = double(clock.nsecsElapsed()) * 1e-9;
    });
    // The start-up's step after the first paint, then the window built
    // hidden and shown, as a user opens it at once: its lists wait for the
    // indexes. Its own build and first paint are timed by the steps below;
    // from its first paint on, every turn until its lists are painted.
    PatientQueries::Get().PrepareDatabase();
    QTest::qWait(20);
    PatientDatabaseWndw &w = PatientDatabaseWndw::instance();
    QTest::qWait(20);
    FirstRowsPainted painted(w.PatientDBListBox());
    painted.Arm(&clock);
    w.show();
    (void)QTest::qWaitForWindowExposed(&w);
    for (int i = 0; i < 3; ++i)
      QCoreApplication::processEvents();
    Heartbeat beat;
    beat.Start();
    Settled(w);
    for (int i = 0; i < 3; ++i)
      QCoreApplication::processEvents();
    gap.push_back(beat.Stop());
    turn.push_back(beat.LongestCpu());
    QObject::disconnect(watch);
    prepared.push_back(doneAt);
    onScreen.push_back(painted.Disarm());
  }
  std::printf("  first start on a database without the lists' indexes (%d rounds: each makes them anew):\n",
              kStartRounds);
  bench::PrintSpread("indexes made after (s)", bench::SpreadOf(prepared), 1, "s");
  bench::PrintSpread("first rows painted after (s)", bench::SpreadOf(onScreen), 1, "s");
  std::printf("    from the window's first paint until its lists are painted:\n");
  bench::PrintSpread("longest gap between turns (ms)", bench::SpreadOf(gap), 1e3, "ms");
  bench::PrintSpread("longest turn, its processor time (ms)", bench::SpreadOf(turn), 1e3, "ms");
  bench::PrintGoal("longest turn", turn, 1e3, "ms", 16);
  if (PatientDatabaseWndw::exists())
    delete &PatientDatabaseWndw::instance();
}

// The threads of workers left behind by a program's end: named after their
// object ("PatientQueries"), and the only ones once the program's own
// worker is released.
int WorkerThreads() {
  int n = 0;
  for (const QFileInfo &task :
       QDir(QStringLiteral("/proc/self/task")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile comm(task.filePath() + QStringLiteral("/comm"));
    if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "PatientQueries")
      ++n;
  }
  return n;
}

// Quitting during the first start's index build: the program's end (its
// worker ended as at quit) while an index is being made, at another moment
// of the build each round; how many indexes were made once the worker left
// behind had ended (it begins none after the one under way), and whether
// the next start made the rest.
void RunQuitDuringIndexBuild(const std::function<QelDatabase *()> &raw) {
  constexpr int kQuitRounds = 5;
  const int all = int(AppDatabase::CreateSQLPatientsIndexMessages(*raw()).size());
  const QString countSql =
      raw()->IsRemote()
          ? QStringLiteral("SELECT count(*) FROM pg_indexes WHERE tablename = 'patients' AND indexname <> "
                           "'patients_pkey'")
          : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Patients' AND "
                           "sql IS NOT NULL");
  const auto indexes = [&] {
    const std::unique_ptr<RecordSet> rs = raw()->SQLSelect(countSql);
    return rs ? rs->FieldText(0).toInt() : -1;
  };
  const auto fresh = [&] {
    if (PatientDatabaseWndw::exists())
      delete &PatientDatabaseWndw::instance();
    PatientQueries::Get().Release();
    DropIndexes(*raw());
    raw()->SQLSelect(QStringLiteral("SELECT COUNT(*) FROM Patients WHERE Name = 'x'"));
  };
  // The whole build once, to quit at fractions of it.
  fresh();
  QElapsedTimer whole;
  whole.start();
  PatientQueries::Get().PrepareDatabase();
  PatientQueries::Get().WaitIdle(600000);
  const double build = double(whole.nsecsElapsed()) * 1e-9;
  std::vector<double> exits, made;
  int restMade = 0;
  for (int r = 0; r < kQuitRounds; ++r) {
    fresh();
    auto queries = std::make_unique<PatientQueries>();
    bool began = false;
    QObject::connect(queries.get(), &PatientQueries::preparingChanged, [&began](bool on) { began = began || on; });
    queries->PrepareDatabase();
    (void)QTest::qWaitFor([&] { return began; }, 60000);
    QTest::qWait(int(1000 * build * (r + 0.5) / kQuitRounds));
    QElapsedTimer clock;
    clock.start();
    queries.reset();
    exits.push_back(double(clock.nsecsElapsed()) * 1e-9);
    // The worker left behind ends the index it was making.
    (void)QTest::qWaitFor([] { return WorkerThreads() == 0; }, 600000);
    made.push_back(indexes());
    // The next start.
    PatientQueries::Get().PrepareDatabase();
    PatientQueries::Get().WaitIdle(600000);
    restMade += indexes() == all ? 1 : 0;
  }
  std::printf("  quitting during the first start's index build (%d indexes, made in %.2f s; %d rounds, quitting "
              "from %.0f%% to %.0f%% into it):\n",
              all, build, kQuitRounds, 100.0 * 0.5 / kQuitRounds, 100.0 * (kQuitRounds - 0.5) / kQuitRounds);
  bench::PrintSpread("the worker's end at quit (ms)", bench::SpreadOf(exits), 1e3, "ms");
  bench::PrintSpread("indexes made once the worker left had ended", bench::SpreadOf(made), 1, "");
  std::printf("    the next start made the rest: %d of %d rounds\n", restMade, kQuitRounds);
  const double limit = double(PatientQueries::TimeOut().count()) + 1000;
  bench::PrintGoal("the worker's end at quit", exits, 1e3, "ms", limit);
  std::printf("    every end within the time-out and a second (%.0f ms): %s\n", limit,
              bench::SpreadOf(exits).max * 1e3 < limit ? "yes" : "NO");
}

void RunSteps(const std::function<QelDatabase *()> &raw) {
  // ---- The window's steps. ----
  Step open("open (the window shown for the first time, all courses)", 1.0);
  Step update("Update (all courses)");
  Step doctor("a doctor chosen");
  Step all("back to all doctors");
  Step fortnight("a fortnight (look ahead 14 days from today)");
  Step during("a doctor chosen while \"All Courses\" is still being read", 0.15);
  Step remove("a plan deleted (the lists read again)");
  std::vector<double> windowList, rawList, ratio;
  std::unique_ptr<QSqlQuery> qtStatement;
  QString qtStatementText;
  for (int r = 0; r < kRounds; ++r) {
    if (PatientDatabaseWndw::exists())
      delete &PatientDatabaseWndw::instance();
    QCoreApplication::processEvents();
    PatientDatabaseWndw &w = PatientDatabaseWndw::instance();
    QTableView *list = w.PatientDBListBox();
    const int someone = 1 + r % int(kDoctors.size());
    Measure(open, w, [&] {
      w.show();
      (void)QTest::qWaitForWindowExposed(&w);
    });
    Measure(update, w, [&] { QTest::mouseClick(w.ListBtn(), Qt::LeftButton); });
    Measure(doctor, w, [&] { ChooseRow(w.DoctorsMenu(), someone); });
    Measure(all, w, [&] { ChooseRow(w.DoctorsMenu(), 0); });
    // "Today" first (a year of starts, not timed), then 14 days on.
    ChooseRow(w.FirstDayMenu(), 1);
    Settled(w);
    Measure(fortnight, w, [&] { ChooseRow(w.LastDayMenu(), 2 + 13); });
    ChooseRow(w.FirstDayMenu(), 0);
    Settled(w);
    // "All Courses" asked for again; once its first rows are on screen, a
    // doctor, timed from that click.
    Measure(
        during, w, [&] { ChooseRow(w.DoctorsMenu(), someone); },
        [&] {
          // Until the view holds all it is handed before the user scrolls:
          // whatever of "All Courses" comes later changes nothing on screen.
          QElapsedTimer since;
          since.start();
          QTest::mouseClick(w.ListBtn(), Qt::LeftButton);
          while (w.Lists().ReadingPatients() && list->model()->rowCount() < PatientListModel::kBatchRows &&
                 since.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
          if (!w.Lists().ReadingPatients())
            std::printf("    (round %d: \"All Courses\" was read whole before the doctor was chosen)\n", r);
        });
    Measure(all, w, [&] { ChooseRow(w.DoctorsMenu(), 0); });
    Measure(
        remove, w,
        [&] {
          const QRect cell = list->visualRect(list->model()->index(r, 0));
          QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
          QTest::mouseClick(w.DeleteBtn(), Qt::LeftButton);
        },
        {}, true);

    // For information: a fortnight's list (the request to the worker, the
    // rows made there, the model filled, the view painted) against the same
    // statement read alone here, stepped through Qt's driver, no value read.
    PatientListChoice c;
    c.firstDayIndex = 3;
    c.firstDay = WindowStart(r).SQLDateText();
    c.lastDayIndex = 1;
    c.lastDay = WindowStart(r).AddDays(14).SQLDateText();
    const PatientListFilter filter = PatientListFilterFor(c, QelDate::Today());
    QVariantList params;
    const QString sql = PatientListStatement(filter, &params);
    const auto windowSide = [&] {
      QEventLoop loop;
      const auto done = QObject::connect(&w.Lists(), &PatientDatabase::patientListDone, &loop, &QEventLoop::quit);
      w.Lists().RequestPatientList(filter);
      loop.exec();
      QObject::disconnect(done);
      list->viewport()->repaint();
    };
    const auto rawSide = [&] {
      if (!qtStatement || qtStatementText != sql) {
        qtStatement = std::make_unique<QSqlQuery>(QSqlDatabase::database(raw()->ConnectionName(), false));
        qtStatement->setForwardOnly(true);
        qtStatement->prepare(sql);
        qtStatementText = sql;
      }
      for (int i = 0; i < params.size(); ++i)
        qtStatement->bindValue(i, params.at(i));
      long n = 0;
      if (qtStatement->exec())
        while (qtStatement->next())
          ++n;
      qtStatement->finish();
    };
    double tw, tr;
    if (r % 2 == 0) {
      tw = bench::SecondsOf(windowSide);
      tr = bench::SecondsOf(rawSide);
    } else {
      tr = bench::SecondsOf(rawSide);
      tw = bench::SecondsOf(windowSide);
    }
    windowList.push_back(tw);
    rawList.push_back(tr);
    ratio.push_back(tw / tr);
  }
  for (const Step *s : {&open, &update, &doctor, &all, &fortnight, &during, &remove})
    PrintStep(*s);
  std::printf("  for information: a fortnight's list (worker, model, painted) vs its statement alone:\n");
  bench::PrintSpread("window (ms)", bench::SpreadOf(windowList), 1e3, "ms");
  bench::PrintSpread("statement read alone (ms)", bench::SpreadOf(rawList), 1e3, "ms");
  bench::PrintSpread("ratio to the statement alone", bench::SpreadOf(ratio), 1, "x");
  if (PatientDatabaseWndw::exists())
    delete &PatientDatabaseWndw::instance();
  std::printf("  resident memory: now %ld MB, peak %ld MB (goal: 300 MB)\n", ResidentKiB("VmRSS:") / 1024,
              ResidentKiB("VmHWM:") / 1024);
  std::fflush(stdout);
}

// The table grown to a million plans (the plans copied under other keys),
// and "All Courses" until its first rows are painted.
void RunMillion(int rows, const std::function<QelDatabase *()> &raw) {
  QelDatabase &db = *raw();
  const int copies = std::max(0, (1000000 + rows - 1) / rows - 1);
  QElapsedTimer grow;
  grow.start();
  bool ok = db.SQLExecute(QStringLiteral("CREATE TEMPORARY TABLE Originals AS SELECT * FROM Patients"));
  for (int k = 1; ok && k <= copies; ++k)
    ok = db.SQLExecute(QStringLiteral("UPDATE Originals SET Filename = Filename || '+'")) &&
         db.SQLExecute(QStringLiteral("INSERT INTO Patients SELECT * FROM Originals"));
  db.SQLExecute(QStringLiteral("DROP TABLE IF EXISTS Originals"));
  if (!ok) {
    std::printf("  a million plans: skipped, the table could not be grown: %s\n", qPrintable(db.ErrorMessage()));
    return;
  }
  if (db.IsRemote())
    db.SQLExecute(QStringLiteral("ANALYZE Patients"));
  std::unique_ptr<RecordSet> rs = db.SQLSelect(QStringLiteral("SELECT COUNT(*) FROM Patients"));
  std::printf("  grown to %s plans in %.1f s\n", rs ? qPrintable(rs->FieldText(0)) : "?",
              double(grow.elapsed()) / 1000.0);
  Step update("a million plans: Update (all courses)", 1.0);
  for (int r = 0; r < 5; ++r) {
    if (PatientDatabaseWndw::exists())
      delete &PatientDatabaseWndw::instance();
    QCoreApplication::processEvents();
    PatientDatabaseWndw &w = PatientDatabaseWndw::instance();
    w.show();
    (void)QTest::qWaitForWindowExposed(&w);
    Settled(w);
    Measure(update, w, [&] { QTest::mouseClick(w.ListBtn(), Qt::LeftButton); });
  }
  PrintStep(update);
  if (PatientDatabaseWndw::exists())
    delete &PatientDatabaseWndw::instance();
  std::printf("  resident memory: now %ld MB, peak %ld MB\n", ResidentKiB("VmRSS:") / 1024,
              ResidentKiB("VmHWM:") / 1024);
  std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int rows = argc > 1 ? std::max(1000, atoi(argv[1])) : 100000;
  bool startUp = true, million = false, steps = true, firstStart = true;
  for (int i = 2; i < argc; ++i) {
    const bool only = qstrcmp(argv[i], "million-only") == 0 || qstrcmp(argv[i], "start-only") == 0 ||
                      qstrcmp(argv[i], "first-start-only") == 0;
    startUp = startUp && qstrcmp(argv[i], "steps") != 0 && qstrcmp(argv[i], "million-only") != 0 &&
              qstrcmp(argv[i], "first-start-only") != 0;
    million = million || qstrcmp(argv[i], "million") == 0 || qstrcmp(argv[i], "million-only") == 0;
    steps = steps && !only;
    firstStart = firstStart && qstrcmp(argv[i], "million-only") != 0 && qstrcmp(argv[i], "start-only") != 0;
  }
  // The moment the worker has a list's first screenful, on the step's clock.
  PatientQueries::Get().firstRowsRead = [](quint64) {
    if (const QElapsedTimer *clock = gStepClock.load())
      gWorkerFirstNs = clock->nsecsElapsed();
  };
  const auto run = [rows, startUp, million, steps, firstStart](const std::function<QelDatabase *()> &raw) {
    if (startUp)
      RunStartUp(rows, raw);
    if (firstStart) {
      RunFirstStart(raw);
      RunQuitDuringIndexBuild(raw);
    }
    if (steps)
      RunSteps(raw);
    if (million)
      RunMillion(rows, raw);
  };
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
  std::printf("patient database window over %d stored plans, %d rounds a figure\n", rows, kRounds);

  bool serverOnly = false;
  for (int i = 2; i < argc; ++i)
    serverOnly = serverOnly || qstrcmp(argv[i], "server-only") == 0;
  gPrefs.databaseLocation = 0;
  gPrefs.databaseFile = dir.filePath(QStringLiteral("bench.sqlite"));
  // The bench's own connection, beside the program's worker: to fill the
  // table and to read a statement alone.
  std::unique_ptr<QelDatabase> own;
  if (serverOnly)
    std::printf("SQLite file: left out\n");
  else if (std::printf("SQLite file:\n"), ConnectProgram(ui) && (own = OwnConnection()) && Fill(*own, 0, rows))
    run([&own] { return own.get(); });
  else
    std::printf("  skipped: the database could not be made\n");
  own.reset();
  PatientQueries::Get().Release();
  AppDB().Init();
  gLocalDBConnected = false;

  if (const std::optional<BenchServer> server = NamedServer()) {
    const QString admin = QStringLiteral("qelbench-admin");
    const QString database = QStringLiteral("qelbench_window_%1").arg(QCoreApplication::applicationPid());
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
        if (ConnectProgram(ui) && (own = OwnConnection()) && Fill(*own, 0, rows) &&
            own->SQLExecute(QStringLiteral("ANALYZE Patients")))
          run([&own] { return own.get(); });
        else
          std::printf("  skipped: the database could not be made\n");
        own.reset();
        PatientQueries::Get().Release();
        AppDB().Init();
        gServerDBConnected = false;
        QSqlQuery(adm).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + database + QStringLiteral(" WITH (FORCE)"));
      }
    }
    QSqlDatabase::removeDatabase(admin);
  }
  UiSeam::Set(nullptr);
  return ui.messages == 0 ? 0 : 1;
}
