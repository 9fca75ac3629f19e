// Times the first opening of the tolerance window against that of the
// biology sheet, offscreen, with the demonstration plan of the gallery
// (recomputed) and the shipped tolerance table, two thirds of the lung at
// its TD5/5 chosen, as in the gallery, so that the NTCP table is computed:
//
// 1. The first opening in a bare process: a process that starts like the
//    program (the planning window shown with the plan, painted) makes the
//    window and opens it over the planning window, as the program does,
//    until its first paint has run (construct, the opening sequence, show,
//    first paint). Each opening is a process of its own, so that every one
//    meets the fonts, glyphs and styles the window needs for the first time
//    as a user's first opening does. The two windows take turns, in
//    alternating order, over 21 rounds (or the count given); min, median and
//    max of each round's time are printed in milliseconds with each round's
//    ratio, and the tolerance window's median against the goal of under
//    20 ms.
// 2. The same openings again in one process (the window is made for each
//    showing, so every later opening is made the same way), after one
//    untimed opening of each.
// 3. The first opening inside the program itself, as the user meets it:
//    the program (main()'s start-up, in a portable folder of its own with
//    the shipped data) started on the demonstration plan and left 1.5 s to
//    finish what start-up leaves to the event loop, then a click on the
//    planning window's "Tolerance" button (or the biology sheet's "Set..."),
//    timed to the end of the event loop pass that painted the window first.
//    Each opening is a process of its own, the two windows in alternating
//    turns, after two starts that are not counted (the first writes the
//    preferences and creates the database). Goal: under 20 ms.
// 4. The NTCP table's refresh through the open window (the computation, the
//    twenty rows written into its list and the course's result stored)
//    against the computation alone (what the window adds; no goal).

#include "planbiologysetup.h"
#include "quietui.h"
#include "sidebyside.h"
#include "testsupport.h"

#include "app/app.h"
#include "app/qelmain.h"
#include "plan/normaltissue.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "platform/appfolders.h"
#include "platform/uiseam.h"
#include "state/globals.h"
#include "state/refdatafiles.h"
#include "windows/biology/biologywndw.h"
#include "windows/planning/qelwndw.h"
#include "windows/tolerance/tolerancewndw.h"

#include "demoplan.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kRounds = 21;
constexpr double kGoalMs = 20;
constexpr int kRefreshesPerRound = 200;

bool OpenDemonstrationPlan(const QTemporaryDir &dir) {
  const QString path = WriteDemonstrationPlan(dir.path());
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
    return false;
  return OpenPlan::Get().Open(file.readAll(), path);
}

// Notes the first paint of a window or of any control in it.
class PaintWatch : public QObject {
public:
  QWidget *window = nullptr;
  bool painted = false;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (!painted && window && event->type() == QEvent::Paint && watched->isWidgetType() &&
        (watched == window || window->isAncestorOf(static_cast<QWidget *>(watched))))
      painted = true;
    return QObject::eventFilter(watched, event);
  }
};

// Seconds from making the window to the end of the event loop pass that
// painted it first. The whole window paints in that one pass.
template <typename Make>
double OpenToFirstPaint(PaintWatch &watch, Make make) {
  watch.painted = false;
  watch.window = nullptr;
  QDialog *window = nullptr;
  const double seconds = bench::SecondsOf([&] {
    window = make();
    watch.window = window;
    window->open();
    while (!watch.painted)
      QCoreApplication::processEvents(QEventLoop::AllEvents);
  });
  watch.window = nullptr;
  delete window;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  return seconds;
}

volatile double gSink = 0;

// Two thirds of the lung at its TD5/5, as in the gallery; false when the
// table has no lung.
bool ChooseLung() {
  for (qsizetype i = 0; i < gTolerance.size(); ++i)
    if (gTolerance[i].organ == QStringLiteral("Lung"))
      OpenPlan::Get().Tolerance().ChooseOrgan(static_cast<int>(i));
  OpenPlan::Get().Tolerance().ChooseColumn(6);
  return OpenPlan::Get().Tolerance().Value().gTDindex >= 0;
}

// Starts the program's state as a session has it when the user first opens
// a window from the planning window. False (said on stderr) when it cannot.
bool StartSession(const QTemporaryDir &dir, QelWndw &planning) {
  if (!dir.isValid() || !OpenDemonstrationPlan(dir)) {
    std::fprintf(stderr, "bench_tolerance: the demonstration plan could not be opened\n");
    return false;
  }
  if (LoadToleranceTable(QStringLiteral(QEL_DATA_DIR "/QelData")) != KeywordFileStatus::Read) {
    std::fprintf(stderr, "bench_tolerance: the shipped tolerance table could not be read\n");
    return false;
  }
  if (!ChooseLung()) {
    std::fprintf(stderr, "bench_tolerance: the table has no lung\n");
    return false;
  }
  planning.show();
  if (!QTest::qWaitForWindowExposed(&planning, 5000)) {
    std::fprintf(stderr, "bench_tolerance: the planning window was not exposed\n");
    return false;
  }
  QCoreApplication::processEvents();
  return true;
}

// One first opening in a process of its own: its seconds, or a negative
// number when the process failed.
double FirstOpeningInProcess(const QString &which) {
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first"), which});
  if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
    return -1;
  bool ok = false;
  const double seconds = QString::fromLatin1(child.readAllStandardOutput()).trimmed().toDouble(&ok);
  return ok ? seconds : -1;
}

long long SteadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Long enough for start-up's own steps after the first paint, well short of
// a user's first click.
constexpr int kSettleMs = 1500;

// In the program's process: once start-up has settled, clicks the planning
// window's button of the window named by QEL_BENCH_OPEN as a user would and
// prints the nanoseconds from the click to the end of the event loop pass
// that painted that window first.
class InProgramOpener : public QObject {
public:
  InProgramOpener(QelWndw &planning, bool tolerance)
      : mButton(tolerance ? static_cast<QAbstractButton *>(planning.ToleranceBtn())
                          : static_cast<QAbstractButton *>(planning.StdBiologyBtn())),
        mTolerance(tolerance) {
    QTimer::singleShot(kSettleMs, this, [this] { Click(); });
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (!mPainted && event->type() == QEvent::Paint && watched->isWidgetType()) {
      QWidget *window = static_cast<QWidget *>(watched)->window();
      const bool ours = mTolerance ? dynamic_cast<ToleranceWndw *>(window) != nullptr
                                   : dynamic_cast<BiologyWndw *>(window) != nullptr;
      if (ours) {
        mPainted = true;
        QTimer::singleShot(0, [this] {
          std::printf("%lld\n", SteadyNanoseconds() - mClickNs);
          std::fflush(stdout);
          _exit(0);
        });
      }
    }
    return QObject::eventFilter(watched, event);
  }

private:
  void Click() {
    QCoreApplication::instance()->installEventFilter(this);
    const QPointF at = QRectF(mButton->rect()).center();
    const QPointF global = mButton->mapToGlobal(at);
    mClickNs = SteadyNanoseconds();
    QCoreApplication::postEvent(
        mButton, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        mButton, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  }

  QAbstractButton *mButton;
  bool mTolerance;
  long long mClickNs = 0;
  bool mPainted = false;
};

// The program itself, as main() starts it, with the opener added.
int RunProgramWithOpener(int argc, char **argv) {
  const bool tolerance = qEnvironmentVariable("QEL_BENCH_OPEN") == u"tolerance";
  std::unique_ptr<InProgramOpener> opener;
  return RunQel(argc, argv, [&] { opener = std::make_unique<InProgramOpener>(QelWndw::instance(), tolerance); });
}

// The first openings inside the program: a process each, the program copied
// into a portable folder seeded with the shipped data and started on the
// demonstration plan. False (said on stderr) when a start failed.
bool FirstOpeningsInProgram(int rounds, bench::SideBySide &result) {
  QTemporaryDir dir;
  const QString appFolder = dir.filePath(QStringLiteral("app"));
  const QString program = appFolder + QStringLiteral("/qel");
  QDir().mkpath(appFolder);
  AppFolders::SeedShippedData(QStringLiteral(QEL_DATA_DIR), appFolder);
  if (!QFile::copy(QCoreApplication::applicationFilePath(), program)) {
    std::fprintf(stderr, "bench_tolerance: the program could not be copied into %s\n", qPrintable(appFolder));
    return false;
  }
  QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
  const QString plan = WriteDemonstrationPlan(dir.path());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  for (const char *name : {"home", "config", "data", "cache", "run"})
    QDir().mkpath(dir.filePath(QLatin1String(name)));
  QFile::setPermissions(dir.filePath(QStringLiteral("run")),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("run")));
  // No credential store: nothing waits for one.
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
             QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")));
  const auto once = [&](const QString &which) -> double {
    env.insert(QStringLiteral("QEL_BENCH_OPEN"), which);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, {plan});
    if (!p.waitForFinished(30000)) {
      p.kill();
      p.waitForFinished(5000);
      return -1;
    }
    bool ok = false;
    const double ns = p.readAllStandardOutput().trimmed().split('\n').last().trimmed().toDouble(&ok);
    return p.exitCode() == 0 && ok ? ns / 1e9 : -1;
  };
  for (int i = 0; i < 2; ++i)
    if (once(QStringLiteral("tolerance")) < 0) {
      std::fprintf(stderr, "bench_tolerance: the program's start failed\n");
      return false;
    }
  for (int i = 0; i < rounds; ++i) {
    const bool toleranceFirst = i % 2 == 0;
    const double x = once(toleranceFirst ? QStringLiteral("tolerance") : QStringLiteral("biology"));
    const double y = once(toleranceFirst ? QStringLiteral("biology") : QStringLiteral("tolerance"));
    if (x < 0 || y < 0) {
      std::fprintf(stderr, "bench_tolerance: an opening in the program failed\n");
      return false;
    }
    const double a = toleranceFirst ? x : y;
    const double b = toleranceFirst ? y : x;
    result.a.push_back(a);
    result.b.push_back(b);
    result.ratio.push_back(a / b);
  }
  return true;
}

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsSet("QEL_BENCH_OPEN"))
    return RunProgramWithOpener(argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  QuietUi ui;
  UiSeam::Set(&ui);
  const bool child = argc > 2 && qstrcmp(argv[1], "--first") == 0;
  const int rounds = std::max(!child && argc > 1 ? std::atoi(argv[1]) : kRounds, bench::kMinRounds);

  // The openings inside the program first: writing the demonstration plan
  // for them resets the program state this process then sets up.
  bench::SideBySide inProgram;
  if (!child && !FirstOpeningsInProgram(rounds, inProgram))
    return 1;

  QTemporaryDir dir;
  qputenv("HOME", dir.path().toUtf8());
  // The program's folder a portable install's, seeded with the shipped data:
  // the tolerance window reads its table from there.
  const QString appFolder = dir.filePath(QStringLiteral("app"));
  QDir().mkpath(appFolder);
  AppFolders::SeedShippedData(QStringLiteral(QEL_DATA_DIR), appFolder);
  AppFolders::SetApplicationFolderOverride(appFolder);
  QelApp qel;
  ResetProgramState();
  QelWndw &planning = QelWndw::instance();
  if (!StartSession(dir, planning))
    return 1;
  PaintWatch watch;
  app.installEventFilter(&watch);
  const int course = PlanNow().gCourseNum;
  const std::function<QDialog *()> tolerance = [&] { return ToleranceWndw::instance(&planning); };
  const std::function<QDialog *()> biology = [&] { return BiologyWndw::instance(&planning, course); };

  if (child) {
    const double seconds = OpenToFirstPaint(watch, qstrcmp(argv[2], "tolerance") == 0 ? tolerance : biology);
    std::printf("%.9f\n", seconds);
    std::fflush(stdout);
    delete &planning;
    return 0;
  }

  std::printf("bench_tolerance: a window made, opened over the planning window and painted once (offscreen), the "
              "tolerance window (Lung, 2/3, TD5/5) against the biology sheet; ms\n");
  bench::SideBySide first;
  for (int i = 0; i < rounds; ++i) {
    const bool toleranceFirst = i % 2 == 0;
    const double x = FirstOpeningInProcess(toleranceFirst ? QStringLiteral("tolerance") : QStringLiteral("biology"));
    const double y = FirstOpeningInProcess(toleranceFirst ? QStringLiteral("biology") : QStringLiteral("tolerance"));
    if (x < 0 || y < 0) {
      std::fprintf(stderr, "bench_tolerance: an opening process failed\n");
      return 1;
    }
    const double a = toleranceFirst ? x : y;
    const double b = toleranceFirst ? y : x;
    first.a.push_back(a);
    first.b.push_back(b);
    first.ratio.push_back(a / b);
  }
  bench::Print("first opening in a session, to its first paint", "tolerance window", "biology sheet", first, 1e3, "ms");
  bench::PrintGoal("tolerance window first opening", first.a, 1e3, "ms", kGoalMs);

  bench::Print("first opening inside the program after its start-up, a click to its first paint", "tolerance window",
               "biology sheet", inProgram, 1e3, "ms");
  bench::PrintGoal("tolerance window first opening in the program", inProgram.a, 1e3, "ms", kGoalMs);

  OpenToFirstPaint(watch, tolerance);
  OpenToFirstPaint(watch, biology);
  bench::SideBySide again;
  for (int i = 0; i < rounds; ++i) {
    double a = 0, b = 0;
    if (i % 2 == 0) {
      a = OpenToFirstPaint(watch, tolerance);
      b = OpenToFirstPaint(watch, biology);
    } else {
      b = OpenToFirstPaint(watch, biology);
      a = OpenToFirstPaint(watch, tolerance);
    }
    again.a.push_back(a);
    again.b.push_back(b);
    again.ratio.push_back(a / b);
  }
  bench::Print("a later opening in the same session, to its first paint", "tolerance window", "biology sheet", again,
               1e3, "ms");

  // The NTCP table's refresh, on an open window, with the lung chosen again:
  // a window closed without OK leaves the selection it found.
  if (!ChooseLung()) {
    std::fprintf(stderr, "bench_tolerance: no lung in the tolerance table (%d rows) for the NTCP refresh\n",
                 static_cast<int>(gTolerance.size()));
    return 1;
  }
  ToleranceWndw *window = ToleranceWndw::instance(&planning);
  window->open();
  QCoreApplication::processEvents();
  // The computation alone on a copy of what the window computes from, taken
  // once: the window keeps its own selection while it is open.
  const ToleranceSelectionState selection = OpenPlan::Get().Tolerance().Value();
  if (selection.gTDindex < 0 || selection.gTDindex >= gTolerance.size()) {
    std::fprintf(stderr, "bench_tolerance: the window left no organ chosen\n");
    return 1;
  }
  const ToleranceClass organ = gTolerance[selection.gTDindex];
  const RegimenClass activeCourse = PlanNow().gCourse[PlanNow().gCourseNum];
  const Biology planBiology = OpenPlan::Get().DoseBiology();
  const auto throughWindow = [&] { window->UpdateNTCP(); };
  const auto core = [&] {
    const NTCPTable table =
        ComputeNTCPTable(activeCourse, organ, selection.gTDColumn, selection.gTDDosePerFraction, planBiology);
    gSink = gSink + table.levels[0].ntcp;
  };
  const bench::SideBySide n = bench::RunSideBySide(rounds, kRefreshesPerRound, throughWindow, core);
  bench::Print("NTCP table refresh", "through the window", "computation alone", n, 1e6, "us");
  delete window;
  delete &planning;
  return 0;
}
