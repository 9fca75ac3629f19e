// The table side of the staff lists: each list can live in its own table of
// the patient database instead of a names file.

#include "platform/qeldate.h"
#include "state/appdb.h"
#include "state/persons.h"

namespace {

// One of the program's own staff tables, as it spells it; empty for any
// other name, which thus never becomes statement text.
QString StaffTable(const QString &tableName) {
  const QString table = AppDatabase::CanonicalTableName(tableName);
  return table == QLatin1String("Patients") ? QString() : table;
}

// The person of the record set's current row.
std::shared_ptr<PersonClass> PersonOfRow(const RecordSet &rs) {
  auto person = std::make_shared<PersonClass>();
  person->Init();
  person->name = rs.FieldText(QStringLiteral("Name"));
  person->email = rs.FieldBoolean(QStringLiteral("Email"));
  person->mailDays = rs.FieldText(QStringLiteral("Maildays"));
  person->address = rs.FieldText(QStringLiteral("Address"));
  // Read back so that saving the list again does not reset every
  // person's last mailing to the 1904 origin.
  if (rs.HasField(QStringLiteral("Mailsent")))
    person->mailSent = rs.FieldDate(QStringLiteral("Mailsent")).TotalSeconds();
  return person;
}

QString StaffError(QelDatabase &db, const QString &operation) {
  const QString error = DatabaseErrorText(db, operation);
  db.Rollback();
  return error;
}

} // namespace

QString ReadStaffRows(QelDatabase &db, const QString &tableName, QList<PersonClass> *persons) {
  persons->clear();
  const QString table = StaffTable(tableName);
  if (table.isEmpty())
    return QStringLiteral("ReadFromDatabase: no staff table ") + tableName;
  const std::unique_ptr<RecordSet> rs = db.SQLSelect(QStringLiteral("SELECT * FROM ") + table);
  if (!rs || db.Error())
    return StaffError(db, QStringLiteral("MySQLSelect from ReadFromDatabase"));
  for (; !rs->AtEnd(); rs->MoveNext())
    persons->append(*PersonOfRow(*rs));
  return {};
}

QString WriteStaffRows(QelDatabase &db, const QString &tableName, const QList<PersonClass> &persons) {
  const QString table = StaffTable(tableName);
  if (table.isEmpty())
    return QStringLiteral("AddUserToDatabase: no staff table ") + tableName;
  const QString sql = QStringLiteral("SELECT * FROM ") + table;
  for (const PersonClass &person : persons) {
    // Names match whatever their capitals; the row keeps the name exactly as
    // the list writes it.
    const std::unique_ptr<RecordSet> rs = db.SQLSelect(sql);
    if (!rs)
      return StaffError(db, QStringLiteral("MySQLSelect from AddUserToDatabase"));
    QString storedName;
    bool found = false;
    for (; !rs->AtEnd() && !found; rs->MoveNext()) {
      const QString rowName = rs->FieldText(QStringLiteral("Name"));
      if (rowName.toUpper() == person.name.toUpper()) {
        storedName = rowName;
        found = true;
      }
    }
    const QelDate mailSent = QelDate::FromSeconds(person.mailSent);
    if (found) {
      if (!db.SQLExecute(QStringLiteral("UPDATE ") + table +
                             QStringLiteral(" SET Name = ?, Email = ?, Maildays = ?, Address = ?, Mailsent = ? "
                                            "WHERE Name = ?"),
                         {QVariant(person.name), QVariant(person.email), QVariant(person.mailDays),
                          QVariant(person.address), QVariant(mailSent.SQLText()), QVariant(storedName)}))
        return StaffError(db, QStringLiteral("MySQLExecute"));
    } else {
      DatabaseRecord record;
      record.Column(QStringLiteral("Name"), person.name);
      record.BooleanColumn(QStringLiteral("Email"), person.email);
      record.Column(QStringLiteral("Maildays"), person.mailDays);
      record.Column(QStringLiteral("Address"), person.address);
      record.DateColumn(QStringLiteral("Mailsent"), mailSent);
      if (!db.InsertRecord(table, record))
        return StaffError(db, QStringLiteral("MyInsertRecord"));
    }
    if (!db.Commit())
      return StaffError(db, QStringLiteral("MySQLCommit"));
  }
  return {};
}

QString DeleteStaffRow(QelDatabase &db, const QString &tableName, const QString &name) {
  const QString table = StaffTable(tableName);
  if (table.isEmpty())
    return QStringLiteral("No staff table ") + tableName;
  if (!db.SQLExecute(QStringLiteral("begin transaction")))
    return StaffError(db, QStringLiteral("MySQLExecute"));
  if (!db.SQLExecute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE Name = ?"), {name}))
    return StaffError(db, QStringLiteral("MySQLExecute"));
  if (!db.Commit())
    return StaffError(db, QStringLiteral("MySQLCommit"));
  return {};
}
