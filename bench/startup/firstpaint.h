#pragma once

// Shared by the programs bench_startup starts: waits for a window's first
// paint, lets the event loop come back idle after it, then prints the steady
// clock (nanoseconds, the clock every process on the machine shares) and
// ends the process at once. Anything a program does after that point is not
// start-up and is not waited for. Given something to do next, the probe
// runs it in place of ending the process.

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <functional>
#include <unistd.h>

inline long long SteadyNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

class FirstPaintProbe : public QObject {
public:
  explicit FirstPaintProbe(QWidget *window, std::function<void()> next = {}) : mWindow(window), mNext(std::move(next)) {
    QCoreApplication::instance()->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (!mPainted && event->type() == QEvent::Paint && mWindow && watched->isWidgetType() &&
        (watched == mWindow || mWindow->isAncestorOf(static_cast<QWidget *>(watched)))) {
      mPainted = true;
      // The whole window paints in this one pass; a zero timer fires once
      // the loop has finished it and has nothing more queued before it.
      QTimer::singleShot(0, [next = mNext] {
        std::printf("%lld\n", SteadyNanoseconds());
        std::fflush(stdout);
        if (!next)
          _exit(0);
        next();
      });
    }
    return QObject::eventFilter(watched, event);
  }

private:
  QPointer<QWidget> mWindow;
  std::function<void()> mNext;
  bool mPainted = false;
};
