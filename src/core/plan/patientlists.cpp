#include "plan/patientlists.h"

#include "state/appdb.h"
#include "state/globals.h"

#include <QHash>
#include <QVariant>

namespace {

// A course's name column as the statements below give it.
bool IsNotIncluded(const RecordSet &rs, int nameColumn) { return rs.Field(nameColumn).isNull(); }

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
// course that is not included is never shown: its three columns come as
// nothing, so that no time goes into reading them, and a course without a
// name is one that is not included. A date comes as the
// text the row writer stored (the server writes its dates out in that form
// for the program's sessions): read as text, it needs no conversion through
// the local time zone.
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

QList<CourseColumnIndexes> CourseIndexes(const RecordSet &rs) {
  QList<CourseColumnIndexes> indexes;
  for (int k = 1; k <= kNumCourses; ++k) {
    const QString course = QStringLiteral("Course") + QString::number(k);
    indexes.append({rs.ColumnOf(course + QStringLiteral("Name")), rs.ColumnOf(course + QStringLiteral("Date")),
                    rs.ColumnOf(course + QStringLiteral("Plan"))});
  }
  return indexes;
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

bool QueryPatientList(const PatientListFilter &filter, QList<PatientListRow> *rows) {
  rows->clear();
  QVariantList params;
  const QString sql = PatientListStatement(filter, &params);
  std::unique_ptr<RecordSet> rs;
  if (!AppDB().MySQLSelect(QStringLiteral("BuildPatientDBList"), sql, rs, params))
    return false;
  const int name = rs->ColumnOf(QStringLiteral("Name"));
  const int id = rs->ColumnOf(QStringLiteral("ID"));
  const int site = rs->ColumnOf(QStringLiteral("Site"));
  const int revision = rs->ColumnOf(QStringLiteral("Revision"));
  const int doctor = rs->ColumnOf(QStringLiteral("Doctor"));
  const int resident = rs->ColumnOf(QStringLiteral("Resident"));
  const int planner = rs->ColumnOf(QStringLiteral("Planner"));
  const int emailOK = rs->ColumnOf(QStringLiteral("EmailOK"));
  const int emailCC = rs->ColumnOf(QStringLiteral("EmailCC"));
  const QList<CourseColumnIndexes> course = CourseIndexes(*rs);
  rows->reserve(rs->RowCount());
  for (; !rs->AtEnd(); rs->MoveNext()) {
    PatientListRow row;
    row.name = rs->FieldText(name);
    row.id = rs->FieldText(id);
    row.site = rs->FieldText(site);
    row.revision = rs->FieldText(revision);
    row.doctor = rs->FieldText(doctor);
    row.resident = rs->FieldText(resident);
    row.planner = rs->FieldText(planner);
    row.emailOK = rs->FieldBoolean(emailOK);
    row.emailCC = rs->FieldText(emailCC);
    for (const CourseColumnIndexes &c : course) {
      if (IsNotIncluded(*rs, c.name))
        continue;
      row.courses.append({rs->FieldDate(c.date).AtNoon(), rs->FieldText(c.name), rs->FieldBoolean(c.plan)});
    }
    SortCoursesByStart(row.courses);
    rows->append(std::move(row));
  }
  rs->Close();
  return true;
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
  std::unique_ptr<RecordSet> rs;
  if (!AppDB().MySQLSelect(QStringLiteral("UpdateWeekLists"), sql, rs, params))
    return false;
  const double d = day.AtNoon().TotalSeconds();
  const int name = rs->ColumnOf(QStringLiteral("Name"));
  const QList<CourseColumnIndexes> course = CourseIndexes(*rs);
  for (; !rs->AtEnd(); rs->MoveNext()) {
    for (const CourseColumnIndexes &c : course) {
      if (IsNotIncluded(*rs, c.name) || rs->FieldDate(c.date).AtNoon().TotalSeconds() != d)
        continue;
      const QString title = rs->FieldText(c.name);
      const QString patient = rs->FieldText(name);
      entries->append({title.isEmpty() ? patient : patient + QLatin1Char(' ') + title, rs->FieldBoolean(c.plan)});
    }
  }
  rs->Close();
  return true;
}

int QueryOutlook(const QelDate &start, int days, QList<QList<OutlookEntry>> *lists) {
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
  std::unique_ptr<RecordSet> rs;
  if (!AppDB().MySQLSelect(QStringLiteral("UpdateWeekLists"), sql, rs, params))
    return 0;
  for (int n = 0; n < days; ++n)
    lists->append(QList<OutlookEntry>());
  const int name = rs->ColumnOf(QStringLiteral("Name"));
  const QList<CourseColumnIndexes> course = CourseIndexes(*rs);
  for (; !rs->AtEnd(); rs->MoveNext()) {
    for (const CourseColumnIndexes &c : course) {
      if (IsNotIncluded(*rs, c.name))
        continue;
      const int n = dayIndex.value(rs->FieldDate(c.date).AtNoon().TotalSeconds(), -1);
      if (n < 0)
        continue;
      const QString title = rs->FieldText(c.name);
      const QString patient = rs->FieldText(name);
      (*lists)[n].append({title.isEmpty() ? patient : patient + QLatin1Char(' ') + title, rs->FieldBoolean(c.plan)});
    }
  }
  rs->Close();
  return days;
}
