#include "app/qelmain.h"

#include "app/app.h"
#include "app/singleinstance.h"
#include "app/startuptrace.h"
#include "app/warmup.h"
#include "platform/appfolders.h"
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
  // Another Qel of this user takes the files named here and keeps its
  // restore file to itself.
  const QStringList files = QApplication::arguments().mid(1);
  SingleInstance guard(AppFolders::PreferencesFolder());
  if (SettleOtherInstance(guard, app, files)) {
    UiSeam::Set(nullptr);
    return 0;
  }
  StartupTrace::Mark("no other Qel");
  app.Event_Open();
  StartupTrace::Mark("Event_Open ends");
  // Plan files named on the command line open once start-up has set up the
  // plan and the planning window, in the order given.
  for (const QString &file : files)
    app.Event_OpenDocument(file);
  if (afterStartUp)
    afterStartUp();

  const int result = QApplication::exec();
  app.Event_Close();
  UiSeam::Set(nullptr);
  return result;
}
