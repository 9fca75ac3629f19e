#include "app/app.h"
#include "guisupport.h"
#include "plan/openplan.h"
#include "services/appactions.h"
#include "services/menus.h"
#include "services/printing.h"
#include "testsupport.h"
#include "widgets/menubar.h"
#include "windows/about/aboutwndw.h"
#include "windows/maker/halvexwndw.h"
#include "windows/planning/qelwndw.h"
#include "windows/readme/helpwndw.h"

#include "state/globals.h"

#include <QAction>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// ---- The bars as the user sees them, written out independently of the
// program's tables: one line per entry, "caption|name|shortcut|placement",
// "-" for a separator, "menu caption|name" for a menu, submenu entries
// indented by two spaces.

QStringList FileTail(const QString &print) {
  return {u"Page Setup...|FilePageSetup|Ctrl+Shift+P|"_s,
          print + u"|FilePrint|Ctrl+P|"_s,
          u"-"_s,
          u"About Qel...|FileAbout||about"_s,
          u"Qel Preferences...|FilePreferences||preferences"_s,
          u"-"_s,
          u"&Quit|FileQuit||quit"_s};
}

QStringList Edit(const QString &clear) {
  return {u"&Undo|EditUndo|Ctrl+Z|"_s,
          u"-"_s,
          u"Cu&t|EditCut|Ctrl+X|"_s,
          u"&Copy|EditCopy|Ctrl+C|"_s,
          u"&Paste|EditPaste|Ctrl+V|"_s,
          clear + u"|EditClear||"_s,
          u"-"_s,
          u"Select &All|EditSelectAll|Ctrl+A|"_s};
}

const QStringList kWindow = {u"Qel|WindowQel||"_s,
                             u"ESC Calculator|WindowESCCalculator||"_s,
                             u"Course Calendar|WindowCourseCalendar||"_s,
                             u"Patient Database|WindowPatientDatabase||"_s,
                             u"Document Preview|WindowDocumentPreview||"_s,
                             u"BED Graphs|WindowBEDGraphs||"_s};
const QStringList kHelp = {u"Qel Read Me...|HelpReadMe||"_s,           u"-"_s, u"Local User Guide...|HelpLocal||"_s,
                           u"Internet User Guide...|HelpInternet||"_s, u"-"_s, u"Check For Updates...|HelpUpdates||"_s};

QStringList Menu(const QString &caption, const QString &name, const QStringList &items) {
  QStringList out{caption + u'|' + name};
  for (const QString &i : items)
    out << QStringLiteral("  ") + i;
  return out;
}

QStringList WindowAndHelp() {
  return Menu(u"Window"_s, u"WindowMenu"_s, kWindow) + Menu(u"Help"_s, u"HelpMenu"_s, kHelp);
}

QStringList ExpectedBar(MenuBarId id) {
  const QStringList fontSize = Menu(u"Font"_s, u"FontMenu"_s, {u"FontName|FontFontName||"_s}) +
                               Menu(u"Size"_s, u"SizeMenu"_s, {u"FontSize|SizeFontSize||"_s});
  switch (id) {
  case MenuBarId::App:
    return Menu(u"&File"_s, u"FileMenu"_s, FileTail(u"Print..."_s)) +
           Menu(u"&Edit"_s, u"EditMenu"_s, Edit(u"Clear"_s)) + WindowAndHelp();
  case MenuBarId::Qel:
    return Menu(u"&File"_s, u"FileMenu"_s,
                {u"New|FileNew||"_s, u"-"_s, u"Open...|FileOpen||"_s, u"-"_s, u"Save|FileSave||"_s,
                 u"Save as...|FileSaveAs||"_s, u"-"_s, u"Export...|FileExport||"_s, u"-"_s,
                 u"Page Setup...|FilePageSetup|Ctrl+Shift+P|"_s, u"Print Qel...|FilePrint|Ctrl+P|"_s, u"-"_s,
                 u"About Qel...|FileAbout||about"_s, u"About Halvex...|FileAboutHalvex||application"_s,
                 u"Qel Preferences...|FilePreferences||preferences"_s, u"&Quit|FileQuit||quit"_s}) +
           Menu(u"&Edit"_s, u"EditMenu"_s,
                Edit(u"Clear"_s) + QStringList{u"-"_s, u"Cut Course|EditCutCourse|Ctrl+Shift+X|"_s,
                                               u"Copy Course|EditCopyCourse|Ctrl+Shift+C|"_s,
                                               u"Paste Course|EditPasteCourse|Ctrl+Shift+V|"_s,
                                               u"Clear Course|EditClearCourse||"_s}) +
           WindowAndHelp();
  case MenuBarId::ESC:
    return Menu(u"&File"_s, u"FileMenu"_s, FileTail(u"Print ESC Results..."_s)) +
           Menu(u"&Edit"_s, u"EditMenu"_s,
                Edit(u"&Delete"_s) + QStringList{u"-"_s, u"Copy ESC|EditCopyCourse|Ctrl+Shift+C|"_s}) +
           WindowAndHelp();
  case MenuBarId::Preview:
    return Menu(u"&File"_s, u"FileMenu"_s, FileTail(u"Print..."_s)) +
           Menu(u"&Edit"_s, u"EditMenu"_s, Edit(u"&Delete"_s)) + WindowAndHelp();
  case MenuBarId::Calendar:
    return Menu(
               u"&File"_s, u"FileMenu"_s,
               QStringList{u"Open Holidays...|FileOpenHolidays||"_s, u"Save Holidays...|FileSaveHolidays||"_s, u"-"_s} +
                   FileTail(u"Print Calendar..."_s)) +
           Menu(u"&Edit"_s, u"EditMenu"_s, Edit(u"&Delete"_s)) + fontSize + WindowAndHelp();
  case MenuBarId::PatientDatabase:
    return Menu(u"&File"_s, u"FileMenu"_s, FileTail(u"Print Database Query..."_s)) +
           Menu(u"&Edit"_s, u"EditMenu"_s, Edit(u"&Delete"_s)) +
           Menu(u"Email"_s, u"EmailMenu"_s,
                {u"Send to Doctor|EmailSendToDoctor||"_s, u"Send to Resident|EmailSendtoResident||"_s,
                 u"Send to Planner|EmailSendtoPlanner||"_s, u"Send Next Scheduled Mail Now|EmailSendDailyNow||"_s}) +
           Menu(u"Options"_s, u"OptionsMenu"_s,
                {u"2 Week Outlook|Options2WeekOutlook"_s, u"  Automatic|WeekOutlookAutomatic||"_s,
                 u"  Manual|WeekOutlookManual||"_s}) +
           WindowAndHelp();
  case MenuBarId::Plot:
    return Menu(u"&File"_s, u"FileMenu"_s, FileTail(u"Print..."_s)) +
           Menu(u"&Edit"_s, u"EditMenu"_s, Edit(u"&Delete"_s)) + fontSize + WindowAndHelp();
  }
  return {};
}

QString Placement(const QAction *a) {
  switch (a->menuRole()) {
  case QAction::AboutRole: return QStringLiteral("about");
  case QAction::ApplicationSpecificRole: return QStringLiteral("application");
  case QAction::PreferencesRole: return QStringLiteral("preferences");
  case QAction::QuitRole: return QStringLiteral("quit");
  default: return QString();
  }
}

void DumpMenu(const QMenu *menu, const QString &indent, QStringList &out) {
  for (QAction *a : menu->actions()) {
    if (a->isSeparator()) {
      out << indent + u"-"_s;
    } else if (a->menu()) {
      out << indent + a->text() + u"|"_s + a->objectName();
      DumpMenu(a->menu(), indent + u"  "_s, out);
    } else {
      out << indent + a->text() + u"|"_s + a->objectName() + u"|"_s +
                 a->shortcut().toString(QKeySequence::PortableText) + u"|"_s + Placement(a);
    }
  }
}

QStringList Dump(const QMenuBar *bar) {
  QStringList out;
  for (QAction *m : bar->actions()) {
    out << m->text() + u"|"_s + m->objectName();
    DumpMenu(m->menu(), QStringLiteral("  "), out);
  }
  return out;
}

// A window of the test's own with one of the bars.
struct BarWindow {
  explicit BarWindow(MenuBarId id, const char *name = "TestWndw") {
    window = std::make_unique<QMainWindow>();
    window->setObjectName(QString::fromLatin1(name));
    auto *field = new QLineEdit(window.get());
    field->setObjectName(QStringLiteral("Field"));
    window->setCentralWidget(field);
    bar = InstallMenuBar(window.get(), id);
    window->resize(500, 300);
  }
  bool Show() {
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window.get());
  }
  QAction *Item(const char *name) const { return FindMenuItem(bar, QString::fromLatin1(name)); }
  // Opens the item's menu as the user would, then chooses the item there.
  void Choose(const char *name) {
    QAction *item = Item(name);
    QVERIFY(item);
    auto *menu = qobject_cast<QMenu *>(item->parent());
    QVERIFY(menu);
    menu->popup(window->mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    if (!item->isEnabled()) {
      menu->hide();
      return;
    }
    menu->setActiveAction(item);
    QTest::keyClick(menu, Qt::Key_Return);
  }
  void OpenMenuOf(const char *name) {
    auto *menu = qobject_cast<QMenu *>(Item(name)->parent());
    menu->popup(window->mapToGlobal(QPoint(10, 10)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    menu->hide();
  }
  std::unique_ptr<QMainWindow> window;
  QMenuBar *bar = nullptr;
};

} // namespace

class TestMenus : public QObject {
  Q_OBJECT
private:
  std::unique_ptr<TestEnv> mEnv;
  std::unique_ptr<QelApp> mApp;

private slots:
  void initTestCase() {
    mEnv = std::make_unique<TestEnv>();
    mApp = std::make_unique<QelApp>();
  }
  void cleanupTestCase() {
    mApp.reset();
    mEnv.reset();
  }
  void init() {
    ResetProgramState();
    mEnv->ui.Clear();
  }

  void barsMatchTheirTables_data() {
    QTest::addColumn<int>("bar");
    for (MenuBarId id : kAllMenuBars)
      QTest::newRow(MenuBarTable(id).name) << static_cast<int>(id);
  }
  void barsMatchTheirTables() {
    QFETCH(int, bar);
    const auto id = static_cast<MenuBarId>(bar);
    BarWindow w(id);
    QCOMPARE(w.bar->objectName(), QString::fromLatin1(MenuBarTable(id).name));
    const QStringList got = Dump(w.bar);
    const QStringList want = ExpectedBar(id);
    for (qsizetype i = 0; i < std::max(got.size(), want.size()); ++i)
      QCOMPARE(got.value(i), want.value(i));

    // No two items of one bar answer the same keys.
    QHash<QKeySequence, QString> seen;
    const QList<QAction *> all = w.bar->findChildren<QAction *>();
    for (QAction *a : all) {
      if (a->shortcut().isEmpty())
        continue;
      QVERIFY2(!seen.contains(a->shortcut()),
               qPrintable(a->objectName() + u" shares its shortcut with "_s + seen.value(a->shortcut())));
      seen.insert(a->shortcut(), a->objectName());
    }
    // Only the Window menu's items carry icons; none is checked by the table
    // itself.
    for (QAction *a : all) {
      QVERIFY2(!a->isChecked(), qPrintable(a->objectName()));
      const bool inWindowMenu = a->parent()->objectName() == QLatin1String("WindowMenu") && !a->menu();
      QVERIFY2(a->icon().isNull() != inWindowMenu, qPrintable(a->objectName()));
    }
  }

  // The front window's handler first; the application's when the window has
  // none or did not handle the command. Through the shortcut and the menu.
  void frontWindowHandlerComesFirst() {
    BarWindow w(MenuBarId::Qel);
    QVERIFY(w.Show());
    int own = 0;
    bool handles = true;
    MenuRouter::Register(w.window.get(), QStringLiteral("FilePageSetup"), [&](int index) {
      ++own;
      return handles && index == 0;
    });

    QTest::keyClick(w.window.get(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(own, 1);
    QCOMPARE(mEnv->ui.pageSetupDialogs, 0);

    handles = false;
    QTest::keyClick(w.window.get(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(own, 2);
    QCOMPARE(mEnv->ui.pageSetupDialogs, 1);

    w.Choose("FilePageSetup");
    QCOMPARE(own, 3);
    QCOMPARE(mEnv->ui.pageSetupDialogs, 2);

    // Without a handler of its own the window passes straight on.
    MenuRouter::Unregister(w.window.get(), QStringLiteral("FilePageSetup"));
    w.Choose("FilePageSetup");
    QCOMPARE(own, 3);
    QCOMPARE(mEnv->ui.pageSetupDialogs, 3);

    // Print goes to the application, which prints the front window.
    QTest::keyClick(w.window.get(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(mEnv->ui.printDialogs, 1);
  }

  // The same item name reaches each window's own handler.
  void sameNameReachesEachWindowsHandler() {
    BarWindow planning(MenuBarId::Qel, "PlanningTest");
    BarWindow esc(MenuBarId::ESC, "ESCTest");
    QStringList log;
    MenuRouter::Register(planning.window.get(), QStringLiteral("EditCopyCourse"), [&](int) {
      log << u"course"_s;
      return true;
    });
    MenuRouter::Register(esc.window.get(), QStringLiteral("EditCopyCourse"), [&](int) {
      log << u"esc"_s;
      return true;
    });
    QVERIFY(planning.Show());
    QTest::keyClick(planning.window.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(esc.Show());
    QTest::keyClick(esc.window.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    esc.Choose("EditCopyCourse");
    QCOMPARE(log, (QStringList{u"course"_s, u"esc"_s, u"esc"_s}));
    // Nobody else answers the name: the item is off in a bar whose window has
    // no handler of it.
    BarWindow other(MenuBarId::ESC, "OtherTest");
    MenuRouter::EnableMenuItems(other.bar);
    QVERIFY(!other.Item("EditCopyCourse")->isEnabled());
  }

  // Captions follow the active course; Paste Course is offered only once a
  // course was cut or copied, also when only shortcuts were used.
  void courseItemsFollowCourseAndClipboard() {
    BarWindow w(MenuBarId::Qel, "QelTest");
    QStringList log;
    for (const char *name : {"EditCutCourse", "EditCopyCourse", "EditPasteCourse", "EditClearCourse"})
      MenuRouter::Register(w.window.get(), QString::fromLatin1(name), [&log, name](int) {
        log << QString::fromLatin1(name);
        if (QByteArray(name) == "EditCopyCourse" || QByteArray(name) == "EditCutCourse")
          EditPlan([](PlanState &p) { p.gRegimenClipboardValid = true; });
        return QByteArray(name) != "EditPasteCourse" || PlanNow().gRegimenClipboardValid;
      });
    MenuRouter::SetEnableHook(w.window.get(), [](QMenuBar *bar) { QelMenuBarEnable(OpenPlan::Get(), bar); });
    QVERIFY(w.Show());

    EditPlan([](PlanState &p) { p.gCourseNum = 2; });
    w.OpenMenuOf("EditCutCourse");
    QCOMPARE(w.Item("EditCutCourse")->text(), QStringLiteral("Cut Course #3"));
    QCOMPARE(w.Item("EditCopyCourse")->text(), QStringLiteral("Copy Course #3"));
    QCOMPARE(w.Item("EditPasteCourse")->text(), QStringLiteral("Paste Course #3"));
    QCOMPARE(w.Item("EditClearCourse")->text(), QStringLiteral("Clear Course #3"));
    QVERIFY(!w.Item("EditPasteCourse")->isEnabled());
    QVERIFY(w.Item("EditCopyCourse")->isEnabled());
    QCOMPARE(w.Item("EditCutCourse")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+X")));

    // Paste before anything was copied: nothing runs.
    QTest::keyClick(w.window.get(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(log.isEmpty());
    // A course copied elsewhere (Copy ESC): the shortcut sees it although the
    // menu was last shown with Paste off.
    EditPlan([](PlanState &p) { p.gRegimenClipboardValid = true; });
    QTest::keyClick(w.window.get(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(log, QStringList{u"EditPasteCourse"_s});
    // Copy and paste by shortcut alone, the menu never shown in between.
    EditPlan([](PlanState &p) { p.gRegimenClipboardValid = false; });
    MenuRouter::EnableMenuItems(w.bar);
    log.clear();
    QTest::keyClick(w.window.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(w.window.get(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(log, (QStringList{u"EditCopyCourse"_s, u"EditPasteCourse"_s}));

    EditPlan([](PlanState &p) { p.gCourseNum = 7; });
    w.OpenMenuOf("EditCutCourse");
    QCOMPARE(w.Item("EditCutCourse")->text(), QStringLiteral("Cut Course #8"));
    QVERIFY(w.Item("EditPasteCourse")->isEnabled());
    w.Choose("EditClearCourse");
    QCOMPARE(log.last(), QStringLiteral("EditClearCourse"));
  }

  // Commands whose window has not joined yet are offered disabled, and come
  // on as their openers arrive; the Window menu checks the front window.
  void commandsWaitForTheirWindows() {
    BarWindow w(MenuBarId::App, "ESCWndw");
    QVERIFY(w.Show());
    MenuRouter::EnableMenuItems(w.bar);
    const QStringList waiting = {};
    const QStringList ready = {u"FilePreferences"_s,
                               u"WindowBEDGraphs"_s,
                               u"FilePageSetup"_s,
                               u"FilePrint"_s,
                               u"FileQuit"_s,
                               u"WindowQel"_s,
                               u"FileAbout"_s,
                               u"WindowDocumentPreview"_s,
                               u"WindowCourseCalendar"_s,
                               u"HelpReadMe"_s,
                               u"HelpLocal"_s,
                               u"HelpInternet"_s,
                               u"HelpUpdates"_s,
                               u"WindowESCCalculator"_s,
                               u"WindowPatientDatabase"_s};
    for (const QString &name : waiting)
      QVERIFY2(!FindMenuItem(w.bar, name)->isEnabled(), qPrintable(name));
    for (const QString &name : ready)
      QVERIFY2(FindMenuItem(w.bar, name)->isEnabled(), qPrintable(name));

    QVERIFY(w.Item("WindowESCCalculator")->isChecked());
    QVERIFY(!w.Item("WindowQel")->isChecked());

    int calendarShown = 0;
    AppActions::Register(QStringLiteral("CalendarWndw"), [&] {
      QVERIFY(!CalendarNow().gCalendarChanged); // cleared before the window shows
      ++calendarShown;
    });
    int checks = 0;
    App().checkForVersionUpdate = [&](bool verbose) { checks += verbose ? 1 : 100; };
    ChangeCalendar([&](CalendarState &settings) { settings.gCalendarChanged = true; });
    w.Choose("WindowCourseCalendar");
    w.Choose("HelpUpdates");
    QCOMPARE(calendarShown, 1);
    QVERIFY(!CalendarNow().gCalendarChanged);
    QCOMPARE(checks, 1);
    AppActions::Register(QStringLiteral("CalendarWndw"), nullptr);
    App().checkForVersionUpdate = nullptr;
    MenuRouter::EnableMenuItems(w.bar);
    QVERIFY(!w.Item("WindowCourseCalendar")->isEnabled());
  }

  // Read me and its File twin share one window; a command with no menu item
  // still reaches the application.
  void commandsWithoutItemsStillRun() {
    int help = 0;
    AppActions::Register(QStringLiteral("HelpWndw"), [&] { ++help; });
    QVERIFY(MenuRouter::Dispatch(QStringLiteral("FileQelHelp"), 0, nullptr));
    QVERIFY(MenuRouter::Dispatch(QStringLiteral("HelpReadMe"), 3, nullptr));
    QCOMPARE(help, 2);
    AppActions::Register(QStringLiteral("HelpWndw"), nullptr);
    QVERIFY(!MenuRouter::Dispatch(QStringLiteral("NoSuchItem"), 0, nullptr));
  }

  void planningWindowCommands() {
    QVERIFY(MenuRouter::Dispatch(QStringLiteral("FileRVPreferences"), 0, nullptr));
    QCOMPARE(mEnv->ui.messages,
             QStringList{u"Connection to VARIS and IMPAC record & verify databases is not available in this version "
                         u"of Qel."_s});
    QVERIFY(QelWndw::instance().isVisible());
    QelWndw::instance().hide();
    // Another window's File > New reaches the application, which brings the
    // planning window up.
    QVERIFY(MenuRouter::Dispatch(QStringLiteral("FileNew"), 0, nullptr));
    QVERIFY(QelWndw::instance().isVisible());
    QelWndw::instance().hide();
    BarWindow w(MenuBarId::Preview, "PreviewTest");
    QVERIFY(w.Show());
    w.Choose("WindowQel");
    QVERIFY(QelWndw::instance().isVisible());
    QelWndw::instance().hide();

    // The preferences open on the planning window, which is shown first.
    bool planningShown = false;
    AppActions::Register(QStringLiteral("QelPrefsWndw1"), [&] { planningShown = QelWndw::instance().isVisible(); });
    QVERIFY(w.Show());
    w.Choose("FilePreferences");
    QVERIFY(planningShown);
    AppActions::Register(QStringLiteral("QelPrefsWndw1"), nullptr);
    QelWndw::instance().hide();
  }

  // Font and Size families: one name, told apart by index.
  void familiesCarryTheirIndex() {
    BarWindow w(MenuBarId::Calendar, "CalendarTest");
    FillFontAndSizeMenus(w.bar);
    FillFontAndSizeMenus(w.bar); // a rebuilt window fills again: still once each
    QStringList sizes;
    for (QAction *a : FindMenuItems(w.bar, QStringLiteral("SizeFontSize")))
      sizes << a->text();
    QCOMPARE(sizes, (QStringList{u"Standard"_s, u"9"_s, u"10"_s, u"11"_s, u"12"_s, u"13"_s, u"14"_s, u"16"_s, u"18"_s,
                                 u"20"_s, u"24"_s, u"30"_s}));
    const QList<QAction *> fonts = FindMenuItems(w.bar, QStringLiteral("FontFontName"));
    QCOMPARE(fonts.size(), QFontDatabase::families().size() + 1);
    QCOMPARE(fonts.first()->text(), QStringLiteral("System"));
    for (int i = 0; i < fonts.size(); ++i) {
      QCOMPARE(MenuItemIndex(fonts.at(i)), i);
      QCOMPARE(FontOfMenuIndex(i), fonts.at(i)->text());
    }

    int chosen = -1;
    MenuRouter::Register(w.window.get(), QStringLiteral("SizeFontSize"), [&](int index) {
      chosen = index;
      ChangeCalendar([&](CalendarState &settings) { settings.gCalendarFontSizeIndex = index; });
      return true;
    });
    MenuRouter::SetEnableHook(w.window.get(), [](QMenuBar *bar) { CalendarMenuBarEnable(OpenPlan::Get(), bar); });
    QVERIFY(w.Show());
    w.OpenMenuOf("SizeFontSize");
    const QList<QAction *> sizeItems = FindMenuItems(w.bar, QStringLiteral("SizeFontSize"));
    QVERIFY(sizeItems.at(0)->isChecked());
    w.Choose("SizeFontSize"); // member 0
    QCOMPARE(chosen, 0);
    sizeItems.at(4)->trigger();
    QCOMPARE(chosen, 4);
    w.OpenMenuOf("SizeFontSize");
    QVERIFY(sizeItems.at(4)->isChecked());
    QVERIFY(!sizeItems.at(0)->isChecked());
    QCOMPARE(w.Item("FileOpenHolidays")->text(), QStringLiteral("Open Holidays 'USA.txt' ..."));

    // A font nobody has: no Font member checked.
    ChangeCalendar([&](CalendarState &settings) { settings.gCalendarFontName = QStringLiteral("No Such Font 123"); });
    MenuRouter::EnableMenuItems(w.bar);
    for (QAction *a : fonts)
      QVERIFY(!a->isChecked());
    ChangeCalendar([&](CalendarState &settings) { settings.gCalendarFontName = QStringLiteral("System"); });
    MenuRouter::EnableMenuItems(w.bar);
    QVERIFY(fonts.first()->isChecked());
  }

  void patientDatabaseItems_data() {
    QTest::addColumn<QString>("doctor");
    QTest::addColumn<bool>("wants");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("all") << "All Doctors" << false << "Send to All Doctors" << true;
    QTest::newRow("all, in other capitals") << "all DOCTORS" << false << "Send to All Doctors" << true;
    QTest::newRow("wants") << "Smith" << true << "Send to Doctor Smith" << true;
    QTest::newRow("does not want") << "Jones" << false << "Doctor Jones does not want email" << false;
  }
  void patientDatabaseItems() {
    QFETCH(QString, doctor);
    QFETCH(bool, wants);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);
    BarWindow w(MenuBarId::PatientDatabase, "DatabaseTest");
    for (const char *name : {"EmailSendToDoctor", "EmailSendtoResident", "EmailSendtoPlanner", "EmailSendDailyNow",
                             "WeekOutlookAutomatic", "WeekOutlookManual"})
      MenuRouter::Register(w.window.get(), QString::fromLatin1(name), [](int) { return true; });
    ChangeCalendar([&](CalendarState &settings) { settings.gAuto2WeekOutlook = false; });
    MenuRouter::SetEnableHook(w.window.get(), [&](QMenuBar *bar) {
      PatientDatabaseMenuBarEnable(OpenPlan::Get(), bar, doctor, QStringLiteral("All Residents"),
                                   QStringLiteral("Nobody"),
                                   [&](const QString &kind, const QString &) { return kind == u"Doctor"_s && wants; });
    });
    MenuRouter::EnableMenuItems(w.bar);
    QCOMPARE(w.Item("EmailSendToDoctor")->text(), caption);
    QCOMPARE(w.Item("EmailSendToDoctor")->isEnabled(), enabled);
    QCOMPARE(w.Item("EmailSendtoResident")->text(), QStringLiteral("Send to All Residents"));
    QCOMPARE(w.Item("EmailSendtoPlanner")->text(), QStringLiteral("Planner Nobody does not want email"));
    QVERIFY(!w.Item("EmailSendtoPlanner")->isEnabled());
    QCOMPARE(w.Item("EmailSendDailyNow")->text(), QStringLiteral("Send Next Scheduled Mail Now"));
    QVERIFY(w.Item("WeekOutlookManual")->isChecked());
    QVERIFY(!w.Item("WeekOutlookAutomatic")->isChecked());
  }

  void previewPrintItemNamesTheDocument_data() {
    QTest::addColumn<int>("document");
    QTest::addColumn<QString>("caption");
    QTest::newRow("plan") << 0 << "Print Qel...";
    QTest::newRow("calendar") << 2 << "Print Calendar...";
    QTest::newRow("database") << 3 << "Print Database Query...";
    QTest::newRow("graphs") << 4 << "Print...";
    QTest::newRow("stray") << 99 << "Print...";
  }
  void previewPrintItemNamesTheDocument() {
    QFETCH(int, document);
    QFETCH(QString, caption);
    BarWindow w(MenuBarId::Preview, "PreviewTest");
    MenuRouter::SetEnableHook(w.window.get(), [](QMenuBar *bar) { PreviewMenuBarEnable(OpenPlan::Get(), bar); });
    OpenPlan::Get().Plot().SetPreviewDocument(document);
    MenuRouter::EnableMenuItems(w.bar);
    QCOMPARE(w.Item("FilePrint")->text(), caption);
  }

  // The windows without menus of their own carry the application's bar,
  // so its shortcuts work while they are in front and File > Print prints
  // the read-me.
  void windowsUnderTheApplicationsBar_data() {
    QTest::addColumn<QString>("window");
    QTest::newRow("about") << "QelAboutWndw";
    QTest::newRow("maker") << "HalvexWndw";
    QTest::newRow("read-me") << "HelpWndw";
  }
  void windowsUnderTheApplicationsBar() {
    QFETCH(QString, window);
    gQelHelp.text = QStringLiteral("First line of the read-me\nQel reads its plans carefully.");
    gQelHelp.valid = true;
    QMainWindow *w = nullptr;
    if (window == QLatin1String("QelAboutWndw"))
      w = &QelAboutWndw::instance();
    else if (window == QLatin1String("HalvexWndw"))
      w = &HalvexWndw::instance();
    else
      w = &HelpWndw::instance();
    auto *bar = qobject_cast<QMenuBar *>(w->menuWidget());
    QVERIFY(bar);
    QCOMPARE(bar->objectName(), QStringLiteral("AppMenuBar"));
    const QStringList got = Dump(bar);
    const QStringList want = ExpectedBar(MenuBarId::App);
    for (qsizetype i = 0; i < std::max(got.size(), want.size()); ++i)
      QCOMPARE(got.value(i), want.value(i));
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    // The bar sits above the controls, not over them.
    QVERIFY(bar->isVisible());
    QVERIFY(ContentOf(w)->y() >= bar->height());
    QTest::keyClick(w, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(mEnv->ui.pageSetupDialogs, 1);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("front.pdf"));
    Printer().setOutputFormat(QPrinter::PdfFormat);
    Printer().setOutputFileName(pdf);
    mEnv->ui.printAnswers = {true};
    QTest::keyClick(w, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(mEnv->ui.printDialogs, 1);
    if (window == QLatin1String("HelpWndw")) {
      QProcess text;
      text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
      QVERIFY(text.waitForFinished(30000));
      const QString printed = QString::fromUtf8(text.readAllStandardOutput());
      QVERIFY2(printed.contains(QStringLiteral("First line of the read-me")), qPrintable(printed));
      QVERIFY2(printed.contains(QStringLiteral("Qel reads its plans carefully.")), qPrintable(printed));
    }
    w->close();
    if (window == QLatin1String("HalvexWndw"))
      delete &HalvexWndw::instance();
    else if (window == QLatin1String("HelpWndw"))
      delete &HelpWndw::instance();
  }

  // The planning window's Edit and Window menus, as the user sees them, for
  // people to look at (build/gallery/QelMenuBar-EditMenu.png, ...).
  void gallery() {
    BarWindow w(MenuBarId::Qel, "QelWndw");
    for (const char *name : {"FileOpen", "FileSave", "FileSaveAs", "FileExport", "EditCutCourse", "EditCopyCourse",
                             "EditPasteCourse", "EditClearCourse"})
      MenuRouter::Register(w.window.get(), QString::fromLatin1(name), [](int) { return true; });
    MenuRouter::SetEnableHook(w.window.get(), [](QMenuBar *bar) { QelMenuBarEnable(OpenPlan::Get(), bar); });
    QVERIFY(w.Show());
    for (const char *name : {"EditMenu", "WindowMenu", "FileMenu"}) {
      QMenu *menu = FindMenu(w.bar, QString::fromLatin1(name));
      QVERIFY(menu);
      menu->popup(w.window->mapToGlobal(QPoint(0, 0)));
      QVERIFY(QTest::qWaitForWindowExposed(menu));
      QWidget shot;
      shot.setObjectName(QStringLiteral("QelMenuBar-") + QString::fromLatin1(name));
      shot.resize(menu->size());
      const QPixmap picture = menu->grab();
      menu->hide();
      QVERIFY(!picture.isNull());
      auto *label = new QLabel(&shot);
      label->setPixmap(picture);
      label->resize(picture.size());
      QVERIFY(!RenderToGallery(&shot).isEmpty());
    }
  }

  // The Edit menu's standard items edit the focused field.
  void standardEditItemsEditTheFocusedField() {
    BarWindow w(MenuBarId::Plot, "PlotTest");
    QVERIFY(w.Show());
    auto *field = w.window->findChild<QLineEdit *>(QStringLiteral("Field"));
    field->setText(QStringLiteral("60 Gy"));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    field->deselect();
    w.OpenMenuOf("EditClear");
    QVERIFY(!w.Item("EditClear")->isEnabled()); // nothing selected
    QVERIFY(w.Item("EditSelectAll")->isEnabled());
    w.Choose("EditSelectAll");
    QCOMPARE(field->selectedText(), QStringLiteral("60 Gy"));
    field->setFocus();
    w.Choose("EditClear");
    QCOMPARE(field->text(), QString());
    field->setFocus();
    w.Choose("EditUndo");
    QCOMPARE(field->text(), QStringLiteral("60 Gy"));
  }
};

QTEST_MAIN(TestMenus)
#include "test_menus.moc"
