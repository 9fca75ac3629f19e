#pragma once

#include "state/windowsstate.h"

#include <QMainWindow>
#include <functional>
#include <vector>

// The planning window: the program's main window, one instance for the whole
// run. Closing it ends the program after the user confirms.
class QelWndw : public QMainWindow {
  Q_OBJECT
public:
  // The one instance; created on first use, which runs its Open event. Start-
  // up shows it; created before start-up has set up the module state it
  // would read stale values.
  static QelWndw &instance();
  // True once the instance exists (without creating it).
  static bool exists();
  ~QelWndw() override;

  static constexpr int kWidth = WindowsStateClass::kQelWndwWidth;
  static constexpr int kHeight = WindowsStateClass::kQelWndwHeight;

  void Init();
  void Event_Open();
  // appQuitting: the whole application was asked to quit. True keeps the
  // window open.
  bool Event_CancelClose(bool appQuitting);
  void Event_Close();
  // Reads a plan file into the open plan; true when it was read.
  bool OpenFile(const QString &path);

  // What the window's position record sees of it.
  PositionedWindow *Positioned() { return &mPositioned; }

  // Brings every display up to date after a plan was opened (the window's
  // fields and buttons, the recompute, the ESC and database windows, the
  // documents and plots); the windows that do so add their steps here.
  std::vector<std::function<void()>> afterPlanOpened;
  // The rest of the Open event once the restore file is in: menus, course
  // list, recompute and the refresh of the other windows.
  std::vector<std::function<void()>> afterRestore;

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  QelWndw();
  void Layout();
  void CloseOtherWindows();

  WidgetWindowAdapter<QelWndw> mPositioned{this};
};
