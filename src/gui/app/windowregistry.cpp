#include "app/windowregistry.h"

#include "app/app.h"
#include "app/planwiring.h"
#include "plan/openplan.h"
#include "services/appactions.h"
#include "services/menus.h"
#include "services/planevents.h"
#include "services/printing.h"
#include "services/versioncheck.h"
#include "state/globals.h"
#include "widgets/paintahead.h"
#include "widgets/windowadapter.h"
#include "windows/about/aboutwndw.h"
#include "windows/biology/biologywndw.h"
#include "windows/calendar/calendarwndw.h"
#include "windows/database/patientdatabasewndw.h"
#include "windows/esc/escwndw.h"
#include "windows/maker/halvexwndw.h"
#include "windows/makeup/makeupwndw.h"
#include "windows/planning/qelwndw.h"
#include "windows/plot/plotwndw.h"
#include "windows/plotsettings/plotsettingswndw.h"
#include "windows/prefs/qelprefswndw1.h"
#include "windows/preview/previewwndw.h"
#include "windows/readme/helpwndw.h"
#include "windows/tolerance/tolerancewndw.h"

#include <QApplication>

#include <chrono>
#include <memory>

namespace {

void ShowInFront(QWidget &window) {
  window.show();
  window.raise();
  window.activateWindow();
}

// The biology sheet, window-modal on the window whose course it edits: a
// plan course over the planning window (the active course when the opener
// names none), or the ESC course over the ESC window. Its OK has the open
// plan recompute.
void OpenBiologySheet(const QVariant &argument) {
  const int course = argument.isValid() ? argument.toInt() : OpenPlan::Get().ActiveCourseIndex();
  const bool esc = course == OpenPlan::kESCCourse;
  if (!esc && (course < 0 || course >= kNumCourses))
    return;
  QWidget *over = esc ? static_cast<QWidget *>(&ESCWndw::instance()) : &QelWndw::instance();
  BiologyWndw::instance(over, course)->open();
}

// The preview, shown on the document the opener names (kDocPlan, kDocESC,
// ...); without one, on the document it shows.
void ShowPreviewOn(const QVariant &document) {
  PreviewWndw &preview = PreviewWndw::instance();
  ShowInFront(preview);
  if (document.isValid())
    OpenPlan::Get().Plot().SetPreviewDocument(document.toInt());
}

// The ESC window: its opener (the planning window's button and the Window
// menu), its document, its place in the window positions, and its showing
// behind the planning window at start, once that has painted. The make-up sheet opens over the
// planning window.
void RegisterESCWindows() {
  AppActions::Register(QStringLiteral("ESCWndw"), [] { ShowInFront(ESCWndw::instance()); });
  AppActions::Register(QStringLiteral("MakeupWndw"), [] { MakeupWndw::instance(&QelWndw::instance())->open(); });
  RegisterDocument(kDocESC, [document = std::shared_ptr<PrintableDocument>(ESCWndw::NewDocument(OpenPlan::Get()))] {
    return document.get();
  });
  RegisterPositionedWindow(
      QelWindowId::ESC, [] { return ESCWndw::instance().Positioned(); }, &ESCWndw::exists);
  // Shown without taking the focus from the planning window, where the user
  // may already be at work (a menu open, a field being typed in).
  App().showOncePlanningWindowPainted.push_back([] {
    ESCWndw &esc = ESCWndw::instance();
    esc.setAttribute(Qt::WA_ShowWithoutActivating);
    esc.show();
    esc.setAttribute(Qt::WA_ShowWithoutActivating, false);
  });
}

// The tolerance window, window-modal on the planning window; its OK tells the
// hub itself when it changed the plan.
void OpenToleranceSheet() { ToleranceWndw::instance(&QelWndw::instance())->open(); }

// The calendar: shown by its button and the Window menu; placed at start-up,
// which builds it hidden; its automatic sequencing offered to the other
// windows, also while it is hidden; and its printed calendar.
void RegisterCalendarWindow() {
  AppActions::Register(QStringLiteral("CalendarWndw"), [] {
    OpenPlan::Get().Calendar().ClearCalendarChanged();
    ShowInFront(CalendarWndw::instance());
  });
  AppActions::Register(QStringLiteral("DoAutoSequence"), [] { OpenPlan::Get().AutoSequence(); });
  RegisterPositionedWindow(
      QelWindowId::Calendar, [] { return CalendarWndw::instance().Positioned(); }, &CalendarWndw::exists);
  RegisterDocument(kDocCalendar, []() -> PrintableDocument * { return CalendarWndw::instance().PrintedDocument(); });
}

// The Graphs window: shown by the Window menu and the Graphs buttons, on the
// plot kind the opener names (AppActions::ShowPlot) or, without one, on the
// kind it shows; placed at start-up; its page printed and previewed.
void RegisterPlotWindow() {
  AppActions::Register(QStringLiteral("PlotWndw"),
                       AppActions::Run([](const QVariant &kind) { PlotWndw::instance().Present(kind); }));
  RegisterPositionedWindow(
      QelWindowId::Graphs, [] { return PlotWndw::instance().Positioned(); }, &PlotWndw::exists);
  RegisterDocument(kDocGraphs, [document = std::shared_ptr<PrintableDocument>(PlotWndw::NewDocument(OpenPlan::Get()))] {
    return document.get();
  });
}

// The patient database window: shown by its button and the Window menu;
// built hidden at start-up by the window positions, so that its lists stand
// from the start; its printed list; and the planning window's opening of a
// stored plan written into the patients folder.
void RegisterPatientDatabaseWindow() {
  AppActions::Register(QStringLiteral("PatientDatabaseWndw"), [] { ShowInFront(PatientDatabaseWndw::instance()); });
  RegisterPositionedWindow(
      QelWindowId::PatientDatabase, [] { return PatientDatabaseWndw::instance().Positioned(); },
      &PatientDatabaseWndw::exists);
  RegisterDocument(kDocPatientDatabase, [] { return PatientDatabaseWndw::Document(); });
  PatientDatabaseWndw::openStoredPlan = [](const QString &fileName) {
    return QelWndw::instance().DoOpenPatient(fileName);
  };
}

// The windows the window positions place that start-up builds, hidden,
// once the planning window has painted (the ESC window last: it is shown
// then).
void HoldBackPlacedWindows() {
  // What a turn of the event loop may spend on a window built in parts.
  constexpr std::chrono::milliseconds kPart(4);
  std::vector<std::function<bool()>> &build = App().buildOncePlanningWindowPainted;
  build.push_back([] { return &CalendarWndw::instance() != nullptr; });
  // Its dozen and a half lists would hold one turn for long.
  build.push_back([kPart] { return PatientDatabaseWndw::BuildPart(OpenPlan::Get(), kPart); });
  build.push_back([] { return &PreviewWndw::instance() != nullptr; });
  build.push_back([] { return &PlotWndw::instance() != nullptr; });
  // Shown next: painted ahead, so that its first paint behind the planning
  // window holds no turn for long either.
  build.push_back([kPart, ahead = std::shared_ptr<PaintAhead>()]() mutable {
    if (!ahead) {
      ahead = std::make_shared<PaintAhead>(&ESCWndw::instance());
      return false;
    }
    return ahead->PaintSome(kPart);
  });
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
  AppActions::Register(QStringLiteral("PreviewWndw"), AppActions::Run(&ShowPreviewOn));
  AppActions::Register(QStringLiteral("BiologyWndw"), AppActions::Run(&OpenBiologySheet));
  AppActions::Register(QStringLiteral("ToleranceWndw"), &OpenToleranceSheet);
  // The Plot Settings dialog, window-modal on the window that asks for it
  // (the Graphs window's "Settings..." button).
  AppActions::Register(QStringLiteral("PlotSettingsWndw"), [] {
    QWidget *over = QApplication::activeWindow();
    PlotSettingsWndw::instance(over ? over : &QelWndw::instance())->open();
  });
  // The preferences, window-modal on the planning window.
  AppActions::Register(QStringLiteral("QelPrefsWndw1"), [] { QelPrefsWndw1::instance(&QelWndw::instance())->open(); });
  RegisterCalendarWindow();
  RegisterESCWindows();
  RegisterPlotWindow();
  RegisterPatientDatabaseWindow();
  HoldBackPlacedWindows();
  WirePlanEvents();
}
