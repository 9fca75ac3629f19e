#include "schedule/monthgrid.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double kDay = QelDate::kSecondsPerDay;
// Fraction dates searched per course: index 0 (never a date) to 199.
constexpr int kLastSearchedFraction = 199;
static_assert(kLastSearchedFraction < RegimenClass::kFractionDates);
// Courses a day can be marked with; the plan has eight.
constexpr std::size_t kMaxMarkedCourses = 64;

bool IsWeekendColumn(int column) { return column == 0 || column == 6; }

// The days of the month (bit i: course i) on which each course has a
// fraction: a fraction date is a day of the month when it is that day's
// 12:00:00 exactly, as every laid-out date is.
std::array<quint64, 31> TreatedDays(std::span<const RegimenClass> courses, bool singleCourse, double firstNoon,
                                    int length) {
  std::array<quint64, 31> days{};
  const std::size_t count = std::min(courses.size(), kMaxMarkedCourses);
  for (std::size_t i = 0; i < count; ++i) {
    const RegimenClass &c = courses[i];
    if (!singleCourse && !c.include)
      continue;
    // Only the days of the course's own schedule: dates laid out for an
    // earlier start (a course whose modality the recompute does not lay out
    // day by day keeps those of its last layout) are not its days now.
    const double first = c.startDate.AtNoon().TotalSeconds();
    const double last = first + (double(c.numDays) - 1) * kDay;
    const int lastFraction = std::min(c.numFractions, kLastSearchedFraction);
    for (int f = 0; f <= lastFraction; ++f) {
      const double seconds = c.fractionDate[f];
      if (!(seconds >= first && seconds <= last))
        continue;
      const double offset = (seconds - firstNoon) / kDay;
      if (!(offset >= 0 && offset < length) || offset != std::floor(offset))
        continue;
      const int day = int(offset);
      if (firstNoon + day * kDay == seconds)
        days[day] |= quint64(1) << i;
    }
  }
  return days;
}

} // namespace

bool IsLeapYr(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

bool IsGridMonth(int month, int year) {
  return month >= 1 && month <= 12 && year >= kFirstGridYear && year <= kLastGridYear;
}

int DaysInMonth(int month, int year) {
  if (month < 1 || month > 12)
    return 0;
  return int(QelDate::FromYMD(year, month, 1).DaysTo(QelDate::FromYMD(year, month + 1, 1)));
}

int FirstColumnOfMonth(int month, int year) {
  if (!IsGridMonth(month, year))
    return -1;
  return QelDate::FromYMD(year, month, 1).DayOfWeek() - 1;
}

MonthYear MonthYear::FromIndex(qint64 index) {
  qint64 year = index / 12;
  qint64 month = index % 12;
  if (month < 0) {
    month += 12;
    --year;
  }
  return {int(month) + 1, int(year)};
}

MonthYear MonthYear::Next() const { return FromIndex(Index() + 1); }

MonthYear MonthYear::Previous() const { return FromIndex(Index() - 1); }

MonthYear ClampFirstShownMonth(MonthYear first, int shown) {
  const qint64 lowest = MonthYear{1, kFirstGridYear}.Index();
  const qint64 highest = MonthYear{12, kLastGridYear}.Index() - (std::max(shown, 1) - 1);
  return MonthYear::FromIndex(std::clamp(first.Index(), lowest, highest));
}

CellPlace GridCellPlace(int j) {
  CellPlace p;
  p.column = j % 7;
  p.row = j / 7;
  p.x = kCellPitch * p.column;
  p.y = kMonthHeader + kCellPitch * p.row;
  return p;
}

int HitMonthCell(std::span<const CalendarDayClass, kMonthCells> cells, int x, int y) {
  for (int i = 0; i < kMonthCells; ++i) {
    const CalendarDayClass &c = cells[i];
    if (c.enabled && c.X < x && x < c.X + c.width && c.Y < y && y < c.Y + c.height)
      return i;
  }
  return -1;
}

bool BuildMonthCells(std::span<CalendarDayClass, kMonthCells> cells, int month, int year, const MonthCellsInput &in) {
  const int start = FirstColumnOfMonth(month, year);
  if (start < 0)
    return false;
  const int length = DaysInMonth(month, year);
  const double firstNoon = QelDate::FromYMD(year, month, 1).TotalSeconds();
  const std::array<quint64, 31> treated = TreatedDays(in.courses, in.singleCourse, firstNoon, length);
  const MonthPalette &pal = in.palette;
  const bool todayInMonth = in.today.Year() == year && in.today.Month() == month;

  for (int j = 0; j < kGridDays; ++j) {
    CalendarDayClass &cell = cells[j];
    const CellPlace place = GridCellPlace(j);
    const QColor weekdayColor = IsWeekendColumn(place.column) ? pal.weekend : pal.weekday;
    cell.weekDay = place.column;
    cell.week = place.row;
    cell.X = place.x;
    cell.Y = place.y;
    cell.width = kCellSize;
    cell.height = kCellSize;
    cell.fColor = pal.frame;

    const int day = j - start + 1;
    if (day < 1 || day > length) {
      // Not a day of the month: its date, weekday colour and marks stay as
      // the last build left them; nothing reads them while it is disabled.
      cell.enabled = false;
      cell.cColorCount = 1;
      std::fill(cell.cColor.begin(), cell.cColor.begin() + 8, weekdayColor);
      cell.tColor = pal.number;
      continue;
    }

    cell.enabled = true;
    cell.d = QelDate::FromSeconds(firstNoon + (day - 1) * kDay);
    cell.holiday = IsNationalHoliday(month, day, year, in.lists.national, in.defaults);
    cell.userHoliday = IsUserHoliday(month, day, year, in.lists.user);

    std::array<QColor, 8> colors;
    colors.fill(weekdayColor);
    int count = 0;
    const quint64 mask = treated[day - 1];
    if (in.singleCourse) {
      count = 1;
      if (mask != 0 && !in.courses.empty())
        colors.fill(in.courses[0].bColor);
    } else {
      for (std::size_t i = 0; i < in.courses.size() && i < kMaxMarkedCourses; ++i) {
        if (!(mask & (quint64(1) << i)))
          continue;
        // Beyond seven the last entry is overwritten and never drawn: the
        // day shows the first seven courses in course order.
        colors[count] = in.courses[i].bColor;
        if (count < kMaxDayColors)
          ++count;
      }
    }

    cell.tColor = todayInMonth && in.today.Day() == day ? pal.today : pal.number;
    cell.bColor = weekdayColor;
    cell.cColorCount = count;
    std::copy(colors.begin(), colors.end(), cell.cColor.begin());
  }
  return true;
}
