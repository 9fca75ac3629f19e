#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <vector>

// The application object (reached through App()): starts the program in a fixed order, opens the
// plan files handed over to it, and cleans up as the program quits. It
// stands beside the QApplication (which tests create for themselves) and
// watches it for quit requests and file-open events.
class QelApp : public QObject {
  Q_OBJECT
public:
  // The newest one becomes the one App() returns; it stops being so when it
  // is destroyed.
  QelApp();
  ~QelApp() override;

  // The user confirmed quitting, or the system quits the application.
  bool quitting = false;

  void Init();
  // The start-up sequence.
  void Event_Open();
  // Closes the local database and has the server drop this client's
  // connection. Runs once, as the event loop ends.
  void Event_Close();
  // Opens a plan file in the planning window. Before start-up has finished
  // the file waits for it.
  void Event_OpenDocument(const QString &path);

  // Asks the event loop to end (once the current event has been handled).
  void Quit();
  // True while the application, rather than the user's click on the close
  // box, is closing the windows.
  bool SystemQuitRequested() const { return mSystemQuit; }
  bool QuitRequested() const { return mQuitRequested; }
  bool Started() const { return mStarted; }

  // Windows that other parts of the program build join start-up here.
  // Shown after the planning window and before it comes to the front again
  // (the ESC window).
  std::vector<std::function<void()>> showBehindPlanningWindow;
  // The quiet version check, run last when the preferences ask for it.
  std::function<void(bool)> checkForVersionUpdate;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void LaunchMessage(const QString &text);
  void ConnectDatabase();
  void LoadDataFiles();

  bool mStarted = false;
  bool mClosed = false;
  bool mSystemQuit = false;
  bool mQuitRequested = false;
  QStringList mPendingDocuments;
};

// The application object in force (one is made when there is none).
QelApp &App();
