// Times one redraw of each plot of the Graphs window, offscreen, with the
// demonstration plan of the gallery (recomputed): the real window, shown on
// the chosen plot, repaints its canvas, which computes the plot from the open
// plan and paints it through the plot frame into the window's backing store
// (paint included). Beside it, the same plot computed and painted by the
// frame alone into an image of the canvas's size, which tells the window's
// own share. The two sides alternate, which goes first alternating too, over
// 21 rounds (or the count given) of 20 redraws each; min, median and max of
// the per-redraw time of each round are printed in milliseconds, with each
// round's ratio and the window's median against the goal of under 5 ms a
// redraw. The NTCP plot shows two thirds of the lung at its TD5/5, as in the
// gallery.

#include "plan/openplan.h"
#include "plan/planfile.h"
#include "plan/recompute.h"
#include "planbiologysetup.h"
#include "platform/uiseam.h"
#include "plot/plotkinds.h"
#include "services/plotframe.h"
#include "state/globals.h"
#include "state/refdatafiles.h"
#include "widgets/graphics.h"
#include "windows/plot/plotwndw.h"

#include "demoplan.h"
#include "quietui.h"
#include "sidebyside.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kRounds = 21;
constexpr int kRedrawsPerRound = 20;
constexpr double kGoalMs = 5;

bool OpenDemonstrationPlan(const QTemporaryDir &dir) {
  const QString path = WriteDemonstrationPlan(dir.path());
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
    return false;
  // The parts read go to the plan, as Open hands them.
  PlanFileParts parts = OpenPlan::Get().FileParts();
  if (!LoadPlanImage(file.readAll(), parts))
    return false;
  OpenPlan::Get().AssignFileParts(parts);
  OpenPlan::Get().RecomputeTotals();
  return true;
}

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);
  QApplication app(argc, argv);
  QuietUi ui;
  UiSeam::Set(&ui);
  const int rounds = argc > 1 ? std::atoi(argv[1]) : kRounds;

  QTemporaryDir dir;
  ResetProgramState();
  if (!dir.isValid() || !OpenDemonstrationPlan(dir)) {
    std::fprintf(stderr, "bench_plots: the demonstration plan could not be opened\n");
    return 1;
  }
  // The NTCP plot of the gallery: two thirds of the lung, TD5/5, from the
  // shipped tolerance table.
  if (LoadToleranceTable(QStringLiteral(QEL_DATA_DIR "/QelData")) == KeywordFileStatus::Read) {
    for (qsizetype i = 0; i < gTolerance.size(); ++i)
      if (gTolerance[i].organ == QStringLiteral("Lung"))
        OpenPlan::Get().Tolerance().ChooseOrgan(static_cast<int>(i));
    OpenPlan::Get().Tolerance().ChooseColumn(6);
  }
  if (OpenPlan::Get().Tolerance().Value().gTDindex < 0)
    std::fprintf(stderr, "bench_plots: no tolerance table: the NTCP plot draws nothing\n");
  PlotWndw &window = PlotWndw::instance();
  window.show();
  QCoreApplication::processEvents();
  Canvas *canvas = window.Canvas1();
  const int width = canvas->width();
  const int height = canvas->height();
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  std::printf("bench_plots: one redraw of each plot through the Graphs window's canvas repaint (compute + paint, "
              "%dx%d canvas, offscreen) against the frame alone into an image; ms per redraw\n",
              width, height);

  for (const PlotKindInfo &kind : PlotKinds()) {
    OpenPlan::Get().Plot().ChoosePlot(kind.kind);
    window.UpdateMenu();
    const auto repaint = [&] { canvas->repaint(); };
    const auto frameOnly = [&] {
      const PlotState &plot = OpenPlan::Get().Plot().Value();
      const std::optional<PlotData> data = ComputePlot(plot.gWhichPlot, PlanPlotInput(OpenPlan::Get()));
      QPainter painter(&image);
      Graphics g(&painter, width, height);
      if (data)
        DrawPlot(g, *data, 0, 0, width, height);
    };
    const bench::SideBySide r = bench::RunSideBySide(rounds, kRedrawsPerRound, repaint, frameOnly);
    // The preview follows each paint from the event loop.
    QCoreApplication::processEvents();
    const QByteArray title = QByteArray::number(kind.kind) + ' ' + kind.menuText.toUtf8();
    bench::Print(title.constData(), "window", "frame", r, 1e3, "ms");
    bench::PrintGoal("window redraw", r.a, 1e3, "ms", kGoalMs);
  }
  delete &window;
  return 0;
}
