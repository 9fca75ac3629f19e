#pragma once

#include "platform/database.h"
#include "platform/qeldate.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <chrono>
#include <functional>

// The two lists of the patient database window, read from the table
// Patients: the patient list with its filters, and the two-week outlook of
// course starts. Each statement reads only the columns its list shows and
// binds every value; each is shaped so that the indexes of the course dates
// (which hold the included courses only) find its rows, so both stay quick
// over a hundred thousand stored plans. Neither sets an order: rows come in
// the order the database returns them.

// The patient list's filters. A staff filter is on when the window has a
// person chosen, and then compares with that person's name as the menu
// shows it (an empty name too).
struct PatientListFilter {
  bool byDoctor = false;
  QString doctor;
  bool byResident = false;
  QString resident;
  bool byPlanner = false;
  QString planner;
  // A window of course starts: a plan is listed when one of its included
  // courses starts on or after firstDay and before lastDay. Both are day
  // texts as the query takes them (yyyy-MM-dd; a typed text goes in as
  // typed, compared with the stored dates as they compare).
  bool byStartDate = false;
  QString firstDay;
  QString lastDay;
};

struct PatientListCourse {
  QelDate start; // at 12:00:00
  QString name;
  bool planComplete = false;
  bool unreadable = false; // the stored start is no date: shown as "?"
};

// One stored plan as the patient list shows it.
struct PatientListRow {
  QString name, id, site, revision, doctor, resident, planner;
  bool emailOK = false;
  QString emailCC;
  // The included courses, earliest start first; courses starting the same
  // day in the order the list's exchange sort leaves them.
  QList<PatientListCourse> courses;
};
// Moved as bytes when a list of them grows: a clinic's list is read a row
// at a time into one list.
Q_DECLARE_TYPEINFO(PatientListCourse, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(PatientListRow, Q_RELOCATABLE_TYPE);

// The statement of the patient list for these filters, with its values in
// order: its text never holds a name or a date.
QString PatientListStatement(const PatientListFilter &filter, QVariantList *params);
// Runs it through the application's database layer under the caller name
// (by default "BuildPatientDBList") and reads every row. False when the
// database is not connected or reported an error (the layer has shown it);
// rows is then empty.
bool QueryPatientList(const PatientListFilter &filter, QList<PatientListRow> *rows,
                      const QString &callerName = QStringLiteral("BuildPatientDBList"));

// Runs a statement under a caller name and hands each row to onRow; false
// when it failed. The application's database layer by default; a worker
// thread passes its own connection.
using SelectEachFunction = std::function<bool(const QString &callerName, const QString &sql, const QVariantList &params,
                                              const std::function<void(const SelectRow &)> &onRow, SelectRead read)>;
// The same lists read through `select`. When firstRows is given and the
// list runs to firstCount rows or more, it is handed a copy of the first
// firstCount rows once they are read and the reading has lasted firstAfter
// (a list shown while the rest is read); a list read whole sooner is not.
// A result the server hands over whole is made into rows on several
// threads at once (its rows all at hand, nothing is sent ahead).
bool QueryPatientListWith(const SelectEachFunction &select, const PatientListFilter &filter,
                          QList<PatientListRow> *rows, const QString &callerName = QStringLiteral("BuildPatientDBList"),
                          const std::function<void(const QList<PatientListRow> &)> &firstRows = {},
                          qsizetype firstCount = 0, std::chrono::milliseconds firstAfter = {});

// Sorts a plan's included courses by start, earliest first, with the
// exchange procedure the list is specified with: for each position i, each
// later-or-equal position j whose start is strictly earlier is exchanged with
// i. Equal starts are never exchanged directly.
void SortCoursesByStart(QList<PatientListCourse> &courses);

// One course starting on an outlook day: "name" or "name title", and
// whether its plan is done.
struct OutlookEntry {
  QString text;
  bool planDone = false;
  friend bool operator==(const OutlookEntry &, const OutlookEntry &) = default;
};

// The statement of one outlook day, with its two day bounds.
QString OutlookDayStatement(const QelDate &day, QVariantList *params);
// Every course of every stored plan that starts on day (taken at 12:00:00),
// per plan in course order, through the database layer under the caller
// name "UpdateWeekLists". False, with entries empty, when the query failed.
bool QueryOutlookDay(const QelDate &day, QList<OutlookEntry> *entries);
// The outlook's days from start on (each taken at 12:00:00), the entries of
// each day as QueryOutlookDay gives them, read with one statement for all
// the days. Returns the number of days read into lists: all of them, or
// none when the query failed.
int QueryOutlook(const QelDate &start, int days, QList<QList<OutlookEntry>> *lists);
int QueryOutlookWith(const SelectEachFunction &select, const QelDate &start, int days,
                     QList<QList<OutlookEntry>> *lists);

// The patient list's columns as laid out: the seven texts, eight course
// starts from kFirstCourseColumn on, then Email and cc.
inline constexpr int kPatientListColumns = 17;
inline constexpr int kFirstCourseColumn = 7;
inline constexpr int kEmailColumn = kPatientListColumns - 2;
inline constexpr int kCcColumn = kPatientListColumns - 1;
QStringList PatientListHeadings();
// The columns' widths in the layout, in pixels.
QList<int> PatientListColumnWidths();

// A cell's text as the list shows it: a course start is its day in the
// system's short date form, a blank and the course's name; the Email cell
// reads "yes" or "no". Columns past the last included course are empty.
QString PatientListCellText(const PatientListRow &row, int column);
// A course cell's tag: its start in seconds, negative when its plan is
// complete; 0 for every other cell.
double PatientListCellTag(const PatientListRow &row, int column);
// The background of a cell: white on even rows and RGB(240, 240, 240) on
// odd ones; a course cell whose plan is not complete and which starts today
// or on one of the six days after takes the colour of its day. Without a
// row (the empty rows below the last), the stripe.
QColor PatientListCellColor(const PatientListRow *row, int rowIndex, int column, const QelDate &today);
