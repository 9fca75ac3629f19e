/*
 * Builds menu bars from tables and routes a chosen item to whoever handles its name. BuildMenuBar
 * makes menus and actions whose object names and properties carry what is needed later; Trigger
 * then either runs a platform command, such as an edit of the focused text field, or calls
 * MenuRouter::Dispatch, which tries the front window's handler before the application's.
 * EnableMenuItems works out afresh which items are enabled when a menu opens, after a routed item
 * has run and, through an event filter on the application, before a shortcut is matched. Handlers
 * and hooks sit in one registry for the process: a window's entries go when it is destroyed, an
 * application's when it calls UnregisterApplication.
 */
#include "widgets/menubar.h"

#include "widgets/pictures.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QTextEdit>

namespace {

// Names of the dynamic properties that tie an action or bar to its table entry. One that was never
// set reads as an invalid value, which counts as 0 or false.
const char *const kIndexProperty = "qelMenuIndex";
const char *const kPlatformProperty = "qelPlatformCommand";
const char *const kShowsWindowProperty = "qelShowsWindow";
const char *const kBarProperty = "qelMenuBar";

// The owner is only compared, to find its entries in UnregisterApplication. An empty available
// function means the handler can always be used.
struct AppHandler {
  QObject *owner = nullptr;
  MenuRouter::Handler handler;
  MenuRouter::Available available;
};

// Kept for the whole process and never destroyed: application objects and
// windows unregister during static destruction too.
struct Router {
  // By window, then by item name.
  QHash<QObject *, QHash<QString, MenuRouter::Handler>> windowHandlers;
  QHash<QObject *, MenuRouter::EnableHook> hooks;
  // Windows whose destruction is already listened for, so that each is connected once however many
  // handlers it registers.
  QSet<QObject *> watched;
  QHash<QString, AppHandler> appHandlers;
};

Router &R() {
  static auto *router = new Router;
  return *router;
}

void Watch(QObject *window) {
  if (!window || R().watched.contains(window))
    return;
  R().watched.insert(window);
  // The pointer serves only as a key here, as the window is mostly torn down by now. The entries
  // must go, or a later window at the same address would inherit them.
  QObject::connect(window, &QObject::destroyed, [window] {
    R().windowHandlers.remove(window);
    R().hooks.remove(window);
    R().watched.remove(window);
  });
}

// The window whose handlers a bar's items reach first.
QWidget *FrontOf(QMenuBar *bar) {
  // A bar with a parent serves the window it sits in, active or not. One without a parent serves
  // whichever window is active, which may be none.
  if (bar && bar->parentWidget())
    return bar->window();
  return QApplication::activeWindow();
}

QKeySequence ShortcutOf(const char *text) {
  QString s = QString::fromUtf8(text);
  // In Qt's portable format Ctrl stands for the Command key on macOS, so "Cmd+S" is read as
  // "Ctrl+S". An empty text gives no shortcut.
  s.replace(QStringLiteral("Cmd"), QStringLiteral("Ctrl"));
  return QKeySequence::fromString(s, QKeySequence::PortableText);
}

// On macOS Qt moves items with the About, Preferences and Quit roles to the application menu.
// Plain items get NoRole explicitly, as Qt's default would guess a role from the caption.
QAction::MenuRole RoleOf(MenuItemKind kind) {
  switch (kind) {
  case MenuItemKind::About: return QAction::AboutRole;
  case MenuItemKind::AboutOther: return QAction::ApplicationSpecificRole;
  case MenuItemKind::Preferences: return QAction::PreferencesRole;
  case MenuItemKind::Quit: return QAction::QuitRole;
  case MenuItemKind::Plain: break;
  }
  return QAction::NoRole;
}

// A missing picture leaves the item without an icon.
QIcon IconOf(const char *name) {
  static QHash<QString, QIcon> cache;
  const QString key = QString::fromUtf8(name);
  if (key.isEmpty())
    return {};
  auto it = cache.find(key);
  if (it == cache.end()) {
    const QImage picture = QelPicture(key);
    // A missing picture is cached as an empty icon too, so each name is looked up once.
    it = cache.insert(key, picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture)));
  }
  return *it;
}

// ---- The platform's text editing on the focused field ----

struct TextTarget {
  // At most one of these is set; all are null when the focus is elsewhere or nowhere.
  QLineEdit *line = nullptr;
  QTextEdit *text = nullptr;
  QPlainTextEdit *plain = nullptr;
};

TextTarget FocusedText() {
  TextTarget t;
  QWidget *w = QApplication::focusWidget();
  t.line = qobject_cast<QLineEdit *>(w);
  t.text = qobject_cast<QTextEdit *>(w);
  t.plain = qobject_cast<QPlainTextEdit *>(w);
  return t;
}

bool ClipboardHasText() {
  const QClipboard *clip = QApplication::clipboard();
  return clip && !clip->text().isEmpty();
}

// Quit can always run; the editing commands depend on the field that has the focus at this moment,
// and without a text field there all of them are off.
bool PlatformEnabled(PlatformCommand cmd) {
  if (cmd == PlatformCommand::Quit)
    return true;
  const TextTarget t = FocusedText();
  if (t.line) {
    const bool editable = !t.line->isReadOnly();
    // A field that masks its text, such as a password, gives nothing to the clipboard: Cut and
    // Copy are off, while Delete and Paste still work.
    const bool hidden = t.line->echoMode() != QLineEdit::Normal;
    switch (cmd) {
    case PlatformCommand::Undo: return editable && t.line->isUndoAvailable();
    case PlatformCommand::Cut: return editable && !hidden && t.line->hasSelectedText();
    case PlatformCommand::Copy: return !hidden && t.line->hasSelectedText();
    case PlatformCommand::Paste: return editable && ClipboardHasText();
    case PlatformCommand::Delete: return editable && t.line->hasSelectedText();
    case PlatformCommand::SelectAll: return !t.line->text().isEmpty();
    default: return false;
    }
  }
  if (t.text || t.plain) {
    // Just one of the two pointers is set here, so each choice falls back to the other kind of
    // editor.
    const bool editable = t.text ? !t.text->isReadOnly() : !t.plain->isReadOnly();
    const QTextCursor cursor = t.text ? t.text->textCursor() : t.plain->textCursor();
    const QTextDocument *doc = t.text ? t.text->document() : t.plain->document();
    switch (cmd) {
    case PlatformCommand::Undo: return editable && doc->isUndoAvailable();
    case PlatformCommand::Cut:
    case PlatformCommand::Delete: return editable && cursor.hasSelection();
    case PlatformCommand::Copy: return cursor.hasSelection();
    case PlatformCommand::Paste: return editable && ClipboardHasText();
    case PlatformCommand::SelectAll: return !doc->isEmpty();
    default: return false;
    }
  }
  return false;
}

void RunPlatform(PlatformCommand cmd) {
  if (cmd == PlatformCommand::Quit) {
    // Queued: the menu that chose it is still being handled. The framework
    // then closes the windows as for any quit the system asks for.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    return;
  }
  // Asked again because focus, selection or clipboard may have changed since the item was last
  // enabled; a command that no longer applies does nothing.
  if (!PlatformEnabled(cmd))
    return;
  const TextTarget t = FocusedText();
  if (t.line) {
    switch (cmd) {
    case PlatformCommand::Undo: t.line->undo(); break;
    case PlatformCommand::Cut: t.line->cut(); break;
    case PlatformCommand::Copy: t.line->copy(); break;
    case PlatformCommand::Paste: t.line->paste(); break;
    case PlatformCommand::Delete: t.line->del(); break;
    case PlatformCommand::SelectAll: t.line->selectAll(); break;
    default: break;
    }
    return;
  }
  // Generic because the two editors offer the same calls but share no base class that declares
  // them.
  auto act = [cmd](auto *edit) {
    switch (cmd) {
    case PlatformCommand::Undo: edit->undo(); break;
    case PlatformCommand::Cut: edit->cut(); break;
    case PlatformCommand::Copy: edit->copy(); break;
    case PlatformCommand::Paste: edit->paste(); break;
    // textCursor returns a copy, but removing text through it changes the document itself.
    case PlatformCommand::Delete: edit->textCursor().removeSelectedText(); break;
    case PlatformCommand::SelectAll: edit->selectAll(); break;
    default: break;
    }
  };
  if (t.text)
    act(t.text);
  else if (t.plain)
    act(t.plain);
}

// ---- Building ----

// Runs an item: the platform's command, or the router by name. Then the bar
// follows the state the command left, so that the next shortcut already
// sees it.
void Trigger(QMenuBar *bar, QAction *item) {
  const auto cmd = static_cast<PlatformCommand>(item->property(kPlatformProperty).toInt());
  if (cmd != PlatformCommand::None) {
    RunPlatform(cmd);
  } else {
    // The bar may go with its window inside the handler.
    const QPointer<QMenuBar> guard(bar);
    // Name and index are read before the handler runs, since the handler may delete the item, for
    // instance by trimming its family.
    MenuRouter::Dispatch(item->objectName(), MenuItemIndex(item), FrontOf(bar));
    if (guard)
      MenuRouter::EnableMenuItems(guard);
  }
}

// The menu becomes the item's parent, and AddMenuFamilyMember depends on that to find the menu
// again.
QAction *MakeItem(QMenuBar *bar, QMenu *menu, const MenuEntry &e, int index) {
  auto *item = new QAction(QString::fromUtf8(e.caption), menu);
  item->setObjectName(QString::fromUtf8(e.name));
  item->setMenuRole(RoleOf(e.kind));
  item->setShortcut(ShortcutOf(e.shortcut));
  item->setIcon(IconOf(e.icon));
  item->setIconVisibleInMenu(true);
  item->setProperty(kIndexProperty, index);
  item->setProperty(kPlatformProperty, static_cast<int>(e.platform));
  // Set only for a name that is not empty, because EnableMenuItems gives a check mark to each item
  // that has the property. The pointer is read here and must not be null.
  if (*e.showsWindow)
    item->setProperty(kShowsWindowProperty, QString::fromUtf8(e.showsWindow));
  // With the bar as context, the connection ends when the bar is destroyed.
  QObject::connect(item, &QAction::triggered, bar, [bar, item] { Trigger(bar, item); });
  return item;
}

// Declared ahead because AddEntry and FillMenu call each other for nested submenus.
void FillMenu(QMenuBar *bar, QMenu *menu, std::span<const MenuEntry> entries);

void AddEntry(QMenuBar *bar, QMenu *menu, const MenuEntry &e) {
  // A caption of "-" makes a separator, whatever else the entry holds.
  if (QString::fromUtf8(e.caption) == QLatin1String("-")) {
    menu->addSeparator();
    return;
  }
  if (!e.submenu.empty()) {
    auto *sub = new QMenu(QString::fromUtf8(e.caption), menu);
    sub->setObjectName(QString::fromUtf8(e.name));
    // The menu's action carries the name as well, since the searches look at actions and FindMenu
    // gets from there to the menu.
    sub->menuAction()->setObjectName(sub->objectName());
    sub->menuAction()->setMenuRole(QAction::NoRole);
    QObject::connect(sub, &QMenu::aboutToShow, bar, [bar] { MenuRouter::EnableMenuItems(bar); });
    FillMenu(bar, sub, e.submenu);
    menu->addMenu(sub);
    return;
  }
  // Items from the table have index 0; members added to a family later count from there.
  menu->addAction(MakeItem(bar, menu, e, 0));
}

void FillMenu(QMenuBar *bar, QMenu *menu, std::span<const MenuEntry> entries) {
  for (const MenuEntry &e : entries)
    AddEntry(bar, menu, e);
}

// Enabling runs before a shortcut of a window with one of our bars is
// matched: the shortcut map asks the focused object first (ShortcutOverride),
// and only then looks at which actions are enabled.
class ShortcutWatcher : public QObject {
public:
  using QObject::QObject;

protected:
  // Only looks on: the event goes on its way after the refresh.
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::ShortcutOverride) {
      const auto *key = static_cast<QKeyEvent *>(event);
      auto *w = qobject_cast<QWidget *>(watched);
      // Once per key: the event climbs from the focused widget to its window.
      const Seen seen{event, key->timestamp(), key->key(), key->modifiers()};
      // Keys without Ctrl or Meta refresh nothing, which spares ordinary typing a pass over all
      // items.
      if (w && (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && !(seen == mLast)) {
        mLast = seen;
        // Looks only at direct children of the window, so a bar must have the window itself as
        // parent to be refreshed here. Menu bars not made by BuildMenuBar lack the property and
        // are skipped.
        const QList<QMenuBar *> bars = w->window()->findChildren<QMenuBar *>(Qt::FindDirectChildrenOnly);
        for (QMenuBar *bar : bars)
          if (bar->property(kBarProperty).toBool())
            MenuRouter::EnableMenuItems(bar);
      }
    } else if (event->type() == QEvent::KeyRelease) {
      // Forgets the last key, so that pressing the same one again counts as new.
      mLast = {};
    }
    return QObject::eventFilter(watched, event);
  }

private:
  struct Seen {
    // Compared as an address and never followed. Addresses are reused, so time, key and modifiers
    // must match as well.
    const QEvent *event = nullptr;
    quint64 timestamp = 0;
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    bool operator==(const Seen &) const = default;
  };
  Seen mLast;
};

void EnsureShortcutWatcher() {
  // Becomes null when the application deletes the watcher, its child, so that a later application
  // gets a new one. With no application yet nothing is installed, and the next bar built tries
  // again.
  static QPointer<ShortcutWatcher> watcher;
  if (!watcher && qApp) {
    watcher = new ShortcutWatcher(qApp);
    qApp->installEventFilter(watcher);
  }
}

// Lists items in the order they are shown, each submenu's own action ahead of its contents. The
// family functions rely on this order for the first and last member.
void CollectItems(QMenu *menu, QList<QAction *> &out) {
  const QList<QAction *> actions = menu->actions();
  for (QAction *a : actions) {
    out << a;
    if (QMenu *sub = a->menu())
      CollectItems(sub, out);
  }
}

QList<QAction *> AllItems(QMenuBar *bar) {
  QList<QAction *> out;
  if (!bar)
    return out;
  const QList<QAction *> menus = bar->actions();
  for (QAction *m : menus) {
    out << m;
    if (QMenu *menu = m->menu())
      CollectItems(menu, out);
  }
  return out;
}

} // namespace

QMenuBar *BuildMenuBar(const MenuBarSpec &table, QWidget *window) {
  EnsureShortcutWatcher();
  auto *bar = new QMenuBar(window);
  bar->setObjectName(QString::fromUtf8(table.name));
  bar->setProperty(kBarProperty, true);
  for (const MenuSpec &m : table.menus) {
    auto *menu = new QMenu(QString::fromUtf8(m.caption), bar);
    menu->setObjectName(QString::fromUtf8(m.name));
    menu->menuAction()->setObjectName(menu->objectName());
    menu->menuAction()->setMenuRole(QAction::NoRole);
    // The blocks are joined in order into one menu, with no separator put between them.
    for (const MenuBlock &block : m.blocks)
      FillMenu(bar, menu, block);
    QObject::connect(menu, &QMenu::aboutToShow, bar, [bar] { MenuRouter::EnableMenuItems(bar); });
    bar->addMenu(menu);
  }
  // Sets the first state before any menu has been opened. A handler registered after this counts
  // from the next EnableMenuItems on.
  MenuRouter::EnableMenuItems(bar);
  return bar;
}

// Several items may share a name: such a family runs one handler, which tells them apart by index.
QList<QAction *> FindMenuItems(QMenuBar *bar, const QString &name) {
  QList<QAction *> out;
  const QList<QAction *> all = AllItems(bar);
  for (QAction *a : all)
    if (!a->isSeparator() && a->objectName() == name)
      out << a;
  return out;
}

QAction *FindMenuItem(QMenuBar *bar, const QString &name) {
  const QList<QAction *> items = FindMenuItems(bar, name);
  return items.isEmpty() ? nullptr : items.first();
}

QMenu *FindMenu(QMenuBar *bar, const QString &name) {
  const QList<QAction *> items = FindMenuItems(bar, name);
  // Ordinary items may bear the same name as the menu, so those without a submenu are passed over.
  for (QAction *a : items)
    if (a->menu())
      return a->menu();
  return nullptr;
}

int MenuItemIndex(const QAction *item) { return item ? item->property(kIndexProperty).toInt() : 0; }

QAction *AddMenuFamilyMember(QMenuBar *bar, const QString &name, const QString &caption) {
  const QList<QAction *> members = FindMenuItems(bar, name);
  if (members.isEmpty())
    return nullptr;
  QAction *last = members.last();
  auto *menu = qobject_cast<QMenu *>(last->parent());
  if (!menu)
    return nullptr;
  const MenuEntry entry{"", ""};
  // The new index is the present size: a family of 0, 1 and 2 gets 3. The blank entry gives the
  // item no shortcut or icon; name, caption and role are filled in below.
  QAction *item = MakeItem(bar, menu, entry, static_cast<int>(members.size()));
  item->setObjectName(name);
  item->setText(caption);
  item->setMenuRole(last->menuRole());
  const QList<QAction *> inMenu = menu->actions();
  const qsizetype at = inMenu.indexOf(last);
  // Goes straight after the last member, ahead of a separator or item that follows it. With
  // nothing after it, the null pointer makes insertAction append.
  QAction *before = at + 1 < inMenu.size() ? inMenu.at(at + 1) : nullptr;
  menu->insertAction(before, item);
  return item;
}

void TrimMenuFamily(QMenuBar *bar, const QString &name) {
  const QList<QAction *> members = FindMenuItems(bar, name);
  // Deleting an action also takes it out of its menu; the loop runs over a separate list, so that
  // does not disturb it. Index 0 stays as the place where AddMenuFamilyMember starts again.
  for (QAction *a : members)
    if (MenuItemIndex(a) > 0)
      delete a;
}

void SetMenuItemChecked(QAction *item, bool checked) {
  if (!item)
    return;
  // The item stays checkable from the first call on, even when it is being unchecked.
  item->setCheckable(true);
  item->setChecked(checked);
}

namespace MenuRouter {

void Register(QWidget *window, const QString &name, Handler handler) {
  if (!window)
    return;
  Watch(window);
  // A window has one handler for a name; registering again replaces it.
  R().windowHandlers[window].insert(name, std::move(handler));
}

void Unregister(QWidget *window, const QString &name) {
  // Looked up with find, since the index operator would add an empty entry for a window that never
  // registered.
  auto it = R().windowHandlers.find(window);
  if (it != R().windowHandlers.end())
    it->remove(name);
}

void RegisterApplication(QObject *app, const QString &name, Handler handler, Available available) {
  // There is one entry for each name across all owners, so a later registration replaces an
  // earlier one even from another object. The owner's destruction is not watched: it must call
  // UnregisterApplication before it goes.
  R().appHandlers.insert(name, AppHandler{app, std::move(handler), std::move(available)});
}

void UnregisterApplication(QObject *app) {
  for (auto it = R().appHandlers.begin(); it != R().appHandlers.end();) {
    if (it->owner == app)
      it = R().appHandlers.erase(it);
    else
      ++it;
  }
}

void SetEnableHook(QWidget *window, EnableHook hook) {
  if (!window)
    return;
  Watch(window);
  // An empty hook takes the window's present one away.
  if (hook)
    R().hooks.insert(window, std::move(hook));
  else
    R().hooks.remove(window);
}

namespace {

// The result points into the registry and holds only until that changes, so a caller must copy the
// handler before running it.
const Handler *WindowHandler(QWidget *front, const QString &name) {
  if (!front)
    return nullptr;
  auto it = R().windowHandlers.constFind(front);
  if (it == R().windowHandlers.constEnd())
    return nullptr;
  auto h = it->constFind(name);
  return h == it->constEnd() ? nullptr : &*h;
}

bool AppAvailable(const QString &name) {
  auto it = R().appHandlers.constFind(name);
  if (it == R().appHandlers.constEnd())
    return false;
  return !it->available || it->available();
}

} // namespace

// Tells whether somebody would be asked, not whether the handler would accept: that is known only
// once it runs.
bool InReach(QWidget *front, const QString &name) {
  return WindowHandler(front, name) != nullptr || AppAvailable(name);
}

bool Dispatch(const QString &name, int index, QWidget *front) {
  if (!front)
    front = QApplication::activeWindow();
  if (const Handler *own = WindowHandler(front, name)) {
    // A copy: the handler may replace or drop its own registration.
    const Handler handler = *own;
    // A window handler that returns false passes the command on to the application.
    if (handler && handler(index))
      return true;
  }
  // Availability is asked only now, after the window's handler, which may have changed it.
  if (!AppAvailable(name))
    return false;
  const Handler handler = R().appHandlers.value(name).handler;
  return handler && handler(index);
}

void EnableMenuItems(QMenuBar *bar) {
  if (!bar)
    return;
  QWidget *front = FrontOf(bar);
  const QString frontName = front ? front->objectName() : QString();
  const QList<QAction *> items = AllItems(bar);
  for (QAction *a : items) {
    if (a->isSeparator())
      continue;
    if (a->menu()) {
      // Menus stay enabled even when all their items are off, so that they can be opened, which
      // refreshes the items.
      a->setEnabled(true);
      continue;
    }
    const auto cmd = static_cast<PlatformCommand>(a->property(kPlatformProperty).toInt());
    if (cmd != PlatformCommand::None)
      a->setEnabled(PlatformEnabled(cmd));
    else
      a->setEnabled(InReach(front, a->objectName()));
    const QVariant shows = a->property(kShowsWindowProperty);
    // The mark shows which window is in front: an item naming "log" is checked while the front
    // window's object name is "log". With no front window, or one without a name, the item is
    // unchecked.
    if (shows.isValid())
      SetMenuItemChecked(a, !frontName.isEmpty() && shows.toString() == frontName);
  }
  // The window's hook runs last, so what it sets overrides the states worked out above.
  if (front) {
    auto hook = R().hooks.constFind(front);
    if (hook != R().hooks.constEnd() && *hook) {
      // A copy, because the hook may replace or remove itself through SetEnableHook while it runs.
      const EnableHook run = *hook;
      run(bar);
    }
  }
}

} // namespace MenuRouter
