// The program itself for bench_startup: the same start as main() (RunQel,
// with the real dialogs, preferences, credential store and database), with
// a watcher of the planning window's first paint added once start-up has
// run. bench_startup copies it into a folder of its own, so that the folder
// holding the program is a portable install's.

#include "firstpaint.h"

#include "app/qelmain.h"
#include "windows/planning/qelwndw.h"

#include <memory>

int main(int argc, char *argv[]) {
  std::unique_ptr<FirstPaintProbe> probe;
  return RunQel(argc, argv, [&probe] {
    QelWndw &window = QelWndw::instance();
    probe = std::make_unique<FirstPaintProbe>(&window);
    // Merges with the paint the new window has pending; should start-up
    // already have painted it, this is the paint the loop makes when idle.
    window.update();
  });
}
