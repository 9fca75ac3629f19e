// Times the planning window's central recompute on a plan of eight included
// courses of 30 fractions, with every window hidden, beside the bare dose-
// model work of the same plan (lengths, corrections, BED): the difference is
// what the schedule, the totals and the rebuilt lists and labels cost.

#include "app/app.h"
#include "model/dose.h"
#include "platform/uiseam.h"
#include "schedule/scheduler.h"
#include "state/globals.h"
#include "state/planbiology.h"
#include "state/planholidays.h"
#include "windows/planning/qelwndw.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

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
  InitGlobals();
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

// Median microseconds per call over several rounds.
template <typename F> double Time(F &&work, int calls) {
  std::vector<double> rounds;
  for (int r = 0; r < 15; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
      work();
    rounds.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() /
                     calls);
  }
  std::sort(rounds.begin(), rounds.end());
  return rounds[rounds.size() / 2];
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

  const double bare = Time(
      [] {
        const double ref = CalcMinStartDay(-1, gCourse);
        const Biology bio = PlanBiology();
        const HolidayLists holidays = PlanHolidays();
        for (RegimenClass &c : gCourse) {
          CalcCourseDays(c, holidays);
          CalcCoursePC(c, ref, bio, gCourse);
          CalcCourseBED(c, bio);
          gSink = gSink + c.AcuteBED;
        }
      },
      2000);
  const double full = Time([&w] { w.HandleTRChanged(); }, 2000);
  std::printf("HandleTRChanged %.2f us, bare dose model %.2f us, ratio %.1f (visible: %d)\n", full, bare,
              full / bare, w.isVisible() ? 1 : 0);
  delete &w;
  UiSeam::Set(nullptr);
  return 0;
}
