/*
 * Reads and deletes rows of the Patients table on a connection the caller hands in; an empty
 * returned text means success. Deletions go through Execute as one list of begin, deletes and
 * commit, so a failing statement rolls the whole group back. For the automatic deletion,
 * AutoDeleteCutOff gives the day, ReadAutoDeleteKeys collects the matching keys, and
 * DeleteAutoDeleteRows tests the same condition again on the keys it is given.
 */
#include "plan/patientrecords.h"

#include "plan/planfilename.h"
#include "platform/database.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/prefs.h"

#include <algorithm>
#include <utility>

namespace {

// Runs statements in order on db; the error text of the first that fails
// (its transaction rolled back), or empty. A commit that fails is told as
// the commit's.
QString Execute(QelDatabase &db, const QString &operation, const QList<std::pair<QString, QVariantList>> &statements) {
  for (const auto &[sql, params] : statements) {
    if (!db.SQLExecute(sql, params)) {
      // The text is taken before the rollback, which is itself a call on db and could replace the
      // error.
      const QString error =
          DatabaseErrorText(db, sql == QLatin1String("commit") ? QStringLiteral("MySQLCommit") : operation);
      db.Rollback();
      return error;
    }
  }
  return {};
}

} // namespace

QString PatientRowKey(const PatientListRow &row) { return BuildFileName(row.name, row.id, row.site, row.revision); }

QString ReadPlanImage(QelDatabase &db, const QString &key, QByteArray *image, bool *found) {
  *found = false;
  image->clear();
  const bool read = db.SQLSelectEach(QStringLiteral("SELECT QelFileImage FROM Patients WHERE Filename = ?"), {key},
                                     [&](const SelectRow &r) {
                                       *image = r.Field(0).toByteArray();
                                       *found = true;
                                     });
  if (!read) {
    *found = false;
    // A row may have reached the callback before the read failed, so both outputs are reset again.
    image->clear();
    return DatabaseErrorText(db, QStringLiteral("MySQLSelect from GetPatientFromDatabase"));
  }
  return {};
}

QString DeletePatientRow(QelDatabase &db, const QString &key) {
  return Execute(db, QStringLiteral("MySQLExecute"),
                 {{QStringLiteral("begin transaction"), {}},
                  {QStringLiteral("DELETE FROM Patients WHERE Filename = ?"), {key}},
                  {QStringLiteral("commit"), {}}});
}

// One placeholder a course, each bound to the same day: were kNumCourses 2, the text would be
// ((Course1Date < ?) AND (Course2Date < ?)) with the day twice in params. A NULL date fails its
// comparison, so that row is not matched.
QString AutoDeleteCondition(const QelDate &cutOff, QVariantList *params) {
  params->clear();
  const QString day = cutOff.AtNoon().SQLDateText();
  QString sql = QStringLiteral("(");
  for (int k = 1; k <= kNumCourses; ++k) {
    if (k > 1)
      sql += QStringLiteral(" AND ");
    sql += QStringLiteral("(Course") + QString::number(k) + QStringLiteral("Date < ?)");
    params->append(day);
  }
  return sql + QStringLiteral(")");
}

// A preference below 1 is set to 30 in gPrefs itself, so later readers see 30 too.
QelDate AutoDeleteCutOff(const QelDate &today) {
  if (gPrefs.autoDeleteDays < 1)
    gPrefs.autoDeleteDays = 30;
  // A typed age beyond any plan's is a century, so that the day stays a day.
  return today.AtNoon().AddDays(-std::min(gPrefs.autoDeleteDays, kMaxAutoDeleteDays)).AtNoon();
}

QString ReadAutoDeleteKeys(QelDatabase &db, const QelDate &cutOff, QStringList *keys) {
  keys->clear();
  QVariantList params;
  const QString condition = AutoDeleteCondition(cutOff, &params);
  if (!db.SQLSelectEach(QStringLiteral("SELECT Filename FROM Patients WHERE ") + condition, params,
                        [&](const SelectRow &r) { keys->append(r.FieldText(0)); })) {
    keys->clear();
    return DatabaseErrorText(db, QStringLiteral("MySQLSelect from AutoDeletePatients"));
  }
  return {};
}

QString DeleteAutoDeleteRows(QelDatabase &db, const QStringList &keys, const QelDate &cutOff) {
  QVariantList params;
  // The key's placeholder stands first, so the key must precede the days in the bound values. A
  // plan given a later course date since its key was read no longer matches and stays.
  const QString statement =
      QStringLiteral("DELETE FROM Patients WHERE Filename = ? AND ") + AutoDeleteCondition(cutOff, &params);
  QList<std::pair<QString, QVariantList>> statements{{QStringLiteral("begin transaction"), {}}};
  for (const QString &key : keys)
    statements.append({statement, QVariantList{key} + params});
  statements.append({QStringLiteral("commit"), {}});
  return Execute(db, QStringLiteral("AutoDeletePatients"), statements);
}
