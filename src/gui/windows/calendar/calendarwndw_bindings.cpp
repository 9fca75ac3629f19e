// The calendar window's user events: which handler each control calls and
// which edit flag it raises; then the events that are no user signal (the
// canvases' paint and presses, the course list), wired by hand.

#include "windows/calendar/calendarwndw.h"

#include "widgets/graphics.h"

namespace {

using B = EventBinding<CalendarWndw>;
using W = CalendarWndw;

constexpr B kBindings[] = {
    {"TRButton", Event::Clicked, &W::TRButton_Action, &W::TRDirty},
    {"ERButton", Event::Clicked, &W::ERButton_Action, &W::ERDirty},
    {"CourseBIDCheckBox", Event::Clicked, &W::CourseBIDCheckBox_Action, &W::courseBIDDirty},
    {"CourseIncludeCheckBox", Event::Clicked, &W::CourseIncludeCheckBox_Action, &W::courseIncludeDirty},
    {"CourseSimCheckBox", Event::Clicked, &W::CourseSimCheckBox_Action, &W::courseSimDirty},
    {"CourseTxDaysPerWkMenu", Event::Activated, &W::CourseTxDaysPerWkMenu_Change, &W::courseTxDaysPerWkDirty},
    {"ResetDaysBtn", Event::Clicked, &W::ResetDaysBtn_Action, &W::resetBtnDirty},
    // The arrows act on every click: they carry no flag of their own.
    {"CourseNumFArrows", Event::ArrowStep, &W::CourseNumFArrows_Step},
    {"MonthBack", Event::Clicked, &W::MonthBack_Action},
    {"MonthFwd", Event::Clicked, &W::MonthFwd_Action},
    {"YearArrows", Event::ArrowStep, &W::YearArrows_Step},
    {"CurrentMonthBtn", Event::Clicked, &W::CurrentMonthBtn_Action},
    {"ClearHolidaysBtn", Event::Clicked, &W::ClearHolidaysBtn_Action},
    {"HolidaysMenu", Event::Activated, &W::HolidaysMenu_Change, &W::holidaysMenuDirty},
    // The key filter takes digits and the decimal point; the text must then
    // be a whole number.
    {"YearField", Event::TextEdited, &W::YearField_TextChange, &W::yearDirty, Entry::PosNumeric},
    {"AutoFitBtn", Event::Clicked, &W::AutoFitBtn_Action},
    {"OKButton", Event::Clicked, &W::OKButton_Action, &W::okButtonDirty},
    {"PrintTRBtn", Event::Clicked, &W::PrintTRBtn_Action},
    {"AutoCalcBtn", Event::Clicked, &W::AutoCalcBtn_Action, &W::autoCalcBtnDirty},
    {"QelWndwBtn", Event::Clicked, &W::QelWndwBtn_Action},
    {"SaveBtn", Event::Clicked, &W::SaveBtn_Action},
    {"PreviewBtn", Event::Clicked, &W::PreviewBtn_Action},
};

// The course buttons and the weekday boxes: one handler each, given the
// index.
constexpr IndexedBinding<W, kNumCourses> kCourseButtons{"BevelButton%1", Event::Clicked, &W::BevelButton_Action,
                                                        &W::courseBtnDirty};
constexpr IndexedBinding<W, 7> kDayBoxes{"daybox%1", Event::Clicked, &W::daybox_Action, &W::dayDirty};

} // namespace

void CalendarWndw::BindControls() {
  BindEvents(this, mContent, kBindings);
  BindEvents(this, mContent, kCourseButtons);
  BindEvents(this, mContent, kDayBoxes);

  mCourseNameCanvas->paint = [this](Graphics &g, const QRect &) { CourseNameCanvas_Paint(g); };
  Canvas *const months[] = {mCalendar1, mCalendar2, mCalendar3, mCalendar4};
  for (int k = 1; k <= CalendarEngine::kMonths; ++k) {
    Canvas *canvas = months[k - 1];
    canvas->paint = [this, k](Graphics &g, const QRect &) { Calendar_Paint(k, g); };
    canvas->mouseDown = [this, k](int x, int y) { return Calendar_MouseDown(k, x, y); };
  }

  mCourseListBox->cellBackgroundPaint = [this](Graphics &g, int row, int column) {
    return CourseListBox_CellBackgroundPaint(g, row, column);
  };
  mCourseListBox->cellTextPaint = [this](Graphics &g, int row, int column, int x, int y) {
    return CourseListBox_CellTextPaint(g, row, column, x, y);
  };
  mCourseListBox->mouseDown = [this](int x, int y) { return CourseListBox_MouseDown(x, y); };
  connect(mCourseListBox, &ListBox::CellAction, this,
          [this](int row, int column) { CourseListBox_CellAction(row, column); });
  connect(mCourseListBox, &ListBox::Change, this, [this] { CourseListBox_Change(); });
}
