#include "plan/patientlists.h"

#include "state/appdb.h"
#include "state/globals.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <QThreadPool>
#include <QVariant>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <latch>
#include <memory>
#include <optional>

namespace {

// The condition that one of the included courses starts within two bounds,
// with two "?" per course. The name test comes first and is written exactly
// as the course-date indexes are restricted ("CourseNName <> 'not
// included'"), so that each course's own index serves its part of the OR:
// those indexes hold no course that is not included, whose stored date is
// only the moment its plan was saved.
QString CourseStartsBetween(const QVariant &first, const QVariant &last, QVariantList *params) {
  QString sql = QStringLiteral("(");
  for (int k = 1; k <= kNumCourses; ++k) {
    const QString course = QStringLiteral("Course") + QString::number(k);
    if (k > 1)
      sql += QStringLiteral(" OR ");
    sql += QStringLiteral("((") + course + QStringLiteral("Name <> 'not included') AND (") + course +
           QStringLiteral("Date >= ?) AND (") + course + QStringLiteral("Date <= ?))");
    params->append(first);
    params->append(last);
  }
  return sql + QStringLiteral(")");
}

// The three columns of each course, for the statements' column lists. A
// course that is not included comes as three NULLs, which the drivers hand
// over without converting anything; a date comes as the text the row writer
// stored (the server writes its dates out in that form for the program's
// sessions), which needs no conversion through the local time zone. In the
// local file the course-date indexes carry these columns: the names read
// again for each column are read there, not behind the plan image.
QString CourseColumns() {
  QString columns;
  for (int k = 1; k <= kNumCourses; ++k)
    columns += QStringLiteral(", NULLIF(Course%1Name, 'not included') AS Course%1Name, CASE WHEN Course%1Name <> "
                              "'not included' THEN CAST(Course%1Date AS text) END AS Course%1Date, CASE WHEN "
                              "Course%1Name <> 'not included' THEN Course%1Plan END AS Course%1Plan")
                   .arg(k);
  return columns;
}

struct CourseColumnIndexes {
  int name = -1, date = -1, plan = -1;
};

QList<CourseColumnIndexes> CourseIndexes(const SelectRow &row) {
  QList<CourseColumnIndexes> indexes;
  for (int k = 1; k <= kNumCourses; ++k) {
    const QString course = QStringLiteral("Course") + QString::number(k);
    indexes.append({row.ColumnOf(course + QStringLiteral("Name")), row.ColumnOf(course + QStringLiteral("Date")),
                    row.ColumnOf(course + QStringLiteral("Plan"))});
  }
  return indexes;
}

// The course's name when it is included (a course without a name stored
// counts as one that is not: the search by start date never finds it). The
// name shares *previous when it reads the same.
bool IncludedCourse(const SelectRow &row, const CourseColumnIndexes &c, QString *title, QString *previous = nullptr) {
  if (row.IsNull(c.name))
    return false;
  *title = previous ? row.FieldText(c.name, previous) : row.FieldText(c.name);
  return *title != QLatin1String("not included");
}

} // namespace

QString PatientListStatement(const PatientListFilter &filter, QVariantList *params) {
  params->clear();
  QString sql = QStringLiteral("SELECT Name, ID, Site, Revision, Doctor, Resident, Planner, EmailOK, EmailCC") +
                CourseColumns() + QStringLiteral(" FROM Patients");
  QString conditions;
  const auto join = [&conditions] {
    conditions += conditions.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
  };
  // With a window of starts, the window is what finds the rows: a name that
  // a sixth of all plans may share must not lead the search, so it is
  // compared in a form no index serves. Without one, its index finds them.
  const auto byName = [&](bool on, const char *column, const QString &name) {
    if (!on)
      return;
    join();
    conditions += filter.byStartDate ? QStringLiteral("((") + QLatin1String(column) + QStringLiteral(" || '') = ?)")
                                     : QStringLiteral("(") + QLatin1String(column) + QStringLiteral(" = ?)");
    params->append(name);
  };
  byName(filter.byDoctor, "Doctor", filter.doctor);
  byName(filter.byResident, "Resident", filter.resident);
  byName(filter.byPlanner, "Planner", filter.planner);
  if (filter.byStartDate) {
    join();
    conditions += CourseStartsBetween(filter.firstDay, filter.lastDay, params);
  }
  return sql + conditions;
}

void SortCoursesByStart(QList<PatientListCourse> &courses) {
  for (qsizetype i = 0; i + 1 < courses.size(); ++i)
    for (qsizetype j = i; j < courses.size(); ++j)
      if (courses.at(j).start.TotalSeconds() < courses.at(i).start.TotalSeconds())
        courses.swapItemsAt(i, j);
}

namespace {

bool AppSelectEach(const QString &callerName, const QString &sql, const QVariantList &params,
                   const std::function<void(const SelectRow &)> &onRow, SelectRead read) {
  return AppDB().MySQLSelectEach(callerName, sql, params, onRow, read);
}

// A window of starts of a month or less lists a few thousand plans at most
// at a clinic's scale: read from the server as one result. A longer window,
// or none, may list every plan stored, and comes a row at a time.
SelectRead ReadFor(const PatientListFilter &filter) {
  if (!filter.byStartDate)
    return SelectRead::RowByRow;
  const QDate first = QDate::fromString(filter.firstDay, Qt::ISODate);
  const QDate last = QDate::fromString(filter.lastDay, Qt::ISODate);
  return first.isValid() && last.isValid() && first.daysTo(last) <= 32 ? SelectRead::Whole : SelectRead::RowByRow;
}

} // namespace

bool QueryPatientList(const PatientListFilter &filter, QList<PatientListRow> *rows, const QString &callerName) {
  return QueryPatientListWith(&AppSelectEach, filter, rows, callerName);
}

namespace {

// Makes the list's rows from a select's rows, all of one select. The texts
// of the row before are kept: staff, sites and course names come again and
// again, and share one string each rather than one a row.
class PatientRowMaker {
public:
  explicit PatientRowMaker(const SelectRow &first)
      : mName(first.ColumnOf(QStringLiteral("Name"))), mId(first.ColumnOf(QStringLiteral("ID"))),
        mSite(first.ColumnOf(QStringLiteral("Site"))), mRevision(first.ColumnOf(QStringLiteral("Revision"))),
        mDoctor(first.ColumnOf(QStringLiteral("Doctor"))), mResident(first.ColumnOf(QStringLiteral("Resident"))),
        mPlanner(first.ColumnOf(QStringLiteral("Planner"))), mEmailOK(first.ColumnOf(QStringLiteral("EmailOK"))),
        mEmailCC(first.ColumnOf(QStringLiteral("EmailCC"))), mCourse(CourseIndexes(first)), mLastTitle(mCourse.size()) {
  }

  void Make(const SelectRow &r, PatientListRow &row) {
    row.name = r.FieldText(mName);
    row.id = r.FieldText(mId);
    row.site = r.FieldText(mSite, &mLastSite);
    row.revision = r.FieldText(mRevision, &mLastRevision);
    row.doctor = r.FieldText(mDoctor, &mLastDoctor);
    row.resident = r.FieldText(mResident, &mLastResident);
    row.planner = r.FieldText(mPlanner, &mLastPlanner);
    row.emailOK = r.FieldBoolean(mEmailOK);
    row.emailCC = r.FieldText(mEmailCC, &mLastCC);
    qsizetype included = 0;
    for (const CourseColumnIndexes &c : mCourse)
      included += r.IsNull(c.name) ? 0 : 1;
    row.courses.reserve(included);
    QString title;
    for (qsizetype k = 0; k < mCourse.size(); ++k)
      if (const CourseColumnIndexes &c = mCourse.at(k); IncludedCourse(r, c, &title, &mLastTitle[k])) {
        // A date the row holds in no form a date is read from (or none at
        // all) reads as the 1904 origin, which no course starts on.
        const QelDate start = r.FieldDate(c.date);
        row.courses.append({start.AtNoon(), title, r.FieldBoolean(c.plan), start.TotalSeconds() == 0});
      }
    SortCoursesByStart(row.courses);
  }

private:
  int mName, mId, mSite, mRevision, mDoctor, mResident, mPlanner, mEmailOK, mEmailCC;
  QList<CourseColumnIndexes> mCourse;
  QString mLastSite, mLastRevision, mLastDoctor, mLastResident, mLastPlanner, mLastCC;
  QList<QString> mLastTitle;
};

// A result held whole is made into rows in parts at once: a fortnight's
// thousands of rows then cost the user's wait what a few parts do, not the
// whole list. The threads are kept, so that none is started while the user
// waits; the thread that read the result takes parts too, so a part never
// waits for a thread that is slow to start.
constexpr qsizetype kRowsPerPart = 256;
constexpr int kMostParts = 8;
constexpr int kMakers = 3;

QThreadPool &RowMakers() {
  static QThreadPool pool;
  static const bool set = [] {
    pool.setMaxThreadCount(kMakers);
    pool.setExpiryTimeout(-1);
    pool.setObjectName(QStringLiteral("patient rows"));
    return true;
  }();
  (void)set;
  return pool;
}

QList<PatientListRow> MakeWholeInParts(const SelectRow &first) {
  const qsizetype count = first.WholeRows();
  const int parts = int(std::clamp<qsizetype>(count / kRowsPerPart, 1, kMostParts));
  QList<PatientListRow> rows(count);
  // Taken once: each part writes its own rows and none resizes the list.
  PatientListRow *const out = rows.data();
  // A maker that starts after every part is taken finds only this, which
  // outlives the call; the rows and the result are touched only by the
  // makers of parts, all of which are waited for.
  struct Shared {
    std::atomic<int> next{0};
    std::latch made;
    explicit Shared(int n) : made(n) {}
  };
  const auto shared = std::make_shared<Shared>(parts);
  const auto takeParts = [shared, parts, count, out, &first] {
    for (int part; (part = shared->next.fetch_add(1)) < parts;) {
      const qsizetype from = count * part / parts, to = count * (part + 1) / parts;
      PatientRowMaker maker(first);
      for (qsizetype i = from; i < to; ++i)
        maker.Make(first.WholeRowAt(i), out[i]);
      shared->made.count_down();
    }
  };
  for (int k = 0; k < std::min(parts - 1, kMakers); ++k)
    RowMakers().start(takeParts);
  takeParts();
  shared->made.wait();
  return rows;
}

} // namespace

bool QueryPatientListWith(const SelectEachFunction &select, const PatientListFilter &filter,
                          QList<PatientListRow> *rows, const QString &callerName,
                          const std::function<void(const QList<PatientListRow> &)> &firstRows, qsizetype firstCount,
                          std::chrono::milliseconds firstAfter) {
  rows->clear();
  QElapsedTimer reading;
  reading.start();
  const qsizetype ahead = std::max<qsizetype>(1, firstCount);
  bool aheadSent = !firstRows;
  QVariantList params;
  const QString sql = PatientListStatement(filter, &params);
  std::optional<PatientRowMaker> maker;
  QList<PatientListRow> read;
  const bool ok = select(
      callerName, sql, params,
      [&](const SelectRow &r) {
        if (!maker && r.WholeRows() >= 2 * kRowsPerPart) {
          read = MakeWholeInParts(r);
          r.StopAfterThis();
          return;
        }
        if (!maker) {
          maker.emplace(r);
        }
        maker->Make(r, read.emplace_back());
        // The clock is asked every 64 rows: a list of a clinic's plans is a
        // hundred thousand of them.
        if (!aheadSent && read.size() >= ahead && (read.size() == ahead || read.size() % 64 == 0) &&
            reading.elapsed() >= firstAfter.count()) {
          aheadSent = true;
          // A copy, so that the rows read on are not shared with the receiver.
          firstRows(read.first(ahead));
        }
      },
      ReadFor(filter));
  // A failed read lists nothing, not the rows read before the failure.
  if (ok)
    *rows = std::move(read);
  return ok;
}

QString OutlookDayStatement(const QelDate &day, QVariantList *params) {
  params->clear();
  const QelDate d = day.AtNoon();
  // The next day's bound: a stored start is a date-and-time text, after its
  // own day's text and before the next day's.
  const QelDate e = d.AddDays(1).AtNoon();
  return QStringLiteral("SELECT Name") + CourseColumns() + QStringLiteral(" FROM Patients WHERE ") +
         CourseStartsBetween(d.SQLDateText(), e.SQLDateText(), params);
}

bool QueryOutlookDay(const QelDate &day, QList<OutlookEntry> *entries) {
  entries->clear();
  QVariantList params;
  const QString sql = OutlookDayStatement(day, &params);
  const double d = day.AtNoon().TotalSeconds();
  int name = -1;
  QList<CourseColumnIndexes> course;
  QList<OutlookEntry> read;
  const bool ok = AppDB().MySQLSelectEach(QStringLiteral("UpdateWeekLists"), sql, params, [&](const SelectRow &r) {
    if (course.isEmpty()) {
      name = r.ColumnOf(QStringLiteral("Name"));
      course = CourseIndexes(r);
    }
    QString title;
    for (const CourseColumnIndexes &c : course) {
      if (!IncludedCourse(r, c, &title) || r.FieldDate(c.date).AtNoon().TotalSeconds() != d)
        continue;
      const QString patient = r.FieldText(name);
      read.append({title.isEmpty() ? patient : patient + QLatin1Char(' ') + title, r.FieldBoolean(c.plan)});
    }
  });
  if (ok)
    *entries = std::move(read);
  return ok;
}

int QueryOutlook(const QelDate &start, int days, QList<QList<OutlookEntry>> *lists) {
  return QueryOutlookWith(&AppSelectEach, start, days, lists);
}

int QueryOutlookWith(const SelectEachFunction &select, const QelDate &start, int days,
                     QList<QList<OutlookEntry>> *lists) {
  lists->clear();
  if (days <= 0)
    return 0;
  // The days at noon, each the one before plus a day, set to noon again.
  QHash<double, int> dayIndex;
  QelDate day = start.AtNoon();
  const QelDate first = day;
  for (int n = 0; n < days; ++n) {
    dayIndex.insert(day.TotalSeconds(), n);
    day = day.AddDays(1).AtNoon();
  }
  // One statement for all the days (from the first day's text to the text of
  // the day after the last), not one a day: on the server each statement
  // is a round trip, and fourteen of them took longer than the rows.
  QVariantList params;
  const QString sql = QStringLiteral("SELECT Name") + CourseColumns() + QStringLiteral(" FROM Patients WHERE ") +
                      CourseStartsBetween(first.SQLDateText(), day.SQLDateText(), &params);
  QList<QList<OutlookEntry>> read(days);
  int name = -1;
  QList<CourseColumnIndexes> course;
  const bool ok = select(
      QStringLiteral("UpdateWeekLists"), sql, params,
      [&](const SelectRow &r) {
        if (course.isEmpty()) {
          name = r.ColumnOf(QStringLiteral("Name"));
          course = CourseIndexes(r);
        }
        QString title;
        for (const CourseColumnIndexes &c : course) {
          if (!IncludedCourse(r, c, &title))
            continue;
          const int n = dayIndex.value(r.FieldDate(c.date).AtNoon().TotalSeconds(), -1);
          if (n < 0)
            continue;
          const QString patient = r.FieldText(name);
          read[n].append({title.isEmpty() ? patient : patient + QLatin1Char(' ') + title, r.FieldBoolean(c.plan)});
        }
      },
      // As a window of starts of a month or less.
      days <= 32 ? SelectRead::Whole : SelectRead::RowByRow);
  if (!ok)
    return 0;
  *lists = std::move(read);
  return days;
}

QStringList PatientListHeadings() {
  QStringList headings{QStringLiteral("Patient"), QStringLiteral("ID"),     QStringLiteral("Site"),
                       QStringLiteral("Vers."),   QStringLiteral("Doctor"), QStringLiteral("Resident"),
                       QStringLiteral("Planner")};
  for (int k = 0; k < kNumCourses; ++k)
    headings << QStringLiteral("Start Date");
  headings << QStringLiteral("Email") << QStringLiteral("cc");
  return headings;
}

QList<int> PatientListColumnWidths() {
  QList<int> widths{100, 75, 75, 35, 70, 70, 70};
  for (int k = 0; k < kNumCourses; ++k)
    widths << 140;
  widths << 40 << 500;
  return widths;
}

QString PatientListCellText(const PatientListRow &row, int column) {
  switch (column) {
  case 0: return row.name;
  case 1: return row.id;
  case 2: return row.site;
  case 3: return row.revision;
  case 4: return row.doctor;
  case 5: return row.resident;
  case 6: return row.planner;
  case kEmailColumn: return row.emailOK ? QStringLiteral("yes") : QStringLiteral("no");
  case kCcColumn: return row.emailCC;
  default: break;
  }
  const int i = column - kFirstCourseColumn;
  if (i < 0 || i >= row.courses.size())
    return {};
  const PatientListCourse &c = row.courses.at(i);
  const QString day =
      c.unreadable ? QStringLiteral("?") : QLocale::system().toString(c.start.ToQDate(), QLocale::ShortFormat);
  return day + QLatin1Char(' ') + c.name;
}

double PatientListCellTag(const PatientListRow &row, int column) {
  const int i = column - kFirstCourseColumn;
  if (column >= kEmailColumn || i < 0 || i >= row.courses.size())
    return 0;
  const PatientListCourse &c = row.courses.at(i);
  const double seconds = c.start.AtNoon().TotalSeconds();
  return c.planComplete ? -seconds : seconds;
}

QColor PatientListCellColor(const PatientListRow *row, int rowIndex, int column, const QelDate &today) {
  QColor colour = rowIndex % 2 == 0 ? QColor(255, 255, 255) : QColor(240, 240, 240);
  if (row == nullptr || column < 3)
    return colour;
  const double tag = PatientListCellTag(*row, column);
  // An untagged cell reads as the 1904 origin, never within the week.
  const QelDate day = QelDate::FromSeconds(std::abs(tag)).AtNoon();
  const qint64 d = today.AtNoon().DaysTo(day);
  if (tag >= 0 && d >= 0 && d <= 6)
    colour = gDayColor[d];
  return colour;
}
