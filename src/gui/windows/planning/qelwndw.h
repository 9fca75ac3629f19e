#pragma once

#include "model/biology.h"
#include "model/regimen.h"
#include "plan/courseedit.h"
#include "refdata/tissue.h" // biology group
#include "services/printing.h"
#include "state/windowsstate.h"
#include "widgets/arrows.h"
#include "widgets/bevelbutton.h"
#include "widgets/canvas.h"
#include "widgets/listbox.h"
#include "widgets/popuparrow.h"
#include "widgets/separator.h"
#include "widgets/settingsrows.h"
#include "widgets/singlewindow.h"
#include "widgets/windowadapter.h"
#include "widgets/windowkit.h"
#include "windows/planning/planningviews.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Graphics;
class OpenPlan;
class RegimenClass;

// Asked before a plan with changes not saved is replaced; %1: the patient.
inline constexpr const char *kUnsavedChangesQuestion =
    "The plan of %1 has changes that are not saved. Save them first?";

// The window's controls in the order the layout creates them: the patient
// and staff header groups, the biology group, the IMR group and the bottom
// button row. X(kind, name) for each; the name is the control's objectName
// and the name of its accessor.
#define QEL_WNDW_CONTROLS(X) \
  X(QGroupBox, GroupBox10) \
  X(QLabel, StaticText26) \
  X(PopupArrow, PatientPopupArrow) \
  X(QLabel, StaticText42) \
  X(BevelButton, PatientInfoBtn) \
  X(PopupArrow, PatientSitePopup) \
  X(QLabel, StaticText1) \
  X(QRadioButton, PatientMaleBtn) \
  X(QLabel, StaticText2) \
  X(QRadioButton, PatientFemaleBtn) \
  X(QLabel, StaticText43) \
  X(QLabel, StaticText63) \
  X(QLineEdit, PatientName) \
  X(QLineEdit, PatientID) \
  X(QLineEdit, PatientSite) \
  X(QLineEdit, PatientMisc) \
  X(QLineEdit, PatientRevision) \
  X(QGroupBox, GroupBox1) \
  X(QLabel, StaticText41) \
  X(QLabel, StaticText27) \
  X(PopupArrow, DoctorPopupArrow) \
  X(PopupArrow, UserPopupArrow) \
  X(QLabel, StaticText28) \
  X(PopupArrow, ResidentPopupArrow) \
  X(QLineEdit, DoctorName) \
  X(QLineEdit, ResidentName) \
  X(QLineEdit, PlannerName) \
  X(QGroupBox, GroupBox6) \
  X(QCheckBox, ProlifCheckBox) \
  X(QComboBox, ABMenu) \
  X(QLabel, ABMenuTitle) \
  X(QComboBox, BioModelMenu) \
  X(QLabel, StaticText22) \
  X(QRadioButton, AcuteBtn) \
  X(QRadioButton, LateBtn) \
  X(QCheckBox, GenericBtn) \
  X(QLabel, StaticText23) \
  X(BevelButton, StdBiologyBtn) \
  X(Separator, Separator1) \
  X(Canvas, BEDCanvas) \
  X(Canvas, StdFormula) \
  X(Canvas, AlphaBetaCanvas) \
  X(QLabel, AlphaBetaLabel) \
  X(QLineEdit, AlphaBetaField) \
  X(QLineEdit, DTField) \
  X(QCheckBox, Use2ABCheckBox) \
  X(Canvas, Use2ABCanvas) \
  X(Canvas, DTCanvas) \
  X(UpDownArrows, AlphaBetaArrows) \
  X(UpDownArrows, DTArrows) \
  X(QComboBox, LQModeMenu) \
  X(QCheckBox, UseTangentCheckBox) \
  X(QLineEdit, GARatioField) \
  X(UpDownArrows, GARatioArrows) \
  X(Canvas, GARatioCanvas) \
  X(Separator, Separator2) \
  X(QGroupBox, IMRGroupBox) \
  X(QLabel, AbsDoseInNumDays) \
  X(QLabel, StaticText12) \
  X(QLabel, CourseNumFLabel) \
  X(QLabel, CourseRxFLabel) \
  X(QLabel, CourseTimeLabel) \
  X(QLabel, CourseDRLabel) \
  X(QCheckBox, CourseBIDCheckBox) \
  X(QRadioButton, CourseTDLock) \
  X(QRadioButton, CourseNumFLock) \
  X(QRadioButton, CourseRxFLock) \
  X(QRadioButton, CourseTimeLock) \
  X(QRadioButton, CourseDRLock) \
  X(QComboBox, CourseTypeMenu) \
  X(QComboBox, CourseIsotopeMenu) \
  X(QLabel, CourseRBELabel) \
  X(QLabel, StaticText60) \
  X(QLabel, CourseRadionuclideLabel) \
  X(BevelButton, BevelButton0) \
  X(BevelButton, BevelButton1) \
  X(BevelButton, BevelButton2) \
  X(BevelButton, BevelButton3) \
  X(QLabel, StaticText62) \
  X(QCheckBox, CourseIncludeCheckBox) \
  X(QLabel, CourseThalfText) \
  X(PopupArrow, CourseTitlePopupArrow) \
  X(QComboBox, CourseTxDaysPerWkMenu) \
  X(QLabel, CourseTxDaysLabel) \
  X(ListBox, CourseListBox) \
  X(BevelButton, ESCBtn) \
  X(BevelButton, BevelButton4) \
  X(BevelButton, BevelButton5) \
  X(BevelButton, BevelButton6) \
  X(BevelButton, BevelButton7) \
  X(QLabel, AbsDoseLabel) \
  X(QCheckBox, CourseSimCheckBox) \
  X(ListBox, TotalsListBox) \
  X(QGroupBox, GroupBox11) \
  X(QTextEdit, InclText) \
  X(QCheckBox, CoursePlanCheckBox) \
  X(QLabel, CourseRxPctLabel) \
  X(QLineEdit, CourseTitle) \
  X(QLineEdit, CourseTD) \
  X(QLineEdit, CourseNumF) \
  X(QLineEdit, CourseRxF) \
  X(QLineEdit, CourseDoseRxPct) \
  X(QLineEdit, CourseDoseRate) \
  X(QLineEdit, CourseTime) \
  X(QLineEdit, CourseRBE) \
  X(BevelButton, GraphBtn) \
  X(QLabel, CourseSequence) \
  X(BevelButton, ToleranceBtn) \
  X(UpDownArrows, CourseTDArrows) \
  X(UpDownArrows, CourseNumFArrows) \
  X(UpDownArrows, CourseRxFArrows) \
  X(UpDownArrows, CourseTimeArrows) \
  X(UpDownArrows, CourseDRArrows) \
  X(UpDownArrows, CourseRBEArrows) \
  X(UpDownArrows, CourseDoseRxPctArrows) \
  X(UpDownArrows, CourseDoseTxPctArrows) \
  X(QLineEdit, CourseDoseTxPct) \
  X(QLabel, CourseTxPctLabel) \
  X(QLabel, CourseTxPctLabel1) \
  X(QLabel, CourseRxF2Label) \
  X(BevelButton, MakeupBtn) \
  X(QPushButton, ResetBtn) \
  X(QPushButton, HelpBtn) \
  X(QPushButton, PrintBtn) \
  X(BevelButton, CalendarBtn) \
  X(BevelButton, PreviewBtn) \
  X(QPushButton, SaveBtn) \
  X(BevelButton, PatientDatabaseBtn)

// The planning window: the program's main window, one instance for the whole
// run. Closing it ends the program after the user confirms. It holds no plan
// of its own: its controls show the open plan (OpenPlan), change it only
// through the plan's commands, and follow the plan's signals.
class QelWndw : public QMainWindow, public PrintableWindow, public SingleWindow<QelWndw> {
  Q_OBJECT
public:
  // The one instance; created on first use, which runs its Open event (the
  // restore file). Start-up shows it; created before start-up has set up the
  // module state it would read stale values.
  static QelWndw &instance();
  // A window on the plan it is handed, which it shows and edits: instance()
  // makes the program's on the open plan, which alone registers the plan's
  // documents with the program; one on a plan of one's own (a test's) is
  // nobody's instance.
  explicit QelWndw(OpenPlan &plan);
  ~QelWndw() override;

  static constexpr int kWidth = WindowsStateClass::kQelWndwWidth;
  static constexpr int kHeight = WindowsStateClass::kQelWndwHeight;

  // ---- Controls ----
#define QEL_WNDW_ACCESSOR(Kind, Name) \
  Kind *Name() const { return m##Name; }
  QEL_WNDW_CONTROLS(QEL_WNDW_ACCESSOR)
#undef QEL_WNDW_ACCESSOR

  // Reads a plan file into the open plan, once the changes the plan holds
  // that are not saved have been saved or given up (SaveChangesFirst).
  // False when the file is not there or could not be read, or when the plan
  // refused it as damaged (and said why); a plan the user chose to keep is
  // no failure.
  bool OpenFile(const QString &path);
  // The same without the question: for a caller that has asked it once for
  // several files (the files handed to the program).
  bool ReadPlanFile(const QString &path);
  // Before the open plan is replaced: while it holds changes that are not
  // saved, asks whether to save them first (Save, Don't Save, Cancel).
  // Save saves as File > Save does, or, for a plan opened from the patient
  // database, stores its row there. `replace` then runs once the user has
  // let the plan go (at once, or once the database confirms the row;
  // should the plan have been changed again meanwhile, the question comes
  // again); `kept` runs instead on Cancel and on a save that was cancelled,
  // failed or not confirmed.
  void SaveChangesFirst(std::function<void()> replace, std::function<void()> kept = {});
  // Opens a plan of the patient folder by its file name; false when the
  // folder or the file is not there, or the name would leave the folder.
  bool DoOpenPatient(const QString &name);
  // What the window's position record sees of it.
  PositionedWindow *Positioned() { return &mPositioned; }
  // Printing this window prints the plan, whatever the preview last showed.
  PrintableDocument *PrintedDocument() override;
  int PrintedDocumentNumber() const override { return kDocPlan; }

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  OpenPlan &mPlan;
  // The event bindings of the header, biology and course controls
  // (qelwndw_bindings.cpp).
  struct Bindings;

  // ---- Lifecycle (qelwndw.cpp) ----
  void Layout();
  void InstallMenus();
  void CreateControls();
  void BindButtons();
  void BindControls();
  // The window follows the open plan's signals.
  void FollowPlan();
  void Event_Open();
  // appQuitting: the whole application was asked to quit. True keeps the
  // window open.
  bool Event_CancelClose(bool appQuitting);
  void Event_Close();
  void CloseOtherWindows();
  // The buttons that trigger actions follow whether they are offered.
  void FollowActions();
  // Column kinds of the course list: column 2 holds the inclusion check boxes.
  void InitCourseList();

  // ---- Following the plan ----
  // The whole plan shown again: biology group, buttons, the active course and
  // the header (New, Open, the restore, another active course).
  void ShowPlan();
  // What the recompute changed: the tissue dose label, the buttons,
  // gamma/alpha and the results.
  void ShowRecompute();
  // A course's edit: the fields named, when it is the active course.
  void ShowCourseEdit(int course, CourseFields fields);
  // A field the user is typing in keeps the text as typed while the plan's
  // signals refresh the window.
  void ShowText(QLineEdit *field, const QString &text);
  QLineEdit *mTypingField = nullptr;

  // ---- Menu commands (registered with the window's menu bar) ----
  bool FileNew();
  bool FileOpen();
  bool FileSave();
  bool FileSaveAs();
  bool FileExport();
  // The course clipboard, on the active course.
  bool EditCutCourse();
  bool EditCopyCourse();
  // False, with nothing changed and nothing said, while the clipboard is empty.
  bool EditPasteCourse();
  bool EditClearCourse();
  // The open dialog, then the chosen plan replaces the open one.
  void DoOpenFile();
  void DoNew();
  void DoExport();

  // ---- Buttons (qelwndw.cpp) ----
  void PrintBtn_Action();
  void HelpBtn_Action();
  void PreviewBtn_Action();
  void CalendarBtn_Action();
  void PatientDatabaseBtn_Action();
  void SaveBtn_Action();
  void ResetBtn_Action();
  void ToleranceBtn_Action();
  void MakeupBtn_Action();
  void ESCBtn_Action();
  void GraphBtn_Action();

  // ---- Results (qelwndw_results.cpp) ----
  void InstallResultHandlers();
  // The plan and course comparison documents, on the plan the window shows;
  // the program's window registers them, and the export, with the program.
  void MakeDocuments();
  static void RegisterDocuments();
  std::unique_ptr<PrintableDocument> mPlanDocument, mCompareCoursesDocument;
  void UpdateBED();
  void UpdateFormula();
  void BuildCourseList();
  void BuildCourseTotals();
  bool CourseListBox_CellTextPaint(Graphics &g, int row, int column, int x, int y) const;
  bool CourseListBox_MouseDown(int x, int y);
  bool CourseListBox_CellClick(int row, int column, int x, int y);
  void CourseListBox_CellAction(int row, int column);
  void CourseListBox_Change();
  bool TotalsListBox_CellTextPaint(Graphics &g, int row, int column, int x, int y) const;
  // What the BED box and the formula line were last painted from, and what
  // each course row was last built with: a refresh repaints only those whose
  // source changed.
  std::optional<PlanningView::BEDBoxTexts> mShownBEDTexts;
  std::optional<QString> mShownFormula;
  std::array<quint64, kNumCourses> mShownRowLooks{};
  bool mRowLooksShown = false;

  // ---- Course editing (qelwndw_course.cpp, qelwndw_dose.cpp) ----
  void UpdateAllTreatment();
  void UpdateBtns();
  void UpdateCourseBtns();
  void UpdateLockBtns();
  void EnableCourseTD(bool editable);
  void EnableCourseNumF(bool show, bool showLock, bool showBID);
  void EnableCourseRxF(bool show);
  void EnableCourseDoseRate(bool show, bool showLock);
  void EnableCourseTime(bool show);
  static int GetIsotopeMenuIndex(int code);
  void UpdateThalf();
  void UpdateCourseTitle();
  void UpdateTD();
  void UpdateNF();
  void UpdateDpF();
  void UpdateDpF2();
  void UpdateDoseRate();
  void UpdateTime();
  void UpdateRBE();
  void UpdateDoseRxPct();
  void UpdateDoseTxPct();
  void CourseTitle_TextChange();
  // The eight course buttons (BevelButton0..7), by index.
  void CourseBtn_Action(int index);
  void CourseTypeMenu_Change(int row);
  void CourseIsotopeMenu_Change(int row);
  void CourseTxDaysPerWkMenu_Change(int row);
  void CourseIncludeCheckBox_Action();
  void CoursePlanCheckBox_Action();
  void CourseSimCheckBox_Action();
  void CourseBIDCheckBox_Action();
  void CourseTDLock_Action();
  void CourseNumFLock_Action();
  void CourseRxFLock_Action();
  void CourseTimeLock_Action();
  void CourseDRLock_Action();
  // The preset titles, built afresh at each press; a chosen one becomes the
  // course's title as if typed.
  void CourseTitlePopupArrow_ConstructContextualMenu(QMenu *menu);
  void CourseTitlePopupArrow_ContextualMenuAction(const QString &item);
  // The number fields and arrows that store what is typed or stepped, bound
  // to the active course and the plan's biology (qelwndw_dose.cpp,
  // qelwndw_biology.cpp); the kit parses, checks the range and shows the
  // values in use again.
  void BindValues();
  std::vector<SettingsRows *> mValues;
  void AddCourseRows(std::vector<NumberRow> &rows);
  void AddBiologyRows(std::vector<NumberRow> &rows);
  // Has the plan take a value of the active course; false when the plan
  // refuses it, which refuses the entry.
  bool WriteCourseValue(CourseField quantity, double value);
  // A value comes from an arrow, not from the keys: it is taken or refused
  // at once, and every field shows it.
  bool mStepping = false;

  // ---- Patient header and staff menus (qelwndw_header.cpp) ----
  void UpdateGender();
  void UpdateHeader();
  void PatientName_TextChange();
  void PatientID_TextChange();
  void PatientSite_TextChange();
  void PatientMisc_TextChange();
  void PatientRevision_TextChange();
  void DoctorName_TextChange();
  void ResidentName_TextChange();
  void PlannerName_TextChange();
  void PatientMaleBtn_Action();
  void PatientFemaleBtn_Action();
  void PatientPopupArrow_ConstructContextualMenu(QMenu *menu);
  void PatientPopupArrow_ContextualMenuAction(const QString &item);
  void PatientSitePopup_ConstructContextualMenu(QMenu *menu);
  void DoctorPopupArrow_ConstructContextualMenu(QMenu *menu);
  void ResidentPopupArrow_ConstructContextualMenu(QMenu *menu);
  void UserPopupArrow_ConstructContextualMenu(QMenu *menu);
  // Site and staff choices: each is taken only after a press on its arrow.
  void PatientSitePopup_ContextualMenuAction(const QString &item);
  void DoctorPopupArrow_ContextualMenuAction(const QString &item);
  void ResidentPopupArrow_ContextualMenuAction(const QString &item);
  void UserPopupArrow_ContextualMenuAction(const QString &item);
  void ChooseIntoField(EditFlag &pressFlag, EditFlag &fieldFlag, QLineEdit *field, const QString &text,
                       void (QelWndw::*change)());
  void PatientInfoBtn_Action();
  void InstallHeader();

  // ---- Biology group (qelwndw_biology.cpp) ----
  void BioModelMenu_Change(int row);
  void UpdateBioModel();
  void UpdateAcuteBtns();
  void UpdateRepopBtns();
  void AcuteBtn_Action();
  void LateBtn_Action();
  void ProlifCheckBox_Action();
  void GenericBtn_Action();
  // Opens the biology sheet on the active course.
  void StdBiologyBtn_Action();
  void UpdateAB();
  void UpdateDT();
  void UpdateGARatio();
  void UpdateUse2ABBtn();
  void UpdateUseTangentBtn();
  void UpdateLQMode();
  void LQModeMenu_Change(int row);
  void UpdateABState();
  void Use2ABCheckBox_Action();
  void UseTangentCheckBox_Action();
  void UpdateABMenu();
  // A tissue chosen from the menu: its values replace the shown reaction's.
  void ABMenu_Change(int row);

  // ---- User-edit flags (widgets/windowkit.h) ----
  // Raised by the user's own key or click on a control, consumed by its
  // handler, so that values the program writes never re-enter the plan. The
  // bindings declare which control raises which; the kit clears them all.
  std::array<EditFlag, kNumCourses> courseBtnDirty;
  EditFlag courseTypeDirty, courseIsotopeDirty;
  EditFlag courseTitleDirty, courseTitleDisclosureDirty;
  EditFlag courseBIDDirty, courseIncludeDirty, courseSimDirty, coursePlanDirty;
  EditFlag courseTxDaysPerWkDirty;
  EditFlag courseTDLockDirty, courseNFLockDirty, CourseRxFLockDirty, courseTimeLockDirty, courseDRLockDirty;
  EditFlag bioModelDirty, acuteDirty, lateDirty, proliferationDirty, genericDirty;
  EditFlag lqModelDirty, use2abDirty, useTangentDirty;
  EditFlag abMenuDirty;
  EditFlag courseListDirty;
  EditFlag nameDirty, idDirty, patientSiteDirty, miscDirty, revisionDirty, maleDirty, femaleDirty;
  EditFlag patientDisclosureDirty, sitePopupDirty;
  EditFlag doctorDirty, residentDirty, plannerNameDirty;
  EditFlag doctorDisclosureDirty, residentDisclosureDirty, plannerDisclosureDirty;

#define QEL_WNDW_MEMBER(Kind, Name) Kind *m##Name = nullptr;
  QEL_WNDW_CONTROLS(QEL_WNDW_MEMBER)
#undef QEL_WNDW_MEMBER

  WidgetWindowAdapter<QelWndw> mPositioned{this};
};
