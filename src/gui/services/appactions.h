#pragma once

#include <QString>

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
// disables the action. Returns what was registered before.
std::function<void()> Register(const QString &name, std::function<void()> run);
bool IsAvailable(const QString &name);
// Runs what is registered; false, doing nothing, when nothing is.
bool Trigger(const QString &name);
// Keeps the control enabled exactly while the action is.
void FollowEnabled(QWidget *control, const QString &name);

} // namespace AppActions
