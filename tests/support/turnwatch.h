#pragma once

#include <QAbstractEventDispatcher>
#include <QObject>
#include <algorithm>
#include <ctime>

// The longest turn of this thread's event loop: the processor time the
// thread spent between two moments at which it was about to wait for events
// (waiting costs none), so that a busy machine's other programs do not count.
class TurnWatch {
public:
  TurnWatch() {
    mLast = ThreadMs();
    mBlock = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [this] {
      const double now = ThreadMs();
      mLongest = std::max(mLongest, now - mLast);
      mLast = now;
    });
  }
  ~TurnWatch() { QObject::disconnect(mBlock); }
  TurnWatch(const TurnWatch &) = delete;
  TurnWatch &operator=(const TurnWatch &) = delete;
  double LongestMs() const { return mLongest; }

private:
  static double ThreadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
  }
  QMetaObject::Connection mBlock;
  double mLast = 0, mLongest = 0;
};
