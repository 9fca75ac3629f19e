// The other side of bench_startup: the program's own planning window and
// nothing else. The Qt application made as main() makes it, the window built
// on the open plan as the module state and the plan's parts stand when the
// process starts (a fresh start's values, the statics' defaults), the plan
// made new in it as a start without a restore file makes it, shown and
// painted: no application object, dialog seam, program state reset or
// restore, launch window, preferences, database or other window. What the
// program takes beyond this on the way to its first paint is start-up of its
// own.

#include "firstpaint.h"

#include "app/startuptrace.h"
#include "plan/openplan.h"
#include "windows/planning/qelwndw.h"

#include <QApplication>

int main(int argc, char *argv[]) {
  StartupTrace::Mark("main");
  QApplication qapp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Qel"));
  QApplication::setOrganizationName(QStringLiteral("Qel"));
  StartupTrace::Mark("QApplication");
  OpenPlan &plan = OpenPlan::Get();
  // Not through the program's accessor, which restores the plan: the window
  // alone, shown with the new plan's values.
  QelWndw window(plan);
  StartupTrace::Mark("planning window built");
  plan.New();
  StartupTrace::Mark("new plan shown");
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
