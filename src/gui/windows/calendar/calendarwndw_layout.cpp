// The calendar window's controls: one table row per control, in the order
// they are created, in the window's coordinates (also inside the two group
// boxes), with their text, font size, tab index and help tag.

#include "windows/calendar/calendarwndw.h"

#include "widgets/controltable.h"

#include <array>

namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignCenter;

constexpr const char *kCourseBtnTag =
    "When this button is enabled, the buttons, menus and edit fields below apply to the indicated course.";

// clang-format off
const std::array<ControlSpec, 67> kControls = {{
    // ---- The course group ----
    {.name = "GroupBox1", .kind = ControlKind::GroupBox, .left = 20, .top = 316, .width = 963, .height = 270,
     .fontSize = 12, .tabIndex = 0},
    {.name = "TRButton", .kind = ControlKind::RadioButton, .left = 846, .top = 323, .width = 55, .height = 20,
     .text = "IMR", .fontSize = 12, .tabIndex = 0, .parent = "GroupBox1"},
    {.name = "ERButton", .kind = ControlKind::RadioButton, .left = 909, .top = 323, .width = 60, .height = 20,
     .text = "ESC", .fontSize = 12, .tabIndex = 1, .parent = "GroupBox1"},
    {.name = "BevelButton0", .kind = ControlKind::BevelButton, .left = 32, .top = 498, .width = 105, .height = 22,
     .text = "Course 1", .fontSize = 12, .tabIndex = 2, .helpTag = kCourseBtnTag, .parent = "GroupBox1",
     .bold = true},
    {.name = "BevelButton1", .kind = ControlKind::BevelButton, .left = 150, .top = 498, .width = 105, .height = 22,
     .text = "Course 2", .fontSize = 12, .tabIndex = 3, .helpTag = kCourseBtnTag, .parent = "GroupBox1",
     .bold = true},
    {.name = "BevelButton2", .kind = ControlKind::BevelButton, .left = 268, .top = 498, .width = 105, .height = 22,
     .text = "Course 3", .fontSize = 12, .tabIndex = 4, .helpTag = kCourseBtnTag, .parent = "GroupBox1",
     .bold = true},
    {.name = "BevelButton3", .kind = ControlKind::BevelButton, .left = 387, .top = 498, .width = 105, .height = 22,
     .text = "Course 4", .fontSize = 12, .tabIndex = 5, .helpTag = kCourseBtnTag, .parent = "GroupBox1",
     .bold = true},
    {.name = "CourseNumFLabel", .kind = ControlKind::Label, .left = 318, .top = 553, .width = 75, .height = 20,
     .text = "# Fractions:", .fontSize = 12, .tabIndex = 6, .parent = "GroupBox1"},
    {.name = "CourseBIDCheckBox", .kind = ControlKind::CheckBox, .left = 451, .top = 553, .width = 51, .height = 20,
     .text = "BID", .fontSize = 12, .tabIndex = 7,
     .helpTag = "When checked, the fractions will be delivered twice daily (BID).", .parent = "GroupBox1"},
    {.name = "Separator1", .kind = ControlKind::Separator, .left = 835, .top = 323, .width = 5, .height = 20,
     .tabIndex = 9, .parent = "GroupBox1"},
    {.name = "CourseNameCanvas", .kind = ControlKind::Canvas, .left = 32, .top = 528, .width = 341, .height = 20,
     .tabIndex = 10, .parent = "GroupBox1"},
    {.name = "CourseIncludeCheckBox", .kind = ControlKind::CheckBox, .left = 33, .top = 553, .width = 75,
     .height = 20, .text = "Include", .fontSize = 12, .tabIndex = 11,
     .helpTag = "Checking this box includes this course in schedules and includes BEDn from this course in the "
                "calculation of total BED.",
     .parent = "GroupBox1"},
    {.name = "BevelButton4", .kind = ControlKind::BevelButton, .left = 505, .top = 498, .width = 105, .height = 22,
     .text = "Course 5", .fontSize = 12, .tabIndex = 12, .helpTag = kCourseBtnTag, .parent = "GroupBox1",
     .bold = true},
    {.name = "BevelButton5", .kind = ControlKind::BevelButton, .left = 624, .top = 498, .width = 105, .height = 22,
     .text = "Course 6", .fontSize = 12, .tabIndex = 13, .helpTag = kCourseBtnTag, .parent = "GroupBox1",
     .bold = true},
    {.name = "BevelButton6", .kind = ControlKind::BevelButton, .left = 742, .top = 498, .width = 105, .height = 22,
     .text = "Course 7", .fontSize = 12, .tabIndex = 14, .helpTag = kCourseBtnTag, .parent = "GroupBox1",
     .bold = true},
    {.name = "BevelButton7", .kind = ControlKind::BevelButton, .left = 861, .top = 498, .width = 105, .height = 22,
     .text = "Course 8", .fontSize = 12, .tabIndex = 15, .helpTag = kCourseBtnTag, .parent = "GroupBox1",
     .bold = true},
    {.name = "CourseSimCheckBox", .kind = ControlKind::CheckBox, .left = 208, .top = 553, .width = 95, .height = 20,
     .text = "Simulation", .fontSize = 12, .tabIndex = 16,
     .helpTag = "When a course is marked as a simulation it is included in scheduling functions but is not "
                "included in the calculation of total BED.",
     .parent = "GroupBox1"},
    {.name = "CourseListBox", .kind = ControlKind::ListBox, .left = 35, .top = 348, .width = 934, .height = 142,
     .fontSize = 10, .tabIndex = 17, .parent = "GroupBox1"},
    {.name = "CourseTxDaysPerWkMenu", .kind = ControlKind::PopupMenu, .left = 614, .top = 553, .width = 50,
     .height = 20, .text = "1\n2\n3\n4\n5\n6\n7", .fontSize = 12, .tabIndex = 18,
     .helpTag = "Select the number of treatment days per week.", .parent = "GroupBox1"},
    {.name = "CourseTxDaysLabel", .kind = ControlKind::Label, .left = 512, .top = 553, .width = 95, .height = 20,
     .text = "Tx days/week:", .fontSize = 12, .tabIndex = 19, .parent = "GroupBox1", .alignment = kRight},
    {.name = "PatientNameText", .kind = ControlKind::Label, .left = 35, .top = 326, .width = 790, .height = 15,
     .text = "Patient name:", .fontSize = 10, .tabIndex = 20, .parent = "GroupBox1", .bold = true},
    {.name = "CourseNumF", .kind = ControlKind::Label, .left = 401, .top = 553, .width = 25, .height = 20,
     .text = "000", .fontSize = 12, .tabIndex = 21, .parent = "GroupBox1"},
    {.name = "CourseSequence", .kind = ControlKind::Label, .left = 113, .top = 553, .width = 90, .height = 20,
     .text = "Concomitant", .fontSize = 12, .tabIndex = 22, .parent = "GroupBox1"},
    {.name = "StaticText5", .kind = ControlKind::Label, .left = 670, .top = 554, .width = 60, .height = 18,
     .text = "Tx days:", .fontSize = 12, .tabIndex = 23, .parent = "GroupBox1", .alignment = kRight},
    {.name = "daybox0", .kind = ControlKind::CheckBox, .left = 734, .top = 553, .width = 20, .height = 20,
     .fontSize = 12, .tabIndex = 24, .parent = "GroupBox1"},
    {.name = "daybox1", .kind = ControlKind::CheckBox, .left = 754, .top = 553, .width = 20, .height = 20,
     .fontSize = 12, .tabIndex = 25, .parent = "GroupBox1"},
    {.name = "daybox2", .kind = ControlKind::CheckBox, .left = 774, .top = 553, .width = 20, .height = 20,
     .fontSize = 12, .tabIndex = 26, .parent = "GroupBox1"},
    {.name = "daybox3", .kind = ControlKind::CheckBox, .left = 794, .top = 553, .width = 20, .height = 20,
     .fontSize = 12, .tabIndex = 27, .parent = "GroupBox1"},
    {.name = "daybox4", .kind = ControlKind::CheckBox, .left = 814, .top = 553, .width = 20, .height = 20,
     .fontSize = 12, .tabIndex = 28, .parent = "GroupBox1"},
    {.name = "daybox5", .kind = ControlKind::CheckBox, .left = 834, .top = 553, .width = 20, .height = 20,
     .fontSize = 12, .tabIndex = 29, .parent = "GroupBox1"},
    {.name = "daybox6", .kind = ControlKind::CheckBox, .left = 854, .top = 553, .width = 20, .height = 20,
     .fontSize = 12, .tabIndex = 30, .parent = "GroupBox1"},
    {.name = "StaticText6", .kind = ControlKind::Label, .left = 734, .top = 534, .width = 20, .height = 18,
     .text = "S", .fontSize = 10, .tabIndex = 31, .parent = "GroupBox1", .alignment = kCentre},
    {.name = "StaticText7", .kind = ControlKind::Label, .left = 754, .top = 534, .width = 20, .height = 18,
     .text = "M", .fontSize = 10, .tabIndex = 32, .parent = "GroupBox1", .alignment = kCentre},
    {.name = "StaticText8", .kind = ControlKind::Label, .left = 774, .top = 534, .width = 20, .height = 18,
     .text = "T", .fontSize = 10, .tabIndex = 33, .parent = "GroupBox1", .alignment = kCentre},
    {.name = "StaticText9", .kind = ControlKind::Label, .left = 794, .top = 534, .width = 20, .height = 18,
     .text = "W", .fontSize = 10, .tabIndex = 34, .parent = "GroupBox1", .alignment = kCentre},
    {.name = "StaticText10", .kind = ControlKind::Label, .left = 814, .top = 534, .width = 20, .height = 18,
     .text = "T", .fontSize = 10, .tabIndex = 35, .parent = "GroupBox1", .alignment = kCentre},
    {.name = "StaticText11", .kind = ControlKind::Label, .left = 834, .top = 534, .width = 20, .height = 18,
     .text = "F", .fontSize = 10, .tabIndex = 36, .parent = "GroupBox1", .alignment = kCentre},
    {.name = "StaticText12", .kind = ControlKind::Label, .left = 854, .top = 534, .width = 20, .height = 18,
     .text = "S", .fontSize = 10, .tabIndex = 37, .parent = "GroupBox1", .alignment = kCentre},
    {.name = "ResetDaysBtn", .kind = ControlKind::BevelButton, .left = 886, .top = 553, .width = 80, .height = 20,
     .text = "Std. Week", .fontSize = 12, .tabIndex = 38,
     .helpTag = "Resets Tx days to the standard week as defined in preferences.", .parent = "GroupBox1"},
    {.name = "CourseNumFArrows", .kind = ControlKind::UpDownArrows, .left = 431, .top = 552, .width = 13,
     .height = 23, .tabIndex = 0, .parent = "GroupBox1"},

    // ---- The month group ----
    {.name = "GroupBox2", .kind = ControlKind::GroupBox, .left = 20, .top = 8, .width = 963, .height = 44,
     .fontSize = 12, .tabIndex = 1},
    {.name = "MonthBack", .kind = ControlKind::BevelButton, .left = 30, .top = 20, .width = 80, .height = 22,
     .text = "Month <", .tabIndex = 0, .parent = "GroupBox2"},
    {.name = "MonthFwd", .kind = ControlKind::BevelButton, .left = 385, .top = 20, .width = 80, .height = 22,
     .text = "> Month", .tabIndex = 1, .parent = "GroupBox2"},
    {.name = "YearArrows", .kind = ControlKind::UpDownArrows, .left = 575, .top = 21, .width = 13, .height = 23,
     .tabIndex = 2, .parent = "GroupBox2"},
    {.name = "StaticText1", .kind = ControlKind::Label, .left = 480, .top = 21, .width = 37, .height = 20,
     .text = "Year:", .fontSize = 12, .tabIndex = 3, .parent = "GroupBox2"},
    {.name = "CurrentMonthBtn", .kind = ControlKind::BevelButton, .left = 122, .top = 20, .width = 120, .height = 22,
     .text = "Near Future", .fontSize = 12, .tabIndex = 4, .parent = "GroupBox2"},
    {.name = "ClearHolidaysBtn", .kind = ControlKind::BevelButton, .left = 606, .top = 20, .width = 140,
     .height = 22, .text = "Clear Skip Days", .fontSize = 12, .tabIndex = 5, .parent = "GroupBox2"},
    {.name = "HolidaysMenu", .kind = ControlKind::PopupMenu, .left = 830, .top = 21, .width = 143, .height = 20,
     .tabIndex = 6, .parent = "GroupBox2"},
    {.name = "StaticText4", .kind = ControlKind::Label, .left = 760, .top = 21, .width = 65, .height = 20,
     .text = "Holidays:", .fontSize = 12, .tabIndex = 7, .parent = "GroupBox2"},
    {.name = "YearField", .kind = ControlKind::LineEdit, .left = 519, .top = 21, .width = 50, .height = 22,
     .fontSize = 12, .tabIndex = 8, .parent = "GroupBox2"},
    {.name = "AutoFitBtn", .kind = ControlKind::BevelButton, .left = 254, .top = 20, .width = 120, .height = 22,
     .text = "Fit to Patient", .fontSize = 12, .tabIndex = 9, .parent = "GroupBox2"},

    // ---- The months, their holiday lines, the hints and the bottom row ----
    {.name = "Calendar1", .kind = ControlKind::Canvas, .left = 20, .top = 61, .width = 225, .height = 225,
     .tabIndex = 2},
    {.name = "Calendar2", .kind = ControlKind::Canvas, .left = 267, .top = 61, .width = 225, .height = 225,
     .tabIndex = 3},
    {.name = "Calendar3", .kind = ControlKind::Canvas, .left = 514, .top = 61, .width = 225, .height = 225,
     .tabIndex = 4},
    {.name = "OKButton", .kind = ControlKind::PushButton, .left = 900, .top = 620, .width = 80, .height = 20,
     .text = "Hide", .fontSize = 12, .tabIndex = 5, .helpTag = "Hides this window."},
    {.name = "Calendar4", .kind = ControlKind::Canvas, .left = 758, .top = 61, .width = 225, .height = 225,
     .tabIndex = 6},
    {.name = "PrintTRBtn", .kind = ControlKind::PushButton, .left = 20, .top = 620, .width = 80, .height = 20,
     .text = "Print", .fontSize = 12, .tabIndex = 7},
    {.name = "Month1Holidays", .kind = ControlKind::Label, .left = 20, .top = 291, .width = 225, .height = 15,
     .text = "Untitled", .fontSize = 10, .tabIndex = 8},
    {.name = "Month2Holidays", .kind = ControlKind::Label, .left = 267, .top = 291, .width = 225, .height = 15,
     .text = "Untitled", .fontSize = 10, .tabIndex = 9},
    {.name = "Month3Holidays", .kind = ControlKind::Label, .left = 514, .top = 291, .width = 225, .height = 15,
     .text = "Untitled", .fontSize = 10, .tabIndex = 10},
    {.name = "Month4Holidays", .kind = ControlKind::Label, .left = 758, .top = 292, .width = 225, .height = 15,
     .text = "Untitled", .fontSize = 10, .tabIndex = 11},
    {.name = "StaticText2", .kind = ControlKind::Label, .left = 588, .top = 590, .width = 393, .height = 15,
     .text = "Shift-click on a calendar day to mark it as a non treatment \"skip over\" day.", .fontSize = 10,
     .tabIndex = 12},
    {.name = "AutoCalcBtn", .kind = ControlKind::PushButton, .left = 174, .top = 620, .width = 180, .height = 20,
     .text = "Auto Sequence Courses", .fontSize = 12, .tabIndex = 13,
     .helpTag = "Automatically schedules included courses in sequential order."},
    {.name = "StaticText3", .kind = ControlKind::Label, .left = 35, .top = 590, .width = 538, .height = 15,
     .text = "Select a course and then click the calendar day the course starts.", .fontSize = 10,
     .tabIndex = 14},
    {.name = "QelWndwBtn", .kind = ControlKind::BevelButton, .left = 610, .top = 618, .width = 110, .height = 24,
     .text = "Qel", .fontSize = 12, .tabIndex = 15, .helpTag = "Opens the Qel window.",
     .picture = "QelIcon_16x16"},
    {.name = "SaveBtn", .kind = ControlKind::PushButton, .left = 730, .top = 620, .width = 160, .height = 20,
     .text = "Save to Database", .fontSize = 12, .tabIndex = 16,
     .helpTag = "Saves the current patient in the SQL database.", .bold = true},
    {.name = "PreviewBtn", .kind = ControlKind::BevelButton, .left = 445, .top = 618, .width = 155, .height = 24,
     .text = "Document Preview", .fontSize = 12, .tabIndex = 17,
     .helpTag = "Opens the document preview window and sets the displayed document to be the Course Calendar.",
     .picture = "PageIcon_16x16"},
}};
// clang-format on

} // namespace

const int CalendarWndw::kCourseListWidths[kCourseListColumns] = {30, 188, 30, 70, 80, 60, 80, 105, 105, 65, 70, 51};
const char *const CalendarWndw::kCourseListHeadings[kCourseListColumns] = {
    "#",          "Course Title", "Incl.",    "Modality", "Total Dose", "# Frac.",
    "Dose/Frac.", "Start Date",   "End Date", "# Days",   "Days/Wk",    "Gap"};

void CalendarWndw::CreateControls() {
  const auto controls = BuildControls(mContent, kControls);
#define CALENDAR_WNDW_FIND(Kind, Name) m##Name = qobject_cast<Kind *>(controls.value(QStringLiteral(#Name)));
  CALENDAR_WNDW_CONTROLS(CALENDAR_WNDW_FIND)
#undef CALENDAR_WNDW_FIND

  // The eight course buttons show which course is active.
  for (BevelButton *b : {mBevelButton0, mBevelButton1, mBevelButton2, mBevelButton3, mBevelButton4, mBevelButton5,
                         mBevelButton6, mBevelButton7})
    b->setCheckable(true);
  // Neither Return nor Escape presses a button of the bottom row.
  for (QPushButton *b : {mOKButton, mPrintTRBtn, mAutoCalcBtn, mSaveBtn}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }

  // Twelve columns under their headings, exactly eight rows high.
  QList<int> widths;
  for (int w : kCourseListWidths)
    widths << w;
  mCourseListBox->SetColumnWidths(widths);
  for (int c = 0; c < kCourseListColumns; ++c)
    mCourseListBox->SetHeading(c, QString::fromUtf8(kCourseListHeadings[c]));
  mCourseListBox->SetRowHeight(kCourseListRowHeight);
  mCourseListBox->SetHeadingHeight(mCourseListBox->height() - 2 * mCourseListBox->frameWidth() -
                                   kNumCourses * kCourseListRowHeight);
}
