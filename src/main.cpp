#include "widgets/dialogseam.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Qel"));
  QApplication::setOrganizationName(QStringLiteral("Qel"));
  DialogSeam seam;
  UiSeam::Set(&seam);

  QMainWindow w;
  w.setWindowTitle(QStringLiteral("Qel"));
  w.resize(800, 600);
  w.show();
  return app.exec();
}
