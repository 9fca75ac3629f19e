// Times the plan recompute on a plan of eight included courses of 30
// fractions with repopulation on: the computation alone (lengths, schedule,
// corrections, BED and totals, no widget touched), and the planning window's
// central recompute with the window shown, its repaint included. Each call is
// timed on its own; min, median and max are printed in microseconds.

#include "app/app.h"
#include "plan/recompute.h"
#include "platform/uiseam.h"
#include "state/globals.h"
#include "windows/planning/qelwndw.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

class QuietUi : public UiSeam {
public:
  void MsgBox(const QString &) override {}
  Button ShowDialog(const Dialog &) override { return Button::Action; }
  void Beep() override {}
  QString GetOpenFileName(const QString &, const QString &, const QString &) override { return {}; }
  QString GetSaveFileName(const QString &, const QString &, const QString &, const QString &) override { return {}; }
};

void SetUpPlan() {
  gInclProlif = true;
  for (int i = 0; i < kNumCourses; ++i) {
    RegimenClass &c = gCourse[i];
    c.Init(i, gPrefs.Week());
    c.include = true;
    c.numFractions = 30;
    c.RxFrac = 200;
    c.totalDose = 6000;
    c.startDate = QelDate::FromYMD(2026, 1, 5).AddDays(7 * i);
  }
}

// Counts the paint events a widget receives, to show the timed calls paint.
class PaintCounter : public QObject {
public:
  int paints = 0;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Paint)
      ++paints;
    return QObject::eventFilter(watched, event);
  }
};

struct Figures {
  double min, median, max;
};

// Times each of `calls` calls on its own, after a few untimed ones.
template <typename F> Figures Time(F &&work, int calls) {
  for (int i = 0; i < 20; ++i)
    work();
  std::vector<double> us;
  us.reserve(calls);
  for (int i = 0; i < calls; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    work();
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(us.begin(), us.end());
  return {us.front(), us[us.size() / 2], us.back()};
}

void Print(const char *what, const Figures &f) {
  std::printf("%-44s min %9.2f us  median %9.2f us  max %9.2f us\n", what, f.min, f.median, f.max);
}

volatile double gSink = 0;

} // namespace

int main(int argc, char *argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  QStandardPaths::setTestModeEnabled(true);
  QTemporaryDir home;
  qputenv("HOME", home.path().toUtf8());
  QuietUi ui;
  UiSeam::Set(&ui);
  QelApp app;
  InitGlobals();
  QelWndw &w = QelWndw::instance(); // created hidden
  SetUpPlan();

  const Figures core = Time(
      [] {
        RecomputeOpenPlan();
        gSink = gSink + gAcuteBED + gTotalDose;
      },
      5000);

  w.show();
  if (!QTest::qWaitForWindowExposed(&w, 5000)) {
    std::fprintf(stderr, "the planning window was not exposed\n");
    return 1;
  }
  QCoreApplication::processEvents();
  PaintCounter counter;
  w.BEDCanvas()->installEventFilter(&counter);
  const int calls = 300;
  const Figures window = Time(
      [&w] {
        w.HandleTRChanged();
        QCoreApplication::processEvents(); // the repaint the recompute asked for
      },
      calls);

  Print("recompute alone", core);
  Print("HandleTRChanged, window shown, with repaint", window);
  std::printf("BED box painted %d times in %d calls (window visible: %d)\n", counter.paints, calls + 20,
              w.isVisible() ? 1 : 0);
  w.BEDCanvas()->removeEventFilter(&counter);
  delete &w;
  UiSeam::Set(nullptr);
  return 0;
}
