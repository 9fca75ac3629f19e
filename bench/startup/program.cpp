// The program itself for bench_startup and bench_calendar: the same start
// as main() (RunQel, with the real dialogs, preferences, credential store
// and database), with a watcher of the planning window's first paint added
// once start-up has run. Each bench copies it into a folder of its own, so
// that the folder holding the program is a portable install's.
//
// With QEL_BENCH_TYPING set, the first paint is not the end: as a user
// would who starts typing the moment the window is there, it types into the
// dose-per-fraction field, one key at a time, each key queued behind
// whatever the event loop has queued already, and prints for each the
// nanoseconds from the key to the window repainted after it.
//
// With QEL_BENCH_TURNS set, the first paint is not the end either: from the
// end of the pass that painted, it watches every turn of the event loop for
// QEL_BENCH_TURNS milliseconds (what start-up leaves to the loop runs then)
// and prints the longest turn's processor time and its wall time, in
// nanoseconds, on two lines; on stderr, with QEL_STARTUP_TRACE also set,
// every turn over 4 ms of processor time with where it lay.
//
// With QEL_BENCH_CALENDAR set, the first paint is not the end either: once
// start-up has had time to finish what it leaves to the event loop (the
// windows it holds back, built one a turn), it clicks the planning window's
// calendar button as a user would and prints the nanoseconds from the click
// to the end of the event loop pass that painted the calendar window first,
// then whether the calendar had been built before the click (1) or not (0);
// on stderr, the steady clock at the click and at the end of that pass, for
// a profiler's time window.

#include "firstpaint.h"

#include "app/qelmain.h"
#include "app/startuptrace.h"
#include "windows/calendar/calendarwndw.h"
#include "windows/planning/qelwndw.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <QAbstractEventDispatcher>

#include <algorithm>

#include <ctime>
#include <memory>

namespace {

// A digit typed at the end of the field and taken away again: each a dose
// edit the window follows with a recompute and a repaint.
constexpr Qt::Key kKeys[] = {Qt::Key_5, Qt::Key_Backspace, Qt::Key_5, Qt::Key_Backspace,
                             Qt::Key_5, Qt::Key_Backspace, Qt::Key_5, Qt::Key_Backspace};

class Typist : public QObject {
public:
  explicit Typist(QelWndw *window) : mWindow(window), mField(window->CourseRxF()) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  void Next() {
    if (mNext == int(std::size(kKeys))) {
      _exit(0);
    }
    const Qt::Key key = kKeys[mNext++];
    const QString text = key == Qt::Key_5 ? QStringLiteral("5") : QString();
    mKeyDelivered = false;
    mRepainted = false;
    mSentNs = SteadyNanoseconds();
    QCoreApplication::postEvent(mField, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(mField, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == mField && event->type() == QEvent::KeyPress) {
      mKeyDelivered = true;
    } else if (mKeyDelivered && !mRepainted && event->type() == QEvent::Paint && watched->isWidgetType() &&
               (watched == mWindow || mWindow->isAncestorOf(static_cast<QWidget *>(watched)))) {
      mRepainted = true;
      // Once the loop has finished this paint pass.
      QTimer::singleShot(0, this, [this] {
        std::printf("%lld\n", SteadyNanoseconds() - mSentNs);
        std::fflush(stdout);
        Next();
      });
    }
    return QObject::eventFilter(watched, event);
  }

private:
  QelWndw *mWindow;
  QLineEdit *mField;
  int mNext = 0;
  long long mSentNs = 0;
  bool mKeyDelivered = false;
  bool mRepainted = false;
};

long long ThreadNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

// Each turn of the loop lies between two moments it is about to wait: the
// user-interface thread's processor time between them is one turn's work,
// what the user waits for when a key comes in meanwhile.
class TurnWatch : public QObject {
public:
  explicit TurnWatch(int forMs) {
    mLastCpu = ThreadNanoseconds();
    mLastWall = mFirstWall = SteadyNanoseconds();
    connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [this] { Turned(); },
        Qt::DirectConnection);
    connect(
        QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this,
        [this] { mAwakeWall = SteadyNanoseconds(); }, Qt::DirectConnection);
    QTimer::singleShot(forMs, this, [this] {
      Turned();
      std::printf("%lld\n%lld\n", mLongestCpu, mLongestWall);
      std::fflush(stdout);
      _exit(0);
    });
  }

private:
  void Turned() {
    const long long cpu = ThreadNanoseconds();
    const long long wall = SteadyNanoseconds();
    // Awake since the loop last stopped waiting (or, when it found work
    // without waiting, since the turn before ended).
    const long long since = std::max(mAwakeWall, mLastWall);
    if (cpu - mLastCpu > 4000000 && StartupTrace::On())
      std::fprintf(stderr, "turn at %.1f ms: cpu %.2f ms, wall %.2f ms\n", double(since - mFirstWall) / 1e6,
                   double(cpu - mLastCpu) / 1e6, double(wall - since) / 1e6);
    mLongestCpu = std::max(mLongestCpu, cpu - mLastCpu);
    mLongestWall = std::max(mLongestWall, wall - since);
    mLastCpu = cpu;
    mLastWall = wall;
  }
  long long mLastCpu = 0, mLastWall = 0, mAwakeWall = 0, mFirstWall = 0, mLongestCpu = 0, mLongestWall = 0;
};

// Long enough for start-up's own steps after the first paint, well short of
// a user's first click.
constexpr int kSettleMs = 1500;

class CalendarOpener : public QObject {
public:
  explicit CalendarOpener(QelWndw *window) : mButton(window->CalendarBtn()) {
    QTimer::singleShot(kSettleMs, this, [this] { Click(); });
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (!mPainted && event->type() == QEvent::Paint && CalendarWndw::exists() && watched->isWidgetType()) {
      QWidget *calendar = &CalendarWndw::instance();
      if (watched == calendar || calendar->isAncestorOf(static_cast<QWidget *>(watched))) {
        mPainted = true;
        QTimer::singleShot(0, [this] {
          const long long now = SteadyNanoseconds();
          std::printf("%lld\n%d\n", now - mClickNs, mBuiltBefore ? 1 : 0);
          std::fflush(stdout);
          std::fprintf(stderr, "calendar click %lld painted %lld\n", mClickNs, now);
          _exit(0);
        });
      }
    }
    return QObject::eventFilter(watched, event);
  }

private:
  void Click() {
    mBuiltBefore = CalendarWndw::exists();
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
  long long mClickNs = 0;
  bool mBuiltBefore = false;
  bool mPainted = false;
};

} // namespace

int main(int argc, char *argv[]) {
  const bool typing = qEnvironmentVariableIsSet("QEL_BENCH_TYPING");
  const bool calendar = qEnvironmentVariableIsSet("QEL_BENCH_CALENDAR");
  const int turnsMs = qEnvironmentVariableIntValue("QEL_BENCH_TURNS");
  std::unique_ptr<FirstPaintProbe> probe;
  std::unique_ptr<Typist> typist;
  std::unique_ptr<CalendarOpener> opener;
  std::unique_ptr<TurnWatch> turns;
  return RunQel(argc, argv, [&] {
    QelWndw &window = QelWndw::instance();
    // Traced, the paint is the last step of start-up.
    std::function<void()> next;
    if (StartupTrace::On())
      next = [] {
        StartupTrace::Mark("first paint");
        _exit(0);
      };
    if (turnsMs > 0)
      next = [&turns, turnsMs] { turns = std::make_unique<TurnWatch>(turnsMs); };
    else if (typing)
      next = [&typist, &window] {
        typist = std::make_unique<Typist>(&window);
        typist->Next();
      };
    else if (calendar)
      next = [&opener, &window] { opener = std::make_unique<CalendarOpener>(&window); };
    probe = std::make_unique<FirstPaintProbe>(&window, next);
    // Merges with the paint the new window has pending; should start-up
    // already have painted it, this is the paint the loop makes when idle.
    window.update();
  });
}
