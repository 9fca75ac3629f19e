#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// One staff member: doctor, resident or planner.
class PersonClass {
public:
  QString address;
  bool email = false;
  QString name;
  QString mailDays = QStringLiteral("23456"); // weekday digits, 1 Sunday .. 7 Saturday
  double mailSent = 0;                        // seconds, as the program stores date-times; never in the names file

  void Init();

  friend bool operator==(const PersonClass &, const PersonClass &) = default;
};

// One staff list, kept in a names text file of the "QelStaff" folder or in a
// table of the patient database.
class PersonsListClass {
public:
  qint32 numPersons = 0;
  QList<std::shared_ptr<PersonClass>> persons;

  // Lists are equal when they hold equal persons in the same order (not
  // necessarily the same objects).
  friend bool operator==(const PersonsListClass &a, const PersonsListClass &b) {
    if (a.numPersons != b.numPersons || a.persons.size() != b.persons.size())
      return false;
    for (qsizetype i = 0; i < a.persons.size(); ++i) {
      const PersonClass *p = a.persons.at(i).get();
      const PersonClass *q = b.persons.at(i).get();
      if (p != q && (!p || !q || !(*p == *q)))
        return false;
    }
    return true;
  }

  void Init();
  // Replaces the list with the persons of a names file's text. False (after
  // a beep and a message) when the header line is wrong; the list is then
  // empty. A line whose name is longer than kMaxNameLength is left out, and
  // one message names such lines.
  bool Read(const QString &text);
  // The same for the file's lines, without their line ends.
  bool ReadLines(const QStringList &lines);
  // Appends the whole list as the lines of a names file.
  void Write(QStringList &lines) const;

  // The table side; defined with the staff tables (stafftables.cpp).
  bool ReadFromDatabase(const QString &tableName);
  bool AddUserToDatabase(qint32 index, const QString &tableName);
  bool UpdateDatabase(const QString &tableName);

  // From the table when useTable is set, otherwise from the names file of
  // the "QelStaff" folder.
  bool Load(const QString &fileName, bool useTable, const QString &tableName);
  bool Save(const QString &fileName, bool useTable, const QString &tableName);
};

// The three lists bound to their files, preferences and tables. A list kept
// in a table is left as it is by Load...: it is read on the database
// worker (PatientQueries::ReadStaffList) once the program is connected.
bool LoadDoctors();
bool SaveDoctors();
bool LoadResidents();
bool SaveResidents();
bool LoadPlanners();
bool SavePlanners();

// Deletes the row of the named person from one of the staff tables of the
// active database, in one transaction; true once committed. The name goes to
// the database as a bound value.
bool DeleteStaffPerson(const QString &tableName, const QString &name);

class QelDatabase;
// The rows of a staff table, read on a given connection (the database
// worker's); the error text, or empty.
QString ReadStaffRows(QelDatabase &db, const QString &tableName, QList<PersonClass> *persons);
// The same two writes on a given connection (the database worker's): each
// person's row replaced (found by its name, letter case ignored) or added;
// the person's row deleted. Empty on success, otherwise the error text.
// Names are checked by the caller (AppDatabase::RefusedName) beforehand.
QString WriteStaffRows(QelDatabase &db, const QString &tableName, const QList<PersonClass> &persons);
QString DeleteStaffRow(QelDatabase &db, const QString &tableName, const QString &name);
