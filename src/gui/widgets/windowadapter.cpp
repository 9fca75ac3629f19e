#include "widgets/windowadapter.h"

#include <QGuiApplication>
#include <QScreen>

ScreenGeometry PrimaryScreenGeometry() {
  ScreenGeometry g;
  if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
    return g;
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    g.full = screen->geometry();
    g.available = screen->availableGeometry();
  }
  return g;
}

void RegisterPositionedWindow(QelWindowId which, WindowsStateClass::WindowAccessor accessor) {
  WindowsStateClass::SetScreenSource(PrimaryScreenGeometry);
  WindowsStateClass::SetWindowAccessor(which, std::move(accessor));
}
