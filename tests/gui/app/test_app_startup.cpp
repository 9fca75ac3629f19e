#include "app/app.h"
#include "app/singleinstance.h"
#include "guisupport.h"
#include "planbiologysetup.h"
#include "testdatabase.h"
#include "testsupport.h"
#include "windows/calendar/calendarwndw.h"
#include "windows/database/patientdatabasewndw.h"
#include "windows/esc/escwndw.h"
#include "windows/launch/launchwndw.h"
#include "windows/planning/qelwndw.h"

#include "plan/patientqueries.h"
#include "plan/planfile.h"
#include "plan/restore.h"
#include "platform/appfolders.h"
#include "platform/credentials.h"
#include "services/printing.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/prefsfile.h"
#include "state/rvprefs.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLockFile>
#include <QTableView>
#include <QtTest>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QStringList kLoadingMessages = {
    u"Loading help files"_s, u"Loading biology data"_s, u"Loading preset data"_s, u"Loading holidays"_s,
    u"Loading doctors"_s,    u"Loading residents"_s,    u"Loading planners"_s,
};

const QStringList kNewDatabaseMessages = {
    u"Creating new database file"_s,   u"Creating new patients table"_s, u"Creating new doctors table"_s,
    u"Creating new residents table"_s, u"Creating new planners table"_s,
};

// The launch lines without those of the database: the connection is made on
// the database worker, and its lines show when it answers, if the launch
// window still stands then.
QStringList WithoutDatabaseLines(QStringList lines) {
  lines.removeIf([](const QString &line) {
    return kNewDatabaseMessages.contains(line) || line == QLatin1String("QelDatabase.sqlite found");
  });
  return lines;
}

QStringList Warnings(const QStringList &messages) {
  QStringList w;
  for (const QString &m : messages)
    if (m.startsWith(QLatin1String("WARNING:")))
      w << m;
  return w;
}

QStringList Tables(const QString &file) { return RawDatabase(file).Tables(); }

// What start-up leaves to its workers and to the loop (the database worker's
// connection, the print system's plug-in loaded beside the window) is done
// in well under a second on an idle machine; one whose cores are all taken
// may need many times that.
constexpr int kBusyMachineMs = 20000;

// Calls seen for every event of one kind that reaches object.
class EventWitness : public QObject {
public:
  EventWitness(QObject *object, QEvent::Type type, std::function<void()> seen) : mType(type), mSeen(std::move(seen)) {
    object->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == mType)
      mSeen();
    return QObject::eventFilter(watched, event);
  }

private:
  QEvent::Type mType;
  std::function<void()> mSeen;
};

// Runs the event loop a turn at a time, as it runs on its own, until
// reached holds (true) or start-up has long ended (false): what start-up
// leaves to the loop is met between two of its turns.
template <class F>
bool RunUntil(F reached) {
  QElapsedTimer clock;
  clock.start();
  while (!reached()) {
    if (clock.elapsed() > 20000)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::usleep(200);
  }
  return true;
}

// The patient database windows there are, whole or being built.
QList<PatientDatabaseWndw *> PatientDatabaseWindows() {
  QList<PatientDatabaseWndw *> found;
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *window = qobject_cast<PatientDatabaseWndw *>(w))
      found << window;
  return found;
}

// A window as its user meets it: every named control where it stands in
// what holds it, and the order Tab takes through them from the first.
QStringList ControlsAndTabOrder(QWidget *window, QWidget *first) {
  QStringList seen;
  for (const QWidget *w : window->findChildren<QWidget *>())
    if (!w->objectName().isEmpty() && !w->objectName().startsWith(u"qt_"_s))
      seen << u"%1 in %2 at %3,%4 %5x%6 %7"_s.arg(w->objectName(), w->parentWidget()->objectName())
                  .arg(w->x())
                  .arg(w->y())
                  .arg(w->width())
                  .arg(w->height())
                  .arg(w->isEnabled() ? u"enabled"_s : u"disabled"_s);
  seen.sort();
  QWidget *w = first;
  for (int i = 0; i < 60 && w != nullptr; ++i, w = w->nextInFocusChain())
    if (!w->objectName().isEmpty() && w->focusPolicy() & Qt::TabFocus)
      seen << u"tab "_s + w->objectName();
  return seen;
}

// Writes the preferences file with the defaults, changed by edit.
template <class F>
void WritePreferences(F edit) {
  ResetProgramState();
  LoadPreferences(); // creates the file with the defaults
  edit();
  QVERIFY(SavePreferences());
}

} // namespace

// One run of the program's start-up in temporary folders, with the launch
// window's lines recorded as they are painted.
class Start {
public:
  Start() = default;
  ~Start() { Stop(); }

  void Run() {
    if (!app)
      app = std::make_unique<QelApp>();
    QObject::connect(&LaunchWndw::instance(), &LaunchWndw::Updated, app.get(),
                     [this](const QString &text) { launchLines << text; });
    app->Event_Open();
  }
  // Everything the run opened, so the next one starts afresh.
  void Stop() {
    if (ESCWndw::exists())
      delete &ESCWndw::instance();
    if (QelWndw::exists())
      delete &QelWndw::instance();
    // A new process starts with a new launch window, its line empty.
    delete &LaunchWndw::instance();
    if (app)
      app->Event_Close();
    AppDB().Init();
    app.reset();
    QCoreApplication::removePostedEvents(QCoreApplication::instance());
  }

  std::unique_ptr<QelApp> app;
  QStringList launchLines;
};

class TestAppStartup : public QObject {
  Q_OBJECT
private:
  std::unique_ptr<TestEnv> env;

  void InstallAllData() { AppFolders::SeedShippedData(QStringLiteral(QEL_DATA_DIR), env->AppFolder()); }

private slots:
  void init() { env = std::make_unique<TestEnv>(); }
  void cleanup() {
    SetRestoreFileWritable(true);
    env.reset();
  }

  void firstStart() {
    InstallAllData();
    Start start;
    start.Run();
    // The page layout and the restore file as the planning window's first
    // paint finds them.
    std::optional<QPageLayout> layoutAtFirstPaint;
    bool restoreAtFirstPaint = true;
    EventWitness paints(&QelWndw::instance(), QEvent::Paint, [&] {
      if (layoutAtFirstPaint)
        return;
      layoutAtFirstPaint = gPS;
      restoreAtFirstPaint = QFileInfo::exists(RestoreFilePath());
    });

    // Neither file-found line: the label stays empty until the data.
    QCOMPARE(WithoutDatabaseLines(start.launchLines), QStringList{u""_s} + kLoadingMessages);
    QTRY_VERIFY_WITH_TIMEOUT(gLocalDBConnected, kBusyMachineMs);
    QVERIFY2(env->ui.messages.isEmpty(), qPrintable(env->ui.messages.join(u'\n')));
    QVERIFY(gPrefsLoaded);
    QVERIFY(gRVPrefsLoaded);
    QVERIFY(QFileInfo::exists(env->PrefsFolder() + u"/QelPreferences"_s));
    QVERIFY(QFileInfo::exists(env->PrefsFolder() + u"/QelRVPreferences"_s));
    QVERIFY(gLocalDBConnected);
    QVERIFY(!gServerDBConnected);
    QCOMPARE(Tables(env->AppPath(u"QelDatabase.sqlite"_s)),
             (QStringList{u"doctors"_s, u"patients"_s, u"planners"_s, u"residents"_s}));
    // The data are in, and the windows stand as start-up leaves them.
    QVERIFY(gQelHelp.valid);
    QVERIFY(!gAcute.isEmpty());
    QVERIFY(!gDoctors.persons.isEmpty());
    QVERIFY(!LaunchWndw::instance().isVisible());
    QVERIFY(QelWndw::instance().isVisible());
    QCOMPARE(QelWndw::instance().windowTitle(), QStringLiteral("Qel"));
    // The application's font is named by the family that draws it, not by an
    // alias of it, and the windows' fonts follow.
    const QFont appFont = QApplication::font();
    QCOMPARE(appFont.family(), QFontInfo(appFont).family());
    QCOMPARE(QelWndw::instance().font().family(), appFont.family());
    // Pages are laid out for the platform's paper and margins once the
    // window has been painted: the print system is asked after the first
    // paint, so asking it never holds the window.
    const QPageLayout platform = PlatformPageLayout();
    QVERIFY(platform.isValid());
    QVERIFY(!platform.margins(QPageLayout::Point).isNull());
    QTRY_VERIFY_WITH_TIMEOUT(layoutAtFirstPaint.has_value(), kBusyMachineMs);
    QVERIFY2(layoutAtFirstPaint->margins(QPageLayout::Point).isNull(), "the print system was asked before the paint");
    QTRY_VERIFY_WITH_TIMEOUT(gPS.pageSize().isEquivalentTo(platform.pageSize()), kBusyMachineMs);
    QTRY_COMPARE_WITH_TIMEOUT(gPS.margins(QPageLayout::Point), platform.margins(QPageLayout::Point), kBusyMachineMs);
    QCOMPARE(gVersion, QStringLiteral("Version 1.7.4"));
    // The planning window wrote the default plan as the restore file, once it
    // had been painted: the write waits for the disk, the paint need not.
    QVERIFY2(!restoreAtFirstPaint, "the restore file was written before the first paint");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(RestoreFilePath()), kBusyMachineMs);
    PlanFileParts restored = OpenPlan::Get().FileParts();
    QVERIFY(LoadRestore(restored));
    QVERIFY(env->ui.messages.isEmpty());
    QVERIFY(!start.app->quitting);
    QVERIFY(QApplication::quitOnLastWindowClosed());
  }

  void secondStartFindsTheFiles() {
    InstallAllData();
    {
      Start first;
      first.Run();
    }
    Start second;
    second.Run();
    QCOMPARE(WithoutDatabaseLines(second.launchLines),
             QStringList({u""_s, u"Preferences file found"_s, u"RV Preferences file found"_s}) + kLoadingMessages);
    QTRY_VERIFY_WITH_TIMEOUT(gLocalDBConnected, kBusyMachineMs);
    QVERIFY(env->ui.messages.isEmpty());
    QVERIFY(gPrefsLoaded);
    QVERIFY(gRVPrefsLoaded);
  }

  void missingData_data() {
    QTest::addColumn<bool>("emptyFolders");
    QTest::addColumn<int>("staffLoaderMessages");
    // An existing staff folder without its files: each loader says so too.
    QTest::newRow("empty folders") << true << 3;
    QTest::newRow("no folders") << false << 0;
  }
  void missingData() {
    QFETCH(bool, emptyFolders);
    QFETCH(int, staffLoaderMessages);
    QFile::copy(QStringLiteral(QEL_DATA_DIR "/ReadMe.txt"), env->AppPath(u"ReadMe.txt"_s));
    if (emptyFolders)
      for (const char *folder : {"QelData", "QelStaff", "QelHolidays"})
        QDir().mkpath(env->AppPath(QString::fromLatin1(folder)));
    Start start;
    start.Run();

    QCOMPARE(Warnings(env->ui.messages),
             QStringList({
                 u"WARNING: The file QelBiology in the QelData folder could not be found."_s,
                 u"WARNING: The file QelPresets in the QelData folder could not be found."_s,
                 u"WARNING: The file USA in the QelHolidays folder could not be found."_s,
                 u"WARNING: The file QelDoctors in the QelStaff folder could not be found."_s,
                 u"WARNING: The file QelResidents in the QelStaff folder could not be found."_s,
                 u"WARNING: The file QelPlanners in the QelStaff folder could not be found."_s,
             }));
    int staff = 0;
    for (const QString &m : env->ui.messages)
      if (m.startsWith(QLatin1String("The file Qel")) && m.contains(QLatin1String(".txt")))
        ++staff;
    QCOMPARE(staff, staffLoaderMessages);
    // Start-up went on to the end all the same.
    QCOMPARE(start.launchLines.mid(start.launchLines.size() - kLoadingMessages.size()), kLoadingMessages);
    QVERIFY(QelWndw::instance().isVisible());
  }

  void databaseLocation_data() {
    QTest::addColumn<int>("location");
    QTest::addColumn<bool>("local");
    QTest::addColumn<QStringList>("databaseLines");
    // The server at a port where nothing listens: the launch window names
    // what it waits for, then the local file stands in.
    QTest::newRow("server down") << 1 << true << QStringList{QStringLiteral("Connecting to SQL server 127.0.0.1:1")};
    QTest::newRow("unknown location") << 2 << false << QStringList();
  }
  void databaseLocation() {
    QFETCH(int, location);
    QFETCH(bool, local);
    QFETCH(QStringList, databaseLines);
    InstallAllData();
    WritePreferences([&] {
      gPrefs.databaseLocation = location;
      gPrefs.databaseHost = QStringLiteral("127.0.0.1:1");
      gPrefs.databaseTimeOut = QStringLiteral("2");
    });
    AppDB().networkAddresses = [] { return QStringList{QStringLiteral("127.0.0.1")}; };
    Start start;
    start.Run();
    AppDB().networkAddresses = nullptr;

    QCOMPARE(WithoutDatabaseLines(start.launchLines),
             QStringList({u""_s, u"Preferences file found"_s}) + databaseLines + kLoadingMessages);
    QTRY_COMPARE_WITH_TIMEOUT(gLocalDBConnected, local, kBusyMachineMs);
    QTest::qWait(50);
    QCOMPARE(gPrefs.databaseLocation, location); // the fallback leaves the preference alone
    QCOMPARE(gLocalDBConnected, local);
    QVERIFY(!gServerDBConnected);
    QCOMPARE(QFileInfo::exists(env->AppPath(u"QelDatabase.sqlite"_s)), local);
    QVERIFY(Warnings(env->ui.messages).isEmpty());
    QVERIFY(QelWndw::instance().isVisible());
  }

  // A server needs its password: start-up waits for the store there, and
  // says so, but no longer than the store's time; a silent store is then
  // unavailable for the session and the password in hand is used.
  void serverWaitsForThePasswordStoreWithinItsTime() {
    InstallAllData();
    WritePreferences([&] {
      LoadRVPreferences(); // creates that file too
      gPrefs.databaseLocation = 1;
      gPrefs.databaseHost = QStringLiteral("127.0.0.1:1");
      gPrefs.databaseTimeOut = QStringLiteral("2");
    });
    MemoryCredentialStore silent;
    silent.answers = false;
    CredentialStore::Set(&silent);
    Secrets::ResetSession();
    AppDB().networkAddresses = [] { return QStringList{QStringLiteral("127.0.0.1")}; };
    QElapsedTimer clock;
    clock.start();
    Start start;
    start.Run();
    const qint64 took = clock.elapsed();
    AppDB().networkAddresses = nullptr;
    CredentialStore::Set(nullptr);

    QCOMPARE(start.launchLines.mid(0, 5),
             QStringList({QString(), QStringLiteral("Preferences file found"),
                          QStringLiteral("RV Preferences file found"), QStringLiteral("Waiting for the password store"),
                          QStringLiteral("Connecting to SQL server 127.0.0.1:1")}));
    QVERIFY(Secrets::StoreSilent());
    QVERIFY2(took < CredentialStore::kAnswerWait.count() + 2 * 1000 + 2000, qPrintable(QString::number(took)));
    QTRY_VERIFY_WITH_TIMEOUT(gLocalDBConnected, kBusyMachineMs);
    // Told once, though the connection needed the password and start-up read
    // all three of them.
    QCOMPARE(env->ui.messages.count(QStringLiteral(
                 "The system's password store is not available. Qel keeps its passwords for this session only; enter "
                 "them again in the preferences after the next start.")),
             1);
    Secrets::ResetSession();
  }

  // A start on the local database needs no password: a store that is not
  // there, or does not answer, is not worth a word, at the first start (which
  // writes the preferences) or a later one.
  void localDatabaseWithoutPasswordStoreSaysNothing_data() {
    QTest::addColumn<bool>("answers");
    QTest::newRow("no store") << true;
    QTest::newRow("silent store") << false;
  }
  void localDatabaseWithoutPasswordStoreSaysNothing() {
    QFETCH(bool, answers);
    InstallAllData();
    MemoryCredentialStore missing;
    missing.available = false;
    missing.answers = answers;
    CredentialStore::Set(&missing);
    for (int run = 0; run < 2; ++run) {
      Secrets::ResetSession();
      Start start;
      start.Run();
      QTRY_VERIFY(!Secrets::LoadingPending());
      QTRY_VERIFY_WITH_TIMEOUT(gLocalDBConnected, kBusyMachineMs);
      QTest::qWait(50);
      QVERIFY2(env->ui.messages.isEmpty(), qPrintable(env->ui.messages.join(u'\n')));
    }
    CredentialStore::Set(nullptr);
    Secrets::ResetSession();
  }

  // The ESC window stands just behind the planning window at start (once
  // that has painted), beside it at its top, filled from the restored plan;
  // quitting closes it and records its place.
  void escWindowBehindThePlanningWindow() {
    InstallAllData();
    Start start;
    start.Run();
    QTRY_VERIFY(ESCWndw::exists());
    ESCWndw &esc = ESCWndw::instance();
    QelWndw &planning = QelWndw::instance();
    // It is made before it is shown: the showing waits for the planning
    // window's first paint, which a loaded machine may bring a turn later.
    QTRY_VERIFY(esc.isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&planning));
    QCOMPARE(gWindowsStates.ESCWndwTop, gWindowsStates.QelWndwTop);
    const int beside = gWindowsStates.QelWndwLeft + planning.Positioned()->Width() + 8;
    const int rightLimit = gWindowsStates.mainScreenRight - 8;
    QCOMPARE(gWindowsStates.ESCWndwLeft, std::min(beside, rightLimit - esc.width()));
    QCOMPARE(esc.frameGeometry().topLeft(), QPoint(gWindowsStates.ESCWndwLeft, gWindowsStates.ESCWndwTop));
    // The calendar, built hidden along with it, waits where the positions
    // put it.
    QVERIFY(CalendarWndw::exists());
    QVERIFY(!CalendarWndw::instance().isVisible());
    QCOMPARE(CalendarWndw::instance().frameGeometry().topLeft(),
             QPoint(gWindowsStates.CalendarWndwLeft, gWindowsStates.CalendarWndwTop));
    QCOMPARE(esc.AltTitle()->text(), OpenPlan::Get().ESC().Course().name);
    QCOMPARE(esc.AltPresetMenu()->itemText(1), gPresets.value(0).menuName);

    esc.move(esc.pos() + QPoint(5, 7));
    const QRect at = esc.geometry();
    env->ui.dialogAnswers.push_back(UiSeam::Button::Action);
    QVERIFY(planning.close());
    QTRY_VERIFY(!ESCWndw::exists());
    QCOMPARE(gWindowsStates.ESCWndwTop, at.top());
    QCOMPARE(gWindowsStates.ESCWndwLeft, at.left());
  }

  // The windows held back at start are built once the planning window has
  // painted, each in a turn of the event loop of its own: a key typed into
  // the planning window meanwhile is handled between two of them, not after
  // the last, and the windows end up built and placed all the same.
  void heldBackWindowsLetKeysThrough() {
    InstallAllData();
    Start start;
    start.app = std::make_unique<QelApp>();
    std::vector<std::function<bool()>> &build = start.app->buildOncePlanningWindowPainted;
    QCOMPARE(build.size(), std::size_t(5));
    QString fieldBefore, fieldBetween;
    bool escBuiltBetween = true;
    build.insert(build.begin(), [&] {
      QLineEdit *field = QelWndw::instance().CourseRxF();
      fieldBefore = field->text();
      QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier));
      QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, u"5"_s));
      QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, u"5"_s));
      return true;
    });
    build.insert(build.begin() + 2, [&] {
      fieldBetween = QelWndw::instance().CourseRxF()->text();
      escBuiltBetween = ESCWndw::exists();
      return true;
    });
    start.Run();
    QVERIFY(!ESCWndw::exists());
    QTRY_VERIFY(ESCWndw::exists() && ESCWndw::instance().isVisible());
    QCOMPARE(fieldBetween, fieldBefore + u"5"_s);
    QVERIFY(!escBuiltBetween);
    QVERIFY(CalendarWndw::exists());
    QCOMPARE(CalendarWndw::instance().frameGeometry().topLeft(),
             QPoint(gWindowsStates.CalendarWndwLeft, gWindowsStates.CalendarWndwTop));
  }

  // The patient database window is built hidden, in parts, once the
  // planning window has painted. Its button clicked while it is half built
  // shows it whole at once: the one window, its lists and menus in place,
  // and start-up, going on, makes no second one. Built in parts, it is the
  // window built at once: the same controls in the same places, the same
  // tab order.
  void patientDatabaseWindowOpenedWhileBeingBuilt() {
    if (PatientDatabaseWndw::exists())
      delete &PatientDatabaseWndw::instance();
    InstallAllData();
    Start start;
    start.Run();
    QVERIFY2(RunUntil([] { return !PatientDatabaseWindows().isEmpty(); }), "the window was never begun");
    QVERIFY(!PatientDatabaseWndw::exists());
    QList<PatientDatabaseWndw *> begun = PatientDatabaseWindows();
    QCOMPARE(begun.size(), 1);

    QWidget *button = QelWndw::instance().findChild<QWidget *>(u"PatientDatabaseBtn"_s);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(PatientDatabaseWndw::exists());
    PatientDatabaseWndw &w = PatientDatabaseWndw::instance();
    QCOMPARE(&w, begun.first());
    QVERIFY(w.isVisible());
    QCOMPARE(w.DoctorsMenu()->currentText(), u"All Doctors"_s);
    QCOMPARE(w.PatientDBListBox()->model(), static_cast<QAbstractItemModel *>(&w.Lists().Patients()));
    for (int n = 0; n < kOutlookDays; ++n)
      QCOMPARE(w.DayList(n)->model(), static_cast<QAbstractItemModel *>(&w.Lists().Day(n)));
    QVERIFY(w.Listing());

    // Start-up goes on to its end: the ESC window comes up behind.
    QTRY_VERIFY(ESCWndw::exists() && ESCWndw::instance().isVisible());
    QCOMPARE(PatientDatabaseWindows(), QList<PatientDatabaseWndw *>{&w});
    QVERIFY(w.isVisible());
    QVERIFY(PatientQueries::Get().WaitIdle());

    const QStringList inParts = ControlsAndTabOrder(&w, w.PatientDBListBox());
    QVERIFY(w.close());
    QTRY_VERIFY(!PatientDatabaseWndw::exists());
    PatientDatabaseWndw &atOnce = PatientDatabaseWndw::instance();
    atOnce.show();
    QVERIFY(QTest::qWaitForWindowExposed(&atOnce));
    QCOMPARE(ControlsAndTabOrder(&atOnce, atOnce.PatientDBListBox()), inParts);
    QVERIFY(PatientQueries::Get().WaitIdle());
    delete &atOnce;
  }

  // The ESC window is painted ahead before start-up shows it behind the
  // planning window. Opened by the user meanwhile, it comes up in front,
  // filled, and stays in front when start-up shows its windows.
  void escWindowOpenedBeforeStartUpShowsIt() {
    InstallAllData();
    Start start;
    start.app = std::make_unique<QelApp>();
    bool shown = false;
    start.app->showOncePlanningWindowPainted.push_back([&] { shown = true; });
    start.Run();
    QVERIFY2(RunUntil([] { return ESCWndw::exists(); }), "the ESC window was never built");
    QVERIFY(!ESCWndw::instance().isVisible());
    QWidget *button = QelWndw::instance().findChild<QWidget *>(u"ESCBtn"_s);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    ESCWndw &esc = ESCWndw::instance();
    QVERIFY(esc.isVisible());
    QCOMPARE(esc.AltTitle()->text(), OpenPlan::Get().ESC().Course().name);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&esc));
    QVERIFY(!shown);
    QTRY_VERIFY(shown);
    QTest::qWait(50);
    QCOMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&esc));
    QVERIFY(esc.isVisible());
  }

  void laterSteps_data() {
    QTest::addColumn<bool>("checkForUpdates");
    QTest::newRow("no version check") << false;
    QTest::newRow("quiet version check") << true;
  }
  void laterSteps() {
    QFETCH(bool, checkForUpdates);
    InstallAllData();
    WritePreferences([&] { gPrefs.checkForUpdates = checkForUpdates; });
    Start start;
    start.app = std::make_unique<QelApp>();
    QStringList steps;
    // The windows shown behind the planning window come after the launch
    // window has gone and the planning window is up.
    start.app->showBehindPlanningWindow.push_back([&] {
      steps << QStringLiteral("behind launch=%1 planning=%2")
                   .arg(LaunchWndw::instance().isVisible())
                   .arg(QelWndw::instance().isVisible());
    });
    start.app->checkForVersionUpdate = [&](bool loud) { steps << QStringLiteral("check loud=%1").arg(loud); };
    start.Run();
    QStringList expected{u"behind launch=0 planning=1"_s};
    // The check waits on a web server: start-up ends without it, and it runs
    // from the event loop afterwards.
    QCOMPARE(steps, expected);
    if (checkForUpdates)
      expected << u"check loud=0"_s;
    QTRY_COMPARE(steps, expected);
  }

  // A file without the lists' indexes (of an earlier release, another
  // program, a restore) is found at start-up as it is: the indexes are made
  // once the planning window is up, on the patient database's worker, not
  // in the start-up's own steps.
  void fileWithoutIndexesPreparedAfterStart() {
    InstallAllData();
    const QString file = env->AppPath(u"QelDatabase.sqlite"_s);
    const auto indexes = [&file] {
      return int(
          RawDatabase(file).Rows(u"SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"_s).size());
    };
    {
      RawDatabase raw(file);
      QVERIFY(raw.Exec(AppDatabase::CreateSQLPatientsTableMessage(u"Patients"_s)));
      for (const QString &table : {u"Doctors"_s, u"Residents"_s, u"Planners"_s})
        QVERIFY(raw.Exec(AppDatabase::CreateSQLNamesTableMessage(table)));
      QVERIFY(raw.Exec(u"INSERT INTO Patients (Filename, Name) VALUES ('Ann.qel', 'Ann')"_s));
    }
    Start start;
    start.Run();
    QTRY_VERIFY_WITH_TIMEOUT(gLocalDBConnected, kBusyMachineMs);
    QCOMPARE(indexes(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(indexes(), 13, 20000);
    QVERIFY(PatientQueries::Get().WaitIdle());
    PatientQueries::Get().Release();
    QCOMPARE(int(RawDatabase(file).Rows(u"SELECT Name FROM Patients"_s).size()), 1);
    QVERIFY(env->ui.messages.isEmpty());
  }

  void dontQuitKeepsTheWindow() {
    InstallAllData();
    Start start;
    start.Run();
    QelWndw &w = QelWndw::instance();
    env->ui.dialogAnswers.push_back(UiSeam::Button::Cancel);

    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QVERIFY(!start.app->quitting);
    QVERIFY(!start.app->QuitRequested());
    QCOMPARE(env->ui.dialogs.size(), 1);
    const UiSeam::Dialog &d = env->ui.dialogs.first();
    QCOMPARE(d.icon, UiSeam::Icon::Question);
    QCOMPARE(d.message, QStringLiteral("Do you want to quit Qel?"));
    QCOMPARE(d.explanation, QStringLiteral("If you close this window the application will quit."));
    QCOMPARE(d.actionCaption, QStringLiteral("Quit"));
    QCOMPARE(d.cancelCaption, QStringLiteral("Don't quit"));
    QVERIFY(d.cancelVisible);
    QVERIFY(!d.alternateVisible);
  }

  void quit_data() {
    QTest::addColumn<bool>("fromSystem");
    QTest::addColumn<bool>("restoreRemoved");
    QTest::newRow("close box, Quit") << false << false;
    QTest::newRow("quit request") << true << false;
    // A restore file removed while the program runs stays removed.
    QTest::newRow("restore file removed") << false << true;
  }
  void quit() {
    QFETCH(bool, fromSystem);
    QFETCH(bool, restoreRemoved);
    InstallAllData();
    Start start;
    start.Run();
    QelWndw &w = QelWndw::instance();
    auto other = std::make_unique<QWidget>();
    other->setObjectName("OtherWndw");
    other->show();
    w.move(123, 77);
    EditPlan([](PlanState &p) { p.gPatient.name = QStringLiteral("Quitting Patient"); });
    if (restoreRemoved) {
      // Once start-up has written it, after the first paint.
      QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(RestoreFilePath()), kBusyMachineMs);
      QVERIFY(QFile::remove(RestoreFilePath()));
    }

    if (fromSystem) {
      // The framework's quit closes the windows itself.
      QEvent quitRequest(QEvent::Quit);
      QCoreApplication::sendEvent(qApp, &quitRequest);
    } else {
      env->ui.dialogAnswers.push_back(UiSeam::Button::Action);
      QVERIFY(w.close());
    }

    QCOMPARE(env->ui.dialogs.size(), fromSystem ? 0 : 1);
    QVERIFY(start.app->quitting);
    QVERIFY(start.app->QuitRequested());
    QVERIFY(!w.isVisible());
    QVERIFY(!other->isVisible()); // closed without a question
    QCOMPARE(gWindowsStates.QelWndwTop, w.geometry().top());
    QCOMPARE(gWindowsStates.QelWndwLeft, w.geometry().left());
    QCOMPARE(QFileInfo::exists(RestoreFilePath()), !restoreRemoved);
    if (!restoreRemoved) {
      EditPlan([](PlanState &p) { p.gPatient.name.clear(); });
      QVERIFY(LoadRestorePlan());
      QCOMPARE(PlanNow().gPatient.name, QStringLiteral("Quitting Patient"));
    }
  }

  // A second Qel of the same user hands the files named to it over to the
  // first, which opens them and comes to the front, says so, and ends; the
  // first's plan is then the one the restore file gets.
  void secondProgramHandsItsFilesToTheFirst() {
    InstallAllData();
    const QString path = env->AppPath(u"QelPatients/Jones.qel"_s);
    ResetProgramState();
    EditPlan([](PlanState &p) { p.gPatient.name = QStringLiteral("Jones"); });
    QVERIFY(WritePlan(path));
    ResetProgramState();

    Start first;
    first.app = std::make_unique<QelApp>();
    SingleInstance firstGuard(AppFolders::PreferencesFolder());
    QVERIFY(firstGuard.First());
    QVERIFY(!SettleOtherInstance(firstGuard, *first.app.get(), {}));
    first.Run();
    QCOMPARE(PlanNow().gPatient.name, QString());

    SingleInstance secondGuard(AppFolders::PreferencesFolder());
    QVERIFY(!secondGuard.First());
    QelApp *none = first.app.get(); // the second program's own, never started
    QVERIFY(SettleOtherInstance(secondGuard, *none, {path}));
    QCOMPARE(env->ui.dialogs.size(), 1);
    QCOMPARE(env->ui.dialogs[0].message, QString::fromLatin1(kAlreadyRunningMessage));
    QCOMPARE(env->ui.dialogs[0].explanation, QString::fromLatin1(kHandedOverExplanation));
    QCOMPARE(PlanNow().gPatient.name, QStringLiteral("Jones"));
    QCOMPARE(QelWndw::instance().windowTitle(), QStringLiteral("Qel: Jones.qel"));
    QVERIFY(env->ui.messages.isEmpty());

    // Started with no files, it asks the first to the front and ends.
    SingleInstance third(AppFolders::PreferencesFolder());
    QVERIFY(SettleOtherInstance(third, *none, {}));
    QCOMPARE(env->ui.dialogs.size(), 2);
    QCOMPARE(env->ui.dialogs[1].explanation, QString());
    QCOMPARE(PlanNow().gPatient.name, QStringLiteral("Jones"));
  }

  // The first Qel of this user does not take the files (it hangs): this one
  // runs on its own, says so, and never writes the restore file, which keeps
  // the first one's plan.
  void secondProgramLeavesTheRestoreFileAlone() {
    InstallAllData();
    ResetProgramState();
    EditPlan([](PlanState &p) { p.gPatient.name = QStringLiteral("First's patient"); });
    QVERIFY(QDir().mkpath(AppFolders::PreferencesFolder()));
    QVERIFY(WritePlan(RestoreFilePath()));
    const QByteArray firstsPlan = ReadBytes(RestoreFilePath());
    ResetProgramState();
    QLockFile hungFirst(QDir(AppFolders::PreferencesFolder()).filePath(u"QelRunning.lock"_s));
    QVERIFY(hungFirst.tryLock(0));

    Start start;
    start.app = std::make_unique<QelApp>();
    SingleInstance guard(AppFolders::PreferencesFolder());
    QVERIFY(!guard.First());
    QVERIFY(!SettleOtherInstance(guard, *start.app.get(), {}, 200));
    QCOMPARE(env->ui.messages, QStringList{QString::fromLatin1(kRunningAloneMessage)});
    start.Run();
    QCOMPARE(PlanNow().gPatient.name, QStringLiteral("First's patient"));
    EditPlan([](PlanState &p) { p.gPatient.name = QStringLiteral("Second's patient"); });
    env->ui.dialogAnswers.push_back(UiSeam::Button::Action);
    QVERIFY(QelWndw::instance().close());
    QCOMPARE(ReadBytes(RestoreFilePath()), firstsPlan);
    SetRestoreFileWritable(true);
  }

  void quitClosesTheDatabase() {
    InstallAllData();
    Start start;
    start.Run();
    // The program's connection is its database worker's, which ends with it.
    QTRY_VERIFY_WITH_TIMEOUT(gLocalDBConnected, kBusyMachineMs);
    QVERIFY(PatientQueries::Existing() != nullptr);
    start.app->Event_Close();
    QVERIFY(PatientQueries::Existing() == nullptr);
    QVERIFY(env->ui.messages.isEmpty());
  }

  void openEventDoesNothingWhileQuitting() {
    InstallAllData();
    Start start;
    start.Run();
    delete &QelWndw::instance();
    QFile::remove(RestoreFilePath());
    gVersion.clear();
    start.app->quitting = true;
    QelWndw::instance();
    QVERIFY(gVersion.isEmpty());
    QVERIFY(!QFileInfo::exists(RestoreFilePath()));
  }

  void openDocument_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("contents"); // empty: the plan written by the test
    QTest::addColumn<bool>("beforeStartUpEnds");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("plan") << "Jones.qel" << QByteArray() << false << "Qel: Jones.qel" << QStringList();
    // Named on the command line: handed over before start-up has finished.
    QTest::newRow("handed over at launch") << "Jones.qel" << QByteArray() << true << "Qel: Jones.qel" << QStringList();
    QTest::newRow("database image") << "QelTempFileImage.qel" << QByteArray() << false << "Qel: Jones_77_Lung.qel"
                                    << QStringList();
    QTest::newRow("damaged") << "Bad.qel" << QByteArray("not a plan at all") << false << "Qel"
                             << QStringList{u"The Qel plan file \"Bad.qel\" appears to be damaged."_s};
    // A file named that is not there is told ("%1": its path).
    const QStringList missing{u"The plan file \"%1\" was not opened: there is no such file."_s};
    QTest::newRow("missing") << "" << QByteArray() << false << "Qel" << missing;
    QTest::newRow("missing, handed over at launch") << "" << QByteArray() << true << "Qel" << missing;
  }
  void openDocument() {
    QFETCH(QString, fileName);
    QFETCH(QByteArray, contents);
    QFETCH(bool, beforeStartUpEnds);
    QFETCH(QString, title);
    QFETCH(QStringList, messages);
    InstallAllData();

    const QString path =
        env->AppPath(u"QelPatients/"_s + (fileName.isEmpty() ? QStringLiteral("Nobody.qel") : fileName));
    if (!fileName.isEmpty()) {
      ResetProgramState();
      EditPlan([](PlanState &p) {
        p.gPatient.name = QStringLiteral("Jones");
        p.gPatient.ID = QStringLiteral("77");
        p.gPatient.site = QStringLiteral("Lung");
      });
      if (contents.isEmpty()) {
        QVERIFY(WritePlan(path));
      } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contents);
      }
    }

    Start start;
    start.app = std::make_unique<QelApp>();
    if (beforeStartUpEnds)
      start.app->Event_OpenDocument(path);
    start.app->Event_Open();
    if (!beforeStartUpEnds) {
      QCOMPARE(PlanNow().gPatient.name, QString()); // the restore file's default plan
      start.app->Event_OpenDocument(path);
    }

    QCOMPARE(QelWndw::instance().windowTitle(), title);
    for (QString &m : messages)
      m.replace(u"%1"_s, QDir::toNativeSeparators(path));
    QCOMPARE(env->ui.messages, messages);
    const bool loaded = title != QStringLiteral("Qel");
    QCOMPARE(PlanNow().gPatient.name, loaded ? QStringLiteral("Jones") : QString());
  }
};

QTEST_MAIN(TestAppStartup)
#include "test_app_startup.moc"
