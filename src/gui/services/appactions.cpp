#include "services/appactions.h"

#include <QAction>
#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {

// The actions belong to an object of the application, so that they go
// before the application does; a later application starts afresh.
class Registry : public QObject {
public:
  Registry() : QObject(QCoreApplication::instance()) {}

  struct Entry {
    QAction *action = nullptr;
    std::function<void(const QVariant &)> run;
  };
  // What a Trigger with an argument hands the run; a menu item or a button
  // triggers with none.
  QVariant argument;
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
      const std::function<void(const QVariant &)> run = entries.value(name).run;
      const QVariant handed = std::exchange(this->argument, QVariant());
      if (run)
        run(handed);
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

Run Register(const QString &name, Run run) {
  Registry::Entry &entry = TheRegistry().EntryOf(name);
  Run before = std::exchange(entry.run, std::move(run));
  entry.action->setEnabled(static_cast<bool>(entry.run));
  return before;
}

Run Register(const QString &name, std::function<void()> run) {
  if (!run)
    return Register(name, Run());
  return Register(name, Run([run = std::move(run)](const QVariant &) { run(); }));
}

Run Register(const QString &name, std::nullptr_t) { return Register(name, Run()); }

bool IsAvailable(const QString &name) { return Get(name)->isEnabled(); }

bool Trigger(const QString &name, const QVariant &argument) {
  QAction *action = Get(name);
  if (!action->isEnabled())
    return false;
  TheRegistry().argument = argument;
  action->trigger();
  TheRegistry().argument = QVariant();
  return true;
}

bool ShowPreview(int document) { return Trigger(QStringLiteral("PreviewWndw"), document); }
static_assert(kESCCourse == -1, "the open plan names the ESC course -1 too");
bool ShowBiologySheet(int course) { return Trigger(QStringLiteral("BiologyWndw"), course); }
bool ShowPlot(int kind) { return Trigger(QStringLiteral("PlotWndw"), kind); }

void FollowEnabled(QWidget *control, const QString &name) {
  QAction *action = Get(name);
  control->setEnabled(action->isEnabled());
  QObject::connect(action, &QAction::changed, control, [control, action] { control->setEnabled(action->isEnabled()); });
}

} // namespace AppActions
