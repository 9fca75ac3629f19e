#pragma once

#include "model/biology.h"
#include "model/regimen.h"
#include "refdata/tissue.h" // biology group
#include "services/printing.h"
#include "state/windowsstate.h"
#include "widgets/arrows.h"
#include "widgets/bevelbutton.h"
#include "widgets/canvas.h"
#include "widgets/listbox.h"
#include "widgets/popuparrow.h"
#include "widgets/separator.h"
#include "widgets/windowadapter.h"
#include "widgets/windowkit.h"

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
#include <optional>
#include <vector>

class BinaryReader;
struct CourseEditResult;
enum class CourseField : unsigned;
class Graphics;
class RegimenClass;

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
// of its own: its controls show and edit the module state.
class QelWndw : public QMainWindow, public PrintableWindow {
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

  // ---- Controls ----
#define QEL_WNDW_ACCESSOR(Kind, Name) \
  Kind *Name() const { return m##Name; }
  QEL_WNDW_CONTROLS(QEL_WNDW_ACCESSOR)
#undef QEL_WNDW_ACCESSOR

  // ---- Lifecycle ----
  void Init();
  void Event_Open();
  // appQuitting: the whole application was asked to quit. True keeps the
  // window open.
  bool Event_CancelClose(bool appQuitting);
  void Event_Close();
  // The position is taken only as the window closes.
  void Event_Moved() {}
  // Reads a plan file into the open plan; true when it was read.
  bool OpenFile(const QString &path);

  // What the window's position record sees of it.
  PositionedWindow *Positioned() { return &mPositioned; }

  // ---- Refreshes that the course editing and results code provide ----
  // Writes the active course, the biology settings and the patient header
  // into the controls. Does nothing until that code lands.
  void UpdateAllTreatment();
  // The central recompute after every change of the plan: schedules, BED,
  // the result displays and the other windows. Does nothing until that code
  // lands.
  void HandleTRChanged();
  // Column kinds and sort state of the course list: column 2 holds the
  // inclusion check boxes.
  void InitCourseList();

  // ---- Recompute and result displays (qelwndw_results.cpp) ----
  // The totals line and the result displays, from the totals the recompute
  // stored.
  void UpdateBED();
  void UpdateCalendarCourse();
  // The five texts of the BED box and the colour of its main line.
  struct BEDBoxTexts {
    QString title, main, mainSuffix, second, secondSuffix;
    QColor mainColor;
    friend bool operator==(const BEDBoxTexts &, const BEDBoxTexts &) = default;
  };
  static BEDBoxTexts GetBEDBoxTexts();
  void UpdateBED2(Graphics *g) const;
  void UpdateFormula();
  void DrawFormula(Graphics *g) const;
  static QString GetFormula(const RegimenClass &course);
  static void AppendProliferation(QString &formula);
  void BuildCourseList();
  void BuildCourseTotals();
  bool CourseListBox_CellBackgroundPaint(Graphics &g, int row, int column) const;
  bool CourseListBox_CellTextPaint(Graphics &g, int row, int column, int x, int y) const;
  bool CourseListBox_MouseDown(int x, int y);
  bool CourseListBox_CellClick(int row, int column, int x, int y);
  void CourseListBox_CellAction(int row, int column);
  void CourseListBox_Change();
  bool TotalsListBox_CellBackgroundPaint(Graphics &g, int row, int column) const;
  bool TotalsListBox_CellTextPaint(Graphics &g, int row, int column, int x, int y) const;
  // What the BED box and the formula line were last painted from, and what
  // each course row was last built with: a refresh repaints only those whose
  // source changed.
  mutable std::optional<BEDBoxTexts> mShownBEDTexts;
  mutable std::optional<QString> mShownFormula;
  std::array<quint64, kNumCourses> mShownRowLooks{};
  bool mRowLooksShown = false;

  // ---- Documents and the BED table export (qelwndw_documents.cpp, qelwndw_export.cpp) ----
  // Registers the plan and course comparison documents and the export.
  void InstallDocuments();
  // Pages of the plan and comparison documents: four included courses a page.
  static int CountPages();
  // Entries 0..3 of list: the gCourse index of each column of the page, or -1.
  static void GetCourseList(int page, int list[4]);
  static void DrawPage(Graphics *g, int x, int y, int width, int height, int page, int pages);
  static void DrawCCPage(Graphics *g, int x, int y, int width, int height, int page, int pages);
  // The table text the export writes, one entry a line.
  static QStringList BEDTableLines();
  void DoExport();
  // Printing this window prints the plan, whatever the preview last showed.
  PrintableDocument *PrintedDocument() override;
  int PrintedDocumentNumber() const override { return kDocPlan; }

  // ---- Menu commands the window handles ----
  // Each returns true when it handled the command. A command whose
  // operation is not available (see IsCommandAvailable) returns false and
  // does nothing.
  bool FileNew();
  bool FileOpen();
  bool FileSave();
  bool FileSaveAs();
  bool FileExport();
  // The course clipboard. course: 0..7, or -1 for the active course.
  bool EditCutCourse(int course = -1);
  bool EditCopyCourse(int course = -1);
  // False, with nothing changed and nothing said, while the clipboard is empty.
  bool EditPasteCourse(int course = -1);
  bool EditClearCourse(int course = -1);

  // The open dialog, then the chosen plan replaces the open one.
  void DoOpenFile();

  // ---- Other windows and plan operations ----
  // The buttons that show another window (CalendarBtn, PatientDatabaseBtn,
  // PreviewBtn, ESCBtn, GraphBtn, ToleranceBtn, MakeupBtn, StdBiologyBtn) and
  // HelpBtn trigger that window's action (AppActions) and are enabled while
  // the application offers it. The plan operations are actions too: "DoNew"
  // (File > New and the New Patient button, after its question) and
  // "DoExport" (File > Export), which the window registers itself.

  // The bottom row and the top row of the IMR group.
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

  // ---- Course editing: the active course, its modality, title, flags, locks
  // and dose fields (qelwndw_course.cpp, qelwndw_dose.cpp) ----
  void SetActiveCourse(int index);
  void UpdateBtns();
  void UpdateCourseBtns();
  void UpdateLockBtns();
  void EnableCourseTD(bool editable);
  void EnableCourseNumF(bool show, bool showLock, bool showBID);
  void EnableCourseRxF(bool show);
  void EnableCourseDoseRate(bool show, bool showLock);
  void EnableCourseTime(bool show);
  void SetCourseType(RegimenClass &course, Modality type);
  void SetCourseIsotope(RegimenClass &course, int row);
  static int GetIsotopeMenuIndex(int code);
  void UpdateThalf();
  void SetSimulation(RegimenClass &course, bool on);
  void UpdateCourseTitle();
  void UpdateTD();
  void UpdateNF();
  void UpdateDpF();
  void UpdateDpF2();
  void UpdateCourseEBRTTotalDose();
  void UpdateDoseRate();
  void UpdateTime();
  void UpdateCourseLDRTotalDose();
  void UpdateCoursePermTotalDose();
  void UpdateRBE();
  void UpdateDoseRxPct();
  void UpdateDoseTxPct();
  // Change handlers of the course fields. They act only while the field's
  // user-edit flag is set; a caller that writes a field as the user's input
  // (the calendar window's fraction arrows) sets the flag, writes the text
  // and then calls the handler.
  void CourseTD_TextChange();
  void CourseNumF_TextChange();
  void CourseRxF_TextChange();
  void CourseDoseRate_TextChange();
  void CourseTime_TextChange();
  void CourseRBE_TextChange();
  void CourseDoseRxPct_TextChange();
  void CourseDoseTxPct_TextChange();
  void CourseTitle_TextChange();
  // The course buttons, popups, check boxes and locks.
  void BevelButton0_Action();
  void BevelButton1_Action();
  void BevelButton2_Action();
  void BevelButton3_Action();
  void BevelButton4_Action();
  void BevelButton5_Action();
  void BevelButton6_Action();
  void BevelButton7_Action();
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
  // The arrow steppers; largerStep while Control is held.
  void CourseTDArrows_Step(bool up, bool largerStep);
  void CourseNumFArrows_Step(bool up, bool largerStep);
  void CourseRxFArrows_Step(bool up, bool largerStep);
  void CourseTimeArrows_Step(bool up, bool largerStep);
  void CourseDRArrows_Step(bool up, bool largerStep);
  void CourseRBEArrows_Step(bool up, bool largerStep);
  void CourseDoseRxPctArrows_Step(bool up, bool largerStep);
  void CourseDoseTxPctArrows_Step(bool up, bool largerStep);
  // How many recomputes the course editing has asked for (tests read it).
  int courseRecomputeCount = 0;

  // ---- Patient header, staff menus, new and open (qelwndw_header.cpp,
  // qelwndw_files.cpp) ----
  void DoNew();
  // Opens a plan of the patient folder by its file name; false when the
  // folder or the file is not there.
  bool DoOpenPatient(const QString &name);
  // Reads the patient, doctor, courses and user holidays of a plan image
  // into the gTemp fields without touching the open plan (see
  // ScanPlanFile); false when given no reader or a damaged image.
  static bool LoadFileScan(BinaryReader *in);
  // Header updaters: copy the stored values into the fields.
  void UpdateName();
  void UpdateID();
  void UpdateRevision();
  void UpdateMisc();
  void UpdateSite();
  void UpdateGender();
  void UpdateDoctorName();
  void UpdateResidentName();
  void UpdatePlannerName();
  void UpdateHeader(); // all nine, in that order
  void UpdateCalendarPatientInfo();
  // Change handlers; each acts only while its field's user-edit flag is set.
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
  // The popup menus beside the header fields.
  static constexpr int kRecentPatients = 20;
  // The newest plan files of the patient folder, newest first.
  static QStringList RecentPatientFiles();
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
  // The window's own refresh after every open: fields, buttons, recompute.
  void RefreshAfterPlanChange();
  void InstallHeader();

  // ---- Biology group (qelwndw_biology.cpp) ----
  void SetBioModel(BioModel model);
  void BioModelMenu_Change(int row);
  void UpdateBioModel();
  void UpdateAcuteBtns();
  void UpdateRepopBtns();
  void AcuteBtn_Action();
  void LateBtn_Action();
  void ProlifCheckBox_Action();
  void GenericBtn_Action();
  // Opens the biology sheet on the active course; recomputes after OK.
  void StdBiologyBtn_Action();
  void UpdateAB();
  void UpdateDT();
  void UpdateGARatio();
  void UpdateUse2ABBtn();
  void UpdateUseTangentBtn();
  void UpdateLQMode();
  void SetLQMode(LQMode mode);
  void LQModeMenu_Change(int row);
  void UpdateABState();
  void AlphaBetaField_TextChange();
  void DTField_TextChange();
  void GARatioField_TextChange();
  void AlphaBetaArrows_Step(bool up, bool largerStep);
  void DTArrows_Step(bool up, bool largerStep);
  void GARatioArrows_Step(bool up, bool largerStep);
  void Use2ABCheckBox_Action();
  void UseTangentCheckBox_Action();
  void UpdateABMenu();
  // A tissue chosen from the menu: its values replace the shown reaction's.
  void ABMenu_Change(int row);
  void GetNamedData(bool acute);
  void InstallNamedData(const QelClass &tissue);
  void SetName(const QString &name, bool acute);
  QString GetName(bool acute) const;
  void ValidateABRatio();
  // How many recomputes the biology group has asked for (tests read it).
  int biologyRecomputeCount = 0;
  // The recompute after the biology changed (the group or the sheet).
  void BiologyChanged();

private:
  void SetReactionType(bool acute);
  void StoreABRatio(double value);

public:
  // ---- User-edit flags (widgets/windowkit.h) ----
  // Raised by the user's own key or click on a control, consumed by its
  // handler, so that values the program writes never re-enter the plan.
  EditFlag course0BtnDirty, course1BtnDirty, course2BtnDirty, course3BtnDirty, course4BtnDirty, course5BtnDirty,
      course6BtnDirty, course7BtnDirty;
  EditFlag courseTypeDirty, courseIsotopeDirty;
  EditFlag courseTitleDirty, courseTitleDisclosureDirty;
  EditFlag courseBIDDirty, courseIncludeDirty, courseSimDirty, coursePlanDirty;
  EditFlag courseTxDaysPerWkDirty;
  EditFlag courseTDLockDirty, courseNFLockDirty, CourseRxFLockDirty, courseTimeLockDirty, courseDRLockDirty;
  EditFlag courseTDDirty, courseNFDirty, CourseRxFDirty;
  EditFlag courseDRDirty, courseTimeDirty;
  EditFlag courseRBEDirty, courseDoseRxPctDirty, courseDoseTxPctDirty;
  EditFlag bioModelDirty, acuteDirty, lateDirty, proliferationDirty, genericDirty;
  EditFlag abRatioDirty, DTDirty, gaRatioDirty;
  EditFlag lqModelDirty, use2abDirty, useTangentDirty;
  EditFlag abMenuDirty;
  EditFlag courseListDirty;
  EditFlag nameDirty, idDirty, patientSiteDirty, miscDirty, revisionDirty, maleDirty, femaleDirty;
  EditFlag patientDisclosureDirty, sitePopupDirty;
  EditFlag doctorDirty, residentDirty, plannerNameDirty;
  EditFlag doctorDisclosureDirty, residentDisclosureDirty, plannerDisclosureDirty;

  // The alpha/beta range of the chosen tissue, Gy.
  double gABAcuteMin = 0, gABAcuteMax = 0, gABLateMin = 0, gABLateMax = 0;

  // The course list's column widths and headings as laid out.
  static constexpr int kCourseListColumns = 14;
  static const int kCourseListWidths[kCourseListColumns];
  static const char *const kCourseListHeadings[kCourseListColumns];
  static constexpr int kCourseListRowHeight = 15;

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  QelWndw();
  void Layout();
  void InstallMenus();
  void CreateControls();
  void BindButtons();
  // Wires the header, biology and course controls from their bindings table
  // (qelwndw_bindings.cpp).
  void BindControls();
  // The recompute and repaint that follow every accepted course edit.
  void CourseChanged();
  // Shows what a course edit computed besides the edited field, then
  // recomputes; a refused value beeps and its field shows the stored value.
  // countField: the total, fractions or dose per fraction field whose entry
  // the edit took; such an edit is refused only for the number of fractions.
  void ApplyCourseEdit(const CourseEditResult &edit, void (QelWndw::*showStored)(), QLineEdit *countField = nullptr);
  void RefuseCount(bool tooManyFractions, void (QelWndw::*showStored)());
  // The end of an entry (Return, or the focus leaving the field): a refused
  // count still shown is refused with a beep and the stored values return.
  void CourseField_EditingFinished(QLineEdit *field);
  QLineEdit *mPendingField = nullptr;
  void (QelWndw::*mPendingShow)() = nullptr;
  bool mStepping = false;
  void StepField(QLineEdit *field, CourseField quantity, const QString &pattern, EditFlag &flag,
                 void (QelWndw::*handler)(), bool up, bool largerStep);
  void ClearEditFlags();
  void CloseOtherWindows();
  // The buttons that trigger actions follow whether they are offered.
  void FollowActions();
  // Connects the result canvases and the two course lists to their handlers.
  void InstallResultHandlers();
  // The active course when course is -1; -1 when course is out of range.
  static int CourseIndex(int course);

#define QEL_WNDW_MEMBER(Kind, Name) Kind *m##Name = nullptr;
  QEL_WNDW_CONTROLS(QEL_WNDW_MEMBER)
#undef QEL_WNDW_MEMBER

  WidgetWindowAdapter<QelWndw> mPositioned{this};
};
