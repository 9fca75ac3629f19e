#include "app/app.h"

#include "app/launchwndw.h"
#include "state/appdb.h"
#include "platform/uiseam.h"
#include "refdata/preset.h"
#include "refdata/tissue.h"
#include "schedule/holidayfile.h"
#include "state/globals.h"
#include "state/persons.h"
#include "state/prefsfile.h"
#include "state/rvprefs.h"
#include "windows/planning/qelwndw.h"

#include <QApplication>
#include <QFileOpenEvent>
#include <QLabel>
#include <memory>

namespace {

QelApp *&Current() {
  static QelApp *app = nullptr;
  return app;
}

} // namespace

QelApp &App() {
  if (Current() == nullptr) {
    // Reached before main made one (a test of a single window): a quiet
    // stand-in that lives for the rest of the process.
    static std::unique_ptr<QelApp> fallback;
    fallback = std::make_unique<QelApp>();
  }
  return *Current();
}

QelApp::QelApp() : QObject(nullptr) { Current() = this; }

QelApp::~QelApp() {
  if (QCoreApplication *qapp = QCoreApplication::instance())
    qapp->removeEventFilter(this);
  if (Current() == this)
    Current() = nullptr;
}

void QelApp::Init() {
  AppDB().Init();
  if (auto *qapp = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
    qapp->setQuitOnLastWindowClosed(true);
    qapp->removeEventFilter(this);
    qapp->installEventFilter(this);
    disconnect(qapp, &QCoreApplication::aboutToQuit, this, nullptr);
    connect(qapp, &QCoreApplication::aboutToQuit, this, &QelApp::Event_Close);
  }
  WindowsStateClass::SetWindowAccessor(QelWindowId::Planning,
                                       [] { return QelWndw::instance().Positioned(); });
}

void QelApp::LaunchMessage(const QString &text) { LaunchWndw::instance().ShowMessage(text); }

void QelApp::Event_Open() {
  mStarted = false;
  Init();
  InitGlobals();

  LaunchWndw &launch = LaunchWndw::instance();
  AppDB().launchMessage = [this](const QString &text) { LaunchMessage(text); };
  launch.CentreOnScreen();
  launch.show();
  launch.UpdateWindow();

  // The only wait on the credential store: once windows are up, passwords
  // come from the session and changes go to the store in the background.
  LoadStoredPasswords();

  if (LoadPreferences()) {
    gPrefsLoaded = true;
    LaunchMessage(QStringLiteral("Preferences file found"));
  } else {
    gPrefsLoaded = SavePreferences();
  }
  if (LoadRVPreferences()) {
    gRVPrefsLoaded = true;
    LaunchMessage(QStringLiteral("RV Preferences file found"));
  } else {
    gRVPrefsLoaded = SaveRVPreferences();
  }

  ConnectDatabase();
  LoadDataFiles();

  // Window positions: the planning window is created here at the latest,
  // after the module state it reads exists.
  QelWndw &planning = QelWndw::instance();
  gWindowsStates.Init();

  launch.hide();
  AppDB().launchMessage = nullptr;

  planning.show();
  for (const auto &show : showBehindPlanningWindow)
    show();
  planning.show();
  planning.raise();
  planning.activateWindow();

  if (gPrefs.checkForUpdates && checkForVersionUpdate)
    checkForVersionUpdate(false);

  mStarted = true;
  const QStringList pending = std::exchange(mPendingDocuments, {});
  for (const QString &path : pending)
    Event_OpenDocument(path);
}

void QelApp::ConnectDatabase() {
  switch (gPrefs.databaseLocation) {
  case 0:
    gLocalDBConnected = AppDB().ConnectToLocalDatabase();
    break;
  case 1:
    gServerDBConnected = AppDB().ConnectToRemoteDatabase();
    if (gServerDBConnected) {
      LaunchMessage(QStringLiteral("Connected to SQL server"));
    } else {
      // The local file stands in; the preference keeps saying "server".
      gLocalDBConnected = AppDB().ConnectToLocalDatabase();
    }
    break;
  default:
    break; // no database: requests are refused with their own message
  }
}

void QelApp::LoadDataFiles() {
  LaunchMessage(QStringLiteral("Loading help files"));
  gQelHelp = HelpClass();
  gQelHelp.Init();
  gQelHelp.Load(QStringLiteral("ReadMe.txt"));

  LaunchMessage(QStringLiteral("Loading biology data"));
  if (!LoadBiology())
    MsgBox(QStringLiteral("WARNING: The file QelBiology in the QelData folder could not be found."));

  LaunchMessage(QStringLiteral("Loading preset data"));
  if (!LoadAltPresets())
    MsgBox(QStringLiteral("WARNING: The file QelPresets in the QelData folder could not be found."));

  LaunchMessage(QStringLiteral("Loading holidays"));
  if (gHolidays.dateList.isEmpty() && !LoadHolidays(gHolidaysFileName))
    MsgBox(QStringLiteral("WARNING: The file ") + gHolidaysFileName +
           QStringLiteral(" in the QelHolidays folder could not be found."));

  LaunchMessage(QStringLiteral("Loading doctors"));
  if (gDoctors.persons.isEmpty() && !LoadDoctors())
    MsgBox(QStringLiteral("WARNING: The file QelDoctors in the QelStaff folder could not be found."));

  LaunchMessage(QStringLiteral("Loading residents"));
  if (gResidents.persons.isEmpty() && !LoadResidents())
    MsgBox(QStringLiteral("WARNING: The file QelResidents in the QelStaff folder could not be found."));

  LaunchMessage(QStringLiteral("Loading planners"));
  if (gPlanners.persons.isEmpty() && !LoadPlanners())
    MsgBox(QStringLiteral("WARNING: The file QelPlanners in the QelStaff folder could not be found."));
}

void QelApp::Event_Close() {
  if (mClosed)
    return;
  mClosed = true;
  AppDB().CloseConnections();
}

void QelApp::Event_OpenDocument(const QString &path) {
  if (!mStarted) {
    mPendingDocuments << path;
    return;
  }
  QelWndw::instance().OpenFile(path); // reports its own failures
}

void QelApp::Quit() {
  mQuitRequested = true;
  // Queued: the planning window's close is still being handled, and a quit
  // now would send it a second close event.
  QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

bool QelApp::eventFilter(QObject *watched, QEvent *event) {
  if (watched == QCoreApplication::instance()) {
    if (event->type() == QEvent::Quit) {
      // The framework closes the windows next: the planning window lets
      // itself close without asking.
      mSystemQuit = true;
    } else if (event->type() == QEvent::FileOpen) {
      Event_OpenDocument(static_cast<QFileOpenEvent *>(event)->file());
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}
