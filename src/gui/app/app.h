#pragma once

#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class MailCenter;
class QTimer;
class PrinterSupportWarmUp;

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

  // The user confirmed quitting, or the system quits the application. The
  // planning window, whose close ends the program, shares it (Quitting).
  bool &quitting;

  void Init();
  // The start-up sequence.
  void Event_Open();
  // Closes the local database and has the server drop this client's
  // connection. Runs once, as the event loop ends.
  void Event_Close();
  // Opens a plan file in the planning window: queued as OpenDocuments
  // queues it.
  void Event_OpenDocument(const QString &path);
  // Plan files handed to the program (named on its command line, by the
  // desktop, by another Qel of this user): queued, and opened in order once
  // start-up has finished and no dialog, sheet, message box, settings window
  // or menu of the program is open, so that nothing the user has open goes
  // on with a plan that is gone. Before the first of them replaces a plan
  // with changes not saved, the user is asked once; files that are not
  // there are told in one message.
  void OpenDocuments(const QStringList &paths);
  // True while something is open that the plan must not be replaced under:
  // a modal dialog, sheet, message box or settings window, or a menu.
  static bool PlanInUse();

  // Asks the event loop to end (once the current event has been handled).
  void Quit();
  // True while the application, rather than the user's click on the close
  // box, is closing the windows.
  bool SystemQuitRequested() const;
  bool QuitRequested() const;
  bool Started() const { return mStarted; }

  // Windows that other parts of the program build join start-up here.
  // Shown after the planning window and before it comes to the front again
  // (the ESC window).
  std::vector<std::function<void()>> showBehindPlanningWindow;
  // The windows held back at start that are built hidden once it has
  // painted, each in turns of the event loop of its own, in this order,
  // before the windows are placed: no turn holds a key the user types for
  // long. Each returns true once its window is built; until then it is
  // called again, a turn later.
  std::vector<std::function<bool()>> buildOncePlanningWindowPainted;
  // Built and shown behind it once it has painted, before it comes to the
  // front again (the ESC window).
  std::vector<std::function<void()>> showOncePlanningWindowPainted;
  // The quiet version check, run last when the preferences ask for it.
  std::function<void(bool)> checkForVersionUpdate;

  // The commands every window's menus share; bound by item name when the
  // application object is made. Each reports the command handled; the index
  // of the chosen item is not used.
  bool _FileAbout_Action(int index);
  bool _FileNew_Action();
  bool _FilePreferences_Action(int index);
  bool _FilePageSetup_Action(int index);
  bool _FilePrint_Action(int index);
  bool _WindowQel_Action(int index);
  bool _WindowCourseCalendar_Action(int index);
  bool _WindowDocumentPreview_Action(int index);
  bool _WindowESCCalculator_Action(int index);
  bool _WindowPatientDatabase_Action(int index);
  bool _FileRVPreferences_Action();
  bool _FileAboutHalvex_Action();
  bool _WindowBEDGraphs_Action(int index);
  bool _FileQelHelp_Action();
  bool _HelpReadMe_Action(int index);
  bool _HelpInternet_Action(int index);
  bool _HelpLocal_Action(int index);
  bool _HelpUpdates_Action(int index);

  // The action each of the application's commands opens, by item name: the
  // opener of a window or service (AppActions) that the item needs before it
  // is offered (empty: nothing). A command whose opener is missing is
  // offered disabled.
  static QString OpenerOfItem(const QString &itemName);

  // The application's bar on a platform with a bar of its own (macOS): shown
  // while the front window has none. Null elsewhere, where a window without
  // a bar of its own shows none.
  QMenuBar *appMenuBar() const { return mAppMenuBar; }

  // The program's e-mail: its SMTP client and the scheduled daily mail,
  // which start-up sets going.
  MailCenter &Mail() { return *mMail; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void BindMenuHandlers();
  // Runs the opener of name, when there is one.
  void OpenWindow(const QString &name);
  void ShowPlanningWindow();
  void LaunchMessage(const QString &text);
  // Names the application's font family once, before the first text.
  void NameFontsBeforeText();
  // The work start-up leaves for after the planning window's first paint,
  // a step at a time (AfterFirstPaintSteps).
  // A step that is not done yet (it works in parts, or waits for work
  // beside it) returns false and is run again in a later turn.
  std::vector<std::function<bool()>> AfterFirstPaintSteps();
  void RunAfterFirstPaint(std::vector<std::function<bool()>> steps, std::size_t next);
  void ShowHeldBackWindows();
  void ConnectDatabase();
  // The staff lists that live in tables, read on the database worker.
  void ReadStaffTables();
  void LoadDataFiles();

  bool mStarted = false;
  bool mClosed = false;
  bool mFontsNamed = false;
  // The files handed over and not opened yet, and the opening of a batch
  // under way (its question may still wait for an answer).
  void OpenQueuedDocuments();
  QStringList mQueuedDocuments;
  bool mOpeningDocuments = false;
  QTimer *mDocumentsWait = nullptr;
  QPointer<QMenuBar> mAppMenuBar;
  std::unique_ptr<MailCenter> mMail;
  std::unique_ptr<PrinterSupportWarmUp> mPrinterWarmUp;
};

// The application object in force (one is made when there is none).
QelApp &App();
