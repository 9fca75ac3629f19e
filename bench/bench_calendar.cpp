// Times a full redraw of the calendar window's four month canvases, offscreen,
// paint events included: eight included courses of 30 fractions spread over
// the shown months, the shipped national holiday list and a few skip days.
// Each redraw repaints the four canvases at once; the engine builds every
// month's cells and draws them. The same four canvases painting nothing are
// timed alongside, so the cost of the paint events themselves shows. The two
// sides alternate, which goes first alternating too, over 21 rounds of 50
// redraws each; min, median and max of the per-redraw time of each round
// are printed in milliseconds, and of each round's ratio.

#include "platform/appfolders.h"
#include "platform/qeldate.h"
#include "platform/uiseam.h"
#include "schedule/holiday.h"
#include "schedule/holidayfile.h"
#include "schedule/holidaylookup.h"
#include "schedule/scheduler.h"
#include "state/globals.h"
#include "state/planholidays.h"
#include "widgets/canvas.h"
#include "widgets/graphics.h"
#include "windows/calendar/calendarengine.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 21;
constexpr int kRedrawsPerRound = 50;

class QuietUi : public UiSeam {
public:
  void MsgBox(const QString &) override {}
  Button ShowDialog(const Dialog &) override { return Button::Action; }
  void Beep() override {}
  QString GetOpenFileName(const QString &, const QString &, const QString &) override { return {}; }
  QString GetSaveFileName(const QString &, const QString &, const QString &, const QString &) override { return {}; }
};

// The four month canvases where the calendar window has them.
class MonthStrip : public QWidget {
public:
  CalendarEngine engine;
  bool drawMonths = true;
  std::vector<Canvas *> months;

  MonthStrip() {
    setFixedSize(1003, 300);
    const int lefts[CalendarEngine::kMonths] = {20, 267, 514, 758};
    for (int k = 1; k <= CalendarEngine::kMonths; ++k) {
      Canvas *c = new Canvas(this);
      c->setGeometry(lefts[k - 1], 61, 225, 225);
      c->paint = [this, k](Graphics &g, const QRect &) {
        if (drawMonths)
          engine.PaintMonth(k, g, true);
      };
      months.push_back(c);
    }
  }
  void Redraw() {
    for (Canvas *c : months)
      c->repaint();
  }
};

void SetUpPlan() {
  for (int i = 0; i < kNumCourses; ++i) {
    RegimenClass &c = gCourse[i];
    c.Init(i, gPrefs.Week());
    c.include = true;
    c.numFractions = 30;
    c.startDate = QelDate::FromYMD(2026, 3, 2).AddDays(9 * i);
    c.numDays = CalcNumDays(c, PlanHolidays());
  }
  for (int day : {10, 20, 30})
    AddHolidayToList(2026, 4, day, true, gUserHolidays);
}

struct Figures {
  double min, median, max;
};

Figures Summary(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms.front(), ms[ms.size() / 2], ms.back()};
}

void Print(const char *what, const Figures &f) {
  std::printf("%-40s min %7.3f ms  median %7.3f ms  max %7.3f ms\n", what, f.min, f.median, f.max);
}

// Milliseconds per redraw over one round.
double Round(MonthStrip &strip, bool drawMonths) {
  strip.drawMonths = drawMonths;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kRedrawsPerRound; ++i)
    strip.Redraw();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  return ms / kRedrawsPerRound;
}

} // namespace

int main(int argc, char *argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  QStandardPaths::setTestModeEnabled(true);
  QTemporaryDir folder;
  AppFolders::SetApplicationFolderOverride(folder.path());
  QuietUi ui;
  UiSeam::Set(&ui);
  InitGlobals();

  QDir().mkpath(folder.filePath(QStringLiteral("QelHolidays")));
  QFile::copy(QStringLiteral(QEL_DATA_DIR "/QelHolidays/USA.txt"),
              folder.filePath(QStringLiteral("QelHolidays/USA.txt")));
  gHolidaysFileName = QStringLiteral("USA");
  if (!LoadHolidays(gHolidays, gHolidaysFileName)) {
    std::fprintf(stderr, "the national holiday list could not be loaded\n");
    return 1;
  }
  SetUpPlan();

  MonthStrip strip;
  strip.engine.month1 = 3;
  strip.engine.year1 = 2026;
  strip.engine.ValidateMonths();
  strip.show();
  if (!QTest::qWaitForWindowExposed(&strip, 5000)) {
    std::fprintf(stderr, "the month canvases were not exposed\n");
    return 1;
  }
  for (int i = 0; i < 20; ++i) { // warm-up: fonts, glyph caches
    strip.drawMonths = i % 2 == 0;
    strip.Redraw();
  }

  std::vector<double> months, empty, difference, ratio;
  for (int r = 0; r < kRounds; ++r) {
    double withMonths = 0, without = 0;
    if (r % 2 == 0) {
      withMonths = Round(strip, true);
      without = Round(strip, false);
    } else {
      without = Round(strip, false);
      withMonths = Round(strip, true);
    }
    months.push_back(withMonths);
    empty.push_back(without);
    difference.push_back(withMonths - without);
    ratio.push_back(withMonths / without);
  }

  std::printf("full redraw of 4 months, 8 courses, %s holidays: %d rounds of %d redraws\n",
              qPrintable(gHolidaysFileName), kRounds, kRedrawsPerRound);
  Print("4 months drawn by the engine", Summary(months));
  Print("same 4 canvases painting nothing", Summary(empty));
  Print("difference (months - empty), per round", Summary(difference));
  const Figures r = Summary(ratio);
  std::printf("%-40s min %7.3f     median %7.3f     max %7.3f\n", "ratio (months / empty), per round", r.min, r.median,
              r.max);
  UiSeam::Set(nullptr);
  AppFolders::SetApplicationFolderOverride(QString());
  return 0;
}
