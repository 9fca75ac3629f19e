#pragma once

#include "state/persons.h"
#include "state/prefs.h"
#include "widgets/bevelbutton.h"
#include "widgets/listbox.h"
#include "widgets/settingsform.h"
#include "widgets/settingsrows.h"
#include "widgets/sheet.h"
#include "widgets/windowkit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>

#include <array>
#include <optional>
#include <vector>

class OpenPlan;
class Graphics;

#define QEL_PREFS_WNDW_CONTROLS(X) \
  X(QLabel, VersionLabel) \
  X(QPushButton, DefaultBtn) \
  X(QPushButton, OKButton) \
  X(QPushButton, CancelButton) \
  X(QPushButton, SaveButton) \
  X(ListBox, ListBox1) \
  X(QStackedWidget, PagePanel1) \
  X(QLabel, StaticText1) \
  X(QLabel, StaticText2) \
  X(QLabel, StaticText3) \
  X(QLabel, StaticText4) \
  X(QLineEdit, databaseHost) \
  X(QLineEdit, databasePort) \
  X(QLineEdit, databaseUsername) \
  X(QLineEdit, databasePassword) \
  X(QComboBox, DatabaseMenu) \
  X(QPushButton, DatabaseConnectBtn) \
  X(QLabel, StaticText5) \
  X(QLabel, StaticText6) \
  X(QLineEdit, databaseTimeout) \
  X(QCheckBox, autoDeleteCheckbox) \
  X(QLineEdit, autoDeleteDays) \
  X(QLabel, StaticText7) \
  X(QLabel, StaticText8) \
  X(QLabel, StaticText9) \
  X(QLineEdit, smtpServer) \
  X(QLabel, StaticText10) \
  X(QLineEdit, smtpUsername) \
  X(QLabel, StaticText11) \
  X(QLineEdit, smtpPassword) \
  X(QCheckBox, smtpAuthenticateBox) \
  X(QLineEdit, smtpPort) \
  X(QLabel, StaticText12) \
  X(QLabel, StaticText13) \
  X(QComboBox, EmailTimeMenu) \
  X(QComboBox, EmailDaysMenu) \
  X(QLabel, StaticText14) \
  X(QLineEdit, emailFromAddress) \
  X(QLabel, StaticText15) \
  X(QLabel, StaticText16) \
  X(QLabel, StaticText17) \
  X(QCheckBox, emailEnableBox) \
  X(QLineEdit, emailSubject) \
  X(QLabel, StaticText18) \
  X(ListBox, doctorsList) \
  X(BevelButton, deleteDoctorBtn) \
  X(BevelButton, addDoctorBtn) \
  X(QCheckBox, doctorsSQLCheckBox) \
  X(QLabel, StaticText20) \
  X(BevelButton, sortDoctorBtn) \
  X(ListBox, residentsList) \
  X(BevelButton, addResidentBtn1) \
  X(BevelButton, deleteResidentBtn) \
  X(QCheckBox, residentsSQLCheckBox) \
  X(QLabel, StaticText21) \
  X(BevelButton, sortResidentBtn) \
  X(ListBox, plannersList) \
  X(BevelButton, deletePhysicistBtn) \
  X(BevelButton, addPhysicistBtn) \
  X(QLabel, StaticText22) \
  X(BevelButton, sortPlannersBtn) \
  X(QComboBox, HolidaysMenu) \
  X(QLabel, StaticText23) \
  X(QLabel, HolidaysText) \
  X(QLineEdit, clinicName) \
  X(QLabel, StaticText24) \
  X(QCheckBox, SaveLocalCheckBox) \
  X(QLineEdit, billingCode) \
  X(QLabel, StaticText25) \
  X(QPlainTextEdit, patientsFolder) \
  X(QLabel, StaticText26) \
  X(QPushButton, BrowseBtn) \
  X(QLabel, StaticText27) \
  X(QCheckBox, daybox0) \
  X(QCheckBox, daybox1) \
  X(QCheckBox, daybox2) \
  X(QCheckBox, daybox3) \
  X(QCheckBox, daybox4) \
  X(QCheckBox, daybox5) \
  X(QCheckBox, daybox6) \
  X(QLabel, StaticText28) \
  X(QLabel, StaticText29) \
  X(QLabel, StaticText30) \
  X(QLabel, StaticText31) \
  X(QLabel, StaticText32) \
  X(QLabel, StaticText33) \
  X(QLabel, StaticText34) \
  X(QCheckBox, UpdatesCheckbox) \
  X(QCheckBox, plannersSQLCheckBox) \
  X(QLabel, StaticText35) \
  X(QLabel, StaticText36) \
  X(QLabel, StaticText37) \
  X(QLabel, StaticText38) \
  X(QLabel, StaticText39) \
  X(QLabel, StaticText40) \
  X(QLabel, StaticText41) \
  X(QLabel, StaticText42) \
  X(QLabel, StaticText43) \
  X(QLabel, Connection) \
  X(QPushButton, CopyDoctorsButton) \
  X(QPushButton, CopyResidentsButton) \
  X(QPushButton, CopyPlannersButton) \
  X(BevelButton, SavePlannersBtn) \
  X(BevelButton, SaveResidentsBtn) \
  X(BevelButton, SaveDoctorsBtn) \
  X(QComboBox, TxDaysPerWkMenu) \
  X(QLabel, CourseTxDaysLabel) \
  X(QLineEdit, updatesTimeout) \
  X(QLabel, StaticText47) \
  X(QPushButton, databaseBrowseBtn) \
  X(QLabel, StaticText48) \
  X(QPlainTextEdit, databaseFile) \
  X(QLineEdit, databaseName) \
  X(QLabel, StaticText49) \
  X(QLineEdit, toleranceFile) \
  X(QLabel, StaticText44) \
  X(QLabel, VersionText) \
  X(QLabel, VersionLabel1)

// The preferences sheet over the planning window: the database connection,
// the SMTP server, the scheduled e-mail, the three staff lists and the
// localization settings, one page each, chosen in the page list.
//
// It edits a copy of the preferences (a SettingsForm): OK puts the copy in
// force for this run of the program and writes nothing, unless the user
// asked for a holiday list or added or deleted staff (prefsDirty), when it
// offers to save the preferences file; "Save Preferences" puts the copy in
// force and writes the file and the staff lists; Cancel drops the copy and
// puts back the settings of the opening. The staff list boxes are working
// copies of the staff lists that OK reads back. Two things act at once,
// because they are not settings but acts: a reconnection of the patient
// database (the database popup, "Connect"), whose settings are in force from
// then on and which Cancel undoes by connecting again as at the opening, and
// the writing of a staff list to its store ("Save", "Copy List to SQL",
// "Save Preferences", the database side of "Delete"). Escape presses no
// button; in a staff list's cell editor it abandons that cell.
class QelPrefsWndw1 : public Sheet {
  Q_OBJECT
public:
  // The open window, or a new one over parent, made hidden with its opening
  // sequence run.
  static QelPrefsWndw1 *instance(QWidget *parent);
  static QelPrefsWndw1 *current();
  ~QelPrefsWndw1() override;

  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;
  static constexpr int kPages = 7;

#define QEL_PREFS_WNDW_ACCESSOR(Kind, Name) \
  Kind *Name() const { return m##Name; }
  QEL_PREFS_WNDW_CONTROLS(QEL_PREFS_WNDW_ACCESSOR)
#undef QEL_PREFS_WNDW_ACCESSOR

  // The copy being edited.
  const PrefsClass &Edited() const { return mForm.Copy(); }

  // ---- The window and its commands (qelprefswndw1.cpp) ----
  void Event_Open();
  void Init();
  void DefaultBtn_Action();
  void OKButton_Action();
  void CancelButton_Action();
  void SaveButton_Action();
  void ListBox1_Change();
  bool ListBox1_CellTextPaint(Graphics &g, int row, int column);
  void UpdateVersion();
  // Reads the fields, puts the copy in force and writes the preferences
  // file; tells the outcome either way, and false when nothing was written.
  // Refuses (told) settings it cannot keep.
  bool DoSavePrefs();
  // OK's question whether to save, asked only when prefsDirty.
  void ValidateChanges();

  // ---- Fields and their settings (qelprefswndw1_fields.cpp) ----
  void UpdatePrefsStuff();
  void UpdatePrefsBtns();
  void ReadPreferencesFields();
  void BuildHolidaysMenu();
  void UpdateDayBoxes();
  void UpdateUpdatesTimeout();
  void DatabaseConnectBtn_Action();
  void databaseBrowseBtn_Action();
  void HolidaysMenu_Change(int row);
  void BrowseBtn_Action();
  // daybox0 (Sunday) .. daybox6 (Saturday), one indexed binding.
  void daybox_Action(int day);
  void updatesTimeout_TextChange();
  // The local database file's path goes into the copy as it is typed.
  void databaseFile_TextChange();
  // Closes and reopens the patient database as the copy names it; the copy
  // follows when the program had to fall back on the local file.
  void ResetDatabaseConnection();

  // ---- Staff lists (qelprefswndw1_staff.cpp) ----
  enum StaffList { Doctors, Residents, Planners };
  void InitPrefsLists();
  void InitStaffList(StaffList which);
  void SortStaffList(StaffList which);
  void UpdateNameLists();
  void UpdateSQLBtns();
  void UpdateStaffBtn(StaffList which);
  void StaffList_CellAction(StaffList which, int row, int column);
  void AddStaff(StaffList which);
  void DeleteStaff(StaffList which);
  void StaffSQL_Action(StaffList which);
  void DoCopyStaff(StaffList which);
  void DoSaveStaff(StaffList which);
  void DoSaveAllStaff();
  void addDoctorBtn_Action() { AddStaff(Doctors); }
  void addResidentBtn1_Action() { AddStaff(Residents); }
  void addPhysicistBtn_Action() { AddStaff(Planners); }
  void deleteDoctorBtn_Action() { DeleteStaff(Doctors); }
  void deleteResidentBtn_Action() { DeleteStaff(Residents); }
  void deletePhysicistBtn_Action() { DeleteStaff(Planners); }
  void sortDoctorBtn_Action() { SortStaffList(Doctors); }
  void sortResidentBtn_Action() { SortStaffList(Residents); }
  void sortPlannersBtn_Action() { SortStaffList(Planners); }
  void doctorsSQLCheckBox_Action() { StaffSQL_Action(Doctors); }
  void residentsSQLCheckBox_Action() { StaffSQL_Action(Residents); }
  void plannersSQLCheckBox_Action() { StaffSQL_Action(Planners); }
  void CopyDoctorsButton_Action() { DoCopyStaff(Doctors); }
  void CopyResidentsButton_Action() { DoCopyStaff(Residents); }
  void CopyPlannersButton_Action() { DoCopyStaff(Planners); }
  void SaveDoctorsBtn_Action() { DoSaveStaff(Doctors); }
  void SaveResidentsBtn_Action() { DoSaveStaff(Residents); }
  void SavePlannersBtn_Action() { DoSaveStaff(Planners); }
  // The in-place editor of a staff list's text cell, while one is open.
  QLineEdit *CellEditor() const { return mCellEditor; }
  void EditCell(StaffList which, int row, int column);

  // User-edit flags (widgets/windowkit.h).
  EditFlag doctorsSQLDirty, residentsSQLDirty, plannersSQLDirty, holidaysMenuDirty, updatesTimeoutDirty,
      databaseFileDirty;
  std::array<EditFlag, 7> dayDirty; // daybox0 .. daybox6
  // Changes that OK offers to save: a holiday list chosen, staff added or
  // deleted. Cleared by the opening, a successful save and OK's question.
  bool prefsDirty = false;
  // Staff were added or deleted since the lists were last saved: the Yes of
  // OK's question saves the lists too, or the people it asked about would
  // be lost at quit after the user chose to keep them.
  bool mStaffAddedOrDeleted = false;

protected:
  void CancelSheet() override;
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // The window computes again the plan it is handed when a setting the plan
  // depends on changes; its creator hands it.
  QelPrefsWndw1(OpenPlan &plan, QWidget *parent);
  OpenPlan &mPlan;
  void CreateControls(); // qelprefswndw1_layout.cpp
  void BindControls();   // qelprefswndw1_bindings.cpp
  void BindFields();     // qelprefswndw1_fields.cpp

  struct Staff {
    ListBox *list;
    QCheckBox *sqlBox;
    QPushButton *copyButton;
    BevelButton *deleteButton;
    PersonsListClass *live;
    bool PrefsClass::*useTable;
    const char *fileName;
    const char *table;
    const char *listName; // in the messages
    EditFlag *sqlDirty;
  };
  Staff StaffOf(StaffList which);
  // The persons a list box's rows came from: row tag k is person k - 1, so
  // that what a row does not show (the last mailing) survives the editing.
  PersonsListClass mSource[3];
  // Tells why the copy's mail settings cannot be kept, if they cannot.
  bool RefuseSmtpSettings();
  // The copy goes into force: OK, and "Save Preferences" before it writes.
  void PutInForce();
  // The staff lists kept in a table are read again from the database just
  // connected.
  void ReloadTableLists();
  // The list's table read on the database worker; its rows replace those
  // shown when they come (a table that cannot be read leaves them).
  void ReadStaffTable(StaffList which);
  // The cell being edited is left as it was.
  void AbandonCell();

  // The settings' controls bound to the copy's members; the path area, the
  // day boxes, the holiday popup and the updates timeout keep their own
  // handlers.
  SettingsRows *mRows = nullptr;
  bool mLocationChosen = false; // the database popup chose another database
  // The credential-store keys of the passwords typed since they were read.
  QSet<QString> mPasswordsTyped;

  SettingsForm<PrefsClass> mForm; // over gPrefs: the copy the pages edit
  PrefsClass mSavePrefs;          // gPrefs as it was when the window opened
  bool mOpenedLocal = false;      // the connection at the opening
  bool mOpenedServer = false;
  bool mReconnected = false;
  // The connection settings "Defaults" showed, while nothing has changed
  // them since: they describe no open connection, and take effect only
  // through Connect.
  std::optional<PrefsClass> mDefaultConnection;
  QLineEdit *mCellEditor = nullptr;

#define QEL_PREFS_WNDW_MEMBER(Kind, Name) Kind *m##Name = nullptr;
  QEL_PREFS_WNDW_CONTROLS(QEL_PREFS_WNDW_MEMBER)
#undef QEL_PREFS_WNDW_MEMBER
};
