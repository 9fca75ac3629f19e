// The calendar window's costs, offscreen, paint included:
//
// 1. A full redraw of the four month canvases: eight included courses of 30
//    fractions spread over the shown months, the shipped national holiday
//    list and a few skip days, each redraw repainting the four canvases at
//    once (the engine builds every month's cells and draws them), against
//    the same four canvases painting nothing, so that the cost of the paint
//    events themselves shows (what the months cost; no goal).
// 2. With the gallery's demonstration plan open: a click on the window's
//    "> Month" or "Month <" button, in turn, until the event loop has nothing
//    left (the handler, the plan's recompute, the window's refresh and the
//    repaint the user sees), against a repaint of the whole window. Goal for
//    the click: under 2 ms. The paint events of each side are counted, to
//    show what each repaints.
// 3. The window's first opening in the program itself, as the user meets
//    it: the program (main()'s start-up, in a portable folder of its own
//    with the shipped data) started on the demonstration plan, left to
//    finish what start-up does once its planning window has painted (the
//    windows it holds back, the calendar among them, built hidden one a turn
//    of the event loop), then a click on the planning window's calendar
//    button, timed to the end of the event loop pass that painted the
//    calendar first (goal: under 20 ms). Each opening is a process of its
//    own, after two starts that are not counted (the first writes the
//    preferences and creates the database).
// 4. The window built and opened in a fresh process: built, opened on the
//    demonstration plan,
//    shown and painted until its four months and its course list have been
//    drawn, then closed, against a bare window holding the same controls,
//    built by the same routine from the calendar's control table, with the
//    same menu bar, shown and painted. Each opening runs in a fresh process
//    (started by this one; its start is not counted), once after a first
//    window of a few common controls has been shown and painted, as the
//    program has done by the time it builds the calendar, and once with
//    nothing shown before (what building the window costs a process the
//    first time; no goal). Then, for what the window itself costs, opening
//    after opening in this process, with the toolkit's caches warm (what
//    opening it again after closing it costs: a closed calendar is built
//    anew).
//
// bench_calendar [rounds] [first | open | reopen | step | months]: the part
// named alone (first: only 3; open: 3 and 4; reopen: only the warm
// openings of 4), else all.
//
// The sides of each comparison alternate, which goes first alternating too,
// over 21 rounds (or the count given); min, median and max of each side's
// time per repetition over the rounds are printed, with each round's ratio.

#include "plan/openplan.h"
#include "plan/planfile.h"
#include "plan/recompute.h"
#include "planbiologysetup.h"
#include "platform/appfolders.h"
#include "platform/qeldate.h"
#include "platform/uiseam.h"
#include "schedule/holiday.h"
#include "schedule/holidayfile.h"
#include "schedule/holidaylookup.h"
#include "schedule/scheduler.h"
#include "services/menus.h"
#include "state/globals.h"
#include "widgets/arrows.h"
#include "widgets/bevelbutton.h"
#include "widgets/canvas.h"
#include "widgets/controltable.h"
#include "widgets/graphics.h"
#include "widgets/listbox.h"
#include "widgets/separator.h"
#include "windows/calendar/calendarengine.h"
#include "windows/calendar/calendarwndw.h"

#include "demoplan.h"
#include "quietui.h"
#include "sidebyside.h"
#include "testsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace {

constexpr int kRounds = 21;
constexpr int kRedrawsPerRound = 50;
constexpr int kStepsPerRound = 20;
constexpr int kOpeningsPerRound = 3;
constexpr double kStepGoalMs = 2;
constexpr double kOpeningGoalMs = 20;

// The four month canvases where the calendar window has them.
class MonthStrip : public QWidget {
public:
  CalendarEngine engine{OpenPlan::Get()};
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

// The shipped national list in force, as the plan's.
bool LoadUSAHolidays() {
  CalendarState calendar = OpenPlan::Get().Calendar().Value();
  calendar.gHolidaysFileName = QStringLiteral("USA");
  const bool loaded = LoadHolidays(calendar.gHolidays, calendar.gHolidaysFileName);
  OpenPlan::Get().Calendar().Assign(calendar);
  return loaded;
}

void SetUpPlan() {
  EditPlan([](PlanState &plan) {
    for (int i = 0; i < kNumCourses; ++i) {
      RegimenClass &c = plan.gCourse[i];
      c.Init(i, gPrefs.Week());
      c.include = true;
      c.numFractions = 30;
      c.startDate = QelDate::FromYMD(2026, 3, 2).AddDays(9 * i);
      c.numDays = CalcNumDays(c, OpenPlan::Get().Calendar().Holidays());
    }
  });
  CalendarState calendar = OpenPlan::Get().Calendar().Value();
  for (int day : {10, 20, 30})
    AddHolidayToList(2026, 4, day, true, calendar.gUserHolidays);
  OpenPlan::Get().Calendar().Assign(calendar);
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

int MonthsRedraw(int rounds) {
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
  for (int r = 0; r < rounds; ++r) {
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
              qPrintable(OpenPlan::Get().Calendar().Value().gHolidaysFileName), rounds, kRedrawsPerRound);
  Print("4 months drawn by the engine", Summary(months));
  Print("same 4 canvases painting nothing", Summary(empty));
  Print("difference (months - empty), per round", Summary(difference));
  const Figures r = Summary(ratio);
  std::printf("%-40s min %7.3f     median %7.3f     max %7.3f\n", "ratio (months / empty), per round", r.min, r.median,
              r.max);
  std::fflush(stdout);
  return 0;
}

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
  OpenPlan::Get().SetHolidayList(QStringLiteral("USA"));
  OpenPlan::Get().RecomputeTotals();
  return true;
}

// Counts the paint events of every widget of the application while on, and
// the widgets they went to.
class PaintCounter : public QObject {
public:
  bool on = false;
  int paints = 0;
  QStringList painted;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (on && event->type() == QEvent::Paint) {
      ++paints;
      if (!painted.contains(watched->objectName()))
        painted.append(watched->objectName());
    }
    return false;
  }
};

void StepMonths(int rounds) {
  CalendarWndw &c = CalendarWndw::instance();
  c.show();
  if (!QTest::qWaitForWindowExposed(&c, 5000)) {
    std::fprintf(stderr, "the calendar window was not exposed\n");
    return;
  }
  // The months of the plan's courses.
  QTest::mouseClick(c.AutoFitBtn(), Qt::LeftButton);
  QCoreApplication::processEvents();
  PaintCounter clickPaints, windowPaints;
  qApp->installEventFilter(&clickPaints);
  qApp->installEventFilter(&windowPaints);
  int clicks = 0;
  const bench::SideBySide r = bench::RunSideBySide(
      rounds, kStepsPerRound,
      [&] {
        clickPaints.on = true;
        QTest::mouseClick((clicks++ % 2) == 0 ? c.MonthFwd() : c.MonthBack(), Qt::LeftButton);
        QCoreApplication::processEvents();
        clickPaints.on = false;
      },
      [&] {
        windowPaints.on = true;
        c.repaint();
        QCoreApplication::processEvents();
        windowPaints.on = false;
      });
  qApp->removeEventFilter(&clickPaints);
  qApp->removeEventFilter(&windowPaints);
  const int steps = static_cast<int>(r.a.size() + 1) * kStepsPerRound;
  std::printf("calendar window, shown offscreen, demonstration plan (%s holidays), months fitted to the patient:\n",
              qPrintable(OpenPlan::Get().Calendar().Value().gHolidaysFileName));
  bench::Print("a click on \"> Month\" / \"Month <\" to the repainted window vs a repaint of the whole window",
               "month step to repainted window (ms)", "whole window repainted (ms)", r, 1e3, "ms");
  bench::PrintGoal("month step", r.a, 1e3, "ms", kStepGoalMs);
  std::printf("    paint events a step: %.1f, to %s\n", double(clickPaints.paints) / steps,
              qPrintable(clickPaints.painted.join(u", ")));
  std::printf("    paint events a whole-window repaint: %.1f\n", double(windowPaints.paints) / steps);
  std::fflush(stdout);
  delete &c;
}

// The calendar's control table as its window built it: each control's kind,
// place, text and font size, so that a bare window can be built alike.
struct BareTable {
  std::deque<std::string> strings; // addresses stay put
  std::vector<ControlSpec> specs;

  const char *Keep(const QString &s) { return strings.emplace_back(s.toStdString()).c_str(); }
};

bool KindOf(const QWidget *w, ControlKind &kind) {
  // The shared controls first: they derive from Qt's own.
  if (qobject_cast<const BevelButton *>(w))
    kind = ControlKind::BevelButton;
  else if (qobject_cast<const UpDownArrows *>(w))
    kind = ControlKind::UpDownArrows;
  else if (qobject_cast<const ListBox *>(w))
    kind = ControlKind::ListBox;
  else if (qobject_cast<const Canvas *>(w))
    kind = ControlKind::Canvas;
  else if (qobject_cast<const Separator *>(w))
    kind = ControlKind::Separator;
  else if (qobject_cast<const QRadioButton *>(w))
    kind = ControlKind::RadioButton;
  else if (qobject_cast<const QCheckBox *>(w))
    kind = ControlKind::CheckBox;
  else if (qobject_cast<const QPushButton *>(w))
    kind = ControlKind::PushButton;
  else if (qobject_cast<const QLineEdit *>(w))
    kind = ControlKind::LineEdit;
  else if (qobject_cast<const QComboBox *>(w))
    kind = ControlKind::PopupMenu;
  else if (qobject_cast<const QGroupBox *>(w))
    kind = ControlKind::GroupBox;
  else if (qobject_cast<const QLabel *>(w))
    kind = ControlKind::Label;
  else
    return false;
  return true;
}

void ReadTable(CalendarWndw &c, BareTable &t) {
  QWidget *content = c.centralWidget();
  for (QWidget *w : content->findChildren<QWidget *>()) {
    ControlKind kind{};
    if (w->objectName().isEmpty() || !KindOf(w, kind))
      continue;
    const QWidget *parent = w->parentWidget();
    const bool inGroup = parent != content && qobject_cast<const QGroupBox *>(parent);
    if (parent != content && !inGroup)
      continue; // a part of a control, not a control
    const QRect g(inGroup ? w->geometry().translated(parent->pos()) : w->geometry());
    QString text;
    if (auto *b = qobject_cast<QAbstractButton *>(w))
      text = b->text();
    else if (auto *l = qobject_cast<QLabel *>(w))
      text = l->text();
    else if (auto *box = qobject_cast<QGroupBox *>(w))
      text = box->title();
    t.specs.push_back({.name = t.Keep(w->objectName()),
                       .kind = kind,
                       .left = g.left(),
                       .top = g.top(),
                       .width = g.width(),
                       .height = g.height(),
                       .text = t.Keep(text),
                       .fontSize = w->font().pixelSize() > 0 ? w->font().pixelSize() : 0,
                       .tabIndex = 0,
                       .parent = inGroup ? t.Keep(parent->objectName()) : "",
                       .bold = w->font().bold()});
  }
  // Parents before children.
  std::stable_sort(t.specs.begin(), t.specs.end(),
                   [](const ControlSpec &a, const ControlSpec &b) { return !*a.parent && *b.parent; });
}

// Shows w and runs the event loop until the canvases have painted.
bool ShowAndPaint(QWidget &w, const std::vector<QWidget *> &last, PaintCounter &counter) {
  counter.painted.clear();
  counter.on = true;
  w.show();
  const auto painted = [&] {
    return std::all_of(last.begin(), last.end(),
                       [&](const QWidget *x) { return counter.painted.contains(x->objectName()); });
  };
  for (int i = 0; i < 100 && !painted(); ++i)
    QCoreApplication::processEvents();
  counter.on = false;
  return painted();
}

double OpenCalendarOnce(PaintCounter &counter) {
  bool ok = false;
  const double s = bench::SecondsOf([&] {
    CalendarWndw &c = CalendarWndw::instance();
    ok = ShowAndPaint(c, {c.Calendar1(), c.Calendar2(), c.Calendar3(), c.Calendar4(), c.CourseListBox()->viewport()},
                      counter);
    delete &c;
  });
  if (!ok)
    std::fprintf(stderr, "the calendar's first paint was not seen\n");
  return s;
}

// The bare window: the calendar's controls and menu bar, nothing else.
void OpenBareOnce(const BareTable &table, PaintCounter &counter) {
  QMainWindow w;
  w.setObjectName(QStringLiteral("BareWndw"));
  QWidget *content =
      InstallMenuBarAboveContent(&w, MenuBarId::Calendar, QSize(CalendarWndw::kWidth, CalendarWndw::kHeight), true);
  const auto controls = BuildControls(content, table.specs);
  std::vector<QWidget *> canvases;
  for (const char *name : {"Calendar1", "Calendar2", "Calendar3", "Calendar4"})
    canvases.push_back(controls.value(QString::fromLatin1(name)));
  if (!ShowAndPaint(w, canvases, counter))
    std::fprintf(stderr, "the bare window's first paint was not seen\n");
}

BareTable CalendarTable() {
  BareTable table;
  CalendarWndw &c = CalendarWndw::instance();
  ReadTable(c, table);
  delete &c;
  return table;
}

// The table as lines of tab-separated fields, for a process of its own.
QByteArray Written(const BareTable &t) {
  QByteArray out;
  for (const ControlSpec &c : t.specs)
    out += QByteArray(c.name) + '\t' + QByteArray::number(int(c.kind)) + '\t' + QByteArray::number(c.left) + '\t' +
           QByteArray::number(c.top) + '\t' + QByteArray::number(c.width) + '\t' + QByteArray::number(c.height) + '\t' +
           QByteArray::number(c.fontSize) + '\t' + QByteArray::number(c.bold ? 1 : 0) + '\t' + QByteArray(c.parent) +
           '\t' + QByteArray(c.text).toPercentEncoding() + '\n';
  return out;
}

BareTable Read(const QByteArray &lines) {
  BareTable t;
  for (const QByteArray &line : lines.split('\n')) {
    const QList<QByteArray> f = line.split('\t');
    if (f.size() != 10)
      continue;
    t.specs.push_back({.name = t.Keep(QString::fromUtf8(f[0])),
                       .kind = ControlKind(f[1].toInt()),
                       .left = f[2].toInt(),
                       .top = f[3].toInt(),
                       .width = f[4].toInt(),
                       .height = f[5].toInt(),
                       .text = t.Keep(QString::fromUtf8(QByteArray::fromPercentEncoding(f[9]))),
                       .fontSize = f[6].toInt(),
                       .tabIndex = 0,
                       .parent = t.Keep(QString::fromUtf8(f[8])),
                       .bold = f[7] == "1"});
  }
  return t;
}

// What the program has done by the time the user can open the calendar: a
// first window, with a few of the common controls in the application's
// font, shown and painted, which sets the toolkit up (its font database,
// style and backing store) once for the process.
void ShowAFirstWindow(PaintCounter &counter) {
  QWidget w;
  w.resize(300, 120);
  auto *label = new QLabel(QStringLiteral("Patient name:"), &w);
  label->setGeometry(10, 10, 120, 20);
  auto *field = new QLineEdit(QStringLiteral("200.0"), &w);
  field->setGeometry(140, 10, 80, 20);
  auto *button = new QPushButton(QStringLiteral("OK"), &w);
  button->setGeometry(10, 40, 80, 24);
  auto *box = new QCheckBox(QStringLiteral("Include"), &w);
  box->setGeometry(100, 40, 80, 20);
  if (!ShowAndPaint(w, {label, field, button, box}, counter))
    std::fprintf(stderr, "the first window's paint was not seen\n");
}

// In a process of its own: the one opening of that process, cold, of the
// calendar or of the bare window (its table read from tableFile), after a
// first window or without one; prints its milliseconds.
int OpenOnceCold(bool calendar, const char *tableFile, bool afterAFirstWindow) {
  PaintCounter counter;
  qApp->installEventFilter(&counter);
  BareTable table;
  if (!calendar) {
    QFile f(QString::fromLocal8Bit(tableFile));
    if (!f.open(QIODevice::ReadOnly))
      return 1;
    table = Read(f.readAll());
  }
  if (afterAFirstWindow)
    ShowAFirstWindow(counter);
  const double s = calendar ? OpenCalendarOnce(counter) : bench::SecondsOf([&] { OpenBareOnce(table, counter); });
  std::printf("%.6f\n", s * 1e3);
  return 0;
}

// Each opening in a fresh process, the two sides alternating.
void FirstOpeningCold(int rounds, const char *self, bool afterAFirstWindow) {
  QTemporaryDir dir;
  const QString tableFile = dir.filePath(QStringLiteral("table.txt"));
  {
    QFile f(tableFile);
    if (!f.open(QIODevice::WriteOnly) || f.write(Written(CalendarTable())) < 0) {
      std::fprintf(stderr, "the control table could not be written\n");
      return;
    }
  }
  std::vector<double> calendar, bare, ratio;
  const auto once = [&](const char *side) -> double {
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QString::fromLocal8Bit(self), {QStringLiteral("--cold"), QString::fromLatin1(side), tableFile,
                                           afterAFirstWindow ? QStringLiteral("1") : QStringLiteral("0")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
      return -1;
    bool ok = false;
    const double ms = QString::fromLatin1(p.readAllStandardOutput()).trimmed().split(u'\n').last().toDouble(&ok);
    return ok ? ms : -1;
  };
  for (int r = 0; r < rounds; ++r) {
    double c = 0, b = 0;
    if (r % 2 == 0) {
      c = once("calendar");
      b = once("bare");
    } else {
      b = once("bare");
      c = once("calendar");
    }
    if (c <= 0 || b <= 0) {
      std::fprintf(stderr, "a cold opening failed\n");
      return;
    }
    calendar.push_back(c / 1e3);
    bare.push_back(b / 1e3);
    ratio.push_back(c / b);
  }
  std::printf("the window built and opened in a fresh process each, %s (process start not counted):\n",
              afterAFirstWindow ? "after a first window" : "nothing shown before, caches cold");
  std::printf("  calendar vs bare window with the same controls and menu bar (%d rounds)\n", rounds);
  bench::PrintSpread("calendar window opened and painted (ms)", bench::SpreadOf(calendar), 1e3, "ms");
  bench::PrintSpread("bare window opened and painted (ms)", bench::SpreadOf(bare), 1e3, "ms");
  const bench::Spread q = bench::SpreadOf(ratio);
  std::printf("    %-46s min %10.3f  median %10.3f  max %10.3f\n", "ratio", q.min, q.median, q.max);
  std::fflush(stdout);
}

// The calendar's first opening in the program, a process each: the
// milliseconds from the click to the calendar painted.
void FirstOpeningInProgram(int rounds) {
  QTemporaryDir dir;
  const QString appFolder = dir.filePath(QStringLiteral("app"));
  const QString program = appFolder + QStringLiteral("/qel");
  QDir().mkpath(appFolder);
  AppFolders::SeedShippedData(QStringLiteral(QEL_DATA_DIR), appFolder);
  if (!QFile::copy(QStringLiteral(QEL_BENCH_PROGRAM), program)) {
    std::fprintf(stderr, "the program could not be copied into %s\n", qPrintable(appFolder));
    return;
  }
  QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
  const QString plan = WriteDemonstrationPlan(dir.path());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("QEL_BENCH_CALENDAR"), QStringLiteral("1"));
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

  bool builtBefore = true;
  const auto once = [&]() -> double {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, {plan});
    if (!p.waitForFinished(30000)) {
      p.kill();
      p.waitForFinished(5000);
      return -1;
    }
    const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
    if (p.exitCode() != 0 || lines.size() < 3)
      return -1;
    bool ok = false;
    const double ns = lines[lines.size() - 2].trimmed().toDouble(&ok);
    builtBefore = builtBefore && lines.last().trimmed() == "1";
    return ok ? ns / 1e9 : -1;
  };
  for (int i = 0; i < 2; ++i)
    if (once() < 0) {
      std::fprintf(stderr, "the program's start failed\n");
      return;
    }
  std::vector<double> seconds;
  for (int r = 0; r < rounds; ++r) {
    const double s = once();
    if (s < 0) {
      std::fprintf(stderr, "the program's opening of the calendar failed\n");
      return;
    }
    seconds.push_back(s);
  }
  std::printf("the calendar's first opening in the program, a process each (started on the demonstration plan, "
              "start-up finished; %d rounds):\n",
              rounds);
  std::printf("    the calendar built before the click, by start-up: %s\n", builtBefore ? "yes" : "NOT ALWAYS");
  bench::PrintSpread("a click on its button to the calendar painted", bench::SpreadOf(seconds), 1e3, "ms");
  bench::PrintGoal("calendar's first opening", seconds, 1e3, "ms", kOpeningGoalMs);
  std::fflush(stdout);
}

// Opening after opening in this process, caches warm.
void FirstOpening(int rounds) {
  PaintCounter counter;
  qApp->installEventFilter(&counter);
  const BareTable table = CalendarTable();
  const bench::SideBySide r = bench::RunSideBySide(
      rounds, kOpeningsPerRound, [&] { OpenCalendarOnce(counter); }, [&] { OpenBareOnce(table, counter); });
  qApp->removeEventFilter(&counter);
  std::printf("the window's opening again and again in one process (built, opened on the demonstration plan, shown, "
              "painted, closed; caches warm):\n");
  bench::Print("calendar vs a bare window with the same controls and menu bar",
               "calendar window opened and painted (ms)", "bare window opened and painted (ms)", r, 1e3, "ms");
  bench::PrintGoal("calendar's opening, warm", r.a, 1e3, "ms", kOpeningGoalMs);
  std::printf("    (%zu controls)\n", table.specs.size());
  std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  QStandardPaths::setTestModeEnabled(true);
  QTemporaryDir folder;
  AppFolders::SetApplicationFolderOverride(folder.path());
  QuietUi ui;
  UiSeam::Set(&ui);
  ResetProgramState();
  const bool cold = argc > 2 && qstrcmp(argv[1], "--cold") == 0;
  const int rounds = cold ? 0 : std::max(argc > 1 ? std::atoi(argv[1]) : kRounds, bench::kMinRounds);

  QDir().mkpath(folder.filePath(QStringLiteral("QelHolidays")));
  QFile::copy(QStringLiteral(QEL_DATA_DIR "/QelHolidays/USA.txt"),
              folder.filePath(QStringLiteral("QelHolidays/USA.txt")));
  if (!LoadUSAHolidays()) {
    std::fprintf(stderr, "the national holiday list could not be loaded\n");
    return 1;
  }
  QTemporaryDir planFolder;
  ResetProgramState();
  if (!planFolder.isValid() || !OpenDemonstrationPlan(planFolder)) {
    std::fprintf(stderr, "the demonstration plan could not be opened\n");
    return 1;
  }
  if (cold)
    return OpenOnceCold(qstrcmp(argv[2], "calendar") == 0, argc > 3 ? argv[3] : "",
                        argc > 4 && qstrcmp(argv[4], "1") == 0);
  const QString part = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  if (part.isEmpty() || part == u"open" || part == u"first")
    FirstOpeningInProgram(rounds);
  if (part.isEmpty() || part == u"open") {
    FirstOpeningCold(rounds, argv[0], true);
    FirstOpeningCold(rounds, argv[0], false);
  }
  if (part.isEmpty() || part == u"open" || part == u"reopen")
    FirstOpening(rounds);
  if (part.isEmpty() || part == u"step")
    StepMonths(rounds);
  int status = 0;
  if (part.isEmpty() || part == u"months") {
    ResetProgramState();
    LoadUSAHolidays();
    status = MonthsRedraw(rounds);
  }
  UiSeam::Set(nullptr);
  AppFolders::SetApplicationFolderOverride(QString());
  return status;
}
