#include "services/menus.h"

#include "plan/openplan.h"
#include "services/printing.h"
#include "state/globals.h"

#include <QAction>
#include <QFontDatabase>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>

namespace {

using K = MenuItemKind;
using P = PlatformCommand;

constexpr MenuEntry kSeparator{"", "-"};

// ---- File: the tail every bar's File menu ends with ----

constexpr MenuEntry kPageSetup[] = {{"FilePageSetup", "Page Setup...", "Cmd+Shift+P"}};
// The print item's caption belongs to the bar; whatever it says, the item
// prints the front window's document.
constexpr MenuEntry kPrintPlain[] = {{"FilePrint", "Print...", "Cmd+P"}};
constexpr MenuEntry kPrintQel[] = {{"FilePrint", "Print Qel...", "Cmd+P"}};
constexpr MenuEntry kPrintESC[] = {{"FilePrint", "Print ESC Results...", "Cmd+P"}};
constexpr MenuEntry kPrintCalendar[] = {{"FilePrint", "Print Calendar...", "Cmd+P"}};
constexpr MenuEntry kPrintDatabase[] = {{"FilePrint", "Print Database Query...", "Cmd+P"}};

constexpr MenuEntry kFileAbout{"FileAbout", "About Qel...", "", K::About};
constexpr MenuEntry kFilePreferences{"FilePreferences", "Qel Preferences...", "", K::Preferences};
constexpr MenuEntry kFileQuit{"FileQuit", "&Quit", "", K::Quit, P::Quit};

constexpr MenuEntry kFileTailEnd[] = {kSeparator, kFileAbout, kFilePreferences, kSeparator, kFileQuit};
// The planning window's tail adds the maker's about item and has no
// separator before Quit.
constexpr MenuEntry kQelFileTailEnd[] = {
    kSeparator, kFileAbout, {"FileAboutHalvex", "About Halvex...", "", K::AboutOther}, kFilePreferences, kFileQuit};

constexpr MenuEntry kQelFileHead[] = {
    {"FileNew", "New"},           kSeparator, {"FileOpen", "Open..."},     kSeparator, {"FileSave", "Save"},
    {"FileSaveAs", "Save as..."}, kSeparator, {"FileExport", "Export..."}, kSeparator,
};
constexpr MenuEntry kCalendarFileHead[] = {
    {"FileOpenHolidays", "Open Holidays..."},
    {"FileSaveHolidays", "Save Holidays..."},
    kSeparator,
};

// ---- Edit: the platform's text editing, then what a window adds ----

constexpr MenuEntry kEditHead[] = {
    {"EditUndo", "&Undo", "Cmd+Z", K::Plain, P::Undo},    kSeparator,
    {"EditCut", "Cu&t", "Cmd+X", K::Plain, P::Cut},       {"EditCopy", "&Copy", "Cmd+C", K::Plain, P::Copy},
    {"EditPaste", "&Paste", "Cmd+V", K::Plain, P::Paste},
};
constexpr MenuEntry kEditClear[] = {{"EditClear", "Clear", "", K::Plain, P::Delete}};
constexpr MenuEntry kEditDelete[] = {{"EditClear", "&Delete", "", K::Plain, P::Delete}};
constexpr MenuEntry kEditTail[] = {kSeparator, {"EditSelectAll", "Select &All", "Cmd+A", K::Plain, P::SelectAll}};

constexpr MenuEntry kQelEditCourses[] = {
    kSeparator,
    {"EditCutCourse", "Cut Course", "Cmd+Shift+X"},
    {"EditCopyCourse", "Copy Course", "Cmd+Shift+C"},
    {"EditPasteCourse", "Paste Course", "Cmd+Shift+V"},
    {"EditClearCourse", "Clear Course"},
};
// The same name as the planning window's Copy Course: each window's own
// handler serves it.
constexpr MenuEntry kESCEditCopy[] = {kSeparator, {"EditCopyCourse", "Copy ESC", "Cmd+Shift+C"}};

// ---- Window and Help ----

constexpr MenuEntry kWindowItems[] = {
    {"WindowQel", "Qel", "", K::Plain, P::None, "QelIcon_16x16", "QelWndw"},
    {"WindowESCCalculator", "ESC Calculator", "", K::Plain, P::None, "CalculatorIcon_16x16", "ESCWndw"},
    {"WindowCourseCalendar", "Course Calendar", "", K::Plain, P::None, "ICal logo_16x16", "CalendarWndw"},
    {"WindowPatientDatabase", "Patient Database", "", K::Plain, P::None, "DatabaseIcon_16x16", "PatientDatabaseWndw"},
    {"WindowDocumentPreview", "Document Preview", "", K::Plain, P::None, "PageIcon_16x16", "PreviewWndw"},
    {"WindowBEDGraphs", "BED Graphs", "", K::Plain, P::None, "PlotIcon_16x16", "PlotWndw"},
};

constexpr MenuEntry kHelpItems[] = {
    {"HelpReadMe", "Qel Read Me..."},           kSeparator, {"HelpLocal", "Local User Guide..."},
    {"HelpInternet", "Internet User Guide..."}, kSeparator, {"HelpUpdates", "Check For Updates..."},
};

// ---- The menus of the calendar, patient database and Graphs windows ----

constexpr MenuEntry kFontItems[] = {{"FontFontName", "FontName"}};
constexpr MenuEntry kSizeItems[] = {{"SizeFontSize", "FontSize"}};

constexpr MenuEntry kEmailItems[] = {
    {"EmailSendToDoctor", "Send to Doctor"},
    {"EmailSendtoResident", "Send to Resident"},
    {"EmailSendtoPlanner", "Send to Planner"},
    {"EmailSendDailyNow", "Send Next Scheduled Mail Now"},
};
constexpr MenuEntry kOutlookItems[] = {
    {"WeekOutlookAutomatic", "Automatic"},
    {"WeekOutlookManual", "Manual"},
};
constexpr MenuEntry kOptionsItems[] = {
    {"Options2WeekOutlook", "2 Week Outlook", "", K::Plain, P::None, "", "", kOutlookItems},
};

// ---- Menus put together from the blocks ----

constexpr MenuBlock kFileApp[] = {kPageSetup, kPrintPlain, kFileTailEnd};
constexpr MenuBlock kFileQel[] = {kQelFileHead, kPageSetup, kPrintQel, kQelFileTailEnd};
constexpr MenuBlock kFileESC[] = {kPageSetup, kPrintESC, kFileTailEnd};
constexpr MenuBlock kFileCalendar[] = {kCalendarFileHead, kPageSetup, kPrintCalendar, kFileTailEnd};
constexpr MenuBlock kFileDatabase[] = {kPageSetup, kPrintDatabase, kFileTailEnd};

constexpr MenuBlock kEditWithClear[] = {kEditHead, kEditClear, kEditTail};
constexpr MenuBlock kEditWithDelete[] = {kEditHead, kEditDelete, kEditTail};
constexpr MenuBlock kEditQel[] = {kEditHead, kEditClear, kEditTail, kQelEditCourses};
constexpr MenuBlock kEditESC[] = {kEditHead, kEditDelete, kEditTail, kESCEditCopy};

constexpr MenuBlock kWindow[] = {kWindowItems};
constexpr MenuBlock kHelp[] = {kHelpItems};
constexpr MenuBlock kFont[] = {kFontItems};
constexpr MenuBlock kSize[] = {kSizeItems};
constexpr MenuBlock kEmail[] = {kEmailItems};
constexpr MenuBlock kOptions[] = {kOptionsItems};

constexpr MenuSpec kWindowMenu{"WindowMenu", "Window", kWindow};
constexpr MenuSpec kHelpMenu{"HelpMenu", "Help", kHelp};
constexpr MenuSpec kFontMenu{"FontMenu", "Font", kFont};
constexpr MenuSpec kSizeMenu{"SizeMenu", "Size", kSize};

constexpr MenuSpec kAppMenus[] = {
    {"FileMenu", "&File", kFileApp}, {"EditMenu", "&Edit", kEditWithClear}, kWindowMenu, kHelpMenu};
constexpr MenuSpec kQelMenus[] = {
    {"FileMenu", "&File", kFileQel}, {"EditMenu", "&Edit", kEditQel}, kWindowMenu, kHelpMenu};
constexpr MenuSpec kESCMenus[] = {
    {"FileMenu", "&File", kFileESC}, {"EditMenu", "&Edit", kEditESC}, kWindowMenu, kHelpMenu};
constexpr MenuSpec kPreviewMenus[] = {
    {"FileMenu", "&File", kFileApp}, {"EditMenu", "&Edit", kEditWithDelete}, kWindowMenu, kHelpMenu};
constexpr MenuSpec kCalendarMenus[] = {{"FileMenu", "&File", kFileCalendar},
                                       {"EditMenu", "&Edit", kEditWithDelete},
                                       kFontMenu,
                                       kSizeMenu,
                                       kWindowMenu,
                                       kHelpMenu};
constexpr MenuSpec kDatabaseMenus[] = {{"FileMenu", "&File", kFileDatabase},
                                       {"EditMenu", "&Edit", kEditWithDelete},
                                       {"EmailMenu", "Email", kEmail},
                                       {"OptionsMenu", "Options", kOptions},
                                       kWindowMenu,
                                       kHelpMenu};
constexpr MenuSpec kPlotMenus[] = {{"FileMenu", "&File", kFileApp},
                                   {"EditMenu", "&Edit", kEditWithDelete},
                                   kFontMenu,
                                   kSizeMenu,
                                   kWindowMenu,
                                   kHelpMenu};

constexpr MenuBarSpec kAppMenuBar{"AppMenuBar", kAppMenus};
constexpr MenuBarSpec kQelMenuBar{"QelMenuBar", kQelMenus};
constexpr MenuBarSpec kESCMenuBar{"ESCMenuBar", kESCMenus};
constexpr MenuBarSpec kPreviewMenuBar{"PreviewMenuBar", kPreviewMenus};
constexpr MenuBarSpec kCalendarMenuBar{"CalendarMenuBar", kCalendarMenus};
constexpr MenuBarSpec kPatientDatabaseMenuBar{"PatientDatabaseMenuBar", kDatabaseMenus};
constexpr MenuBarSpec kPlotMenuBar{"PlotMenuBar", kPlotMenus};

QString SizeCaption(int sizeIndex) {
  if (sizeIndex < 0 || sizeIndex >= gFontSizes.size())
    return {};
  return QString::number(gFontSizes.at(sizeIndex));
}

} // namespace

const MenuBarSpec &MenuBarTable(MenuBarId id) {
  switch (id) {
  case MenuBarId::App: return kAppMenuBar;
  case MenuBarId::Qel: return kQelMenuBar;
  case MenuBarId::ESC: return kESCMenuBar;
  case MenuBarId::Preview: return kPreviewMenuBar;
  case MenuBarId::Calendar: return kCalendarMenuBar;
  case MenuBarId::PatientDatabase: return kPatientDatabaseMenuBar;
  case MenuBarId::Plot: return kPlotMenuBar;
  }
  return kAppMenuBar;
}

QMenuBar *InstallMenuBar(QWidget *window, MenuBarId id) {
  QMenuBar *bar = BuildMenuBar(MenuBarTable(id), window);
  if (auto *main = qobject_cast<QMainWindow *>(window)) {
    main->setMenuBar(bar); // replaces (and deletes) an earlier bar
  } else if (window && window->layout()) {
    window->layout()->setMenuBar(bar);
  } else if (window) {
    bar->setGeometry(0, 0, window->width(), bar->sizeHint().height());
    bar->show();
  }
  return bar;
}

QWidget *InstallMenuBarAboveContent(QMainWindow *window, MenuBarId id, const QSize &size, bool fixed) {
  auto *content = new QWidget(window);
  content->setObjectName(window->objectName() + QStringLiteral("Content"));
  window->setCentralWidget(content);
  QMenuBar *bar = InstallMenuBar(window, id);
  const int barHeight = bar->isNativeMenuBar() ? 0 : bar->sizeHint().height();
  // The content has its size before the window is first shown too, so
  // that whatever measures against it does so from the start.
  content->resize(size);
  if (fixed)
    window->setFixedSize(size.width(), size.height() + barHeight);
  else
    window->resize(size.width(), size.height() + barHeight);
  return content;
}

void QelMenuBarEnable(const OpenPlan &plan, QMenuBar *bar) {
  const QString course = QStringLiteral("Course #") + QString::number(plan.ActiveCourseIndex() + 1);
  const struct {
    const char *name;
    const char *verb;
  } items[] = {{"EditCutCourse", "Cut "},
               {"EditCopyCourse", "Copy "},
               {"EditPasteCourse", "Paste "},
               {"EditClearCourse", "Clear "}};
  for (const auto &i : items)
    if (QAction *a = FindMenuItem(bar, QString::fromLatin1(i.name)))
      a->setText(QString::fromLatin1(i.verb) + course);
  if (QAction *paste = FindMenuItem(bar, QStringLiteral("EditPasteCourse")))
    paste->setEnabled(paste->isEnabled() && plan.Courses().Value().gRegimenClipboardValid);
}

void PreviewMenuBarEnable(const OpenPlan &plan, QMenuBar *bar) {
  if (QAction *print = FindMenuItem(bar, QStringLiteral("FilePrint")))
    print->setText(PrintItemCaption(plan.Plot().Value().gWhichPreview));
}

void CalendarMenuBarEnable(const OpenPlan &plan, QMenuBar *bar) {
  const CalendarState &calendar = plan.Calendar().Value();
  if (QAction *open = FindMenuItem(bar, QStringLiteral("FileOpenHolidays")))
    open->setText(QStringLiteral("Open Holidays '") + calendar.gHolidaysFileName + QStringLiteral(".txt' ..."));
  CheckFontAndSizeMenus(bar, calendar.gCalendarFontName, calendar.gCalendarFontSizeIndex);
}

void PlotMenuBarEnable(const OpenPlan &plan, QMenuBar *bar) {
  const PlotState &plot = plan.Plot().Value();
  CheckFontAndSizeMenus(bar, plot.gFontName, plot.gFontSizeIndex);
}

void PatientDatabaseMenuBarEnable(const OpenPlan &plan, QMenuBar *bar, const QString &doctorName,
                                  const QString &residentName, const QString &plannerName,
                                  const std::function<bool(const QString &kind, const QString &name)> &wantsEmail) {
  const bool automatic = plan.Calendar().Value().gAuto2WeekOutlook;
  SetMenuItemChecked(FindMenuItem(bar, QStringLiteral("WeekOutlookAutomatic")), automatic);
  SetMenuItemChecked(FindMenuItem(bar, QStringLiteral("WeekOutlookManual")), !automatic);

  const struct {
    const char *item;
    const char *kind;
    const QString &name;
  } people[] = {{"EmailSendToDoctor", "Doctor", doctorName},
                {"EmailSendtoResident", "Resident", residentName},
                {"EmailSendtoPlanner", "Planner", plannerName}};
  for (const auto &p : people) {
    QAction *a = FindMenuItem(bar, QString::fromLatin1(p.item));
    if (!a)
      continue;
    const QString kind = QString::fromLatin1(p.kind);
    const QString all = QStringLiteral("All ") + kind + QStringLiteral("s");
    // The filter's "all" word, typed in any case, names everybody.
    const bool everybody = p.name.compare(all, Qt::CaseInsensitive) == 0;
    const bool wants = everybody || (wantsEmail && wantsEmail(kind, p.name));
    if (wants) {
      const QString recipient = everybody ? all : kind + QLatin1Char(' ') + p.name;
      a->setText(QStringLiteral("Send to ") + recipient);
    } else {
      a->setEnabled(false);
      a->setText(kind + QLatin1Char(' ') + p.name + QStringLiteral(" does not want email"));
    }
  }
}

QString FontOfMenuIndex(int index) {
  if (index <= 0)
    return QStringLiteral("System");
  const QStringList families = QFontDatabase::families();
  return index - 1 < families.size() ? families.at(index - 1) : QString();
}

void FillFontAndSizeMenus(QMenuBar *bar) {
  const QString font = QStringLiteral("FontFontName");
  const QString size = QStringLiteral("SizeFontSize");
  TrimMenuFamily(bar, font);
  TrimMenuFamily(bar, size);
  if (QAction *first = FindMenuItem(bar, font)) {
    first->setText(QStringLiteral("System"));
    const QStringList families = QFontDatabase::families();
    for (const QString &family : families)
      AddMenuFamilyMember(bar, font, family);
  }
  if (QAction *first = FindMenuItem(bar, size)) {
    first->setText(QStringLiteral("Standard"));
    for (int i = 1; i < gFontSizes.size(); ++i)
      AddMenuFamilyMember(bar, size, SizeCaption(i));
  }
}

void CheckFontAndSizeMenus(QMenuBar *bar, const QString &fontName, int sizeIndex) {
  const QList<QAction *> fonts = FindMenuItems(bar, QStringLiteral("FontFontName"));
  for (QAction *a : fonts)
    SetMenuItemChecked(a, a->text() == fontName);
  const QList<QAction *> sizes = FindMenuItems(bar, QStringLiteral("SizeFontSize"));
  const QString wanted = SizeCaption(sizeIndex);
  for (QAction *a : sizes) {
    const int index = MenuItemIndex(a);
    if (sizeIndex == 0)
      SetMenuItemChecked(a, index == 0);
    else
      SetMenuItemChecked(a, index > 0 && !wanted.isEmpty() && a->text() == wanted);
  }
}
