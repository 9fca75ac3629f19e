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

  // The names file of the "QelStaff" folder. A list kept in a table is read
  // and written on the patient database's worker (the staff table
  // functions below).
  bool Load(const QString &fileName);
  bool Save(const QString &fileName);
};

// The three lists bound to their files and preferences. A list kept in a
// table is left as it is: it is read on the database worker
// (PatientQueries::ReadStaffList) once the program is connected.
bool LoadDoctors();
bool LoadResidents();
bool LoadPlanners();

// ---- The staff tables ----
// Each operation runs on the connection it is handed (the patient database
// worker's) and gives its error text, empty when it went through; a failed
// statement's transaction is rolled back. The table name is one of the
// program's staff tables, whatever its letter case; any other is refused
// before a statement is made. Names go to the database as bound values.
class QelDatabase;
// The rows of a staff table, in the order the database returns them.
QString ReadStaffRows(QelDatabase &db, const QString &tableName, QList<PersonClass> *persons);
// Each person's row replaced (found by its name, letter case ignored, and
// then written with the name as the list spells it) or added; each person
// committed apart, so that a failure part-way leaves the persons before it
// stored. Names are checked by the caller (AppDatabase::RefusedName)
// beforehand.
QString WriteStaffRows(QelDatabase &db, const QString &tableName, const QList<PersonClass> &persons);
// The person's row deleted, in a transaction of its own.
QString DeleteStaffRow(QelDatabase &db, const QString &tableName, const QString &name);
