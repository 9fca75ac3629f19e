// The calendar window: its life, its two modes, the refreshes through which
// it shows its course, the month and holiday controls it hands to the
// engine, its menus and the bottom row of buttons.

#include "windows/calendar/calendarwndw.h"

#include "model/dose.h"
#include "model/plausible.h"
#include "plan/openplan.h"
#include "plan/plancalendar.h"
#include "platform/numberformat.h"
#include "platform/uiseam.h"
#include "schedule/holidayfile.h"
#include "services/appactions.h"
#include "services/menus.h"
#include "services/savecommands.h"
#include "state/globals.h"
#include "state/textcolor.h"
#include "widgets/graphics.h"
#include "widgets/menubar.h"
#include "widgets/numericentry.h"

#include <QCloseEvent>
#include <QDate>
#include <QGuiApplication>
#include <QMenuBar>
#include <QShowEvent>

#include <algorithm>

namespace {

// The years the month controls reach.
constexpr int kFirstYear = int(RangeOf(Quantity::CalendarYear).low);
constexpr int kLastYear = int(RangeOf(Quantity::CalendarYear).high);

// Whether digits typed after `year` can still make a year the months reach:
// "2" of "2027", "19" of "1999", "0" of "02027"; "18" or "3" cannot.
constexpr bool OnItsWayToAYear(int year) {
  if (year <= 0)
    return true;
  for (long long lowest = year, span = 1; lowest <= kLastYear; lowest *= 10, span *= 10)
    if (lowest + span - 1 >= kFirstYear)
      return true;
  return false;
}
static_assert(OnItsWayToAYear(2) && OnItsWayToAYear(19) && OnItsWayToAYear(204) && !OnItsWayToAYear(18) &&
              !OnItsWayToAYear(3) && !OnItsWayToAYear(205) && !OnItsWayToAYear(1903));

} // namespace

const QString CalendarWndw::kIMRCaption = QStringLiteral("Integrated Multicourse Regimen (IMR)");
const QString CalendarWndw::kESCTitle = QStringLiteral("Equivalent Single Course (ESC)");

CalendarWndw &CalendarWndw::instance() {
  return Single([] { return new CalendarWndw(OpenPlan::Get()); }, [](CalendarWndw &w) { w.Event_Open(); });
}

CalendarWndw::CalendarWndw(OpenPlan &plan) : QMainWindow(nullptr), engine(plan), mPlan(plan) {
  Layout();
  CreateControls();
  BindControls();
  FollowPlan();
  // A year left blank, or short of the first year, when the entry ends.
  ShowInUseAtEntryEnd(
      mYearField, Entry::PosInteger, [this] { return double(engine.year1); }, [this] { UpdateYear(); });
}

// A hidden window follows nothing: showing it brings it up to date in full.
void CalendarWndw::FollowPlan() {
  OpenPlan &plan = mPlan;
  mDrawnFont = {plan.Calendar().Value().gCalendarFontName, plan.Calendar().Value().gCalendarFontSizeIndex};
  const auto whileShown = [this] {
    if (isVisible())
      Refresh();
  };
  connect(&plan, &OpenPlan::recomputed, this, whileShown);
  connect(&plan, &OpenPlan::newPlan, this, whileShown);
  connect(&plan, &OpenPlan::opened, this, whileShown);
  connect(&plan, &OpenPlan::restored, this, whileShown);
  // A title shows only among the plan's courses, the ESC course only in ESC
  // mode.
  connect(&plan, &OpenPlan::courseListChanged, this, [this] {
    if (isVisible() && TRCalendar)
      Refresh();
  });
  connect(&plan, &OpenPlan::escChanged, this, [this] {
    if (isVisible() && !TRCalendar)
      Refresh();
  });
  // A lock or another change that needs no recompute: what may be edited.
  connect(&plan, &OpenPlan::courseEdited, this, [this] {
    if (isVisible())
      UpdateControls();
  });
  connect(&plan, &OpenPlan::activeCourseChanged, this, [this] {
    if (isVisible())
      UpdateControls();
  });
  // Gender, resident and planner rewrite the line while hidden too.
  connect(&plan, &OpenPlan::patientChanged, this, [this](bool onlyIfVisible) {
    if (!onlyIfVisible || isVisible())
      UpdatePatientInfo();
  });
  // The months are drawn again in another font; the calendar settings'
  // other changes come with a recompute or a whole plan, followed above.
  connect(&plan.Calendar(), &CalendarPart::changed, this, [this] {
    const CalendarState &calendar = mPlan.Calendar().Value();
    const std::pair<QString, qint32> font{calendar.gCalendarFontName, calendar.gCalendarFontSizeIndex};
    if (font == mDrawnFont)
      return;
    mDrawnFont = font;
    UpdateCalendars();
  });
}

void CalendarWndw::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  // A window that was hidden, or built hidden, followed nothing meanwhile.
  if (!event->spontaneous())
    Refresh();
}

CalendarWndw::~CalendarWndw() = default;

void CalendarWndw::Layout() {
  setObjectName(QStringLiteral("CalendarWndw"));
  // Close and minimize only: the window keeps its size.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  setWindowTitle(QStringLiteral("Qel Course Calendar"));
  // Closing removes the window; the next request builds a fresh one.
  setAttribute(Qt::WA_DeleteOnClose);
  mContent = InstallMenuBarAboveContent(this, MenuBarId::Calendar, QSize(kWidth, kHeight), true);
  InstallMenus();
}

void CalendarWndw::InstallMenus() {
  MenuRouter::Register(this, QStringLiteral("FileOpenHolidays"), [this](int) { return _FileOpenHolidays_Action(); });
  MenuRouter::Register(this, QStringLiteral("FileSaveHolidays"), [this](int) { return _FileSaveHolidays_Action(); });
  MenuRouter::Register(this, QStringLiteral("FontFontName"), [this](int i) { return _FontFontName_Action(i); });
  MenuRouter::Register(this, QStringLiteral("SizeFontSize"), [this](int i) { return _SizeFontSize_Action(i); });
  MenuRouter::SetEnableHook(this, [this](QMenuBar *shown) { CalendarMenuBarEnable(mPlan, shown); });
}

QMenuBar *CalendarWndw::MenuBar() const { return qobject_cast<QMenuBar *>(menuWidget()); }

// ---- Lifecycle ----

void CalendarWndw::Event_Open() {
  Init();
  BuildHolidaysMenu();
  InitCourseList();
  const QDate today = QDate::currentDate();
  engine.month1 = today.month();
  engine.year1 = today.year();
  engine.ValidateMonths();
  UpdateControls();
  UpdateCalendars();
  // A window built hidden holds the plan's rows too.
  BuildCalendarCourseList();
}

void CalendarWndw::Init() {
  if (QMenuBar *bar = MenuBar())
    FillFontAndSizeMenus(bar);
  ClearEditFlags();
  TRCalendar = true;
  ValidateCourse();
  engine.clickedDay = pCourse->startDate;
  engine.clickedDayValid = false;
}

void CalendarWndw::ClearEditFlags() {
  for (EditFlag *flag :
       {&TRDirty, &ERDirty, &courseBIDDirty, &courseIncludeDirty, &courseSimDirty, &courseTxDaysPerWkDirty,
        &resetBtnDirty, &courseListDirty, &yearDirty, &holidaysMenuDirty, &autoCalcBtnDirty, &okButtonDirty})
    *flag = false;
  for (EditFlag &flag : courseBtnDirty)
    flag = false;
  for (EditFlag &flag : dayDirty)
    flag = false;
}

void CalendarWndw::closeEvent(QCloseEvent *event) {
  Event_Close();
  QMainWindow::closeEvent(event);
}

void CalendarWndw::Event_Close() {
  gWindowsStates.Remember(QelWindowId::Calendar, QRect(mPositioned.Left(), mPositioned.Top(), width(), height()));
}

// ---- Binding and refreshes ----

void CalendarWndw::ValidateCourse() {
  const OpenPlan &plan = mPlan;
  pCourse = TRCalendar ? &plan.ActiveCourse() : &plan.ESC().Course();
}

int CalendarWndw::EditedCourse() const { return TRCalendar ? mPlan.ActiveCourseIndex() : OpenPlan::kESCCourse; }

void CalendarWndw::Refresh() {
  ValidateCourse();
  BuildCalendarCourseList();
  UpdateFields();
  UpdateButtons();
  UpdateMenus();
  Redraw();
}

void CalendarWndw::UpdateControls() {
  UpdateButtons();
  UpdateFields();
}

void CalendarWndw::UpdateButtons() {
  ValidateCourse();
  BevelButton *const buttons[kNumCourses] = {mBevelButton0, mBevelButton1, mBevelButton2, mBevelButton3,
                                             mBevelButton4, mBevelButton5, mBevelButton6, mBevelButton7};
  for (int i = 0; i < kNumCourses; ++i)
    Update1CourseBtn(mPlan, buttons[i], i);
  SetCheckedIfChanged(mCourseBIDCheckBox, pCourse->BID);
  SetCurrentIndexIfChanged(mCourseTxDaysPerWkMenu, std::clamp(pCourse->TxDaysPerWk - 1, 0, 6));
  // Radio buttons of one box: putting one on puts the other off.
  SetCheckedIfChanged(TRCalendar ? mTRButton : mERButton, true);
  UpdateDayBoxes();

  const bool imr = TRCalendar;
  setWindowTitle((imr ? kIMRCaption : kESCTitle) + QStringLiteral(" Calendar"));
  // A plan course's count is open where the course's edit rule opens it, as
  // in every window that offers it; the ESC course's count is always open.
  const bool fractions = !imr || CourseFieldEditable(*pCourse, CourseField::Fractions);
  SetEnabledIfChanged(mCourseNumF, fractions);
  SetEnabledIfChanged(mCourseNumFArrows, fractions);
  SetCheckedIfChanged(mCourseIncludeCheckBox, imr ? pCourse->include : true);
  SetEnabledIfChanged(mCourseIncludeCheckBox, imr);
  SetEnabledIfChanged(mAutoCalcBtn, imr);
  SetCheckedIfChanged(mCourseSimCheckBox, imr && pCourse->simulation);
  SetEnabledIfChanged(mCourseSimCheckBox, imr);
  SetTextIfChanged(mCourseSequence, imr ? GetCourseSequence(pCourse->sequence) : QString());
  QPalette p = mCourseSequence->palette();
  p.setColor(QPalette::WindowText, imr ? GetCourseSequenceColor(pCourse->sequence) : QColor(gBlackC));
  mCourseSequence->setPalette(p);
  for (BevelButton *b : buttons)
    SetEnabledIfChanged(b, imr);
  SetEnabledIfChanged(mCourseListBox, imr);
}

void CalendarWndw::UpdateDayBoxes() {
  ValidateCourse();
  QCheckBox *const boxes[7] = {mdaybox0, mdaybox1, mdaybox2, mdaybox3, mdaybox4, mdaybox5, mdaybox6};
  for (int d = 0; d < 7; ++d)
    SetCheckedIfChanged(boxes[d], pCourse->dayEnabled[static_cast<size_t>(d)]);
}

void CalendarWndw::UpdateFields() {
  UpdatePatientInfo();
  UpdateCourseName();
  UpdateNF();
  UpdateYear();
  QLabel *const lines[CalendarEngine::kMonths] = {mMonth1Holidays, mMonth2Holidays, mMonth3Holidays, mMonth4Holidays};
  const QString family = Graphics::FontFamily(CalendarFont(mPlan.Calendar().Value()));
  for (int k = 1; k <= CalendarEngine::kMonths; ++k) {
    QLabel *line = lines[k - 1];
    // The calendar's font, at the line's own size.
    QFont font = line->font();
    if (font.family() != family) {
      font.setFamily(family);
      line->setFont(font);
    }
    SetTextIfChanged(line, engine.MonthHolidaysText(k));
  }
}

void CalendarWndw::UpdatePatientInfo() {
  // The separators are those of the printed calendar, blanks included.
  const OpenPlan &plan = mPlan;
  const PatientClass &patient = plan.Courses().Value().gPatient;
  SetTextIfChanged(mPatientNameText, QStringLiteral("Patient name: ") + patient.name + QStringLiteral(" , ID: ") +
                                         patient.ID + QStringLiteral(" , Site: ") + patient.site +
                                         QStringLiteral(", Doctor: ") +
                                         StaffName(plan.Courses().Value(), StaffRole::Doctor));
}

void CalendarWndw::UpdateNF() {
  ValidateCourse();
  SetTextIfChanged(mCourseNumF, FormatNumber(GetNumFractions(*pCourse), QStringLiteral("###")));
}

void CalendarWndw::UpdateCourseName() {
  ValidateCourse();
  if (!mStripPainted || CourseNameText() != mStripText || pCourse->bColor.rgba() != mStripColour)
    mCourseNameCanvas->update();
}

void CalendarWndw::UpdateMenus() { UpdateHolidaysMenu(); }

// The controls repaint themselves when a refresh writes a value they do not
// show yet; what is painted from the plan is drawn again here: the months,
// which a recompute can change anywhere, and the course strip and list rows
// whose looks changed (their refreshes see to those).
void CalendarWndw::Redraw() {
  RedrawMonths();
  UpdateCourseName();
}

// ---- Modes ----

void CalendarWndw::TRButton_Action() {
  // Only the user's selection of the other mode switches; a click on the
  // mode already shown selects nothing new.
  if (!TRDirty.Take() || TRCalendar)
    return;
  TRCalendar = true;
  ValidateCourse();
  UpdateButtons();
  UpdateCalendars();
}

void CalendarWndw::ERButton_Action() {
  if (!ERDirty.Take() || !TRCalendar)
    return;
  TRCalendar = false;
  ValidateCourse();
  UpdateButtons();
  UpdateCalendars();
}

// ---- Months, years and holiday lists (the engine's month grids) ----

void CalendarWndw::UpdateCalendars() {
  RedrawMonths();
  // While shown, the recompute's refresh shows the plan; while hidden,
  // showing the window does.
  mPlan.Recompute();
}

void CalendarWndw::RedrawMonths() {
  for (Canvas *c : {mCalendar1, mCalendar2, mCalendar3, mCalendar4})
    c->update();
}

void CalendarWndw::UpdateYear() {
  if (mEnteringYear)
    return;
  SetTextIfChanged(mYearField, FormatNumber(engine.year1, QStringLiteral("####")));
}

void CalendarWndw::MonthBack_Action() {
  engine.MonthBack();
  UpdateYear();
  UpdateCalendars();
}

void CalendarWndw::MonthFwd_Action() {
  engine.MonthFwd();
  UpdateYear();
  UpdateCalendars();
}

// The arrows write the year into the field as the user's entry, whose
// change handler applies it.
void CalendarWndw::YearArrows_Step(bool up, bool) {
  const int year = std::clamp(engine.year1 + (up ? 1 : -1), kFirstYear, kLastYear);
  yearDirty = true;
  mYearField->setText(FormatNumber(year, QStringLiteral("####")));
  YearField_TextChange();
}

void CalendarWndw::YearField_TextChange() {
  int year = 0;
  // An emptied field stays empty while the user types a new year; any other
  // text that is no whole number (a paste, a decimal point) shows the year
  // in use again.
  const QString text = mYearField->text();
  if (!TakeEntry(IsPosInteger(text, year), yearDirty, [this, empty = text.isEmpty()] {
        if (!empty)
          UpdateYear();
      }))
    return;
  // A year past the last one is refused. One short of the first is not
  // taken: the months stay where they are, redrawn as for any year the field
  // takes, and the field keeps the text. The start of a year being typed
  // ("2" on the way to "2027") is held without a word; any other is held
  // with a beep.
  if (year >= kFirstYear || !OnItsWayToAYear(year)) {
    if (TakePlausible(Quantity::CalendarYear, year, [this] { UpdateYear(); }))
      engine.SetYear(year);
    else if (year >= kFirstYear)
      return;
    else
      Beep(); // no digit more can make it a year
  }
  // The field keeps what is being typed: the refresh does not rewrite "02027"
  // or a "2" on its way as the year in use.
  mEnteringYear = true;
  UpdateCalendars();
  mEnteringYear = false;
  if (isVisible())
    repaint();
}

void CalendarWndw::CurrentMonthBtn_Action() {
  engine.ShowCurrentMonth();
  UpdateCalendars();
  UpdateYear();
}

void CalendarWndw::AutoFitBtn_Action() {
  engine.FitToPatient();
  UpdateCalendars();
  UpdateYear();
}

void CalendarWndw::ClearHolidaysBtn_Action() {
  mPlan.ClearSkipDays();
  RedrawMonths();
}

void CalendarWndw::BuildHolidaysMenu() {
  mHolidaysMenu->clear();
  mHolidaysMenu->addItems(CalendarEngine::HolidayListNames());
  if (mHolidaysMenu->count() == 0)
    mHolidaysMenu->addItem(QStringLiteral("none"));
  holidaysMenuDirty = false;
  const QString &name = mPlan.Calendar().Value().gHolidaysFileName;
  mHolidaysMenu->setCurrentIndex(std::max(0, mHolidaysMenu->findText(name)));
}

// The plan's list was read when the plan was made new or opened, or the list
// chosen here: the popup only shows its name.
void CalendarWndw::UpdateHolidaysMenu() {
  holidaysMenuDirty = false;
  if (mHolidaysMenu->count() == 0)
    return;
  // A plan may name a list whose file is missing here: the name is the
  // plan's and stays, shown in the popup, rather than turning into "none".
  const QString &name = mPlan.Calendar().Value().gHolidaysFileName;
  if (mHolidaysMenu->findText(name) < 0 && IsValidHolidayListName(name))
    mHolidaysMenu->addItem(name);
  SetCurrentIndexIfChanged(mHolidaysMenu, std::max(0, mHolidaysMenu->findText(name)));
}

void CalendarWndw::HolidaysMenu_Change(int row) {
  if (!holidaysMenuDirty.Take() || row < 0 || row >= mHolidaysMenu->count())
    return;
  mPlan.SetHolidayList(mHolidaysMenu->itemText(row));
  RedrawMonths();
  if (isVisible())
    repaint();
}

void CalendarWndw::Calendar_Paint(int k, Graphics &g) { engine.PaintMonth(k, g, TRCalendar); }

bool CalendarWndw::Calendar_MouseDown(int k, int x, int y) {
  ValidateCourse();
  // A skip day, a new start or the outlook's first day: whichever the click
  // made, the months are drawn again and the plan recomputed, once. The
  // outlook belongs to the patient database's week lists.
  const CalendarEngine::DayClick click =
      engine.MouseDown(k, x, y, QGuiApplication::queryKeyboardModifiers(), EditedCourse());
  if (click == CalendarEngine::DayClick::SkipDayToggled || click == CalendarEngine::DayClick::CourseStartSet)
    RedrawMonths();
  else
    UpdateCalendars();
  return false;
}

// ---- The bottom row ----

void CalendarWndw::AutoCalcBtn_Action() {
  if (!autoCalcBtnDirty.Take())
    return;
  if (TRCalendar)
    mPlan.AutoSequence();
  RedrawMonths();
  if (isVisible())
    repaint();
}

void CalendarWndw::OKButton_Action() {
  if (!okButtonDirty.Take())
    return;
  mPlan.Calendar().NoteCalendarHidden();
  hide();
}

void CalendarWndw::PrintTRBtn_Action() { DoPrint(mPlan, this); }

void CalendarWndw::PreviewBtn_Action() { AppActions::ShowPreview(kDocCalendar); }

// The Window menu's Qel item: the application shows the planning window.
void CalendarWndw::QelWndwBtn_Action() { MenuRouter::Dispatch(QStringLiteral("WindowQel"), 0, this); }

void CalendarWndw::SaveBtn_Action() { SavePatientToDatabase(mPlan); }

void CalendarWndw::Document::DrawPage(Graphics *g, const PageFrame &frame, int, int) {
  DrawCalendarPage(mWindow->mPlan, g, frame, mWindow->TRCalendar);
}

// ---- Menus ----

// Reads the list the Holidays popup chose again from its file.
bool CalendarWndw::_FileOpenHolidays_Action() {
  mPlan.SetHolidayList(mPlan.Calendar().Value().gHolidaysFileName);
  RedrawMonths();
  return true;
}

bool CalendarWndw::_FileSaveHolidays_Action() {
  CalendarEngine::SaveHolidaysFile(mPlan, this, QStringLiteral("MyCountry.txt"));
  return true;
}

bool CalendarWndw::_FontFontName_Action(int index) {
  mPlan.Calendar().SetCalendarFont(FontOfMenuIndex(index));
  return true;
}

bool CalendarWndw::_SizeFontSize_Action(int index) {
  mPlan.Calendar().SetCalendarFontSizeIndex(index);
  return true;
}
