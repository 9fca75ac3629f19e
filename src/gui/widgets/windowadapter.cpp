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

namespace {

bool &HeldBack() {
  static bool held = false;
  return held;
}

} // namespace

void RegisterPositionedWindow(QelWindowId which, WindowsStateClass::WindowAccessor accessor,
                              std::function<bool()> exists) {
  WindowsStateClass::SetScreenSource(PrimaryScreenGeometry);
  if (exists)
    accessor = [accessor = std::move(accessor), exists = std::move(exists)]() -> PositionedWindow * {
      return HeldBack() && !exists() ? nullptr : accessor();
    };
  WindowsStateClass::SetWindowAccessor(which, std::move(accessor));
}

void HoldBackUnbuiltWindows(bool hold) { HeldBack() = hold; }

bool UnbuiltWindowsHeldBack() { return HeldBack(); }
