// The table side of the staff lists: each list can live in its own table of
// the patient database instead of a names file.

#include "platform/qeldate.h"
#include "platform/uiseam.h"
#include "state/appdb.h"
#include "state/persons.h"

namespace {

// "SELECT * FROM T" for one of the program's own tables only; a name from
// anywhere else never becomes statement text.
QString SelectAllFrom(const QString &tableName) {
  const QString table = AppDatabase::CanonicalTableName(tableName);
  if (table.isEmpty())
    return {};
  return QStringLiteral("SELECT * FROM ") + table;
}

} // namespace

namespace {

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

} // namespace

bool PersonsListClass::ReadFromDatabase(const QString &tableName) {
  persons.clear();
  numPersons = 0;
  const QString sql = SelectAllFrom(tableName);
  if (sql.isEmpty())
    return false;

  std::unique_ptr<RecordSet> rs;
  if (!AppDB().MySQLSelect(QStringLiteral("ReadFromDatabase"), sql, rs))
    return false;
  if (!rs) {
    MsgBox(QStringLiteral("ReadFromDatabase error: rs = nil"));
    return false;
  }
  for (; !rs->AtEnd(); rs->MoveNext())
    persons.append(PersonOfRow(*rs));
  rs->Close();
  numPersons = qint32(persons.size());
  return true;
}

bool PersonsListClass::AddUserToDatabase(qint32 index, const QString &tableName) {
  if (index < 0 || index >= persons.size())
    return false;
  const QString sql = SelectAllFrom(tableName);
  if (sql.isEmpty())
    return false;
  const QString table = AppDatabase::CanonicalTableName(tableName);
  const std::shared_ptr<PersonClass> person = persons.at(index);
  if (!person)
    return false;
  const QelDate mailSent = QelDate::FromSeconds(person->mailSent);
  if (AppDatabase::RefusedName(QStringLiteral("AddUserToDatabase"), QStringLiteral("Name"), person->name))
    return false;

  std::unique_ptr<RecordSet> rs;
  if (!AppDB().MySQLSelect(QStringLiteral("AddUserToDatabase"), sql, rs))
    return false;
  if (!rs) {
    MsgBox(QStringLiteral("AddUserToDatabase error: rs = nil"));
    return false;
  }

  // Names match whatever their capitals; the row keeps the name exactly as
  // the list writes it.
  const QString key = person->name.toUpper();
  bool found = false;
  QString storedName;
  while (!rs->AtEnd()) {
    const QString rowName = rs->FieldText(QStringLiteral("Name"));
    if (rowName.toUpper() == key) {
      found = true;
      storedName = rowName;
      break;
    }
    rs->MoveNext();
  }
  rs->Close();

  if (found) {
    // The matched row is addressed by its stored key, which the database
    // compares exactly.
    if (!AppDB().MySQLExecute(QStringLiteral("UPDATE ") + table +
                                  QStringLiteral(" SET Name = ?, Email = ?, Maildays = ?, Address = ?, Mailsent = ? "
                                                 "WHERE Name = ?"),
                              {QVariant(person->name), QVariant(person->email), QVariant(person->mailDays),
                               QVariant(person->address), QVariant(mailSent.SQLText()), QVariant(storedName)}))
      return false;
    return AppDB().MySQLCommit();
  }

  DatabaseRecord record;
  record.Column(QStringLiteral("Name"), person->name);
  record.BooleanColumn(QStringLiteral("Email"), person->email);
  record.Column(QStringLiteral("Maildays"), person->mailDays);
  record.Column(QStringLiteral("Address"), person->address);
  record.DateColumn(QStringLiteral("Mailsent"), mailSent);
  if (!AppDB().MyInsertRecord(table, record))
    return false;
  return AppDB().MySQLCommit();
}

bool PersonsListClass::UpdateDatabase(const QString &tableName) {
  if (persons.isEmpty())
    return true;
  for (qint32 i = 0; i < persons.size(); ++i)
    if (!AddUserToDatabase(i, tableName))
      return false;
  return true;
}

bool DeleteStaffPerson(const QString &tableName, const QString &name) {
  const QString table = AppDatabase::CanonicalTableName(tableName);
  if (table.isEmpty() || table == QLatin1String("Patients"))
    return false;
  if (!AppDB().MySQLExecute(QStringLiteral("begin transaction")))
    return false;
  // A failed delete has been rolled back by the layer.
  if (!AppDB().MySQLExecute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE Name = ?"), {name}))
    return false;
  return AppDB().MySQLCommit();
}

namespace {

QString StaffError(QelDatabase &db, const QString &operation) {
  const QString error =
      (db.IsRemote() ? QStringLiteral("Remote database error from ") : QStringLiteral("Local database error from ")) +
      operation + QStringLiteral(": ") + db.ErrorCode() + QStringLiteral("\n\n") + db.ErrorMessage();
  db.Rollback();
  return error;
}

} // namespace

QString ReadStaffRows(QelDatabase &db, const QString &tableName, QList<PersonClass> *persons) {
  persons->clear();
  const QString sql = SelectAllFrom(tableName);
  if (sql.isEmpty())
    return QStringLiteral("ReadFromDatabase: no table ") + tableName;
  const std::unique_ptr<RecordSet> rs = db.SQLSelect(sql);
  if (!rs || db.Error())
    return StaffError(db, QStringLiteral("MySQLSelect from ReadFromDatabase"));
  for (; !rs->AtEnd(); rs->MoveNext())
    persons->append(*PersonOfRow(*rs));
  return {};
}

QString WriteStaffRows(QelDatabase &db, const QString &tableName, const QList<PersonClass> &persons) {
  const QString sql = SelectAllFrom(tableName);
  const QString table = AppDatabase::CanonicalTableName(tableName);
  if (sql.isEmpty())
    return QStringLiteral("AddUserToDatabase: no table ") + tableName;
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
  const QString table = AppDatabase::CanonicalTableName(tableName);
  if (table.isEmpty() || table == QLatin1String("Patients"))
    return QStringLiteral("No staff table ") + tableName;
  if (!db.SQLExecute(QStringLiteral("begin transaction")))
    return StaffError(db, QStringLiteral("MySQLExecute"));
  if (!db.SQLExecute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE Name = ?"), {name}))
    return StaffError(db, QStringLiteral("MySQLExecute"));
  if (!db.Commit())
    return StaffError(db, QStringLiteral("MySQLCommit"));
  return {};
}
