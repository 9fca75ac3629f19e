#include "services/appactions.h"

#include <QAction>
#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace {

// The actions belong to an object of the application, so that they go
// before the application does; a later application starts afresh.
class Registry : public QObject {
public:
  Registry() : QObject(QCoreApplication::instance()) {}

  struct Entry {
    QAction *action = nullptr;
    std::function<void()> run;
  };
  QHash<QString, Entry> entries;

  Entry &EntryOf(const QString &name) {
    auto it = entries.find(name);
    if (it != entries.end())
      return *it;
    Entry entry;
    entry.action = new QAction(name, this);
    entry.action->setObjectName(name);
    entry.action->setEnabled(false);
    connect(entry.action, &QAction::triggered, this, [this, name] {
      // A copy: what runs may register something else under the name.
      const std::function<void()> run = entries.value(name).run;
      if (run)
        run();
    });
    return *entries.insert(name, entry);
  }
};

Registry &TheRegistry() {
  static QPointer<Registry> registry;
  if (!registry)
    registry = new Registry;
  return *registry;
}

} // namespace

namespace AppActions {

QAction *Get(const QString &name) { return TheRegistry().EntryOf(name).action; }

std::function<void()> Register(const QString &name, std::function<void()> run) {
  Registry::Entry &entry = TheRegistry().EntryOf(name);
  std::function<void()> before = std::exchange(entry.run, std::move(run));
  entry.action->setEnabled(static_cast<bool>(entry.run));
  return before;
}

bool IsAvailable(const QString &name) { return Get(name)->isEnabled(); }

bool Trigger(const QString &name) {
  QAction *action = Get(name);
  if (!action->isEnabled())
    return false;
  action->trigger();
  return true;
}

void FollowEnabled(QWidget *control, const QString &name) {
  QAction *action = Get(name);
  control->setEnabled(action->isEnabled());
  QObject::connect(action, &QAction::changed, control, [control, action] { control->setEnabled(action->isEnabled()); });
}

} // namespace AppActions
