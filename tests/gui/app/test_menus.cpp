#include "app/app.h"
#include "services/appactions.h"
#include "services/menus.h"
#include "guisupport.h"
#include "testsupport.h"
#include "widgets/menubar.h"
#include "services/printing.h"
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

namespace {

// ---- The bars as the user sees them, written out independently of the
// program's tables: one line per entry, "caption|name|shortcut|placement",
// "-" for a separator, "menu caption|name" for a menu, submenu entries
// indented by two spaces.

QStringList FileTail(const char *print) {
  return {"Page Setup...|FilePageSetup|Ctrl+Shift+P|", QString::fromLatin1(print) + "|FilePrint|Ctrl+P|", "-",
          "About Qel...|FileAbout||about", "Qel Preferences...|FilePreferences||preferences", "-",
          "&Quit|FileQuit||quit"};
}

QStringList Edit(const char *clear) {
  return {"&Undo|EditUndo|Ctrl+Z|", "-", "Cu&t|EditCut|Ctrl+X|", "&Copy|EditCopy|Ctrl+C|",
          "&Paste|EditPaste|Ctrl+V|", QString::fromLatin1(clear) + "|EditClear||", "-",
          "Select &All|EditSelectAll|Ctrl+A|"};
}

const QStringList kWindow = {"Qel|WindowQel||",
                             "ESC Calculator|WindowESCCalculator||",
                             "Course Calendar|WindowCourseCalendar||",
                             "Patient Database|WindowPatientDatabase||",
                             "Document Preview|WindowDocumentPreview||",
                             "BED Graphs|WindowBEDGraphs||"};
const QStringList kHelp = {"Qel Read Me...|HelpReadMe||", "-", "Local User Guide...|HelpLocal||",
                           "Internet User Guide...|HelpInternet||", "-", "Check For Updates...|HelpUpdates||"};

QStringList Menu(const char *caption, const char *name, const QStringList &items) {
  QStringList out{QString::fromLatin1(caption) + "|" + QString::fromLatin1(name)};
  for (const QString &i : items)
    out << QStringLiteral("  ") + i;
  return out;
}

QStringList WindowAndHelp() { return Menu("Window", "WindowMenu", kWindow) + Menu("Help", "HelpMenu", kHelp); }

QStringList ExpectedBar(MenuBarId id) {
  const QStringList fontSize =
      Menu("Font", "FontMenu", {"FontName|FontFontName||"}) + Menu("Size", "SizeMenu", {"FontSize|SizeFontSize||"});
  switch (id) {
  case MenuBarId::App:
    return Menu("&File", "FileMenu", FileTail("Print...")) + Menu("&Edit", "EditMenu", Edit("Clear")) +
           WindowAndHelp();
  case MenuBarId::Qel:
    return Menu("&File", "FileMenu",
                {"New|FileNew||", "-", "Open...|FileOpen||", "-", "Save|FileSave||", "Save as...|FileSaveAs||", "-",
                 "Export...|FileExport||", "-", "Page Setup...|FilePageSetup|Ctrl+Shift+P|",
                 "Print Qel...|FilePrint|Ctrl+P|", "-", "About Qel...|FileAbout||about",
                 "About Halvex...|FileAboutHalvex||application", "Qel Preferences...|FilePreferences||preferences",
                 "&Quit|FileQuit||quit"}) +
           Menu("&Edit", "EditMenu",
                Edit("Clear") + QStringList{"-", "Cut Course|EditCutCourse|Ctrl+Shift+X|",
                                            "Copy Course|EditCopyCourse|Ctrl+Shift+C|",
                                            "Paste Course|EditPasteCourse|Ctrl+Shift+V|",
                                            "Clear Course|EditClearCourse||"}) +
           WindowAndHelp();
  case MenuBarId::ESC:
    return Menu("&File", "FileMenu", FileTail("Print ESC Results...")) +
           Menu("&Edit", "EditMenu", Edit("&Delete") + QStringList{"-", "Copy ESC|EditCopyCourse|Ctrl+Shift+C|"}) +
           WindowAndHelp();
  case MenuBarId::Preview:
    return Menu("&File", "FileMenu", FileTail("Print...")) + Menu("&Edit", "EditMenu", Edit("&Delete")) +
           WindowAndHelp();
  case MenuBarId::Calendar:
    return Menu("&File", "FileMenu",
                QStringList{"Open Holidays...|FileOpenHolidays||", "Save Holidays...|FileSaveHolidays||", "-"} +
                    FileTail("Print Calendar...")) +
           Menu("&Edit", "EditMenu", Edit("&Delete")) + fontSize + WindowAndHelp();
  case MenuBarId::PatientDatabase:
    return Menu("&File", "FileMenu", FileTail("Print Database Query...")) +
           Menu("&Edit", "EditMenu", Edit("&Delete")) +
           Menu("Email", "EmailMenu",
                {"Send to Doctor|EmailSendToDoctor||", "Send to Resident|EmailSendtoResident||",
                 "Send to Planner|EmailSendtoPlanner||",
                 "Send Next Scheduled Mail Now|EmailSendDailyNow||"}) +
           Menu("Options", "OptionsMenu",
                {"2 Week Outlook|Options2WeekOutlook", "  Automatic|WeekOutlookAutomatic||",
                 "  Manual|WeekOutlookManual||"}) +
           WindowAndHelp();
  case MenuBarId::Plot:
    return Menu("&File", "FileMenu", FileTail("Print...")) + Menu("&Edit", "EditMenu", Edit("&Delete")) + fontSize +
           WindowAndHelp();
  }
  return {};
}

QString Placement(const QAction *a) {
  switch (a->menuRole()) {
  case QAction::AboutRole:
    return QStringLiteral("about");
  case QAction::ApplicationSpecificRole:
    return QStringLiteral("application");
  case QAction::PreferencesRole:
    return QStringLiteral("preferences");
  case QAction::QuitRole:
    return QStringLiteral("quit");
  default:
    return QString();
  }
}

void DumpMenu(const QMenu *menu, const QString &indent, QStringList &out) {
  for (QAction *a : menu->actions()) {
    if (a->isSeparator()) {
      out << indent + "-";
    } else if (a->menu()) {
      out << indent + a->text() + "|" + a->objectName();
      DumpMenu(a->menu(), indent + "  ", out);
    } else {
      out << indent + a->text() + "|" + a->objectName() + "|" + a->shortcut().toString(QKeySequence::PortableText) +
                 "|" + Placement(a);
    }
  }
}

QStringList Dump(const QMenuBar *bar) {
  QStringList out;
  for (QAction *m : bar->actions()) {
    out << m->text() + "|" + m->objectName();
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
    InitGlobals();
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
               qPrintable(a->objectName() + " shares its shortcut with " + seen.value(a->shortcut())));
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
      log << "course";
      return true;
    });
    MenuRouter::Register(esc.window.get(), QStringLiteral("EditCopyCourse"), [&](int) {
      log << "esc";
      return true;
    });
    QVERIFY(planning.Show());
    QTest::keyClick(planning.window.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(esc.Show());
    QTest::keyClick(esc.window.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    esc.Choose("EditCopyCourse");
    QCOMPARE(log, (QStringList{"course", "esc", "esc"}));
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
          gRegimenClipboardValid = true;
        return QByteArray(name) != "EditPasteCourse" || gRegimenClipboardValid;
      });
    MenuRouter::SetEnableHook(w.window.get(), QelMenuBarEnable);
    QVERIFY(w.Show());

    gCourseNum = 2;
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
    gRegimenClipboardValid = true;
    QTest::keyClick(w.window.get(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(log, QStringList{"EditPasteCourse"});
    // Copy and paste by shortcut alone, the menu never shown in between.
    gRegimenClipboardValid = false;
    MenuRouter::EnableMenuItems(w.bar);
    log.clear();
    QTest::keyClick(w.window.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(w.window.get(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(log, (QStringList{"EditCopyCourse", "EditPasteCourse"}));

    gCourseNum = 7;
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
    const QStringList waiting = {"FilePreferences", "WindowPatientDatabase", "WindowBEDGraphs"};
    const QStringList ready = {"FilePageSetup", "FilePrint",  "FileQuit",  "WindowQel",    "FileAbout",
                               "WindowDocumentPreview",     "WindowCourseCalendar", "HelpReadMe", "HelpLocal",
                               "HelpInternet", "HelpUpdates", "WindowESCCalculator"};
    for (const QString &name : waiting)
      QVERIFY2(!FindMenuItem(w.bar, name)->isEnabled(), qPrintable(name));
    for (const QString &name : ready)
      QVERIFY2(FindMenuItem(w.bar, name)->isEnabled(), qPrintable(name));

    QVERIFY(w.Item("WindowESCCalculator")->isChecked());
    QVERIFY(!w.Item("WindowQel")->isChecked());

    int calendarShown = 0;
    AppActions::Register(QStringLiteral("CalendarWndw"), [&] {
      QVERIFY(!gCalendarChanged); // cleared before the window shows
      ++calendarShown;
    });
    int checks = 0;
    App().checkForVersionUpdate = [&](bool verbose) { checks += verbose ? 1 : 100; };
    gCalendarChanged = true;
    w.Choose("WindowCourseCalendar");
    w.Choose("HelpUpdates");
    QCOMPARE(calendarShown, 1);
    QVERIFY(!gCalendarChanged);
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
             QStringList{"Connection to VARIS and IMPAC record & verify databases is not available in this version "
                         "of Qel."});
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
    AppActions::Register(QStringLiteral("QelPrefsWndw1"),
                          [&] { planningShown = QelWndw::instance().isVisible(); });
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
    QCOMPARE(sizes, (QStringList{"Standard", "9", "10", "11", "12", "13", "14", "16", "18", "20", "24", "30"}));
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
      gCalendarFontSizeIndex = index;
      return true;
    });
    MenuRouter::SetEnableHook(w.window.get(), CalendarMenuBarEnable);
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
    gCalendarFontName = QStringLiteral("No Such Font 123");
    MenuRouter::EnableMenuItems(w.bar);
    for (QAction *a : fonts)
      QVERIFY(!a->isChecked());
    gCalendarFontName = QStringLiteral("System");
    MenuRouter::EnableMenuItems(w.bar);
    QVERIFY(fonts.first()->isChecked());
  }

  void patientDatabaseItems_data() {
    QTest::addColumn<QString>("doctor");
    QTest::addColumn<bool>("wants");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("all") << "All Doctors" << false << "Send to All Doctors" << true;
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
    gAuto2WeekOutlook = false;
    MenuRouter::SetEnableHook(w.window.get(), [&](QMenuBar *bar) {
      PatientDatabaseMenuBarEnable(bar, doctor, QStringLiteral("All Residents"), QStringLiteral("Nobody"),
                                   [&](const QString &kind, const QString &) { return kind == "Doctor" && wants; });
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
    MenuRouter::SetEnableHook(w.window.get(), PreviewMenuBarEnable);
    gWhichPreview = document;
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
    MenuRouter::SetEnableHook(w.window.get(), QelMenuBarEnable);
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
