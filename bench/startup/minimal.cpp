// The yardstick of bench_startup: the least a Qt program does to put up a
// window of the planning window's size with a menu bar and paint it.

#include "firstpaint.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Quit"));
  window.resize(1000, 680);
  window.show();
  FirstPaintProbe probe(&window);
  return QApplication::exec();
}
