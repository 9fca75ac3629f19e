#include "app/windowregistry.h"

#include "app/app.h"
#include "services/menus.h"
#include "services/versioncheck.h"
#include "windows/readme/helpwndw.h"
#include "windows/preview/previewwndw.h"
#include "windows/planning/qelwndw.h"

namespace {

void ShowInFront(QWidget &window) {
  window.show();
  window.raise();
  window.activateWindow();
}

} // namespace

void RegisterWindows() {
  RegisterAboutAndHelp();
  QelWndw::SetOpener(QStringLiteral("HelpBtn"), [] { DoHelp(); });
  RegisterPreviewWindow();
  PreviewWndw::SetMenuBarFactory([](QWidget *window) { return InstallMenuBar(window, MenuBarId::Preview); });
  App().SetWindowOpener(QStringLiteral("PreviewWndw"), [] { ShowInFront(PreviewWndw::instance()); });
  QelWndw::SetOpener(QStringLiteral("PreviewBtn"), [] { ShowInFront(PreviewWndw::instance()); });
}
