#include "app/qelmain.h"

#include "app/app.h"
#include "app/warmup.h"
#include "services/filetypes.h"
#include "widgets/dialogseam.h"

#include <QApplication>

int RunQel(int argc, char *argv[], const std::function<void()> &afterStartUp) {
  const StartUpWarmUp warmUp;
  FileTypes::Initialize();
  ImageTypes::Initialize();

  QApplication qapp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Qel"));
  QApplication::setOrganizationName(QStringLiteral("Qel"));
  DialogSeam seam;
  UiSeam::Set(&seam);

  QelApp app;
  app.Event_Open();
  // Plan files named on the command line open once start-up has set up the
  // plan and the planning window, in the order given.
  const QStringList files = QApplication::arguments().mid(1);
  for (const QString &file : files)
    app.Event_OpenDocument(file);
  if (afterStartUp)
    afterStartUp();

  const int result = QApplication::exec();
  app.Event_Close();
  UiSeam::Set(nullptr);
  return result;
}
