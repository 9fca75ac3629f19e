// The other side of bench_startup: the program's own planning window and
// nothing else. The application and its object made as main() makes them,
// the program state at its defaults (a fresh start's values), the planning
// window built through its accessor (which restores the plan, a fresh one in
// a preferences folder of its own), shown and painted: no launch window, no
// preferences or data files, no database, no other window. What the program
// takes beyond this on the way to its first paint is start-up of its own.

#include "firstpaint.h"

#include "app/app.h"
#include "app/startuptrace.h"
#include "plan/openplan.h"
#include "widgets/dialogseam.h"
#include "windows/planning/qelwndw.h"

#include <QApplication>

int main(int argc, char *argv[]) {
  StartupTrace::Mark("main");
  QApplication qapp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Qel"));
  QApplication::setOrganizationName(QStringLiteral("Qel"));
  DialogSeam seam;
  UiSeam::Set(&seam);
  QelApp app;
  ResetProgramState();
  StartupTrace::Mark("QApplication, program state");
  QelWndw &window = QelWndw::instance();
  StartupTrace::Mark("planning window built, plan restored");
  window.show();
  window.raise();
  window.activateWindow();
  StartupTrace::Mark("planning window shown");
  // Traced, the paint is the last step.
  std::function<void()> next;
  if (StartupTrace::On())
    next = [] {
      StartupTrace::Mark("first paint");
      _exit(0);
    };
  FirstPaintProbe probe(&window, next);
  return QApplication::exec();
}
