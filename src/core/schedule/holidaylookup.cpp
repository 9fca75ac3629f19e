#include "schedule/holidaylookup.h"

#include "model/regimen.h"
#include "platform/qeldate.h"
#include "schedule/holiday.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kDated = 8;
// Bucket of the weekday rules for the last such weekday of a month: every n
// from 5 up means the last one.
constexpr int kLastWeek = 5;

bool IsRecurring(const MyDateClass &e) { return e.schedule >= 0 && e.schedule <= 7; }

bool YearApplies(const MyDateClass &e, int year) { return e.year == 0 || e.year == year; }

qint64 FloorDiv(qint64 a, qint64 b) {
  qint64 q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0)))
    --q;
  return q;
}

// 1 = Sunday .. 7 = Saturday; Julian day 0 was a Monday.
int WeekdayOfJulianDay(qint64 jd) { return int(jd + 1 - FloorDiv(jd + 1, 7) * 7) + 1; }

int WeekdayOf(int month, int day, int year) { return QelDate::FromYMD(year, month, day).DayOfWeek(); }

// The week of the month a day lies in when counting weekday rules: days 1-7
// are week 1, 8-14 week 2 ... (a rule for the n-th weekday matches days
// 7n-6 to 7n).
qint64 WeekOfMonth(int day) { return FloorDiv(qint64(day) + 6, 7); }

bool IsLastWeekdayOfMonth(int month, int day, int year) {
  // Numbers that are no day of a month name no last weekday either (and must
  // not reach the date arithmetic).
  if (day < 1 || day > 31 || month < 1 || month > 12)
    return false;
  // A week later is already the next month.
  return QelDate::FromYMD(year, month, day).AddDays(7).Month() != month;
}

// What an entry can match: the rule kind (0 fixed date, 1..7 a weekday rule,
// 8 a dated day) and the day, or for weekday rules the week (5 = the last).
struct RuleKey {
  qint32 year;
  qint32 month;
  qint32 kind;
  qint32 value;
  friend bool operator==(const RuleKey &, const RuleKey &) = default;
};

size_t qHash(const RuleKey &k, size_t seed = 0) noexcept { return qHashMulti(seed, k.year, k.month, k.kind, k.value); }

// Positions in the list of the first and last entry with a key.
struct Hit {
  qsizetype first = -1;
  qsizetype last = -1;
};

// The entries of one holiday list by what they match. Positions refer to the
// list as it was indexed; a lookup checks first that the list is unchanged.
class ListIndex {
public:
  // The index of the list as it stands now.
  const ListIndex &Of(const QList<MyDateClass> &entries) {
    if (!mBuilt || entries.size() != mShared.size() || entries.constData() != mShared.constData())
      Build(entries);
    return *this;
  }

  const Hit *Find(const RuleKey &key) const {
    const auto it = mRules.constFind(key);
    return it == mRules.cend() ? nullptr : &it.value();
  }

  // Positions of the recurring rules of a month, in list order.
  const QList<qsizetype> *RecurringOf(int month) const {
    const auto it = mByMonth.constFind(month);
    return it == mByMonth.cend() ? nullptr : &it.value();
  }

  // Appending one entry: the list stops sharing with the index so that the
  // append need not copy it, and the index takes the new entry on instead of
  // being rebuilt. The index must be current (Of) before.
  void Append(QList<MyDateClass> &entries, const MyDateClass &e) {
    mShared = QList<MyDateClass>();
    entries.append(e);
    Add(entries.size() - 1, e);
    mShared = entries;
  }

private:
  void Build(const QList<MyDateClass> &entries) {
    mRules.clear();
    mByMonth.clear();
    // Holding a share of the list keeps the indexed buffer alive: an edit of
    // the list anywhere detaches it from this share, so the test in Of never
    // takes a changed list for the indexed one.
    mShared = entries;
    for (qsizetype i = 0; i < entries.size(); ++i)
      Add(i, entries.at(i));
    mBuilt = true;
  }

  void Add(qsizetype i, const MyDateClass &e) {
    if (e.schedule == kDated) {
      Note({e.year, e.month, kDated, e.day}, i);
    } else if (IsRecurring(e)) {
      const qint32 value = (e.schedule == 0 || e.day < kLastWeek) ? e.day : kLastWeek;
      Note({e.year, e.month, e.schedule, value}, i);
      mByMonth[e.month].append(i);
    }
  }

  void Note(const RuleKey &key, qsizetype i) {
    Hit &hit = mRules[key];
    if (hit.first < 0)
      hit.first = i;
    hit.last = i;
  }

  QList<MyDateClass> mShared;
  QHash<RuleKey, Hit> mRules;
  QHash<qint32, QList<qsizetype>> mByMonth;
  bool mBuilt = false;
};

ListIndex &NationalIndex() {
  static ListIndex index;
  return index;
}

ListIndex &UserIndex() {
  static ListIndex index;
  return index;
}

// The earlier of two positions, -1 meaning none.
qsizetype Earlier(qsizetype a, qsizetype b) {
  if (a < 0)
    return b;
  if (b < 0)
    return a;
  return std::min(a, b);
}

qsizetype FirstPosition(const ListIndex &index, const RuleKey &key) {
  const Hit *hit = index.Find(key);
  return hit ? hit->first : -1;
}

// Position of the first dated entry naming the day (its year or year 0).
qsizetype FirstDated(const ListIndex &index, int year, int month, int day) {
  qsizetype pos = FirstPosition(index, {year, month, kDated, day});
  if (year != 0)
    pos = Earlier(pos, FirstPosition(index, {0, month, kDated, day}));
  return pos;
}

// Position of the first recurring rule naming the day.
qsizetype FirstRecurring(const ListIndex &index, int year, int month, int day, int weekday) {
  qsizetype pos = -1;
  const qint64 week = WeekOfMonth(day);
  bool lastChecked = false;
  bool isLast = false;
  for (const int y : {year, 0}) {
    pos = Earlier(pos, FirstPosition(index, {y, month, 0, day}));
    if (weekday >= 1 && weekday <= 7) {
      if (week < kLastWeek)
        pos = Earlier(pos, FirstPosition(index, {y, month, weekday, qint32(week)}));
      const qsizetype last = FirstPosition(index, {y, month, weekday, kLastWeek});
      if (last >= 0) {
        if (!lastChecked) {
          isLast = IsLastWeekdayOfMonth(month, day, year);
          lastChecked = true;
        }
        if (isLast)
          pos = Earlier(pos, last);
      }
    }
    if (year == 0)
      break;
  }
  return pos;
}

// The CLOSED code of the entry at a position, -1 for none.
int CodeAt(const HolidayClass &list, qsizetype pos) { return pos < 0 ? -1 : list.dateList.at(pos).enabled; }

} // namespace

bool HolidayMatches(const MyDateClass &e, int month, int day, int year, int weekday) {
  if (e.schedule == kDated) // year 0: the same day in every year
    return YearApplies(e, year) && e.month == month && e.day == day;
  if (!IsRecurring(e) || !YearApplies(e, year) || e.month != month)
    return false;
  if (e.schedule == 0)
    return e.day == day;
  if (weekday != e.schedule)
    return false;
  if (e.day < kLastWeek)
    return WeekOfMonth(day) == e.day;
  return IsLastWeekdayOfMonth(month, day, year);
}

namespace {

CivilDay CivilDayOfJulianDay(qint64 jd) {
  // Days since 0000-03-01 of the proleptic Gregorian calendar, split into
  // 400-year eras so that every step stays in whole numbers.
  const qint64 z = jd - 1721120;
  const qint64 era = FloorDiv(z, 146097);
  const qint64 doe = z - era * 146097;                                      // 0..146096
  const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365; // 0..399
  const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);               // 0..365, from March 1
  const qint64 mp = (5 * doy + 2) / 153;                                    // 0 = March .. 11 = February
  CivilDay d;
  d.day = int(doy - (153 * mp + 2) / 5 + 1);
  d.month = int(mp < 10 ? mp + 3 : mp - 9);
  d.year = int(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
  d.weekday = WeekdayOfJulianDay(jd);
  return d;
}

// What the lists say of a day, whatever the course's weekdays.
int ListsCode(const CivilDay &d, const HolidayLists &lists) {
  const HolidayClass &national = lists.national;
  const HolidayClass &user = lists.user;
  int code = CodeAt(national, FirstDated(NationalIndex().Of(national.dateList), d.year, d.month, d.day));
  if (code >= 0)
    return code;
  code = CodeAt(user, FirstDated(UserIndex().Of(user.dateList), d.year, d.month, d.day));
  if (code >= 0)
    return code;
  code = CodeAt(national, FirstRecurring(NationalIndex().Of(national.dateList), d.year, d.month, d.day, d.weekday));
  return code >= 0 ? code : 0;
}

// ListsCode by Julian day number, in blocks of consecutive days. The cache
// holds a share of each list it was filled from: an edit of a list anywhere
// detaches it from that share, so a changed list is never taken for the one
// the codes came from (as with ListIndex).
class DayCodes {
public:
  int Code(qint64 jd, const HolidayLists &lists) {
    if (!IsFor(lists))
      Reset(lists);
    const qint64 block = FloorDiv(jd, kBlockDays);
    if (!mLast || block != mLastBlock) {
      auto it = mBlocks.find(block);
      if (it == mBlocks.end()) {
        // A walk far across the calendar (a damaged plan) must not hold on
        // to everything it passed.
        if (mBlocks.size() >= kMaxBlocks)
          mBlocks.clear();
        it = mBlocks.emplace(block, Fill(block, lists)).first;
      }
      mLast = it->second.data();
      mLastBlock = block;
    }
    return mLast[jd - block * kBlockDays];
  }

  // Drops the shares, so that the next edit of a list need not copy it.
  void Forget() {
    mNational = QList<MyDateClass>();
    mUser = QList<MyDateClass>();
    mBlocks.clear();
    mLast = nullptr;
  }

private:
  static constexpr qint64 kBlockDays = 256;
  static constexpr size_t kMaxBlocks = 4096;

  bool IsFor(const HolidayLists &lists) const {
    const QList<MyDateClass> &n = lists.national.dateList;
    const QList<MyDateClass> &u = lists.user.dateList;
    return mFilled && n.size() == mNational.size() && n.constData() == mNational.constData() &&
           u.size() == mUser.size() && u.constData() == mUser.constData();
  }

  void Reset(const HolidayLists &lists) {
    Forget();
    mNational = lists.national.dateList;
    mUser = lists.user.dateList;
    mFilled = true;
  }

  static std::vector<int> Fill(qint64 block, const HolidayLists &lists) {
    std::vector<int> codes(kBlockDays);
    for (qint64 i = 0; i < kBlockDays; ++i)
      codes[size_t(i)] = ListsCode(CivilDayOfJulianDay(block * kBlockDays + i), lists);
    return codes;
  }

  QList<MyDateClass> mNational;
  QList<MyDateClass> mUser;
  bool mFilled = false;
  std::unordered_map<qint64, std::vector<int>> mBlocks;
  const int *mLast = nullptr;
  qint64 mLastBlock = 0;
};

DayCodes &PlanDayCodes() {
  static DayCodes codes;
  return codes;
}

} // namespace

CivilDay CivilDayOf(double seconds) { return CivilDayOfJulianDay(QelDate::FromSeconds(seconds).JulianDay()); }

int IsAnyHoliday(const RegimenClass &course, const CivilDay &d, const HolidayLists &lists) {
  if (!course.dayEnabled[d.weekday - 1])
    return 1;
  return ListsCode(d, lists);
}

int IsAnyHolidayOnDay(const RegimenClass &course, qint64 julianDay, const HolidayLists &lists) {
  if (!course.dayEnabled[WeekdayOfJulianDay(julianDay) - 1])
    return 1;
  return PlanDayCodes().Code(julianDay, lists);
}

int IsAnyHoliday(const RegimenClass &course, int month, int day, int year, const HolidayLists &lists) {
  CivilDay d;
  d.year = year;
  d.month = month;
  d.day = day;
  d.weekday = WeekdayOf(month, day, year);
  return IsAnyHoliday(course, d, lists);
}

int IsNationalHoliday(int month, int day, int year, const HolidayClass &national, const TreatmentWeek &defaults) {
  const int weekday = WeekdayOf(month, day, year);
  const int offset = defaults.dayEnabled[weekday - 1] ? 0 : 3;
  const int code = CodeAt(national, FirstRecurring(NationalIndex().Of(national.dateList), year, month, day, weekday));
  if (code < 0)
    return offset;
  // A CLOSED code near the top of the range must not overflow.
  return code > std::numeric_limits<int>::max() - offset ? std::numeric_limits<int>::max() : code + offset;
}

bool IsUserHoliday(int month, int day, int year, const HolidayClass &user) {
  return FirstDated(UserIndex().Of(user.dateList), year, month, day) >= 0;
}

QString GetHolidays(int month, int year, const HolidayClass &national) {
  QStringList names;
  if (const QList<qsizetype> *rules = NationalIndex().Of(national.dateList).RecurringOf(month)) {
    for (const qsizetype pos : *rules) {
      const MyDateClass &e = national.dateList.at(pos);
      if (YearApplies(e, year))
        names << e.name;
    }
  }
  return names.join(QStringLiteral(", "));
}

void AddHolidayToList(int year, int month, int day, bool add, HolidayClass &user) {
  QList<MyDateClass> &list = user.dateList;
  ListIndex &index = UserIndex();
  index.Of(list);
  qsizetype last = -1;
  for (const int y : {year, 0}) {
    if (const Hit *hit = index.Find({y, month, kDated, day}))
      last = std::max(last, hit->last);
  }

  if (add && last < 0) {
    PlanDayCodes().Forget(); // its share of the list would make the append copy it
    MyDateClass e;
    e.year = year;
    e.month = month;
    e.day = day;
    e.schedule = kDated;
    e.enabled = 1;
    e.name = QStringLiteral("unknown");
    e.comment = QStringLiteral("user defined");
    index.Append(list, e);
  } else if (!add && last >= 0) {
    list.removeAt(last);
  }
  user.numDays = int(list.size());
}

void ClearUserHolidays(HolidayClass &user) {
  QList<MyDateClass> &list = user.dateList;
  list.removeIf([](const MyDateClass &e) { return e.schedule == kDated; });
  user.numDays = int(list.size());
}
