#include "services/quitting.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace {

struct State {
  bool confirmed = false;
  bool bySystem = false;
  bool requested = false;
};

State &TheState() {
  static State state;
  return state;
}

} // namespace

namespace Quitting {

bool &Confirmed() { return TheState().confirmed; }
bool &BySystem() { return TheState().bySystem; }
bool Requested() { return TheState().requested; }
void Reset() { TheState() = State(); }

void Request() {
  TheState().requested = true;
  // Queued: the planning window's close is still being handled, and a quit
  // now would send it a second close event.
  if (QCoreApplication *app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
}

} // namespace Quitting
