// The second yardstick of bench_startup: the planning window alone, as the
// toolkit puts it up. Its own menu bar and its own control tables, built by
// the same routine as the program's, in a window of its size, shown and
// painted; nothing else of the program (no preferences, database, data
// files, plan or launch window). What the program takes beyond this is
// start-up of its own.

#include "firstpaint.h"

#include "app/startuptrace.h"

#include "services/menus.h"
#include "widgets/controltable.h"
#include "windows/planning/planningviews.h"
#include "windows/planning/qelwndw.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[]) {
  StartupTrace::Mark("main");
  QApplication app(argc, argv);
  StartupTrace::Mark("QApplication");
  QMainWindow window;
  window.setObjectName(QStringLiteral("QelWndw"));
  window.setWindowTitle(QStringLiteral("Qel"));
  QWidget *content =
      InstallMenuBarAboveContent(&window, MenuBarId::Qel, QSize(QelWndw::kWidth, QelWndw::kHeight), true);
  BuildControls(content, PlanningView::ControlTable());
  StartupTrace::Mark("planning window built");
  window.show();
  StartupTrace::Mark("planning window shown");
  // Traced, the paint is the last step of start-up.
  std::function<void()> next;
  if (StartupTrace::On())
    next = [] {
      StartupTrace::Mark("first paint");
      _exit(0);
    };
  FirstPaintProbe probe(&window, next);
  return QApplication::exec();
}
