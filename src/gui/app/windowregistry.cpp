#include "app/windowregistry.h"

#include "app/app.h"
#include "app/planwiring.h"
#include "services/appactions.h"
#include "services/menus.h"
#include "services/planevents.h"
#include "services/printing.h"
#include "services/versioncheck.h"
#include "state/globals.h"
#include "widgets/windowadapter.h"
#include "windows/about/aboutwndw.h"
#include "windows/biology/biologywndw.h"
#include "windows/calendar/calendarwndw.h"
#include "windows/maker/halvexwndw.h"
#include "windows/planning/qelwndw.h"
#include "windows/preview/previewwndw.h"
#include "windows/readme/helpwndw.h"
#include "windows/tolerance/tolerancewndw.h"

namespace {

void ShowInFront(QWidget &window) {
  window.show();
  window.raise();
  window.activateWindow();
}

// The biology sheet, window-modal on the planning window. Once it has closed
// with changed parameters, the hub tells the plan to follow.
void OpenBiologySheet() {
  BiologyWndw *sheet = BiologyWndw::instance(&QelWndw::instance());
  QObject::connect(sheet, &QDialog::finished, &PlanEvents::Get(), [] {
    if (gBiologyDirty)
      emit PlanEvents::Get().biologyChanged();
  });
  sheet->open();
}

// The tolerance window, window-modal on the planning window; its OK tells the
// hub itself when it changed the plan.
void OpenToleranceSheet() { ToleranceWndw::instance(&QelWndw::instance())->open(); }

// The calendar: shown by its button and the Window menu; placed at start-up,
// which builds it hidden; its automatic sequencing offered to the other
// windows, also while it is hidden; and its printed calendar.
void RegisterCalendarWindow() {
  AppActions::Register(QStringLiteral("CalendarWndw"), [] {
    gCalendarChanged = false;
    ShowInFront(CalendarWndw::instance());
  });
  AppActions::Register(QStringLiteral("DoAutoSequence"), [] { CalendarWndw::instance().DoAutoSequence(); });
  RegisterPositionedWindow(QelWindowId::Calendar, [] { return CalendarWndw::instance().Positioned(); });
  RegisterDocument(kDocCalendar, []() -> PrintableDocument * { return CalendarWndw::instance().PrintedDocument(); });
}

} // namespace

void RegisterAboutAndHelp(QelApp &app) {
  app.checkForVersionUpdate = [](bool verbose) { CheckForVersionUpdate(verbose); };
  AppActions::Register(QStringLiteral("QelAboutWndw"), [] { ShowInFront(QelAboutWndw::instance()); });
  AppActions::Register(QStringLiteral("HalvexWndw"), [] { ShowInFront(HalvexWndw::instance()); });
  AppActions::Register(QStringLiteral("HelpWndw"), [] { ShowInFront(HelpWndw::instance()); });
  AppActions::Register(QStringLiteral("DoHelp"), [] { DoHelp(); });
  AppActions::Register(QStringLiteral("DoOnlineHelp"), [] { DoOnlineHelp(); });
}

void RegisterAboutAndHelp() { RegisterAboutAndHelp(App()); }

void RegisterWindows() {
  RegisterAboutAndHelp();
  RegisterPreviewWindow();
  PreviewWndw::SetMenuBarFactory([](QWidget *window) { return InstallMenuBar(window, MenuBarId::Preview); });
  AppActions::Register(QStringLiteral("PreviewWndw"), [] { ShowInFront(PreviewWndw::instance()); });
  AppActions::Register(QStringLiteral("BiologyWndw"), &OpenBiologySheet);
  AppActions::Register(QStringLiteral("ToleranceWndw"), &OpenToleranceSheet);
  RegisterCalendarWindow();
  WirePlanEvents();
}
