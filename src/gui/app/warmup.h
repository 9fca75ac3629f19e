#pragma once

#include <atomic>
#include <thread>

// Work the first window would otherwise wait for, done on threads of their own
// while the main thread starts the application: reading the system's font
// configuration (the first text drawn waits for it). Nothing of the
// program's state is touched; the main thread does the same work itself,
// only sooner done, whether this has finished or not.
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

// The second part, once the application object exists (what it warms up
// asks for the application's library paths and its platform's font
// database): the font database filled from the configuration the first part
// read, the fallback fonts of the application's font, and the lists of the
// image-format and database-driver plug-ins with the image plug-ins loaded.
// All of it is kept process-wide by Qt, behind its own locks, so the main
// thread finds it done instead of doing it on the way to its first paint.
// Beside it, on a thread of its own: the launch window's backdrop decoded,
// the local time zone read, and the SQLite driver's library loaded. The
// driver waits for the application object: a library loaded while
// QApplication loads its platform plug-in holds the library loader from it,
// which cost the main thread more than the load saved.
// Made after the QApplication and gone before it: the destructor waits for
// the threads.
class ApplicationWarmUp {
public:
  ApplicationWarmUp();
  ~ApplicationWarmUp();
  ApplicationWarmUp(const ApplicationWarmUp &) = delete;
  ApplicationWarmUp &operator=(const ApplicationWarmUp &) = delete;

private:
  std::thread mThread;
  std::thread mDriverThread;
};

// The print system's plug-in (and the client library it brings), loaded on
// a thread of its own once the first window is up: loading it is most of
// what asking for the platform's page layout costs, and on the
// user-interface thread it would hold one turn of the event loop for tens
// of milliseconds. Loaded and kept, as the database driver is; the destructor
// waits for the thread.
class PrinterSupportWarmUp {
public:
  PrinterSupportWarmUp();
  ~PrinterSupportWarmUp();
  PrinterSupportWarmUp(const PrinterSupportWarmUp &) = delete;
  PrinterSupportWarmUp &operator=(const PrinterSupportWarmUp &) = delete;

  // True once the thread has finished, whether the plug-in loaded or not.
  bool Done() const { return mDone; }

private:
  std::atomic<bool> mDone{false};
  std::thread mThread;
};

// Keeps thread, just started, off the CPU the calling thread runs on.
void RunBeside(std::thread &thread);

// Returns once the running warm-up has read the font configuration, or after
// a few seconds should it not have; at once when no warm-up runs.
void WaitForFontConfiguration();
