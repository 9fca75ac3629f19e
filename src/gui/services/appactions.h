#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class QAction;
class QWidget;

// The commands the application offers by name, as actions: the openers of
// its windows (named after the window's class: "PreviewWndw", "CalendarWndw",
// "BiologyWndw", ...), of its services ("DoHelp", "DoOnlineHelp") and the
// plan commands ("DoNew", "DoExport"). The code that provides a command
// registers what it does; buttons and menu items trigger the action and
// follow its enabled state, which is on exactly while something is
// registered. A window so opens another without knowing it.
namespace AppActions {

// The action of that name, made on first use (disabled until something is
// registered). It lives as long as the application.
QAction *Get(const QString &name);
// What triggering the action does; an empty function removes it and
// disables the action. Returns what was registered before. An opener that
// takes what it is to show gets Trigger's argument, or a null QVariant when a
// menu item or button triggers it.
using Run = std::function<void(const QVariant &)>;
Run Register(const QString &name, Run run);
Run Register(const QString &name, std::function<void()> run);
Run Register(const QString &name, std::nullptr_t);
bool IsAvailable(const QString &name);
// Runs what is registered; false, doing nothing, when nothing is.
bool Trigger(const QString &name, const QVariant &argument = QVariant());

// The openers that take a parameter, so that no window hands another one
// through the module state:
// the preview on a document (kDocPlan, kDocESC, ... of services/printing.h);
bool ShowPreview(int document);
// the biology sheet on plan course 0..7, or the ESC course (kESCCourse);
inline constexpr int kESCCourse = -1;
bool ShowBiologySheet(int course);
// the Graphs window (PlotWndw) on a plot kind.
bool ShowPlot(int kind);
// Keeps the control enabled exactly while the action is.
void FollowEnabled(QWidget *control, const QString &name);

} // namespace AppActions
