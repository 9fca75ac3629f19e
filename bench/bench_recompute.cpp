// Times the plan recompute after an edit, on a plan of eight included
// external-beam courses with repopulation on, side by side (sidebyside.h):
//
// 1. In the core, a dose edit on one course followed by the whole plan
//    recompute (OpenPlan::RecomputeTotals: lengths, schedule, corrections, BED and
//    totals) against the same edit followed by the recompute's dose-model
//    step alone (CalcTreatmentBED: corrections, BED and sums of the eight
//    courses, no scheduling), at 30 and at 200 fractions a course. The ratio
//    is what the rest of the recompute costs over its dose model. Goals for
//    the whole recompute: under 50 us at 30 fractions, under 150 us at 200.
// 2. In the planning window, shown offscreen and exposed: one keystroke typed
//    into the dose-per-fraction field until the window has repainted what it
//    changed (the event loop run until nothing is left), against a repaint
//    of the whole window (QWidget::repaint). Goal for the keystroke: under
//    4 ms. Paints are counted, to show the keystrokes do repaint.

#include "planbiologysetup.h"
#include "quietui.h"
#include "sidebyside.h"
#include "testsupport.h"

#include "app/app.h"
#include "plan/courseedit.h"
#include "plan/openplan.h"
#include "plan/planbiology.h"
#include "plan/recompute.h"
#include "platform/uiseam.h"
#include "state/globals.h"
#include "windows/planning/qelwndw.h"

#include <QApplication>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

constexpr int kRounds = 21;

void SetUpPlan(int fractions) {
  EditPlanBio([&](BiologyState &b) { b.gInclProlif = true; });
  EditPlan([&](PlanState &plan) {
    for (int i = 0; i < kNumCourses; ++i) {
      RegimenClass &c = plan.gCourse[i];
      c.Init(i, gPrefs.Week());
      c.type = RegimenClass::kEBRT;
      c.include = true;
      c.numFractions = fractions;
      c.RxFrac = 200;
      c.totalDose = 200.0 * fractions;
      c.startDate = QelDate::FromYMD(2026, 1, 5).AddDays(7 * i);
    }
  });
}

// Counts the paint events the window and its controls receive while on.
class PaintCounter : public QObject {
public:
  bool on = false;
  int paints = 0;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (on && event->type() == QEvent::Paint)
      ++paints;
    return QObject::eventFilter(watched, event);
  }
};

volatile double gSink = 0;

void CoreRecompute(int fractions, double goalUs) {
  SetUpPlan(fractions);
  OpenPlan::Get().RecomputeTotals();
  // The edit alternates between two doses, so that every recompute has a
  // change to follow.
  int edits = 0;
  const auto edit = [&edits](PlanState &plan) { SetCourseRxFrac(plan.gCourse[3], (++edits % 2) != 0 ? 210.0 : 200.0); };
  const auto r = bench::RunSideBySide(
      kRounds, 500,
      [&] {
        EditPlan(edit);
        OpenPlan::Get().RecomputeTotals();
        gSink = gSink + OpenPlan::Get().Totals().acuteBED;
      },
      [&] {
        PlanTotals totals;
        EditPlan([&](PlanState &plan) {
          edit(plan);
          CalcTreatmentBED(plan.gCourse, OpenPlan::Get().DoseBiology(), totals);
        });
        gSink = gSink + totals.acuteBED;
      });
  const QByteArray title =
      QStringLiteral("dose edit on one of eight courses, %1 fractions each: the whole recompute vs "
                     "its dose-model step")
          .arg(fractions)
          .toUtf8();
  bench::Print(title.constData(), "RecomputeTotals (us)", "CalcTreatmentBED alone (us)", r, 1e6, "us");
  bench::PrintGoal("RecomputeTotals", r.a, 1e6, "us", goalUs);
}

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
  ResetProgramState();

  std::printf("plan recompute, eight included courses:\n");
  CoreRecompute(30, 50);
  CoreRecompute(200, 150);

  SetUpPlan(30);
  QelWndw &w = QelWndw::instance();
  OpenPlan::Get().Recompute();
  w.show();
  if (!QTest::qWaitForWindowExposed(&w, 5000)) {
    std::fprintf(stderr, "the planning window was not exposed\n");
    return 1;
  }
  QCoreApplication::processEvents();
  QLineEdit *field = w.CourseRxF();
  PaintCounter counter;
  w.installEventFilter(&counter);
  for (QWidget *child : w.findChildren<QWidget *>())
    child->installEventFilter(&counter);

  // One keystroke at a time at the end of the field: a digit typed (200.05
  // cGy) and taken away again (200.0 cGy), each a dose edit the window
  // follows.
  int keys = 0;
  const int reps = 20;
  const auto r = bench::RunSideBySide(
      kRounds, reps,
      [&] {
        counter.on = true;
        QTest::keyClick(field, Qt::Key_End); // moves the cursor, edits nothing
        QTest::keyClick(field, (keys++ % 2) == 0 ? Qt::Key_5 : Qt::Key_Backspace);
        QCoreApplication::processEvents(); // the repaint the edit asked for
        counter.on = false;
      },
      [&] {
        w.repaint();
        QCoreApplication::processEvents();
      });
  std::printf("planning window, shown offscreen, eight courses of 30 fractions:\n");
  bench::Print("a keystroke in the dose-per-fraction field to the repainted window vs a repaint of the whole window",
               "keystroke to repainted window (ms)", "whole window repainted (ms)", r, 1e3, "ms");
  bench::PrintGoal("keystroke to repainted window", r.a, 1e3, "ms", 4);
  std::printf("    %d keystrokes, %d paint events after them (window visible: %d), the field reads \"%s\"\n", keys,
              counter.paints, w.isVisible() ? 1 : 0, qPrintable(field->text()));
  delete &w;
  UiSeam::Set(nullptr);
  return 0;
}
