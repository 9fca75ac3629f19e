#include "schedule/scheduler.h"

#include "model/radionuclide.h"
#include "model/regimen.h"
#include "platform/qeldate.h"
#include "schedule/holidaylookup.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr double kDay = QelDate::kSecondsPerDay;
constexpr int kSunday = 0;
constexpr int kSaturday = 6;
// A course is laid out over at most this many treatment days (some forty
// years); a fraction count read from a damaged file cannot keep the
// scheduler busy for longer.
constexpr int kMaxTreatmentDays = 10000;
static_assert(kMaxFractions <= kMaxTreatmentDays, "a course of the most fractions must fit the schedule");
// Some 300,000 years either side of 1904: far beyond any plan, well inside
// what the date arithmetic handles.
constexpr double kMaxDateSeconds = 1e13;

// A course examines at most this many days in all its searches for
// treatment days: a thousand years of calendar, far beyond any course. A
// calendar crowded with closed days by a damaged file cannot keep the
// scheduler busy for longer; the course then runs on day by day.
constexpr qint64 kMaxExaminedDays = 400000;

bool IsWorkday(int weekdayIndex) { return weekdayIndex > kSunday && weekdayIndex < kSaturday; }

bool HasTreatmentWeekday(const RegimenClass &course) {
  for (int i = 0; i < 7; ++i)
    if (course.dayEnabled[i])
      return true;
  return false;
}

// The Julian day number of a day in total seconds; consecutive days in a walk
// are consecutive numbers.
qint64 DayNumber(double seconds) { return QelDate::FromSeconds(seconds).JulianDay(); }

// 0 = Sunday .. 6 = Saturday; Julian day 0 was a Monday.
int WeekdayIndex(qint64 jd) {
  const qint64 r = (jd + 1) % 7;
  return int(r < 0 ? r + 7 : r);
}

int WeekdayIndex(double seconds) { return WeekdayIndex(DayNumber(seconds)); }

class Stepper {
public:
  // `budget`, when given, counts down the days all searches may still
  // examine; at zero every search comes back empty.
  Stepper(const RegimenClass &course, const HolidayLists &lists, qint64 *budget)
      : mCourse(course), mLists(lists), mBudget(budget) {}

  bool IsClosed(qint64 jd) const { return IsAnyHolidayOnDay(mCourse, jd, mLists) == 1; }
  bool IsClosed(double day) const { return IsClosed(DayNumber(day)); }

  // The first day after `from` (never `from` itself) that passes the test,
  // looking at most kMaxSearchDays ahead. Each day is handed to the test by
  // its day number, with its weekday index.
  template <class Test>
  std::optional<double> SearchAfter(double from, Test test) const {
    // From whole seconds (every date the program makes) each day step is
    // exactly the next day number; any other start is converted day by day.
    const bool whole = from == std::floor(from) && std::abs(from) <= kMaxDateSeconds;
    const qint64 first = whole ? DayNumber(from) : 0;
    for (int i = 1; i <= kMaxSearchDays; ++i) {
      if (mBudget) {
        if (*mBudget <= 0)
          return std::nullopt;
        --*mBudget;
      }
      const double day = from + i * kDay;
      const qint64 jd = whole ? first + i : DayNumber(day);
      if (test(jd, WeekdayIndex(jd)))
        return day;
    }
    return std::nullopt;
  }

  std::optional<double> NextOpen(double from) const {
    return SearchAfter(from, [this](qint64 jd, int) { return !IsClosed(jd); });
  }

  std::optional<double> NextOpenWorkday(double from) const {
    return SearchAfter(from, [this](qint64 jd, int wd) { return IsWorkday(wd) && !IsClosed(jd); });
  }

  std::optional<double> NextWorkday(double from) const {
    return SearchAfter(from, [](qint64, int wd) { return IsWorkday(wd); });
  }

  std::optional<double> NextOpenEndDay(double from) const {
    const int first = mCourse.FirstEnabledDay();
    const int last = mCourse.LastEnabledDay();
    return SearchAfter(from,
                       [this, first, last](qint64 jd, int wd) { return (wd == first || wd == last) && !IsClosed(jd); });
  }

  std::optional<double> NextOpenButSunday(double from, int dayOff) const {
    return SearchAfter(from,
                       [this, dayOff](qint64 jd, int wd) { return wd != kSunday && wd != dayOff && !IsClosed(jd); });
  }

  // The day reached by a fixed step, unless it is closed: then the next open
  // weekday after it, or, for a course treated on no weekday of Monday to
  // Friday, the next open day of any kind.
  std::optional<double> ClosedFallback(double day) const {
    if (!IsClosed(day))
      return day;
    if (auto d = NextOpenWorkday(day))
      return d;
    return NextOpen(day);
  }

private:
  const RegimenClass &mCourse;
  const HolidayLists &mLists;
  qint64 *mBudget;
};

std::optional<double> TryNextTxDay(const RegimenClass &course, double day, int k, const HolidayLists &lists,
                                   qint64 *budget = nullptr) {
  if (!HasTreatmentWeekday(course))
    return std::nullopt; // every day is closed for it
  if (k <= 0)
    k = 5;
  if (k > 7)
    k = 7;
  int e = course.numEnabledDays;
  if (e <= 0 || e > 7)
    e = 7;

  const Stepper s(course, lists, budget);
  const int wd = WeekdayIndex(day);
  const bool weekend = !IsWorkday(wd);

  if (k == 7 || e <= k)
    return s.NextOpen(day);

  // Steps from Monday (index 1) to Friday (index 5) of the fixed patterns.
  static constexpr int kSteps2[] = {0, 3, 3, 2, 4, 4};
  static constexpr int kSteps3[] = {0, 2, 2, 2, 4, 3};
  static constexpr int kSteps4[] = {0, 1, 1, 1, 4, 3};

  switch (k) {
  case 1: return s.ClosedFallback(day + 7 * kDay);
  case 2:
    if (e <= 4)
      return s.NextOpenEndDay(day);
    if (weekend) {
      if (auto d = s.NextOpenWorkday(day))
        return d;
      return s.NextOpen(day);
    }
    return s.ClosedFallback(day + kSteps2[wd] * kDay);
  case 3:
  case 4:
    if (weekend) {
      const auto d = s.NextWorkday(day);
      return d ? s.ClosedFallback(*d) : std::nullopt;
    }
    return s.ClosedFallback(day + (k == 3 ? kSteps3[wd] : kSteps4[wd]) * kDay);
  case 5: {
    const int dayOff = course.FirstDisabledDay();
    if (e == 6 && dayOff != kSunday)
      return s.NextOpenButSunday(day, dayOff);
    if (auto d = s.NextOpenWorkday(day))
      return d;
    return s.NextOpen(day);
  }
  default: // 6 days a week on a course treated every day
    return s.NextOpenButSunday(day, kSunday);
  }
}

// Rounds a length in days, keeping NaN out and the result within the bound
// of a course length, so that day arithmetic on it cannot overflow.
int RoundDays(double days) {
  if (!std::isfinite(days))
    return 0;
  return int(std::lround(std::clamp(days, double(-kMaxCourseDays), double(kMaxCourseDays))));
}

} // namespace

double GetNextTxDay(const RegimenClass &course, double day, int daysPerWeek, const HolidayLists &lists) {
  if (auto next = TryNextTxDay(course, day, daysPerWeek, lists))
    return *next;
  return day + kDay;
}

int CalcNumDays(RegimenClass &course, const HolidayLists &lists) {
  if (course.TxDaysPerWk < 1)
    course.TxDaysPerWk = 5;
  constexpr int kDated = RegimenClass::kFractionDates - 1; // fractions 1..199 get dates
  for (int i = 0; i < kDated; ++i)
    course.fractionDate[i] = 0;

  const double start = course.startDate.TotalSeconds();
  // A start read from a damaged plan file can be no date at all; nothing can
  // be laid out from it, and a NaN must not reach the course length.
  if (!std::isfinite(start) || std::abs(start) > kMaxDateSeconds)
    return 1;
  const int perDay = course.BID ? 2 : 1;
  qint64 remaining = course.numFractions;
  qint64 f = 0;
  double current = start;
  bool searching = true;
  qint64 budget = kMaxExaminedDays;
  for (int txDay = 1;; ++txDay) {
    remaining -= perDay;
    for (int j = 1; j <= perDay; ++j)
      if (f + j < kDated)
        course.fractionDate[f + j] = current;
    f += perDay;
    if (remaining < 1 || txDay >= kMaxTreatmentDays)
      break;
    // After one search has come back empty the calendar offers nothing more;
    // the rest of the course then runs day by day instead of searching again.
    std::optional<double> next;
    if (searching)
      next = TryNextTxDay(course, current, course.TxDaysPerWk, lists, &budget);
    searching = next.has_value();
    current = next ? *next : current + kDay;
  }
  return int(std::floor((current - start) / kDay)) + 1;
}

void CalcCourseDays(RegimenClass &course, const HolidayLists &lists) {
  if (IsFractionated(course.type)) {
    course.numDays = CalcNumDays(course, lists);
  } else if (course.type == kLDR) {
    const double n = course.numFractions;
    double days = n * (course.time / 24.0);
    if (n > 1)
      days += course.Tgap * (n - 1);
    course.numDays = RoundDays(days);
  } else if (course.type == kPerm) {
    course.numDays = RoundDays(GetIsotopeThalf(course.isotope) / 24.0 * 1.44);
  }
}

double CalcMinStartDay(int skipCourse, std::span<const RegimenClass> plan) {
  QelDate candidate = QelDate::Today();
  const int courses = int(plan.size());
  for (int pass = 0; pass < 2; ++pass) {
    int taken = 0;
    for (int i = 0; i < courses; ++i) {
      if (i == skipCourse)
        continue;
      const RegimenClass &c = plan[i];
      if (c.simulation || (pass == 0 && !c.include))
        continue;
      if (taken == 0 || c.startDate < candidate)
        candidate = c.startDate;
      ++taken;
    }
    if (taken > 0)
      break;
  }
  return candidate.AtNoon().TotalSeconds();
}
