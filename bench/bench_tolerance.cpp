// Times the first opening of the tolerance window against that of the
// biology sheet, offscreen, with the demonstration plan of the gallery
// (recomputed) and the shipped tolerance table, two thirds of the lung at
// its TD5/5 chosen, as in the gallery, so that the NTCP table is computed:
//
// 1. The first opening in a session: a process that starts like the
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
// 3. The NTCP table's refresh through the open window (the computation, the
//    twenty rows written into its list and the course's result stored)
//    against the computation alone (what the window adds; no goal).

#include "planbiologysetup.h"
#include "quietui.h"
#include "sidebyside.h"
#include "testsupport.h"

#include "app/app.h"
#include "plan/normaltissue.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "platform/uiseam.h"
#include "state/globals.h"
#include "state/refdatafiles.h"
#include "windows/biology/biologywndw.h"
#include "windows/planning/qelwndw.h"
#include "windows/tolerance/tolerancewndw.h"

#include "demoplan.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <functional>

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
  for (qsizetype i = 0; i < gTolerance.size(); ++i)
    if (gTolerance[i].organ == QStringLiteral("Lung"))
      OpenPlan::Get().ChooseToleranceOrgan(static_cast<int>(i));
  OpenPlan::Get().ChooseToleranceColumn(6);
  if (OpenPlan::Get().ToleranceSelection().Value().gTDindex < 0) {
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

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  QuietUi ui;
  UiSeam::Set(&ui);
  const bool child = argc > 2 && qstrcmp(argv[1], "--first") == 0;
  const int rounds = std::max(!child && argc > 1 ? std::atoi(argv[1]) : kRounds, bench::kMinRounds);

  QTemporaryDir dir;
  qputenv("HOME", dir.path().toUtf8());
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

  // The NTCP table's refresh, on an open window.
  ToleranceWndw *window = ToleranceWndw::instance(&planning);
  window->open();
  QCoreApplication::processEvents();
  const ToleranceClass &organ = gTolerance[OpenPlan::Get().ToleranceSelection().Value().gTDindex];
  const auto throughWindow = [&] { window->UpdateNTCP(); };
  const auto core = [&] {
    const NTCPTable table = ComputeNTCPTable(
        PlanNow().gCourse[PlanNow().gCourseNum], organ, OpenPlan::Get().ToleranceSelection().Value().gTDColumn,
        OpenPlan::Get().ToleranceSelection().Value().gTDDosePerFraction, OpenPlan::Get().PlanBiology());
    gSink = gSink + table.levels[0].ntcp;
  };
  const bench::SideBySide n = bench::RunSideBySide(rounds, kRefreshesPerRound, throughWindow, core);
  bench::Print("NTCP table refresh", "through the window", "computation alone", n, 1e6, "us");
  delete window;
  delete &planning;
  return 0;
}
