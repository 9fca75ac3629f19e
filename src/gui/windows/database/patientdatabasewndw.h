#pragma once

#include "services/patientdatabase.h"
#include "services/printing.h"
#include "widgets/windowadapter.h"
#include "widgets/windowkit.h"

#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>

class OpenPlan;
class CellPictureDelegate;
class ControlTableBuilder;
class BevelButton;
class Graphics;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QTableView;
class Separator;

// The controls of the patient database window, in the order they are made.
#define PATIENT_DATABASE_WNDW_CONTROLS(X) \
  X(QTableView, PatientDBListBox) \
  X(QComboBox, DoctorsMenu) \
  X(QLabel, StaticText2) \
  X(QComboBox, LastDayMenu) \
  X(QLabel, StaticText3) \
  X(QLabel, StaticText4) \
  X(QComboBox, FirstDayMenu) \
  X(QLabel, LastDayText) \
  X(QPushButton, ListBtn) \
  X(QPushButton, OpenPatientBtn) \
  X(QPushButton, DeleteBtn) \
  X(QTableView, Day0ListBox) \
  X(QTableView, Day1ListBox) \
  X(QTableView, Day2ListBox) \
  X(QTableView, Day3ListBox) \
  X(QTableView, Day4ListBox) \
  X(QTableView, Day5ListBox) \
  X(QTableView, Day6ListBox) \
  X(QPushButton, PrintBtn) \
  X(QTableView, Day7ListBox) \
  X(QTableView, Day8ListBox) \
  X(QTableView, Day9ListBox) \
  X(QTableView, Day10ListBox) \
  X(QTableView, Day11ListBox) \
  X(QTableView, Day12ListBox) \
  X(QTableView, Day13ListBox) \
  X(Separator, Separator1) \
  X(QLineEdit, DoctorField) \
  X(QLineEdit, FirstDayField) \
  X(QLineEdit, LastDayField) \
  X(BevelButton, QelWndwBtn) \
  X(QPushButton, OKButton) \
  X(BevelButton, PreviewBtn) \
  X(QLabel, DatabaseID) \
  X(QProgressBar, ProgressBar1) \
  X(QLabel, emailStatus) \
  X(QComboBox, PlannersMenu) \
  X(QLineEdit, PlannerField) \
  X(QLabel, DailyMail) \
  X(QComboBox, ResidentsMenu) \
  X(QLineEdit, ResidentField) \
  X(QLabel, StaticText6) \
  X(QLabel, StaticText7) \
  X(QLabel, StaticText1) \
  X(QLabel, StaticText8) \
  X(QLabel, StaticText9) \
  X(QLabel, StaticText10) \
  X(QLabel, StaticText11) \
  X(BevelButton, EmailDoctorBtn) \
  X(BevelButton, EmailResidentBtn) \
  X(BevelButton, EmailPlannerBtn) \
  X(QPushButton, SendEmailBtn)

// The patient database window: the plans stored in the database as a
// filtered list, the two-week outlook of course starts, opening and deleting
// stored plans, the printed list, and the e-mail of patient lists to the
// staff, by hand and (through the application's mail scheduler) once a day.
// One instance at a time, built hidden at start-up; hiding keeps it, closing
// destroys it and the next request builds a fresh one. Its lists are views
// of the models of a PatientDatabase, whose queries run off the
// user-interface thread; nothing is read before the window is first shown.
class PatientDatabaseWndw : public QMainWindow, public PrintableWindow {
  Q_OBJECT
public:
  static PatientDatabaseWndw &instance();
  static bool exists();
  // Builds the window hidden a part at a time, on the open plan (the one
  // instance() makes it on), as start-up does while the user may already
  // type: each call builds for about budget and returns true once the
  // window is built (exists() is false until then). An instance()
  // meanwhile builds the rest at once.
  static bool BuildPart(OpenPlan &plan, std::chrono::milliseconds budget);
  ~PatientDatabaseWndw() override;

  static constexpr int kWidth = 1000;
  static constexpr int kHeight = 670;

  // Opens a plan file that WriteStoredPlanImage wrote into the patients folder,
  // by its name, in the planning window; true when it was read. Set by the
  // application.
  static std::function<bool(const QString &fileName)> openStoredPlan;
  // Today, from which the list's day colours count; tests set another.
  static std::function<QelDate()> todayClock;
  // How often an open window looks whether the date has changed.
  static std::chrono::milliseconds dayCheckInterval;

#define PATIENT_DATABASE_WNDW_ACCESSOR(Kind, Name) \
  Kind *Name() const { return m##Name; }
  PATIENT_DATABASE_WNDW_CONTROLS(PATIENT_DATABASE_WNDW_ACCESSOR)
#undef PATIENT_DATABASE_WNDW_ACCESSOR
  QTableView *DayList(int n) const;
  PatientDatabase &Lists() { return mLists; }
  // The line over the patient list that says a list is being read; hidden
  // otherwise.
  QLabel *ListBusyLine() const { return mBusyLine; }
  // Whether the window has been shown: nothing is read before.
  bool Listing() const { return mShownOnce; }

  // ---- Filter state ----
  int doctorIndex = 0, residentIndex = 0, plannerIndex = 0;
  QString doctorName, residentName, plannerName;
  int firstDayIndex = 0, lastDayIndex = 0;
  QString firstDay, lastDay;
  EditFlag doctorMenuDirty, doctorFieldDirty, residentMenuDirty, residentFieldDirty, plannerMenuDirty,
      plannerFieldDirty, firstDayMenuDirty, firstDayFieldDirty, lastDayMenuDirty, lastDayFieldDirty;

  // ---- Lifecycle and refreshes ----
  void Event_Open();
  void Event_Close();
  void Init();
  void UpdateControls();
  void UpdateDoctorsMenu();
  void UpdateResidentsMenu();
  void UpdatePlannersMenu();
  void UpdateLastDayControls();
  void UpdateLastDayText();
  void UpdateOpenBtn();
  void UpdateDeleteBtn();
  void UpdatePatientEmailBtn();
  void UpdateEmailBtn();
  // The status lines alone: the next scheduled mail and the database.
  void UpdateStatusLines();
  // The text of the next-mail line at `now`.
  static QString DailyMailText(const QelDate &now);
  // The text of the database line; empty for a location it does not know.
  static QString DatabaseText();

  // ---- Queries ----
  void BuildPatientDBList();
  void UpdateWeekLists();
  int SelectedRow() const;

  // ---- Handlers ----
  void DoctorsMenu_Change(int row);
  void ResidentsMenu_Change(int row);
  void PlannersMenu_Change(int row);
  void FirstDayMenu_Change(int row);
  void LastDayMenu_Change(int row);
  void DoctorField_TextChange();
  void ResidentField_TextChange();
  void PlannerField_TextChange();
  void FirstDayField_TextChange();
  void LastDayField_TextChange();
  void ListBtn_Action();
  void OpenPatientBtn_Action();
  void DeleteBtn_Action();
  void QelWndwBtn_Action();
  void OKButton_Action();
  void PrintBtn_Action();
  void PreviewBtn_Action();
  void EmailDoctorBtn_Action();
  void EmailResidentBtn_Action();
  void EmailPlannerBtn_Action();
  void SendEmailBtn_Action();
  void PatientDBListBox_Change();

  // ---- Records ----
  bool DoOpenDBPatient();
  bool DoDeleteDBPatient();

  // ---- E-mail ----
  void DoSendEmailToDoctor();
  void DoSendEmailToResident();
  void DoSendEmailToPlanner();
  bool DoSendDBPatient();

  // ---- Menus ----
  bool _EmailSendToDoctor_Action();
  bool _EmailSendtoResident_Action();
  bool _EmailSendtoPlanner_Action();
  bool _EmailSendDailyNow_Action();
  bool _WeekOutlookAutomatic_Action();
  bool _WeekOutlookManual_Action();
  QMenuBar *MenuBar() const;

  // ---- Printing: the patient list, on as many pages as it takes ----
  PrintableDocument *PrintedDocument() override { return &mDocument; }
  int PrintedDocumentNumber() const override { return kDocPatientDatabase; }
  static PrintableDocument *Document();

  PositionedWindow *Positioned() { return &mPositioned; }

protected:
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  // The window follows and changes the plan it is handed; its creator hands it.
  explicit PatientDatabaseWndw(OpenPlan &plan);
  // Only the window itself, its parts built by BuildPart.
  struct InParts {};
  PatientDatabaseWndw(OpenPlan &plan, InParts);
  // Builds the next part within budget; true once the whole window is built.
  bool BuildNextPart(std::chrono::milliseconds budget);
  OpenPlan &mPlan;
  void Layout();
  void CreateControls(); // _layout.cpp
  // The controls of the layout's table, to be built (_layout.cpp), what
  // they need once they all stand, but for the day lists, and day list n's
  // own.
  std::unique_ptr<ControlTableBuilder> ControlsBuilder();
  void SetUpControls(const QHash<QString, QWidget *> &controls); // _layout.cpp
  void SetUpDayList(int n);                                      // _layout.cpp
  void BindControls();                                           // _bindings.cpp
  void InstallMenus();
  void FollowPlanAndMail();
  // A staff menu rebuilt from its list; an index past its end falls back to
  // item 0.
  void UpdateStaffMenu(QComboBox *menu, const QString &allText, const class PersonsListClass &list, int &index);
  void StaffMenu_Change(EditFlag &menuFlag, QComboBox *menu, int &index, EditFlag &fieldFlag, QLineEdit *field,
                        void (PatientDatabaseWndw::*fieldChange)(), int row);
  // The list mail of one role, to the person the filter names or, for its
  // "all" text, to each of the role's people who takes mail.
  void SendListTo(const QString &name, const QString &allText, const class PersonsListClass &list,
                  bool (*wants)(const QString &, QString *));
  bool AskYesNo(const QString &question);
  void SendEmailTo(const QString &name, const QString &address);
  PatientListChoice Choice() const;
  void UpdateBusyLine();
  void RowDeleted(quint64 request, const QString &key, const QString &error);
  void PlanImageFetched(quint64 request, const QByteArray &image, bool found, const QString &error);

  class Page : public PrintableDocument {
  public:
    explicit Page(PatientDatabaseWndw *window) : mWindow(window) {}
    int CountPages() override;
    void DrawPage(Graphics *g, const PageFrame &frame, int page, int pages) override;

  private:
    PatientDatabaseWndw *mWindow;
  };

  QWidget *mContent = nullptr;
  // While the window is built a part at a time: the part next built (0
  // the window's menu bar, 1 its controls, 2 what they need once they all
  // stand, 3 the day lists', 4 the rest), its controls and the day list
  // next set up.
  int mPartNext = 0;
  std::unique_ptr<ControlTableBuilder> mControlsBuilder;
  int mDayListNext = 0;
  CellPictureDelegate *mCells = nullptr; // the lists' cells
  QLabel *mBusyLine = nullptr;
  // The outlook (automatic, first day of a manual one) the plan last held.
  std::pair<bool, double> mOutlook;
  bool mShownOnce = false;
  quint64 mDeleteRequest = 0, mFetchRequest = 0;
  bool mDeleteStoppedLists = false;
  // The worker is making the indexes the lists wait for.
  bool mPreparing = false;
  // List mails waiting for the list being read: the person and the send.
  QList<std::pair<QString, std::function<void()>>> mAfterList;
  QString mFetchKey;
  PatientDatabase mLists;
  QString mMailRefusal; // the last refusal of the mail under way
  QTimer mDayTimer;
  Page mDocument{this};
  WidgetWindowAdapter<PatientDatabaseWndw> mPositioned{this};

#define PATIENT_DATABASE_WNDW_MEMBER(Kind, Name) Kind *m##Name = nullptr;
  PATIENT_DATABASE_WNDW_CONTROLS(PATIENT_DATABASE_WNDW_MEMBER)
#undef PATIENT_DATABASE_WNDW_MEMBER
};

// The rows of the printed patient list that start each page, for a page of
// width w and height h: the first is always 0; a page holds the heading row
// and as many rows as fit above its footer (at least one).
QList<int> PatientListPageStarts(const OpenPlan &plan, const QList<PatientListRow> &rows, int w, int h);
