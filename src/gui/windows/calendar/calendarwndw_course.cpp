// The course group of the calendar window: the course buttons and the
// weekly schedule of the bound course, its fraction arrows and its strip,
// and the list of the plan's eight courses.
//
// Every change is a command of the open plan: a plan course's ends in the
// plan's recompute, the ESC course's in its solve.

#include "windows/calendar/calendarwndw.h"

#include "model/dose.h"
#include "plan/courseedit.h"
#include "plan/openplan.h"
#include "platform/numberformat.h"
#include "platform/uiseam.h"
#include "state/globals.h"
#include "widgets/graphics.h"

#include <algorithm>
#include <cmath>

namespace {

// The stripes of a row that shows no course colour.
QColor StripeColour(int row) { return row % 2 == 0 ? QColor(255, 255, 255) : QColor(240, 240, 240); }

const QColor kGreyText(128, 128, 128);

} // namespace

// ---- Course buttons ----

void CalendarWndw::BevelButton_Action(int course) {
  // The recompute's refresh of this window binds the new course.
  if (courseBtnDirty[course].Take())
    mPlan.SetActiveCourse(course);
}

// ---- The weekly schedule ----
// A box sets what the user made of it, whatever the course held: a box that
// showed a stale value cannot turn the course the other way. The plan's
// signal then refreshes the window.

void CalendarWndw::CourseBIDCheckBox_Action() {
  if (!courseBIDDirty.Take())
    return;
  ValidateCourse();
  const bool on = mCourseBIDCheckBox->isChecked();
  if (TRCalendar)
    mPlan.SetCourseFlag(EditedCourse(), CourseFlag::BID, on);
  else
    mPlan.SetCalendarESC(CalendarESCField::BID, on);
  if (isVisible())
    repaint();
}

void CalendarWndw::CourseIncludeCheckBox_Action() {
  if (!courseIncludeDirty.Take())
    return;
  ValidateCourse();
  // The ESC course is always included: its box only shows it.
  if (!TRCalendar)
    return;
  mPlan.SetCourseFlag(EditedCourse(), CourseFlag::Included, mCourseIncludeCheckBox->isChecked());
  if (isVisible())
    repaint();
}

void CalendarWndw::CourseSimCheckBox_Action() {
  if (!courseSimDirty.Take())
    return;
  ValidateCourse();
  if (!TRCalendar)
    return;
  mPlan.SetCourseFlag(EditedCourse(), CourseFlag::Simulation, mCourseSimCheckBox->isChecked());
  if (isVisible())
    repaint();
}

void CalendarWndw::CourseTxDaysPerWkMenu_Change(int row) {
  if (!courseTxDaysPerWkDirty.Take() || row < 0 || row >= 7)
    return;
  ValidateCourse();
  mPlan.SetCalendarWeek(EditedCourse(), {WeekChange::DaysPerWeek, row + 1});
  if (isVisible())
    repaint();
}

void CalendarWndw::daybox_Action(int weekday) {
  if (!dayDirty[weekday].Take())
    return;
  ValidateCourse();
  QCheckBox *const boxes[7] = {mdaybox0, mdaybox1, mdaybox2, mdaybox3, mdaybox4, mdaybox5, mdaybox6};
  // Turning off the last treatment weekday gives the course the standard
  // week instead.
  mPlan.SetCalendarWeek(EditedCourse(), {WeekChange::Weekday, weekday, boxes[weekday]->isChecked()});
  // The boxes show what the course holds now, also while hidden.
  UpdateDayBoxes();
}

void CalendarWndw::ResetDaysBtn_Action() {
  if (!resetBtnDirty.Take())
    return;
  ValidateCourse();
  mPlan.SetCalendarWeek(EditedCourse(), {WeekChange::Standard});
  UpdateDayBoxes();
  // A program write: the popup's handler takes no flag from it.
  SetCurrentIndexIfChanged(mCourseTxDaysPerWkMenu, std::clamp(pCourse->TxDaysPerWk - 1, 0, 6));
}

// ---- Fraction arrows ----
// The arrows are open only where the course's edit rule lets the count be
// set. A plan course takes the count under its lock, as a count typed into
// the planning window does, and the plan is recomputed whatever the count,
// 0 included; a count the rule refuses beeps. The ESC course keeps at least
// one fraction, as the ESC window's own arrows do.

void CalendarWndw::CourseNumFArrows_Step(bool up, bool largerStep) {
  ValidateCourse();
  OpenPlan &plan = mPlan;
  if (TRCalendar) {
    // A shortcut or a stale state never reaches a count the rule holds.
    if (!CourseFieldEditable(*pCourse, CourseField::Fractions)) {
      Beep();
      return;
    }
    if (plan.StepCourse(EditedCourse(), CourseField::Fractions, up, largerStep).refused) {
      Beep();
      // A refused count recomputes nothing: the plan as it stands.
      plan.Recompute();
    }
  } else {
    plan.SetCalendarESC(CalendarESCField::Fractions,
                        static_cast<int>(SteppedCourseValue(*pCourse, CourseField::Fractions, up, largerStep)));
  }
}

// ---- Course strip ----

QString CalendarWndw::CourseNameText() {
  ValidateCourse();
  if (!TRCalendar)
    return pCourse->name;
  const QString number = QString::number(mPlan.ActiveCourseIndex() + 1);
  return number + (pCourse->include ? QStringLiteral(". ") + pCourse->name : QStringLiteral(". not included"));
}

void CalendarWndw::CourseNameCanvas_Paint(Graphics &g) {
  const QString text = CourseNameText();
  mStripText = text;
  mStripColour = pCourse->bColor.rgba();
  mStripPainted = true;
  g.SetForeColor(pCourse->bColor);
  g.FillRect(0, 0, g.Width(), g.Height());
  g.SetTextFont(QStringLiteral("System"));
  g.SetTextSize(12);
  g.SetBold(false);
  g.SetForeColor(gBlackC);
  g.DrawString(text, 4, g.TextAscent() + 2);
}

// ---- Course list ----

void CalendarWndw::InitCourseList() {
  for (int c = 0; c < kCourseListColumns; ++c)
    mCourseListBox->SetColumnType(c, c == 2 ? ListBox::CellType::CheckBox : ListBox::CellType::Text);
}

// Written again from the plan on every refresh: the list keeps nothing of its
// own between two. A refresh that changes nothing repaints nothing: a cell
// repaints when its text or check changes, a row when what its handlers
// paint it with (colour, weight) does.
void CalendarWndw::BuildCalendarCourseList() {
  if (mCourseListBox->RowCount() != kNumCourses) {
    mCourseListBox->DeleteAllRows();
    for (int r = 0; r < kNumCourses; ++r)
      mCourseListBox->AddRow({});
    mListLooks.fill(std::nullopt);
  }
  const ConstPlanCourses courses = mPlan.CourseList();
  // Never sorted: row r is course r.
  for (int r = 0; r < kNumCourses; ++r) {
    const RegimenClass &c = courses[r];
    const QString type = c.type >= 0 && c.type < gCourseName.size() ? gCourseName[c.type] : QStringLiteral("?");
    const QString cells[kCourseListColumns] = {QString::number(r + 1),
                                               c.include ? c.name : QStringLiteral("not included"),
                                               QString(),
                                               type,
                                               FormatFinite(c.totalDose, "#####.0"),
                                               FormatFinite(GetNumFractions(c), "###"),
                                               FormatFinite(GetDosePerFraction(c), "####.0"),
                                               c.startDate.AbbreviatedText(),
                                               c.endDate.AbbreviatedText(),
                                               FormatFinite(c.numDays, "###"),
                                               FormatFinite(c.TxDaysPerWk, "###"),
                                               FormatFinite(c.gap, "###")};
    for (int column = 0; column < kCourseListColumns; ++column)
      mCourseListBox->SetCell(r, column, cells[column]);
    mCourseListBox->SetCellCheck(r, 2, c.include);
    const RowLook look{.shown = TRCalendar && c.include,
                       .colour = gCourseColor[r].rgba(),
                       .active = r == mPlan.ActiveCourseIndex(),
                       .trCalendar = TRCalendar};
    if (mListLooks[r] != look) {
      mListLooks[r] = look;
      mCourseListBox->UpdateRow(r);
    }
  }
  mCourseListBox->SetListIndex(-1);
}

// An included course's row lies wholly in its colour; an excluded one shows
// its colour in the "#" cell alone. The ESC course's view shows stripes.
bool CalendarWndw::CourseListBox_CellBackgroundPaint(Graphics &g, int row, int column) const {
  if (row < 0 || row >= kNumCourses)
    return false;
  QColor colour = StripeColour(row);
  if (TRCalendar && (mPlan.Course(row).include || column == 0))
    colour = gCourseColor[row];
  g.SetForeColor(colour);
  g.FillRect(0, 0, g.Width(), g.Height());
  return true;
}

// The list's own text drawing keeps to its palette, so the cell's colour and
// style are applied here and the text drawn with them. The active course's
// row is bold, its number underlined, in either mode.
bool CalendarWndw::CourseListBox_CellTextPaint(Graphics &g, int row, int column, int x, int y) const {
  if (row < 0 || row >= kNumCourses || mCourseListBox->ColumnType(column) == ListBox::CellType::CheckBox)
    return false;
  const bool black = TRCalendar && (mPlan.Course(row).include || column == 0);
  g.SetForeColor(black ? QColor(gBlackC) : kGreyText);
  g.SetBold(row == mPlan.ActiveCourseIndex());
  g.SetUnderline(row == mPlan.ActiveCourseIndex() && column == 0);
  // A long title ends in an ellipsis rather than at the cell's edge.
  g.DrawString(g.Condensed(mCourseListBox->Cell(row, column), g.Width() - x - 2), x, y);
  return true;
}

// The press's flag lasts for the press alone: a press that changes nothing
// leaves no flag behind for a later refresh.
bool CalendarWndw::CourseListBox_MouseDown(int, int) {
  courseListDirty.Raise();
  return false;
}

void CalendarWndw::CourseListBox_Change() {
  if (!courseListDirty.Take()) {
    // The list selects the row of a ticked box after the tick has rebuilt
    // it; between choices the list shows no selection, so that the next
    // click on that row is a change that makes its course active.
    if (mCourseListBox->ListIndex() >= 0)
      mCourseListBox->SetListIndex(-1);
    return;
  }
  const int row = mCourseListBox->ListIndex();
  if (row < 0 || row >= kNumCourses)
    return;
  mPlan.SetActiveCourse(row);
  if (isVisible())
    repaint();
}

// The list turns the box before it selects the row, so a click on a box
// includes or excludes its course even when the same click selects the row.
void CalendarWndw::CourseListBox_CellAction(int row, int column) {
  if (!courseListDirty.Take() || row < 0 || row >= kNumCourses || column != 2)
    return;
  mPlan.SetCourseFlag(row, CourseFlag::Included, mCourseListBox->CellCheck(row, column));
}
