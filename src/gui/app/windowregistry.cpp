#include "app/windowregistry.h"

#include "app/app.h"
#include "app/menus.h"
#include "app/versioncheck.h"
#include "printing/helpwndw.h"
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
  RegisterAboutAndHelp();
  QelWndw::SetOpener(QStringLiteral("HelpBtn"), [] { DoHelp(); });
  RegisterPreviewWindow();
  PreviewWndw::SetMenuBarFactory([](QWidget *window) { return InstallMenuBar(window, MenuBarId::Preview); });
  App().SetWindowOpener(QStringLiteral("PreviewWndw"), [] { ShowInFront(PreviewWndw::instance()); });
  QelWndw::SetOpener(QStringLiteral("PreviewBtn"), [] { ShowInFront(PreviewWndw::instance()); });
}
