#pragma once

#include "widgets/menubar.h"

#include <QString>

class OpenPlan;
class QMainWindow;
class QMenuBar;
class QSize;
class QWidget;

// The program's seven menu bars. Each window with menus of its own installs
// its bar when it is built; AppMenuBar serves every other window.
enum class MenuBarId { App, Qel, ESC, Preview, Calendar, PatientDatabase, Plot };
inline constexpr MenuBarId kAllMenuBars[] = {MenuBarId::App,     MenuBarId::Qel,      MenuBarId::ESC,
                                             MenuBarId::Preview, MenuBarId::Calendar, MenuBarId::PatientDatabase,
                                             MenuBarId::Plot};

// The bar's table ("AppMenuBar", "QelMenuBar", ...).
const MenuBarSpec &MenuBarTable(MenuBarId id);

// Builds the bar and makes it the window's own: the menu bar of a main
// window, the menu bar of another widget's layout, or else a bar along the
// window's top edge. window null: a bar with no window (on macOS the bar
// shown while the front window has none of its own). Returns the bar.
QMenuBar *InstallMenuBar(QWidget *window, MenuBarId id);

// Gives a window whose controls are placed by coordinates a menu bar above
// them: a content area of `size` (named after the window, "HelpWndwContent")
// becomes its central widget, the bar is installed, and the window takes
// the bar's height on top where the bar lies inside it. fixed: the window
// keeps that size. Returns the content area, where the controls belong.
QWidget *InstallMenuBarAboveContent(QMainWindow *window, MenuBarId id, const QSize &size, bool fixed);

// ---- The windows' menu-enabling events, as far as their bars go ----
// Each reads the plan the window shows.

// Planning window: the four course items name the active course ("Copy
// Course #3"); Paste Course only while the course clipboard holds a course.
void QelMenuBarEnable(const OpenPlan &plan, QMenuBar *bar);
// Preview window: the print item names the document the plan previews.
void PreviewMenuBarEnable(const OpenPlan &plan, QMenuBar *bar);
// Calendar window: the holiday item names the list file it reloads; the Font
// and Size check marks follow the calendar's font.
void CalendarMenuBarEnable(const OpenPlan &plan, QMenuBar *bar);
// Graphs window: the Font and Size check marks follow the plot font.
void PlotMenuBarEnable(const OpenPlan &plan, QMenuBar *bar);
// Patient database window: the outlook check marks, and the three send items
// by the chosen doctor, resident and planner. wantsEmail(kind, name) answers
// for a single person (kind "Doctor", "Resident" or "Planner"); "All ..."
// choices always want e-mail.
void PatientDatabaseMenuBarEnable(const OpenPlan &plan, QMenuBar *bar, const QString &doctorName,
                                  const QString &residentName, const QString &plannerName,
                                  const std::function<bool(const QString &kind, const QString &name)> &wantsEmail);

// Fills the Font and Size families of a calendar or Graphs bar: "System" and
// the installed fonts in the platform's order; "Standard" and the sizes 1 to
// the last of gFontSizes. Members from an earlier filling are dropped first,
// so every font and size stands once.
void FillFontAndSizeMenus(QMenuBar *bar);
// Check marks of the Font and Size families: each Font member whose caption
// is fontName; Size member 0 alone for sizeIndex 0, else the members whose
// caption is gFontSizes(sizeIndex).
void CheckFontAndSizeMenus(QMenuBar *bar, const QString &fontName, int sizeIndex);
// The font of Font member index: "System" for 0, else installed font index - 1
// (empty when there is none).
QString FontOfMenuIndex(int index);
