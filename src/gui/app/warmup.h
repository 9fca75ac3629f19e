#pragma once

#include <thread>

// Work the first window would otherwise wait for, done on a thread of its own
// while the main thread starts the application: reading the system's font
// configuration (the first text drawn waits for it) and loading the SQLite
// driver's library. Nothing of the program's state is touched; the main
// thread does the same work itself, only sooner done, whether this has
// finished or not.
//
// The font configuration is the exception: a thread that asks for fonts
// while it is still being read reads all of it again itself, beside the
// warm-up, so the main thread waits for it first (WaitForFontConfiguration).
class StartUpWarmUp {
public:
  StartUpWarmUp();
  ~StartUpWarmUp();
  StartUpWarmUp(const StartUpWarmUp &) = delete;
  StartUpWarmUp &operator=(const StartUpWarmUp &) = delete;

private:
  std::thread mThread;
};

// Keeps thread, just started, off the CPU the calling thread runs on.
void RunBeside(std::thread &thread);

// Returns once the running warm-up has read the font configuration, or after
// a few seconds should it not have; at once when no warm-up runs.
void WaitForFontConfiguration();
