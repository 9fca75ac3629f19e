// The patient database window over a clinic's database of `rows` stored
// plans, on the local SQLite file and on the PostgreSQL server of the test
// command (skipped, and said so, when QEL_TEST_PG_* name none), driven as a
// user drives it:
//   - start-up: the window built hidden, as start-up builds it, then 3 s of
//     a 1 ms heartbeat on the user-interface thread, whose longest gap is
//     that thread's longest stall; once plain, once with the automatic
//     deletion of old plans due (goal: no stall over 16 ms);
//   - each step (open, Update, a doctor chosen, back to all doctors, a
//     delete): the user-interface thread's own processor time from the click
//     until the lists are read and painted, the longest turn of its event
//     loop (both counted turn by turn, with no heartbeat: see TurnWatch),
//     and the time until the first rows are on screen (goals: 50 ms, 16 ms,
//     1 s);
//   - a fortnight of course starts listed by the window against the same
//     statement read alone on the user-interface thread, stepped through
//     Qt's driver and reading no value (goal: 1.5 x);
//   - the resident memory at the end (goal: 300 MB).
// Min / median / max over the rounds.
//
//   bench_patientwindow [rows] [steps]   (default 100000; "steps": the
//   window's steps and the fortnight only, start-up left out)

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
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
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
  void Arm(const QElapsedTimer *clock) {
    mClock = clock;
    mFresh = false;
    mAt = -1;
    QAbstractItemModel *model = mList->model();
    mWatches = {QObject::connect(model, &QAbstractItemModel::modelReset, this, [this] { mFresh = true; }),
                QObject::connect(model, &QAbstractItemModel::rowsInserted, this, [this] { mFresh = true; })};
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
  const char *name;
  std::vector<double> cpu, turn, onScreen, settled;
};

// One user action and its lists: the user-interface thread's processor
// time from the action until the lists are read and painted, the longest
// turn of its event loop meanwhile, the time until the first rows the
// action brought are painted, and until all of them are in.
void Measure(Step &step, PatientDatabaseWndw &w, const std::function<void()> &action) {
  FirstRowsPainted painted(w.PatientDBListBox());
  TurnWatch turns;
  QElapsedTimer clock;
  clock.start();
  painted.Arm(&clock);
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
  step.settled.push_back(settled);
}

void PrintStep(const Step &s) {
  std::printf("  %s:\n", s.name);
  bench::PrintSpread("user-interface thread's processor time (ms)", bench::SpreadOf(s.cpu), 1e3, "ms");
  bench::PrintSpread("its longest turn, processor time (ms)", bench::SpreadOf(s.turn), 1e3, "ms");
  bench::PrintSpread("first rows on screen after (ms)", bench::SpreadOf(s.onScreen), 1e3, "ms");
  bench::PrintSpread("every row read after (ms)", bench::SpreadOf(s.settled), 1e3, "ms");
  bench::PrintGoal("processor time", s.cpu, 1e3, "ms", 50);
  bench::PrintGoal("longest turn", s.turn, 1e3, "ms", 16);
  bench::PrintGoal("rows on screen", s.onScreen, 1e3, "ms", 1000);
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
      // Built as start-up builds it, in a turn of its own (measured apart:
      // the window's controls, not its lists); then 3 s of the turns after.
      const double cpu0 = ThreadSeconds();
      (void)PatientDatabaseWndw::instance();
      if (!withDeletion)
        built.push_back(ThreadSeconds() - cpu0);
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
  std::printf("  start-up: the window built hidden (its controls; no list read), processor time:\n");
  bench::PrintSpread("build (ms)", bench::SpreadOf(built), 1e3, "ms");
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

void RunSteps(const std::function<QelDatabase *()> &raw) {
  // ---- The window's steps. ----
  Step open{"open (the window shown for the first time)", {}, {}, {}, {}};
  Step update{"Update", {}, {}, {}, {}};
  Step doctor{"a doctor chosen", {}, {}, {}, {}};
  Step all{"back to all doctors", {}, {}, {}, {}};
  Step remove{"a plan deleted (the lists read again)", {}, {}, {}, {}};
  std::vector<double> windowList, rawList, ratio, madeList, madeRatio, modelList, steppedList, steppedRatio;
  // The statement alone is stepped through Qt's driver on the database's own
  // connection, prepared once and reading no value, as the layer stepped
  // every select before it read the local file's statement itself: the
  // goal's baseline stays what it was. The same statement stepped by the
  // layer as it steps it now is timed beside it (on the server it is the
  // same: Qt's driver steps the server's rows).
  std::unique_ptr<QSqlQuery> qtStatement;
  QString qtStatementText;
  for (int r = 0; r < kRounds; ++r) {
    if (PatientDatabaseWndw::exists())
      delete &PatientDatabaseWndw::instance();
    QCoreApplication::processEvents();
    PatientDatabaseWndw &w = PatientDatabaseWndw::instance();
    QTableView *list = w.PatientDBListBox();
    Measure(open, w, [&] {
      w.show();
      (void)QTest::qWaitForWindowExposed(&w);
    });
    Measure(update, w, [&] { QTest::mouseClick(w.ListBtn(), Qt::LeftButton); });
    Measure(doctor, w, [&] { ChooseRow(w.DoctorsMenu(), 1 + r % int(kDoctors.size())); });
    Measure(all, w, [&] { ChooseRow(w.DoctorsMenu(), 0); });
    Measure(remove, w, [&] {
      const QRect cell = list->visualRect(list->model()->index(r, 0));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
      QTest::mouseClick(w.DeleteBtn(), Qt::LeftButton);
    });

    // A fortnight: the window's list (the request to its thread, the rows
    // made there, the model filled in steps, the view painted) against the
    // same statement read here and made into rows, and read alone.
    PatientListChoice c;
    c.firstDayIndex = 3;
    c.firstDay = WindowStart(r).SQLDateText();
    c.lastDayIndex = 1;
    c.lastDay = WindowStart(r).AddDays(14).SQLDateText();
    const PatientListFilter filter = PatientListFilterFor(c, QelDate::Today());
    QVariantList params;
    const QString sql = PatientListStatement(filter, &params);
    double inModel = 0;
    const auto windowSide = [&] {
      QElapsedTimer t;
      t.start();
      QEventLoop loop;
      const auto done = QObject::connect(&w.Lists(), &PatientDatabase::patientListDone, &loop, &QEventLoop::quit);
      w.Lists().RequestPatientList(filter);
      loop.exec();
      QObject::disconnect(done);
      inModel = double(t.nsecsElapsed()) * 1e-9;
      list->viewport()->repaint();
    };
    const auto rowsSide = [&] {
      QList<PatientListRow> made;
      QueryPatientListWith(
          [&](const QString &, const QString &text, const QVariantList &values,
              const std::function<void(const SelectRow &)> &onRow) {
            return raw()->SQLSelectEach(text, values, onRow);
          },
          filter, &made);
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
    const auto steppedSide = [&] {
      long n = 0;
      raw()->SQLSelectEach(sql, params, [&n](const SelectRow &) { ++n; });
    };
    double tw, tr, tm, ts;
    if (r % 2 == 0) {
      tw = bench::SecondsOf(windowSide);
      tm = bench::SecondsOf(rowsSide);
      tr = bench::SecondsOf(rawSide);
      ts = bench::SecondsOf(steppedSide);
    } else {
      ts = bench::SecondsOf(steppedSide);
      tr = bench::SecondsOf(rawSide);
      tm = bench::SecondsOf(rowsSide);
      tw = bench::SecondsOf(windowSide);
    }
    steppedList.push_back(ts);
    steppedRatio.push_back(tw / ts);
    madeList.push_back(tm);
    modelList.push_back(inModel);
    madeRatio.push_back(tw / tm);
    windowList.push_back(tw);
    rawList.push_back(tr);
    ratio.push_back(tw / tr);
  }
  for (const Step *s : {&open, &update, &doctor, &all, &remove})
    PrintStep(*s);
  std::printf("  a fortnight of course starts: the window's list (worker, model, painted) vs its statement alone:\n");
  bench::PrintSpread("window (ms)", bench::SpreadOf(windowList), 1e3, "ms");
  bench::PrintSpread("of it, until the rows are in the model (ms)", bench::SpreadOf(modelList), 1e3, "ms");
  bench::PrintSpread("statement read here, rows made (ms)", bench::SpreadOf(madeList), 1e3, "ms");
  bench::PrintSpread("statement read alone (ms)", bench::SpreadOf(rawList), 1e3, "ms");
  bench::PrintSpread("statement stepped by the layer, no value (ms)", bench::SpreadOf(steppedList), 1e3, "ms");
  bench::PrintSpread("ratio to the rows made here", bench::SpreadOf(madeRatio), 1, "x");
  bench::PrintSpread("ratio to the statement alone", bench::SpreadOf(ratio), 1, "x");
  bench::PrintSpread("ratio to the statement stepped by the layer", bench::SpreadOf(steppedRatio), 1, "x");
  bench::PrintGoal("ratio to the rows made here", madeRatio, 1, "x", 1.5);
  bench::PrintGoal("ratio to the statement alone", ratio, 1, "x", 1.5);
  if (PatientDatabaseWndw::exists())
    delete &PatientDatabaseWndw::instance();
  std::printf("  resident memory: now %ld MB, peak %ld MB (goal: 300 MB)\n", ResidentKiB("VmRSS:") / 1024,
              ResidentKiB("VmHWM:") / 1024);
  std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int rows = argc > 1 ? std::max(1000, atoi(argv[1])) : 100000;
  const bool startUp = !(argc > 2 && qstrcmp(argv[2], "steps") == 0);
  const auto run = [rows, startUp](const std::function<QelDatabase *()> &raw) {
    if (startUp)
      RunStartUp(rows, raw);
    RunSteps(raw);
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

  std::printf("SQLite file:\n");
  gPrefs.databaseLocation = 0;
  gPrefs.databaseFile = dir.filePath(QStringLiteral("bench.sqlite"));
  if (AppDB().ConnectToLocalDatabase() && (gLocalDBConnected = true) && Fill(*AppDB().myLocalDB, 0, rows))
    run([] { return static_cast<QelDatabase *>(AppDB().myLocalDB.get()); });
  else
    std::printf("  skipped: the database could not be made\n");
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
        if (AppDB().ConnectToRemoteDatabase() && (gServerDBConnected = true) && Fill(*AppDB().myRemoteDB, 0, rows) &&
            AppDB().myRemoteDB->SQLExecute(QStringLiteral("ANALYZE Patients")))
          run([] { return static_cast<QelDatabase *>(AppDB().myRemoteDB.get()); });
        else
          std::printf("  skipped: the database could not be made\n");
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
