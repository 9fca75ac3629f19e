// Times one redraw of each plot of the Graphs window as the window's canvas
// would make it: the plot computed from the open plan (the demonstration
// plan of the gallery, recomputed) and painted by the plot frame into an
// offscreen image of the plot's size (gPlotWidth x gPlotHeight). Beside it,
// a fill of the same image, the least any redraw costs. The two sides
// alternate, which goes first alternating too, over 21 rounds (or the count
// given) of 20 redraws each; min, median and max of the per-redraw time of
// each round are printed in milliseconds, with each round's ratio and the
// median against the goal of under 5 ms a redraw.

#include "plan/planfile.h"
#include "plan/recompute.h"
#include "platform/uiseam.h"
#include "plot/plotkinds.h"
#include "services/plotframe.h"
#include "state/globals.h"
#include "widgets/graphics.h"

#include "demoplan.h"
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

class QuietUi : public UiSeam {
public:
  void MsgBox(const QString &) override {}
  Button ShowDialog(const Dialog &) override { return Button::Action; }
  void Beep() override {}
  QString GetOpenFileName(const QString &, const QString &, const QString &) override { return {}; }
  QString GetSaveFileName(const QString &, const QString &, const QString &, const QString &) override { return {}; }
};

bool OpenDemonstrationPlan(const QTemporaryDir &dir) {
  const QString path = WriteDemonstrationPlan(dir.path());
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
    return false;
  if (!LoadPlanImage(file.readAll()))
    return false;
  RecomputeOpenPlan();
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
  InitGlobals();
  if (!dir.isValid() || !OpenDemonstrationPlan(dir)) {
    std::fprintf(stderr, "bench_plots: the demonstration plan could not be opened\n");
    return 1;
  }
  const int width = gPlotWidth > 0 ? gPlotWidth : 500;
  const int height = gPlotHeight > 0 ? gPlotHeight : 500;
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  std::printf("bench_plots: one redraw of each plot (compute + paint into a %dx%d image) against a fill of the "
              "image; ms per redraw\n",
              width, height);

  for (const PlotKindInfo &kind : PlotKinds()) {
    gWhichPlot = kind.kind;
    const auto redraw = [&] {
      const std::optional<PlotData> data = ComputePlot(gWhichPlot, PlanPlotInput());
      QPainter painter(&image);
      Graphics g(&painter, width, height);
      if (data)
        DrawPlot(g, *data, 0, 0, width, height);
    };
    const auto fill = [&] {
      QPainter painter(&image);
      painter.fillRect(0, 0, width, height, Qt::white);
    };
    const bench::SideBySide r = bench::RunSideBySide(rounds, kRedrawsPerRound, redraw, fill);
    const QByteArray title = QByteArray::number(kind.kind) + ' ' + kind.menuText.toUtf8();
    bench::Print(title.constData(), "redraw", "fill", r, 1e3, "ms");
    bench::PrintGoal("redraw", r.a, 1e3, "ms", kGoalMs);
  }
  return 0;
}
