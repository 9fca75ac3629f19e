#include "plan/patientlists.h"

#include "state/appdb.h"
#include "state/globals.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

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

SelectEachFunction SelectOn(QelDatabase &db, QString *error) {
  return [&db, error](const QString &callerName, const QString &sql, const QVariantList &params,
                      const std::function<void(const SelectRow &)> &onRow) {
    if (db.SQLSelectEach(sql, params, onRow))
      return true;
    *error = DatabaseErrorText(db, QStringLiteral("MySQLSelect from ") + callerName);
    return false;
  };
}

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

} // namespace

bool QueryPatientListWith(const SelectEachFunction &select, const PatientListFilter &filter,
                          QList<PatientListRow> *rows, const QString &callerName, const PatientListStream *stream,
                          bool *stopped) {
  if (!stream)
    rows->clear();
  if (stopped)
    *stopped = false;
  QVariantList params;
  const QString sql = PatientListStatement(filter, &params);
  std::optional<PatientRowMaker> maker;
  QList<PatientListRow> read;
  qsizetype count = 0;
  bool firstSent = false, halted = false;
  const auto handOver = [&] {
    stream->onRows(std::exchange(read, {}), !firstSent);
    firstSent = true;
  };
  const bool ok = select(callerName, sql, params, [&](const SelectRow &r) {
    if (!maker)
      maker.emplace(r);
    maker->Make(r, read.emplace_back());
    ++count;
    if (!stream)
      return;
    if (read.size() >= (firstSent ? stream->batchRows : stream->firstRows))
      handOver();
    if (count % kStopCheckRows == 0 && stream->stop && stream->stop()) {
      r.Stop();
      halted = true;
    }
  });
  if (stopped)
    *stopped = halted;
  if (!stream) {
    // A failed read lists nothing, not the rows read before the failure.
    if (ok)
      *rows = std::move(read);
    return ok;
  }
  if (ok && !halted && (!read.isEmpty() || !firstSent))
    handOver();
  return ok;
}

QString OutlookStatement(const QelDate &start, int days, QVariantList *params) {
  params->clear();
  // The day after the last: a stored start is a date-and-time text, after
  // its own day's text and before the next day's.
  QelDate end = start.AtNoon();
  for (int n = 0; n < std::max(days, 1); ++n)
    end = end.AddDays(1).AtNoon();
  return QStringLiteral("SELECT Name") + CourseColumns() + QStringLiteral(" FROM Patients WHERE ") +
         CourseStartsBetween(start.AtNoon().SQLDateText(), end.SQLDateText(), params);
}

int QueryOutlookWith(const SelectEachFunction &select, const QelDate &start, int days,
                     QList<QList<OutlookEntry>> *lists, const std::function<bool()> &stop) {
  lists->clear();
  if (days <= 0)
    return 0;
  // The days at noon, each the one before plus a day, set to noon again.
  QHash<double, int> dayIndex;
  QelDate day = start.AtNoon();
  for (int n = 0; n < days; ++n) {
    dayIndex.insert(day.TotalSeconds(), n);
    day = day.AddDays(1).AtNoon();
  }
  // One statement for all the days, not one a day: on the server each
  // statement is a round trip, and fourteen of them took longer than the
  // rows.
  QVariantList params;
  const QString sql = OutlookStatement(start, days, &params);
  QList<QList<OutlookEntry>> read(days);
  int name = -1;
  QList<CourseColumnIndexes> course;
  qsizetype count = 0;
  bool stopped = false;
  const bool ok = select(QStringLiteral("UpdateWeekLists"), sql, params, [&](const SelectRow &r) {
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
    if (++count % kStopCheckRows == 0 && stop && stop()) {
      stopped = true;
      r.Stop();
    }
  });
  if (!ok || stopped)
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
