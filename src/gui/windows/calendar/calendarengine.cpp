#include "windows/calendar/calendarengine.h"

#include "model/coursecolor.h"
#include "plan/openplan.h"
#include "plan/plancalendar.h"
#include "schedule/holidayfile.h"
#include "schedule/holidaylookup.h"
#include "schedule/scheduler.h"
#include "services/filetypes.h"
#include "services/pageframe.h"
#include "state/globals.h"
#include "state/textcolor.h"
#include "widgets/graphics.h"

#include <QList>
#include <QPointF>

#include <algorithm>
#include <cmath>

namespace {

// The open plan's calendar settings, which every drawing here follows.
const CalendarState &Calendar(const OpenPlan &plan) { return plan.Calendar().Value(); }

// The years the year field and its arrows keep to.
constexpr int kFirstPinnedYear = 1904;
constexpr int kLastPinnedYear = 2040;

// The printed page: months on a 240-unit pitch, each with its holiday line
// in the 15 units below it, the legend beside or under the four.
constexpr int kPageMonthPitch = 240;
constexpr int kHolidayLineHeight = kPageMonthPitch - kMonthSide;
constexpr int kLegendOffset = 2 * kPageMonthPitch;
constexpr int kHolidayTextSize = 10;
constexpr int kLegendTextSize = 10;

// The first engine made of those alive: the calendar window's.
const CalendarEngine *&ShownEngine() {
  static const CalendarEngine *shown = nullptr;
  return shown;
}

// Fill of a day by its number of course colours: one colour fills the cell,
// two split it along the diagonal from lower left to upper right, three and
// five or more lie in bands from the top, four in quadrants.
void FillCell(Graphics &g, const CalendarDayClass &cell, int L, int T) {
  const int w = cell.width, h = cell.height, n = cell.cColorCount;
  const auto &c = cell.cColor;
  switch (n) {
  case 0:
    g.SetForeColor(cell.bColor);
    g.FillRect(L, T, w, h);
    return;
  case 1:
    g.SetForeColor(c[0]);
    g.FillRect(L, T, w, h);
    return;
  case 2:
    g.SetForeColor(c[0]);
    g.FillPolygon({QPointF(L, T), QPointF(L + w, T), QPointF(L, T + h)});
    g.SetForeColor(c[1]);
    g.FillPolygon({QPointF(L + w, T), QPointF(L + w, T + h), QPointF(L, T + h)});
    g.SetForeColor(gLightGrayC);
    g.DrawLine(L, T + h, L + w, T);
    return;
  case 3: {
    const double s = (h + 1) * 0.3333333333;
    const int band = int(std::lround(s));
    for (int j = 0; j < 3; ++j) {
      g.SetForeColor(c[j]);
      g.FillRect(L, std::lround(T + s * j), w, band);
    }
    g.SetForeColor(gLightGrayC);
    for (int j = 1; j < 3; ++j) {
      const long y = std::lround(T + s * j);
      g.DrawLine(L, y, L + w, y);
    }
    return;
  }
  case 4: {
    const int hw = int(w * 0.5);
    const double hh = h * 0.5;
    const int mid = int(T + hh);
    const int qh = int(hh);
    g.SetForeColor(c[0]);
    g.FillRect(L, T, hw, qh);
    g.SetForeColor(c[1]);
    g.FillRect(L + hw, T, hw, qh);
    g.SetForeColor(c[2]);
    g.FillRect(L, mid, hw, qh);
    g.SetForeColor(c[3]);
    g.FillRect(L + hw, mid, hw, qh);
    g.SetForeColor(gLightGrayC);
    g.DrawLine(L + hw, T, L + hw, T + h);
    g.DrawLine(L, mid, L + w, mid);
    return;
  }
  default: break;
  }
  if (n < 5 || n > 16)
    return;
  const double s = std::max(1.0, double(h + 1) / n);
  const int band = int(std::lround(s));
  for (int j = 0; j < n && j < CalendarDayClass::kCourseColors; ++j) {
    g.SetForeColor(c[j]);
    g.FillRect(L, std::lround(T + s * j), w, band);
  }
}

// One month from its built cells: the title, the weekday initials and every
// day of the month with its fill, marks, frame and number.
void DrawMonth(const CalendarState &calendar, Graphics &g, int monthLeft, int monthTop, int areaWidth,
               std::span<const CalendarDayClass, kMonthCells> cells, int month, int year, const QelDate *clickedDay) {
  const QelDate now = QelDate::Today();
  g.SetForeColor(gBlackC);
  // The family resolved once for the month's forty-odd texts.
  g.SetTextFont(Graphics::FontFamily(CalendarFont(calendar)));
  g.SetTextSize(CalendarLabelSize(calendar));
  g.SetBold(false);
  g.SetItalic(false);
  const int TH = g.TextHeight();
  const int TA = g.TextAscent();
  const int half = int(areaWidth * 0.5);

  const QString title =
      calendar.gHolidays.monthName[std::clamp(month, 0, 13)] + QLatin1Char(' ') + QString::number(year);
  g.DrawString(title, int(monthLeft + half - g.StringWidth(title) * 0.5), monthTop + TA + 1);
  const int initialsBase = monthTop + kMonthHeader - (TH - TA) - 1;
  for (int i = 0; i < 7; ++i) {
    const double centre = monthLeft + kCellPitch * i + kCellPitch / 2;
    g.DrawString(gWeekDays[i], int(centre - g.StringWidth(gWeekDays[i]) * 0.5), initialsBase);
  }

  for (int j = 0; j < kGridDays; ++j) {
    const CalendarDayClass &cell = cells[j];
    if (!cell.enabled)
      continue;
    const int L = monthLeft + cell.X, T = monthTop + cell.Y, w = cell.width, h = cell.height;
    FillCell(g, cell, L, T);
    if (cell.d.Day() == now.Day() && cell.d.Month() == now.Month() && cell.d.Year() == now.Year()) {
      g.SetForeColor(gBrightBlueC);
      g.DrawRect(L + 1, T + 1, w - 2, h - 2);
    }
    if (clickedDay && cell.d.TotalSeconds() == clickedDay->TotalSeconds()) {
      g.SetForeColor(gDarkRedC);
      g.DrawRect(L + 1, T + 1, w - 2, h - 2);
    }
    if (cell.userHoliday) {
      g.SetForeColor(gDarkRedC);
      g.DrawLine(L, T, L + w, T + h);
      g.DrawLine(L + w, T, L, T + h);
    }
    g.SetForeColor(cell.fColor);
    g.DrawRect(L, T, w, h);

    bool bold = true;
    switch (cell.holiday) {
    case 1:
    case 4: g.SetForeColor(gRedC); break;
    case 2:
    case 5: g.SetForeColor(gDarkRedC); break;
    case 3: g.SetForeColor(gDarkGrayC); break;
    default:
      g.SetForeColor(cell.tColor);
      bold = false;
      break;
    }
    g.SetBold(bold);
    g.DrawString(QString::number(cell.d.Day()), L + 2, T + TA + 2);
    g.SetBold(false);
  }
  g.SetTextFont(QStringLiteral("System"));
  g.SetTextSize(12);
}

// A month's holiday line on the page. It has the band down to the next row
// of months; what does not fit there ends in an ellipsis instead of running
// into the months below.
void DrawHolidays(const CalendarState &calendar, Graphics &g, const QString &text, int x, int y, int width) {
  Graphics band = g.Clip(x, y, width, kHolidayLineHeight);
  band.SetTextFont(CalendarFont(calendar));
  band.SetTextSize(kHolidayTextSize);
  band.SetBold(false);
  band.SetItalic(false);
  band.SetForeColor(gBlackC);
  QStringList lines = band.WrapLines(text, width);
  const int lh = std::max(1, band.TextHeight());
  const qsizetype fit = std::max(1, kHolidayLineHeight / lh);
  if (lines.size() > fit) {
    lines.resize(fit);
    const QString ellipsis(QChar(0x2026));
    QString &last = lines.last();
    while (!last.isEmpty() && band.StringWidth(last + ellipsis) > width)
      last.chop(1);
    last = last.trimmed() + ellipsis;
  }
  const int ascent = band.TextAscent();
  for (qsizetype i = 0; i < lines.size(); ++i)
    band.DrawString(lines[i], 0, ascent + double(i) * lh);
}

QString LegendLine(int number, const RegimenClass &c) {
  return QString::number(number) + QStringLiteral(". ") + c.name + QStringLiteral(", ") +
         QString::number(c.numFractions) + QStringLiteral(" fractions in ") + QString::number(c.numDays) +
         QStringLiteral(" days.");
}

// The courses shown, each with its colour square: every included plan course
// under its own number, or the equivalent course alone.
void DrawLegend(const OpenPlan &plan, Graphics &g, int x, int y, bool trCalendar) {
  g.SetTextFont(QStringLiteral("System"));
  g.SetTextSize(kLegendTextSize);
  g.SetBold(false);
  g.SetItalic(false);
  const int a = g.TextAscent();
  const int lh = g.TextHeight();
  int baseline = y + a + 1;
  if (!trCalendar) {
    g.SetForeColor(gWhiteC);
    g.FillRect(x + 2, y + 1, a, a);
    g.SetForeColor(gBlackC);
    g.DrawRect(x + 2, y + 1, a, a);
    g.DrawString(LegendLine(1, plan.ESC().Course()), x + 18, baseline);
    return;
  }
  for (int i = 0; i < kNumCourses; ++i) {
    const RegimenClass &c = plan.Course(i);
    if (!c.include)
      continue;
    g.SetForeColor(gCourseColor[i]);
    g.FillRect(x + 2, baseline - a, a, a);
    g.SetForeColor(gBlackC);
    g.DrawRect(x + 2, baseline - a, a, a);
    g.DrawString(LegendLine(i + 1, c), x + 18, baseline);
    baseline += lh;
  }
}

} // namespace

// ---- Shown months ----

CalendarEngine::CalendarEngine(OpenPlan &plan) : today(QelDate::Today()), mPlan(plan) {
  // Every cell starts as the first, under its own index: the clock is read
  // once, not once a cell (each reading goes through the time zone, which
  // can mean a look at the system's zone file).
  calendarDay[0].Init(0);
  for (int i = 1; i < kCells; ++i) {
    calendarDay[i] = calendarDay[0];
    calendarDay[i].n = i;
  }
  if (!ShownEngine())
    ShownEngine() = this;
}

CalendarEngine::~CalendarEngine() {
  if (ShownEngine() == this)
    ShownEngine() = nullptr;
}

const CalendarEngine *CalendarEngine::Shown() { return ShownEngine(); }

void CalendarEngine::SetFirstMonth(MonthYear first) {
  first = ClampFirstShownMonth(first, kMonths);
  month1 = first.month;
  year1 = first.year;
  MonthYear m = first.Next();
  month2 = m.month;
  year2 = m.year;
  m = m.Next();
  month3 = m.month;
  year3 = m.year;
  m = m.Next();
  month4 = m.month;
  year4 = m.year;
}

void CalendarEngine::ValidateMonths() { SetFirstMonth({month1, year1}); }

void CalendarEngine::MonthBack() { SetFirstMonth(MonthYear{month1, year1}.Previous()); }

void CalendarEngine::MonthFwd() { SetFirstMonth(MonthYear{month1, year1}.Next()); }

int CalendarEngine::PinYear(int year) { return std::clamp(year, kFirstPinnedYear, kLastPinnedYear); }

void CalendarEngine::SetYear(int year) { SetFirstMonth({month1, PinYear(year)}); }

void CalendarEngine::ShowCurrentMonth() {
  const QelDate now = QelDate::Today();
  SetFirstMonth({now.Month(), now.Year()});
}

void CalendarEngine::FitToPatient() {
  const QelDate first = QelDate::FromSeconds(CalcMinStartDay(-1, mPlan.CourseList()));
  SetFirstMonth({first.Month(), first.Year()});
}

int CalendarEngine::MonthOf(int k) const {
  switch (k) {
  case 2: return month2;
  case 3: return month3;
  case 4: return month4;
  default: return month1;
  }
}

int CalendarEngine::YearOf(int k) const {
  switch (k) {
  case 2: return year2;
  case 3: return year3;
  case 4: return year4;
  default: return year1;
  }
}

// ---- Cells and drawing ----

std::span<CalendarDayClass, CalendarEngine::kCellsPerMonth> CalendarEngine::MonthCells(int k) {
  const int index = std::clamp(k, 1, kMonths) - 1;
  return std::span<CalendarDayClass, kCellsPerMonth>(calendarDay.data() + kCellsPerMonth * index, kCellsPerMonth);
}

void CalendarEngine::BuildCalendar(int k, int month, int year, bool trCalendar) {
  if (k < 1 || k > kMonths)
    return;
  BuildMonthCells(
      MonthCells(k), month, year,
      PlanMonthInput(trCalendar, mPlan.CourseList(), mPlan.ESC().Course(), today, mPlan.Calendar().Holidays()));
}

void CalendarEngine::DrawCalendar(Graphics &g, int monthLeft, int monthTop, int areaWidth, int k, int month, int year,
                                  bool markClickedDay) const {
  if (k < 1 || k > kMonths)
    return;
  const std::span<const CalendarDayClass, kCellsPerMonth> cells(calendarDay.data() + kCellsPerMonth * (k - 1),
                                                                kCellsPerMonth);
  DrawMonth(Calendar(mPlan), g, monthLeft, monthTop, areaWidth, cells, month, year,
            markClickedDay ? &clickedDay : nullptr);
}

void CalendarEngine::PaintMonth(int k, Graphics &g, bool trCalendar) {
  if (k < 1 || k > kMonths)
    return;
  BuildCalendar(k, MonthOf(k), YearOf(k), trCalendar);
  DrawCalendar(g, 0, 0, int(g.Width()), k, MonthOf(k), YearOf(k), true);
}

QString CalendarEngine::MonthHolidaysText(int k) const {
  return GetHolidays(MonthOf(k), YearOf(k), Calendar(mPlan).gHolidays);
}

// ---- Day clicks ----

CalendarEngine::DayClick CalendarEngine::MouseDown(int k, int x, int y, Qt::KeyboardModifiers modifiers, int course) {
  if (k < 1 || k > kMonths)
    return DayClick::None;
  const std::span<CalendarDayClass, kCellsPerMonth> cells = MonthCells(k);
  const int hit = HitMonthCell(cells, x, y);
  if (hit < 0)
    return DayClick::None;
  CalendarDayClass &cell = cells[hit];
  // Shift wins over Command when both are held.
  if (modifiers & Qt::ShiftModifier) {
    cell.userHoliday = !cell.userHoliday;
    mPlan.SetSkipDay(cell.d, cell.userHoliday);
    return DayClick::SkipDayToggled;
  }
  if (modifiers & Qt::ControlModifier) {
    mPlan.Calendar().SetOutlookStartDate(cell.d);
    return DayClick::OutlookStartSet;
  }
  clickedDay = cell.d.AtNoon();
  clickedDayValid = true;
  UpdateCourseDays(course);
  return DayClick::CourseStartSet;
}

void CalendarEngine::UpdateCourseDays(int course) {
  if (!clickedDayValid)
    return;
  clickedDayValid = false;
  courseDayCounter = 0;
  mPlan.SetCalendarStartDate(course, clickedDay);
}

// ---- Holiday lists ----

QStringList CalendarEngine::HolidayListNames() { return ::HolidayListNames(); }

HolidaySaveOutcome CalendarEngine::SaveHolidaysFile(const OpenPlan &plan, QWidget *, const QString &suggestedName) {
  return SaveHolidaysFileAs(Calendar(plan).gHolidays, suggestedName, QtFileDialogFilter(FileTypes::Text().name));
}

// ---- Printed calendar ----

void CalendarEngine::DrawPage(Graphics *g, const PageFrame &frame, bool trCalendar) const {
  if (!g)
    return;
  g->ClearRect(frame.page.x(), frame.page.y(), frame.page.width(), frame.page.height());
  DrawPageFooter(mPlan, g, frame, 1, 1);
  const int top = DrawPageHeader(mPlan, g, frame.leftMargin, frame.topMargin, frame.ContentWidth());
  const int L = frame.leftMargin;
  const MonthCellsInput input =
      PlanMonthInput(trCalendar, mPlan.CourseList(), mPlan.ESC().Course(), today, mPlan.Calendar().Holidays());
  for (int k = 1; k <= kMonths; ++k) {
    const int month = MonthOf(k), year = YearOf(k);
    const int monthX = L + ((k - 1) % 2) * kPageMonthPitch;
    const int monthY = top + ((k - 1) / 2) * kPageMonthPitch;
    std::array<CalendarDayClass, kCellsPerMonth> cells;
    BuildMonthCells(cells, month, year, input);
    DrawMonth(Calendar(mPlan), *g, monthX, monthY, kMonthSide, cells, month, year, nullptr);
    DrawHolidays(Calendar(mPlan), *g, GetHolidays(month, year, Calendar(mPlan).gHolidays), monthX, monthY + kMonthSide,
                 kMonthSide);
  }
  if (frame.page.height() < frame.page.width())
    DrawLegend(mPlan, *g, L + kLegendOffset, top, trCalendar);
  else
    DrawLegend(mPlan, *g, L, top + kLegendOffset, trCalendar);
}

void DrawCalendarPage(OpenPlan &plan, Graphics *g, const PageFrame &frame, bool trCalendar) {
  if (!g)
    return;
  if (const CalendarEngine *engine = CalendarEngine::Shown()) {
    engine->DrawPage(g, frame, trCalendar);
    return;
  }
  CalendarEngine fromToday(plan);
  fromToday.ShowCurrentMonth();
  fromToday.DrawPage(g, frame, trCalendar);
}
