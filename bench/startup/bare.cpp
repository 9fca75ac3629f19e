// The second yardstick of bench_startup: the planning window alone, as the
// toolkit puts it up. Its own menu bar and its own control tables, built by
// the same routine as the program's, in a window of its size, shown and
// painted; nothing else of the program (no preferences, database, data
// files, plan or launch window). What the program takes beyond this is
// start-up of its own.

#include "firstpaint.h"

#include "services/menus.h"
#include "widgets/controltable.h"
#include "windows/planning/planningviews.h"
#include "windows/planning/qelwndw.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setObjectName(QStringLiteral("QelWndw"));
  window.setWindowTitle(QStringLiteral("Qel"));
  QWidget *content =
      InstallMenuBarAboveContent(&window, MenuBarId::Qel, QSize(QelWndw::kWidth, QelWndw::kHeight), true);
  BuildControls(content, PlanningView::ControlTable());
  window.show();
  FirstPaintProbe probe(&window);
  return QApplication::exec();
}
