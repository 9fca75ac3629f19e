#include "app/qelmain.h"

#include "app/app.h"
#include "app/startuptrace.h"
#include "app/warmup.h"
#include "services/filetypes.h"
#include "widgets/dialogseam.h"

#include <QApplication>

int RunQel(int argc, char *argv[], const std::function<void()> &afterStartUp) {
  StartupTrace::Mark("main");
  const StartUpWarmUp warmUp;
  StartupTrace::Mark("warm-up started");
  FileTypes::Initialize();
  ImageTypes::Initialize();
  StartupTrace::Mark("file and picture types");

  QApplication qapp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Qel"));
  QApplication::setOrganizationName(QStringLiteral("Qel"));
  const ApplicationWarmUp applicationWarmUp;
  DialogSeam seam;
  UiSeam::Set(&seam);
  StartupTrace::Mark("QApplication");

  QelApp app;
  StartupTrace::Mark("application object");
  app.Event_Open();
  StartupTrace::Mark("Event_Open ends");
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
