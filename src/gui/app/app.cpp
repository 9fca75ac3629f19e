#include "app/app.h"
#include "plan/openplan.h"

#include "app/startuptrace.h"
#include "app/warmup.h"
#include "app/windowregistry.h"
#include "plan/patientqueries.h"
#include "plan/restore.h"
#include "platform/credentials.h"
#include "platform/uiseam.h"
#include "refdata/preset.h"
#include "refdata/tissue.h"
#include "schedule/holidayfile.h"
#include "services/appactions.h"
#include "services/mailcenter.h"
#include "services/menus.h"
#include "services/printing.h"
#include "services/quitting.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/persons.h"
#include "state/prefsfile.h"
#include "state/refdatafiles.h"
#include "state/rvprefs.h"
#include "widgets/dialogseam.h"
#include "widgets/windowadapter.h"
#include "windows/launch/launchwndw.h"
#include "windows/planning/qelwndw.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QFontInfo>
#include <QLabel>
#include <QMenuBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

QelApp *&Current() {
  static QelApp *app = nullptr;
  return app;
}

// Runs work once the window has painted for the first time and the event
// loop has finished that paint, or after kLatestMs should no paint come (a
// window that is never exposed). Lives as long as owner at most.
class FirstPaintWatch : public QObject {
public:
  static constexpr int kLatestMs = 2000;
  FirstPaintWatch(QWidget *window, QObject *owner, std::function<void()> work)
      : QObject(owner), mWindow(window), mWork(std::move(work)) {
    window->installEventFilter(this);
    QTimer::singleShot(kLatestMs, this, &FirstPaintWatch::Run);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == mWindow && event->type() == QEvent::Paint) {
      StartupTrace::Mark("to the first paint event");
      QTimer::singleShot(0, this, &FirstPaintWatch::Run);
    }
    return QObject::eventFilter(watched, event);
  }

private:
  void Run() {
    if (mDone)
      return;
    mDone = true;
    if (mWindow)
      mWindow->removeEventFilter(this);
    deleteLater();
    mWork();
  }
  QPointer<QWidget> mWindow;
  std::function<void()> mWork;
  bool mDone = false;
};

// Where the platform names its default font by an alias ("Sans Serif"), every
// font made from it is looked up twice, the alias first and then the family
// the font configuration puts in its place. Named by that family, each font
// is found at once, and draws the same. Asked just before start-up first
// draws a text: the launch window's first message, or the planning window.
void NameTheFontFamily() {
  WaitForFontConfiguration();
  QFont font = QApplication::font();
  const QString family = QFontInfo(font).family();
  if (!family.isEmpty() && family != font.family()) {
    font.setFamily(family);
    QApplication::setFont(font);
  }
}

void AfterFirstPaint(QWidget *window, QObject *owner, std::function<void()> work) {
  new FirstPaintWatch(window, owner, std::move(work));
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

QelApp::QelApp() : QObject(nullptr), quitting(Quitting::Confirmed()), mMail(std::make_unique<MailCenter>()) {
  Quitting::Reset();
  Current() = this;
  BindMenuHandlers();
  RegisterWindows();
}

QelApp::~QelApp() {
  HoldBackUnbuiltWindows(false); // a start-up that ended before the first paint
  DeferRestoreFileCreation(false);
  MenuRouter::UnregisterApplication(this);
  if (mAppMenuBar && QCoreApplication::instance())
    delete mAppMenuBar;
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
  RegisterPositionedWindow(QelWindowId::Planning, [] { return QelWndw::instance().Positioned(); });
#ifdef Q_OS_MACOS
  // A bar with no window is the one the system shows while the front window
  // has none of its own. Other platforms have no such bar.
  if (!mAppMenuBar && qobject_cast<QApplication *>(QCoreApplication::instance()))
    mAppMenuBar = InstallMenuBar(nullptr, MenuBarId::App);
#endif
}

// ---- Menu commands ----

QString QelApp::OpenerOfItem(const QString &itemName) {
  static const QHash<QString, QString> openers = {
      {QStringLiteral("FileAbout"), QStringLiteral("QelAboutWndw")},
      {QStringLiteral("FilePreferences"), QStringLiteral("QelPrefsWndw1")},
      {QStringLiteral("WindowCourseCalendar"), QStringLiteral("CalendarWndw")},
      {QStringLiteral("WindowDocumentPreview"), QStringLiteral("PreviewWndw")},
      {QStringLiteral("WindowESCCalculator"), QStringLiteral("ESCWndw")},
      {QStringLiteral("WindowPatientDatabase"), QStringLiteral("PatientDatabaseWndw")},
      {QStringLiteral("FileAboutHalvex"), QStringLiteral("HalvexWndw")},
      {QStringLiteral("WindowBEDGraphs"), QStringLiteral("PlotWndw")},
      {QStringLiteral("FileQelHelp"), QStringLiteral("HelpWndw")},
      {QStringLiteral("HelpReadMe"), QStringLiteral("HelpWndw")},
      {QStringLiteral("HelpInternet"), QStringLiteral("DoOnlineHelp")},
      {QStringLiteral("HelpLocal"), QStringLiteral("DoHelp")},
  };
  return openers.value(itemName);
}

void QelApp::OpenWindow(const QString &name) { AppActions::Trigger(name); }

void QelApp::ShowPlanningWindow() {
  QelWndw &planning = QelWndw::instance();
  planning.show();
  planning.raise();
  planning.activateWindow();
}

void QelApp::BindMenuHandlers() {
  using Handler = std::function<bool(int)>;
  const auto bind = [this](const char *name, Handler handler) {
    const QString item = QString::fromLatin1(name);
    const QString opener = OpenerOfItem(item);
    MenuRouter::Available available;
    if (!opener.isEmpty())
      available = [opener] { return AppActions::IsAvailable(opener); };
    else if (item == QLatin1String("HelpUpdates"))
      available = [this] { return static_cast<bool>(checkForVersionUpdate); };
    MenuRouter::RegisterApplication(this, item, std::move(handler), std::move(available));
  };
  bind("FileAbout", [this](int i) { return _FileAbout_Action(i); });
  bind("FileNew", [this](int) { return _FileNew_Action(); });
  bind("FilePreferences", [this](int i) { return _FilePreferences_Action(i); });
  bind("FilePageSetup", [this](int i) { return _FilePageSetup_Action(i); });
  bind("FilePrint", [this](int i) { return _FilePrint_Action(i); });
  bind("WindowQel", [this](int i) { return _WindowQel_Action(i); });
  bind("WindowCourseCalendar", [this](int i) { return _WindowCourseCalendar_Action(i); });
  bind("WindowDocumentPreview", [this](int i) { return _WindowDocumentPreview_Action(i); });
  bind("WindowESCCalculator", [this](int i) { return _WindowESCCalculator_Action(i); });
  bind("WindowPatientDatabase", [this](int i) { return _WindowPatientDatabase_Action(i); });
  bind("FileRVPreferences", [this](int) { return _FileRVPreferences_Action(); });
  bind("FileAboutHalvex", [this](int) { return _FileAboutHalvex_Action(); });
  bind("WindowBEDGraphs", [this](int i) { return _WindowBEDGraphs_Action(i); });
  bind("FileQelHelp", [this](int) { return _FileQelHelp_Action(); });
  bind("HelpReadMe", [this](int i) { return _HelpReadMe_Action(i); });
  bind("HelpInternet", [this](int i) { return _HelpInternet_Action(i); });
  bind("HelpLocal", [this](int i) { return _HelpLocal_Action(i); });
  bind("HelpUpdates", [this](int i) { return _HelpUpdates_Action(i); });
}

bool QelApp::_FileAbout_Action(int) {
  OpenWindow(QStringLiteral("QelAboutWndw"));
  return true;
}

bool QelApp::_FileNew_Action() {
  ShowPlanningWindow();
  return true;
}

bool QelApp::_FilePreferences_Action(int) {
  // The preferences open as a sheet on the planning window, whichever window
  // was in front.
  if (!QelWndw::instance().isVisible())
    QelWndw::instance().show();
  OpenWindow(QStringLiteral("QelPrefsWndw1"));
  return true;
}

bool QelApp::_FilePageSetup_Action(int) {
  DoPageSetup();
  return true;
}

bool QelApp::_FilePrint_Action(int) {
  DoPrint(OpenPlan::Get(), GetFrontmostWindow());
  return true;
}

bool QelApp::_WindowQel_Action(int) {
  ShowPlanningWindow();
  return true;
}

bool QelApp::_WindowCourseCalendar_Action(int) {
  OpenPlan::Get().Calendar().ClearCalendarChanged();
  OpenWindow(QStringLiteral("CalendarWndw"));
  return true;
}

bool QelApp::_WindowDocumentPreview_Action(int) {
  OpenWindow(QStringLiteral("PreviewWndw"));
  return true;
}

bool QelApp::_WindowESCCalculator_Action(int) {
  OpenWindow(QStringLiteral("ESCWndw"));
  return true;
}

bool QelApp::_WindowPatientDatabase_Action(int) {
  OpenWindow(QStringLiteral("PatientDatabaseWndw"));
  return true;
}

bool QelApp::_FileRVPreferences_Action() {
  MsgBox(QStringLiteral(
      "Connection to VARIS and IMPAC record & verify databases is not available in this version of Qel."));
  if (!QelWndw::instance().isVisible())
    QelWndw::instance().show();
  return true;
}

bool QelApp::_FileAboutHalvex_Action() {
  OpenWindow(QStringLiteral("HalvexWndw"));
  return true;
}

bool QelApp::_WindowBEDGraphs_Action(int) {
  OpenWindow(QStringLiteral("PlotWndw"));
  return true;
}

bool QelApp::_FileQelHelp_Action() {
  OpenWindow(QStringLiteral("HelpWndw"));
  return true;
}

bool QelApp::_HelpReadMe_Action(int) {
  OpenWindow(QStringLiteral("HelpWndw"));
  return true;
}

bool QelApp::_HelpInternet_Action(int) {
  OpenWindow(QStringLiteral("DoOnlineHelp"));
  return true;
}

bool QelApp::_HelpLocal_Action(int) {
  OpenWindow(QStringLiteral("DoHelp"));
  return true;
}

bool QelApp::_HelpUpdates_Action(int) {
  // A copy: the check keeps the event loop running while it waits.
  const std::function<void(bool)> check = checkForVersionUpdate;
  if (check)
    check(true);
  return true;
}

void QelApp::NameFontsBeforeText() {
  if (mFontsNamed)
    return;
  mFontsNamed = true;
  StartupTrace::Mark("(before the font wait)");
  NameTheFontFamily();
  StartupTrace::Mark("font wait, family named");
}

void QelApp::LaunchMessage(const QString &text) {
  NameFontsBeforeText();
  LaunchWndw::instance().ShowMessage(text);
}

void QelApp::Event_Open() {
  mStarted = false;
  // Whatever start-up has to tell without waiting comes up over the planning
  // window, once that is up.
  UiSeam::Get().HoldNotices(true);
  Init();
  ResetProgramState();
  StartupTrace::Mark("Init, InitGlobals");
  // The passwords are asked for first, all together; the store answers
  // once the planning window is up, or at once when the database is the
  // server's, whose password the connection needs. Start-up waits for it
  // only then. A store that has not answered within its time is
  // unavailable for the session. Once windows are up, passwords come from
  // the session and changes go to the store in the background.
  CredentialStore::HoldWork(true);
  StartLoadingStoredPasswords();
  StartupTrace::Mark("password store asked");

  LaunchWndw &launch = LaunchWndw::instance();
  AppDB().launchMessage = [this](const QString &text) { LaunchMessage(text); };
  launch.CentreOnScreen();
  launch.show();
  launch.UpdateWindow();
  StartupTrace::Mark("launch window shown");
  // The font configuration is still being read beside us (StartUpWarmUp):
  // the first text waits for it, and what needs no font (reading the
  // preferences) goes on meanwhile.
  mFontsNamed = false;

  const bool prefsFound = LoadPreferences();
  gPrefsLoaded = prefsFound || SavePreferences();
  // Reaching the store (its library, the session bus) costs the first paint
  // a few milliseconds, and only a server needs a password before it.
  if (gPrefs.databaseLocation != 0)
    CredentialStore::HoldWork(false);
  if (prefsFound)
    LaunchMessage(QStringLiteral("Preferences file found"));
  StartupTrace::Mark("preferences");
  if (LoadRVPreferences()) {
    gRVPrefsLoaded = true;
    LaunchMessage(QStringLiteral("RV Preferences file found"));
  } else {
    gRVPrefsLoaded = SaveRVPreferences();
  }
  StartupTrace::Mark("RV preferences");

  ConnectDatabase();
  StartupTrace::Mark("database");
  LoadDataFiles();

  // Window positions: the planning window is created here at the latest,
  // after the module state it reads exists. The windows it does not need to
  // paint (the ESC window, the calendar, the preview) are held back until it
  // has painted, and placed then as they would have been now.
  HoldBackUnbuiltWindows(true);
  NameFontsBeforeText();
  StartupTrace::Mark("fonts named");
  // A first start's restore file is written once the window is painted.
  DeferRestoreFileCreation(true);
  QelWndw &planning = QelWndw::instance();
  StartupTrace::Mark("planning window built, plan restored");
  gWindowsStates.Init();
  StartupTrace::Mark("window positions");

  launch.hide();
  AppDB().launchMessage = nullptr;
  StartupTrace::Mark("launch window hidden");

  planning.show();
  for (const auto &show : showBehindPlanningWindow)
    show();
  planning.show();
  planning.raise();
  planning.activateWindow();
  Secrets::WhenLoaded([] { SettleStoredPasswords(); });
  StartupTrace::Mark("planning window shown");

  AfterFirstPaint(&planning, this, [this] {
    StartupTrace::Mark("first paint done");
    if (!mPrinterWarmUp)
      mPrinterWarmUp = std::make_unique<PrinterSupportWarmUp>();
    RunAfterFirstPaint(AfterFirstPaintSteps(), 0);
  });

  mStarted = true;
  OpenQueuedDocuments();
}

// What the user need not wait for before the window is painted: the page
// layout of the platform's printer (loading the print system's plug-in takes
// longer than anything else at start), the windows held back, each built in
// turns of its own, then placed and shown behind it, the notices held back,
// and the quiet version check, which waits on a web server for up to its own
// time-out.
std::vector<std::function<bool()>> QelApp::AfterFirstPaintSteps() {
  std::vector<std::function<bool()>> steps;
  // The restore file a first start found missing, made from the default
  // plan: writing waits for the disk.
  steps.push_back([] {
    CreateDeferredRestoreFile();
    return true;
  });
  // A database without the lists' indexes (a file of an earlier release,
  // of another program, a restored one) is given them on the patient
  // database's worker, which the lists then wait for.
  steps.push_back([] {
    if (gLocalDBConnected || gServerDBConnected)
      PatientQueries::Get().PrepareDatabase();
    return true;
  });
  // The page layout of the platform's printer, once the print system's
  // plug-in, loading beside us since the first paint, is in: pages are laid
  // out for the platform's paper from then on. The windows are built after
  // it, so that no window waits for the library loader meanwhile.
  steps.push_back([this] {
    if (mPrinterWarmUp && !mPrinterWarmUp->Done())
      return false;
    StartPrinterSetup();
    return true;
  });
  for (const auto &build : buildOncePlanningWindowPainted)
    steps.push_back([build] { return !QelWndw::exists() || Quitting::Confirmed() || build(); });
  steps.push_back([this] {
    ShowHeldBackWindows();
    return true;
  });
  // The password store last: loading its library holds the library loader,
  // which a window being built above may need.
  steps.push_back([] {
    CredentialStore::HoldWork(false);
    return true;
  });
  steps.push_back([this] {
    // The scheduled mail looks at its hour from here on, whatever window is
    // shown; its work runs on the event loop and its sending on the mail
    // client's thread.
    mMail->Start();
    UiSeam::Get().HoldNotices(false);
    if (gPrefs.checkForUpdates && checkForVersionUpdate)
      checkForVersionUpdate(false);
    return true;
  });
  return steps;
}

// Each step in a turn of the event loop of its own, on a timer rather than
// a posted call: what the window system and the user have queued meanwhile
// (a key, a click, a repaint) comes first.
void QelApp::RunAfterFirstPaint(std::vector<std::function<bool()>> steps, std::size_t next) {
  if (next >= steps.size())
    return;
  QTimer::singleShot(1, this, [this, steps = std::move(steps), next]() mutable {
    StartupTrace::Mark("(waiting for the next step)");
    const bool done = steps[next]();
    if (StartupTrace::On()) {
      static char name[64];
      std::snprintf(name, sizeof name, "after the first paint, step %zu", next);
      StartupTrace::Mark(name);
    }
    RunAfterFirstPaint(std::move(steps), done ? next + 1 : next);
  });
}

void QelApp::ShowHeldBackWindows() {
  HoldBackUnbuiltWindows(false);
  if (!QelWndw::exists() || Quitting::Confirmed())
    return;
  QelWndw &planning = QelWndw::instance();
  gWindowsStates.Init(); // builds what it places
  if (showOncePlanningWindowPainted.empty())
    return;
  // A window the user brought to the front meanwhile (the ESC window from
  // its button) stays there.
  QWidget *front = QApplication::activeWindow();
  for (const auto &show : showOncePlanningWindowPainted)
    show();
  // In front again, unless the user is in a menu already: activating the
  // window would close it.
  if (planning.isVisible() && QApplication::activePopupWidget() == nullptr &&
      (front == nullptr || front == &planning)) {
    planning.raise();
    planning.activateWindow();
  }
}

void QelApp::ConnectDatabase() {
  if (gPrefs.databaseLocation == 1) {
    // The server takes the stored password.
    if (Secrets::LoadingPending())
      LaunchMessage(QStringLiteral("Waiting for the password store"));
    SettleStoredPasswords();
    LaunchMessage(QStringLiteral("Connecting to SQL server ") + gPrefs.databaseHost);
  }
  // On the patient database's worker: a server that does not answer holds
  // nothing here, and is told within its time-out. The staff lists kept in
  // tables are read once the connection is there.
  PatientQueries::Get().Connect(true, this, [this](int) {
    if (gServerDBConnected)
      LaunchMessage(QStringLiteral("Connected to SQL server"));
    ReadStaffTables();
  });
}

void QelApp::ReadStaffTables() {
  if (!gLocalDBConnected && !gServerDBConnected)
    return;
  struct List {
    PersonsListClass *list;
    bool PrefsClass::*useTable;
    const char *table;
  };
  for (const List &l :
       {List{&gDoctors, &PrefsClass::doctorsSQL, "Doctors"}, List{&gResidents, &PrefsClass::residentsSQL, "Residents"},
        List{&gPlanners, &PrefsClass::plannersSQL, "Planners"}}) {
    if (!(gPrefs.*l.useTable))
      continue;
    PatientQueries::Get().ReadStaffList(QString::fromLatin1(l.table), this,
                                        [l](const QList<PersonClass> &persons, const QString &error) {
                                          if (!error.isEmpty()) {
                                            MsgBox(error);
                                            return;
                                          }
                                          l.list->persons.clear();
                                          for (const PersonClass &p : persons)
                                            l.list->persons.append(std::make_shared<PersonClass>(p));
                                          l.list->numPersons = qint32(l.list->persons.size());
                                        });
  }
}

void QelApp::LoadDataFiles() {
  LaunchMessage(QStringLiteral("Loading help files"));
  gQelHelp = HelpClass();
  gQelHelp.Init();
  gQelHelp.Load(QStringLiteral("ReadMe.txt"));
  StartupTrace::Mark("help");

  LaunchMessage(QStringLiteral("Loading biology data"));
  if (!LoadBiology())
    MsgBox(QStringLiteral("WARNING: The file QelBiology in the QelData folder could not be found."));

  LaunchMessage(QStringLiteral("Loading preset data"));
  if (!LoadAltPresets())
    MsgBox(QStringLiteral("WARNING: The file QelPresets in the QelData folder could not be found."));
  StartupTrace::Mark("biology, presets");

  LaunchMessage(QStringLiteral("Loading holidays"));
  const CalendarState &calendar = OpenPlan::Get().Calendar().Value();
  if (calendar.gHolidays.dateList.isEmpty() && !OpenPlan::Get().LoadHolidayList())
    MsgBox(QStringLiteral("WARNING: The file ") + calendar.gHolidaysFileName +
           QStringLiteral(" in the QelHolidays folder could not be found."));
  StartupTrace::Mark("holidays");

  LaunchMessage(QStringLiteral("Loading doctors"));
  if (gDoctors.persons.isEmpty() && !LoadDoctors())
    MsgBox(QStringLiteral("WARNING: The file QelDoctors in the QelStaff folder could not be found."));

  LaunchMessage(QStringLiteral("Loading residents"));
  if (gResidents.persons.isEmpty() && !LoadResidents())
    MsgBox(QStringLiteral("WARNING: The file QelResidents in the QelStaff folder could not be found."));

  LaunchMessage(QStringLiteral("Loading planners"));
  if (gPlanners.persons.isEmpty() && !LoadPlanners())
    MsgBox(QStringLiteral("WARNING: The file QelPlanners in the QelStaff folder could not be found."));
  StartupTrace::Mark("staff");
}

void QelApp::Event_Close() {
  if (mClosed)
    return;
  mClosed = true;
  // The database's worker closes its connection, which ends the program's
  // session on the server; a write the database leaves unanswered holds the
  // end no longer than its time-out, and a worker still waiting then is
  // left to end with the process.
  PatientQueries::End();
}

void QelApp::Event_OpenDocument(const QString &path) { OpenDocuments({path}); }

void QelApp::OpenDocuments(const QStringList &paths) {
  mQueuedDocuments << paths;
  OpenQueuedDocuments();
}

bool QelApp::PlanInUse() {
  if (DialogSeam::Showing() > 0 || QApplication::activeModalWidget() != nullptr ||
      QApplication::activePopupWidget() != nullptr)
    return true;
  // A notice (a message box that is not modal) holds nothing up.
  const QWidgetList windows = QApplication::topLevelWidgets();
  return std::any_of(windows.begin(), windows.end(), [](const QWidget *w) { return w->isVisible() && w->isModal(); });
}

namespace {

// Files named from outside (the command line, the desktop, another Qel)
// that are not there: the user expects to see them, and hears of all of them
// at once.
QString NotOpenedMessage(const QStringList &paths) {
  const auto why = [](const QString &path) {
    return QFileInfo::exists(path) ? QStringLiteral("it is a folder, not a file.")
                                   : QStringLiteral("there is no such file.");
  };
  if (paths.size() == 1)
    return QStringLiteral("The plan file \"%1\" was not opened: %2")
        .arg(QDir::toNativeSeparators(paths.first()), why(paths.first()));
  // Enough to recognise them by; the count says the rest.
  constexpr qsizetype kNamed = 20;
  QString text = QStringLiteral("%1 plan files were not opened:").arg(paths.size());
  for (qsizetype i = 0; i < paths.size() && i < kNamed; ++i)
    text += QStringLiteral("\n\"%1\": %2").arg(QDir::toNativeSeparators(paths[i]), why(paths[i]));
  if (paths.size() > kNamed)
    text += QStringLiteral("\nand %1 more.").arg(paths.size() - kNamed);
  return text;
}

} // namespace

void QelApp::OpenQueuedDocuments() {
  if (!mStarted || mOpeningDocuments || mQueuedDocuments.isEmpty())
    return;
  if (Quitting::Confirmed()) {
    mQueuedDocuments.clear();
    return;
  }
  if (PlanInUse()) {
    // Looked at again until nothing is open any more.
    if (!mDocumentsWait) {
      mDocumentsWait = new QTimer(this);
      mDocumentsWait->setSingleShot(true);
      mDocumentsWait->setInterval(100);
      connect(mDocumentsWait, &QTimer::timeout, this, &QelApp::OpenQueuedDocuments);
    }
    mDocumentsWait->start();
    return;
  }
  mOpeningDocuments = true;
  const QStringList batch = std::exchange(mQueuedDocuments, {});
  QStringList found, missing;
  for (const QString &path : batch)
    (QFileInfo(path).isFile() ? found : missing) << path;
  if (!missing.isEmpty())
    MsgBox(NotOpenedMessage(missing));
  if (found.isEmpty()) {
    mOpeningDocuments = false;
    OpenQueuedDocuments(); // handed over while the message was up
    return;
  }
  const QPointer<QelApp> self(this);
  QelWndw::instance().SaveChangesFirst(
      [self, found] {
        if (!self)
          return;
        self->mOpeningDocuments = false;
        // A save the database confirmed later may find something open by now.
        if (PlanInUse() || !QelWndw::exists()) {
          self->mQueuedDocuments = found + self->mQueuedDocuments;
          self->OpenQueuedDocuments();
          return;
        }
        self->mOpeningDocuments = true;
        for (const QString &path : found)
          QelWndw::instance().ReadPlanFile(path); // each reports its own failures
        self->mOpeningDocuments = false;
        self->OpenQueuedDocuments();
      },
      [self] {
        if (!self)
          return;
        // Kept: what was handed over while the question was up goes too.
        self->mQueuedDocuments.clear();
        self->mOpeningDocuments = false;
      });
}

void QelApp::Quit() { Quitting::Request(); }

bool QelApp::SystemQuitRequested() const { return Quitting::BySystem(); }

bool QelApp::QuitRequested() const { return Quitting::Requested(); }

bool QelApp::eventFilter(QObject *watched, QEvent *event) {
  if (watched == QCoreApplication::instance()) {
    if (event->type() == QEvent::Quit) {
      // The framework closes the windows next: the planning window lets
      // itself close without asking.
      Quitting::BySystem() = true;
    } else if (event->type() == QEvent::FileOpen) {
      Event_OpenDocument(static_cast<QFileOpenEvent *>(event)->file());
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}
