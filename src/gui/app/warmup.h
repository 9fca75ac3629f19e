#pragma once

#include <thread>

// Work the first window would otherwise wait for, done on a thread of its own
// while the main thread starts the application: reading the system's font
// configuration (the first text drawn waits for it) and loading the SQLite
// driver's library. Nothing of the program's state is touched; the main
// thread does the same work itself, only sooner done, whether this has
// finished or not.
class StartUpWarmUp {
public:
  StartUpWarmUp();
  ~StartUpWarmUp();
  StartUpWarmUp(const StartUpWarmUp &) = delete;
  StartUpWarmUp &operator=(const StartUpWarmUp &) = delete;

private:
  std::thread mThread;
};
