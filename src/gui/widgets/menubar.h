#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <span>

class QAction;
class QMenu;
class QMenuBar;
class QObject;
class QWidget;

// Menu bars are declared as data and built into each window's own QMenuBar.
// A chosen item never calls code directly: it reaches the handler that is
// registered under its name (MenuRouter), so an item name that several bars
// carry reaches the same handlers from all of them.

// Where the platform places an item (the application menu on macOS). On
// platforms without an application menu the item stays where the table puts it.
enum class MenuItemKind { Plain, About, AboutOther, Preferences, Quit };

// Items with no handler in the program: their command is carried out by the
// platform (the text editing of the focused field, the quit).
enum class PlatformCommand { None, Undo, Cut, Copy, Paste, Delete, SelectAll, Quit };

// One entry of a menu. Caption "-" makes a separator. "&" marks the mnemonic.
// Shortcut strings are written "Cmd+Shift+P": Cmd is the command key (Ctrl
// here, Command on macOS).
struct MenuEntry {
  const char *name;
  const char *caption;
  const char *shortcut = "";
  MenuItemKind kind = MenuItemKind::Plain;
  PlatformCommand platform = PlatformCommand::None;
  const char *icon = "";        // base name of a picture in the resources
  const char *showsWindow = ""; // objectName of the window it brings up: checked while that window is in front
  std::span<const MenuEntry> submenu = {};
};

// A run of entries; menus are put together from shared runs.
using MenuBlock = std::span<const MenuEntry>;

// A top-level menu: its name, its caption and the runs of its entries in order.
struct MenuSpec {
  const char *name;
  const char *caption;
  std::span<const MenuBlock> blocks;
};

struct MenuBarSpec {
  const char *name;
  std::span<const MenuSpec> menus;
};

// Builds the bar that table declares, for window (which owns it): every item's objectName
// is its name; indexed item families start with their member 0. Items run the
// router with window as the front window; enabling is recomputed whenever a
// menu is about to show and before a shortcut of the window is matched.
// window may be null: a bar of its own (the default bar on macOS), whose
// front window is the active window.
QMenuBar *BuildMenuBar(const MenuBarSpec &table, QWidget *window);

// Items of a bar by name, in menu order (all members of an indexed family).
QList<QAction *> FindMenuItems(QMenuBar *bar, const QString &name);
QAction *FindMenuItem(QMenuBar *bar, const QString &name);
// A top-level menu or submenu by name.
QMenu *FindMenu(QMenuBar *bar, const QString &name);
// The index of an item within its family (0 for ordinary items).
int MenuItemIndex(const QAction *item);
// Adds a member to the family `name`: the next index, placed after the
// family's last member in the same menu. Null when the bar has no such family.
QAction *AddMenuFamilyMember(QMenuBar *bar, const QString &name, const QString &caption);
// Removes every member but member 0 (a window that is built again refills
// its families).
void TrimMenuFamily(QMenuBar *bar, const QString &name);
// Sets a check mark (making the item checkable).
void SetMenuItemChecked(QAction *item, bool checked);

// The road from item names to handlers.
namespace MenuRouter {
// Receives the index of the chosen family member (0 for ordinary items);
// true when the command was handled.
using Handler = std::function<bool(int index)>;
// Whether a command of the application can be offered now.
using Available = std::function<bool()>;
// A window's menu-enabling event: may set captions, enabling and check marks
// of its bar's items after the automatic enabling has run.
using EnableHook = std::function<void(QMenuBar *bar)>;

// A window's handler of an item name; replaces an earlier one. Dropped when
// the window is destroyed.
void Register(QWidget *window, const QString &name, Handler handler);
void Unregister(QWidget *window, const QString &name);
// The application's handler of an item name: runs when the front window has
// none or its handler reports the command not handled. available (optional)
// says whether the command can run now; the item is disabled while it says no.
void RegisterApplication(QObject *app, const QString &name, Handler handler, Available available = {});
// Drops every application handler that app registered.
void UnregisterApplication(QObject *app);
void SetEnableHook(QWidget *window, EnableHook hook);

// Whether the front window or the application answers the name now.
bool InReach(QWidget *front, const QString &name);
// Runs the front window's handler of name, then, when there is none or it
// did not handle the command, the application's. front null: the active
// window. True when a handler handled it.
bool Dispatch(const QString &name, int index, QWidget *front);
// The automatic enabling of every item of bar, then its window's hook.
void EnableMenuItems(QMenuBar *bar);
} // namespace MenuRouter
