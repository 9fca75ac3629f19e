#include "plan/patientrecords.h"

#include "plan/patientrows.h"
#include "plan/planfilename.h"
#include "platform/uiseam.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/prefs.h"

#include <algorithm>

QString PatientRowKey(const PatientListRow &row) { return BuildFileName(row.name, row.id, row.site, row.revision); }

QString FetchStoredPlan(const PatientListRow &row) {
  const QString key = PatientRowKey(row);
  const QString name = GetPatientFromDatabase(key);
  if (name == QLatin1String(kUnknownPlanFile)) {
    MsgBox(QStringLiteral("Could not get ") + key + QStringLiteral(" from database"));
    return {};
  }
  return name;
}

bool DeletePatientRecord(const QString &key) {
  if (!AppDB().MySQLExecute(QStringLiteral("begin transaction")))
    return false;
  if (!AppDB().MySQLExecute(QStringLiteral("DELETE FROM Patients WHERE Filename = ?"), {key}))
    return false;
  return AppDB().MySQLCommit();
}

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

QelDate AutoDeleteCutOff(const QelDate &today) {
  if (gPrefs.autoDeleteDays < 1)
    gPrefs.autoDeleteDays = 30;
  // A typed age beyond any plan's is a century, so that the day stays a day.
  return today.AtNoon().AddDays(-std::min(gPrefs.autoDeleteDays, kMaxAutoDeleteDays)).AtNoon();
}

int AutoDeletePatients(const QelDate &today) {
  if (!gPrefs.autoDelete)
    return -1;
  QVariantList params;
  const QString condition = AutoDeleteCondition(AutoDeleteCutOff(today), &params);
  // Counted inside the transaction, so that the number is the one deleted.
  if (!AppDB().MySQLExecute(QStringLiteral("begin transaction")))
    return -1;
  std::unique_ptr<RecordSet> rs;
  if (!AppDB().MySQLSelect(QStringLiteral("AutoDeletePatients"),
                           QStringLiteral("SELECT COUNT(*) AS n FROM Patients WHERE ") + condition, rs, params))
    return -1;
  const int count = rs->FieldText(QStringLiteral("n")).toInt();
  rs->Close();
  if (!AppDB().MySQLExecute(QStringLiteral("DELETE FROM Patients WHERE ") + condition, params))
    return -1;
  if (!AppDB().MySQLCommit())
    return -1;
  return count;
}
