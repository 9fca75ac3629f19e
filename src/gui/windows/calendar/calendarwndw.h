#pragma once

#include "model/regimen.h"
#include "services/printing.h"
#include "services/refresh.h"
#include "widgets/arrows.h"
#include "widgets/bevelbutton.h"
#include "widgets/canvas.h"
#include "widgets/listbox.h"
#include "widgets/separator.h"
#include "widgets/singlewindow.h"
#include "widgets/windowadapter.h"
#include "widgets/windowkit.h"
#include "windows/calendar/calendarengine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRgb>

#include <array>
#include <optional>
#include <utility>

class Graphics;
class OpenPlan;
class QMenuBar;

// The window's controls in the order the layout creates them: the course
// group (its box first), then the month group, the four months with their
// holiday lines, the hints and the bottom row of buttons. X(kind, name) for
// each; the name is the control's objectName and the name of its accessor.
#define CALENDAR_WNDW_CONTROLS(X) \
  X(QGroupBox, GroupBox1) \
  X(QRadioButton, TRButton) \
  X(QRadioButton, ERButton) \
  X(BevelButton, BevelButton0) \
  X(BevelButton, BevelButton1) \
  X(BevelButton, BevelButton2) \
  X(BevelButton, BevelButton3) \
  X(QLabel, CourseNumFLabel) \
  X(QCheckBox, CourseBIDCheckBox) \
  X(Separator, Separator1) \
  X(Canvas, CourseNameCanvas) \
  X(QCheckBox, CourseIncludeCheckBox) \
  X(BevelButton, BevelButton4) \
  X(BevelButton, BevelButton5) \
  X(BevelButton, BevelButton6) \
  X(BevelButton, BevelButton7) \
  X(QCheckBox, CourseSimCheckBox) \
  X(ListBox, CourseListBox) \
  X(QComboBox, CourseTxDaysPerWkMenu) \
  X(QLabel, CourseTxDaysLabel) \
  X(QLabel, PatientNameText) \
  X(QLabel, CourseNumF) \
  X(QLabel, CourseSequence) \
  X(QLabel, StaticText5) \
  X(QCheckBox, daybox0) \
  X(QCheckBox, daybox1) \
  X(QCheckBox, daybox2) \
  X(QCheckBox, daybox3) \
  X(QCheckBox, daybox4) \
  X(QCheckBox, daybox5) \
  X(QCheckBox, daybox6) \
  X(QLabel, StaticText6) \
  X(QLabel, StaticText7) \
  X(QLabel, StaticText8) \
  X(QLabel, StaticText9) \
  X(QLabel, StaticText10) \
  X(QLabel, StaticText11) \
  X(QLabel, StaticText12) \
  X(BevelButton, ResetDaysBtn) \
  X(UpDownArrows, CourseNumFArrows) \
  X(QGroupBox, GroupBox2) \
  X(BevelButton, MonthBack) \
  X(BevelButton, MonthFwd) \
  X(UpDownArrows, YearArrows) \
  X(QLabel, StaticText1) \
  X(BevelButton, CurrentMonthBtn) \
  X(BevelButton, ClearHolidaysBtn) \
  X(QComboBox, HolidaysMenu) \
  X(QLabel, StaticText4) \
  X(QLineEdit, YearField) \
  X(BevelButton, AutoFitBtn) \
  X(Canvas, Calendar1) \
  X(Canvas, Calendar2) \
  X(Canvas, Calendar3) \
  X(QPushButton, OKButton) \
  X(Canvas, Calendar4) \
  X(QPushButton, PrintTRBtn) \
  X(QLabel, Month1Holidays) \
  X(QLabel, Month2Holidays) \
  X(QLabel, Month3Holidays) \
  X(QLabel, Month4Holidays) \
  X(QLabel, StaticText2) \
  X(QPushButton, AutoCalcBtn) \
  X(QLabel, StaticText3) \
  X(BevelButton, QelWndwBtn) \
  X(QPushButton, SaveBtn) \
  X(BevelButton, PreviewBtn)

// The course calendar window: one course at a time laid out over four
// months, with that course's weekly schedule and the list of the plan's
// courses. In IMR mode it shows and edits the active plan course, in ESC mode
// the equivalent single course. One instance at a time, built hidden on
// first request; closing it destroys it, and the next request builds a fresh
// one in IMR mode. It keeps no course data: every edit is a command of the
// open plan, which recomputes (or solves the ESC course) and signals; the
// window follows the plan's signals while shown, and is brought up to date
// in full each time it is shown.
class CalendarWndw : public QMainWindow,
                     public CalendarView,
                     public PrintableWindow,
                     public SingleWindow<CalendarWndw> {
  Q_OBJECT
public:
  // The window, built hidden (its Open event runs then) when there is none.
  static CalendarWndw &instance();
  ~CalendarWndw() override;

  static constexpr int kWidth = 1000;
  static constexpr int kHeight = 660;
  // The course list: twelve columns filling its 934 pixels, eight rows.
  static constexpr int kCourseListColumns = 12;
  static const int kCourseListWidths[kCourseListColumns];
  static const char *const kCourseListHeadings[kCourseListColumns];
  static constexpr int kCourseListRowHeight = 15;
  // The titles the window takes its own from: the planning window's IMR
  // group caption and the ESC window's title, neither of which ever changes.
  static const QString kIMRCaption;
  static const QString kESCTitle;

  // ---- Controls ----
#define CALENDAR_WNDW_ACCESSOR(Kind, Name) \
  Kind *Name() const { return m##Name; }
  CALENDAR_WNDW_CONTROLS(CALENDAR_WNDW_ACCESSOR)
#undef CALENDAR_WNDW_ACCESSOR

  // ---- State ----
  // true: IMR mode, the plan's courses; false: ESC mode, the equivalent single course.
  bool TRCalendar = true;
  // The course shown: the plan's own object (the active course or the ESC course),
  // never a copy. Bound again by ValidateCourse before every use.
  const RegimenClass *pCourse = nullptr;
  // The course the window's edits go to: the active plan course's index, or
  // OpenPlan::kESCCourse.
  int EditedCourse() const;
  // The month grids, their drawing, the day clicks and the holiday files.
  CalendarEngine engine;

  // ---- Lifecycle ----
  void Event_Open();
  void Event_Moved() {}
  void Event_Close();
  void Init();

  // ---- Binding and refreshes ----
  void ValidateCourse();
  // Everything the window shows, from the plan as it stands: the course
  // list, the fields, the buttons, the menus, then a redraw.
  void Refresh();
  void UpdateButtons() override;
  void UpdateFields() override;
  void UpdateMenus() override;
  void BuildCalendarCourseList() override;
  bool IsShown() const override { return isVisible(); }
  void Redraw() override;
  void UpdateControls();
  void UpdateNF();
  void UpdateCourseName();
  void UpdatePatientInfo();
  void UpdateDayBoxes();
  void InitCourseList();

  // ---- Calendar operations (the month grids are the engine's) ----
  // Redraws the months and has the plan recomputed, whose refresh shows it.
  void UpdateCalendars();
  void RedrawMonths();
  void UpdateYear();
  void BuildHolidaysMenu();
  // Shows the plan's holiday list in the popup; changes nothing of the plan.
  void UpdateHolidaysMenu();

  // ---- Handlers: mode, course settings and list ----
  void TRButton_Action();
  void ERButton_Action();
  // A course button (BevelButton0 .. BevelButton7) chose its course.
  void BevelButton_Action(int course);
  void CourseBIDCheckBox_Action();
  void CourseIncludeCheckBox_Action();
  void CourseSimCheckBox_Action();
  void CourseTxDaysPerWkMenu_Change(int row);
  // A weekday box (daybox0 .. daybox6, Sunday first) was clicked.
  void daybox_Action(int weekday);
  void ResetDaysBtn_Action();
  // largerStep while Control is held.
  void CourseNumFArrows_Step(bool up, bool largerStep);
  void CourseNameCanvas_Paint(Graphics &g);
  bool CourseListBox_CellBackgroundPaint(Graphics &g, int row, int column) const;
  bool CourseListBox_CellTextPaint(Graphics &g, int row, int column, int x, int y) const;
  bool CourseListBox_MouseDown(int x, int y);
  void CourseListBox_Change();
  void CourseListBox_CellAction(int row, int column);
  // The course strip's text for the bound course.
  QString CourseNameText();

  // ---- Handlers: months, holidays and the bottom row ----
  void MonthBack_Action();
  void MonthFwd_Action();
  void YearArrows_Step(bool up, bool largerStep);
  void YearField_TextChange();
  void CurrentMonthBtn_Action();
  void AutoFitBtn_Action();
  void ClearHolidaysBtn_Action();
  void HolidaysMenu_Change(int row);
  void Calendar_Paint(int k, Graphics &g);
  bool Calendar_MouseDown(int k, int x, int y);
  void AutoCalcBtn_Action();
  void OKButton_Action();
  void PrintTRBtn_Action();
  void PreviewBtn_Action();
  void QelWndwBtn_Action();
  void SaveBtn_Action();

  // ---- Menus ----
  // Each reports the command handled.
  bool _FileOpenHolidays_Action();
  bool _FileSaveHolidays_Action();
  bool _FontFontName_Action(int index);
  bool _SizeFontSize_Action(int index);
  QMenuBar *MenuBar() const;

  // ---- Printing: the one-page calendar of the window's months and mode ----
  PrintableDocument *PrintedDocument() override { return &mDocument; }
  int PrintedDocumentNumber() const override { return kDocCalendar; }

  // What the window's position record sees of it.
  PositionedWindow *Positioned() { return &mPositioned; }

  // ---- User-edit flags (widgets/windowkit.h) ----
  EditFlag TRDirty, ERDirty;
  std::array<EditFlag, kNumCourses> courseBtnDirty;
  EditFlag courseBIDDirty, courseIncludeDirty, courseSimDirty, courseTxDaysPerWkDirty;
  std::array<EditFlag, 7> dayDirty;
  EditFlag resetBtnDirty;
  EditFlag courseListDirty;
  EditFlag yearDirty;
  EditFlag holidaysMenuDirty;
  EditFlag autoCalcBtnDirty;
  // The Hide button's own: a press on it never arms the IMR button.
  EditFlag okButtonDirty;

protected:
  void closeEvent(QCloseEvent *event) override;
  // Whatever shows the window, it shows the plan as it stands.
  void showEvent(QShowEvent *event) override;

private:
  // The plan the window shows and edits; the window's creator hands it.
  explicit CalendarWndw(OpenPlan &plan);
  OpenPlan &mPlan;
  void Layout();
  void CreateControls(); // calendarwndw_layout.cpp
  void BindControls();   // calendarwndw_bindings.cpp
  void InstallMenus();
  // The open plan's signals, followed while the window is shown.
  void FollowPlan();
  void ClearEditFlags();
  // A course button's click: that plan course becomes the active one.
  // A weekday box's click: the weekday takes the box's state.

  class Document : public PrintableDocument {
  public:
    explicit Document(CalendarWndw *window) : mWindow(window) {}
    void DrawPage(Graphics *g, const PageFrame &frame, int page, int pages) override;

  private:
    CalendarWndw *mWindow;
  };

  QWidget *mContent = nullptr;
  // The calendar font (name, size index) the months were last drawn for.
  std::pair<QString, qint32> mDrawnFont;
  // While a typed year is applied, the refresh leaves the field as typed.
  bool mEnteringYear = false;
  // What the course list's cell handlers last painted each row with, so that
  // a refresh repaints only the rows whose looks changed.
  struct RowLook {
    bool shown = false; // in the course's colour, black text
    QRgb colour = 0;
    bool active = false;
    bool trCalendar = true;
    bool operator==(const RowLook &) const = default;
  };
  std::array<std::optional<RowLook>, kNumCourses> mListLooks{};
  // What the course strip last showed, so that a refresh repaints it only
  // when that changed.
  QString mStripText;
  QRgb mStripColour = 0;
  bool mStripPainted = false;
  Document mDocument{this};
  WidgetWindowAdapter<CalendarWndw> mPositioned{this};

#define CALENDAR_WNDW_MEMBER(Kind, Name) Kind *m##Name = nullptr;
  CALENDAR_WNDW_CONTROLS(CALENDAR_WNDW_MEMBER)
#undef CALENDAR_WNDW_MEMBER
};
