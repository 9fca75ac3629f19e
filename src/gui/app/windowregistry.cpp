#include "app/windowregistry.h"

#include "app/app.h"
#include "app/menus.h"
#include "printing/previewwndw.h"
#include "windows/planning/qelwndw.h"

namespace {

void ShowInFront(QWidget &window) {
  window.show();
  window.raise();
  window.activateWindow();
}

} // namespace

void RegisterWindows() {
  RegisterPreviewWindow();
  PreviewWndw::SetMenuBarFactory([](QWidget *window) { return InstallMenuBar(window, MenuBarId::Preview); });
  App().SetWindowOpener(QStringLiteral("PreviewWndw"), [] { ShowInFront(PreviewWndw::instance()); });
  QelWndw::SetOpener(QStringLiteral("PreviewBtn"), [] { ShowInFront(PreviewWndw::instance()); });
}
