#include "app/startuptrace.h"

#include <QtGlobal>

#include <cstdio>
#include <ctime>

namespace {

double Ms(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace

bool StartupTrace::On() {
  static const bool on = qEnvironmentVariableIsSet("QEL_STARTUP_TRACE");
  return on;
}

void StartupTrace::Mark(const char *step) {
  if (!On())
    return;
  // The thread's own CPU time beside the clock's: where they part, the
  // step waited (a lock, the disk, another thread).
  static const double first = Ms(CLOCK_MONOTONIC);
  static double previous = first;
  static double previousCpu = Ms(CLOCK_THREAD_CPUTIME_ID);
  const double now = Ms(CLOCK_MONOTONIC);
  const double cpu = Ms(CLOCK_THREAD_CPUTIME_ID);
  std::fprintf(stderr, "start-up %-36s %7.2f ms  cpu %7.2f ms  (at %7.2f ms)\n", step, now - previous,
               cpu - previousCpu, now - first);
  previous = now;
  previousCpu = cpu;
}
