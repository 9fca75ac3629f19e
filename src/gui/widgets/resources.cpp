#include "widgets/resources.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitQelResources() { Q_INIT_RESOURCE(qel); }

void EnsureQelResources() {
  static const bool done = [] {
    InitQelResources();
    return true;
  }();
  (void)done;
}
