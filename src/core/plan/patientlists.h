#pragma once

#include "platform/database.h"
#include "platform/qeldate.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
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
// Runs a statement under a caller name and hands each row to onRow; false
// when it failed. The patient database's worker passes its connection.
using SelectEachFunction = std::function<bool(const QString &callerName, const QString &sql, const QVariantList &params,
                                              const std::function<void(const SelectRow &)> &onRow)>;
// Statements run on db (the worker's connection, or a test's own): *error
// gets the text of one that failed, naming the caller.
SelectEachFunction SelectOn(QelDatabase &db, QString *error);

// How a list read for a window is handed over while it is read: the first
// firstRows rows as soon as they are read (first true), then the rest in
// batches of batchRows, then what is left; a list shorter than firstRows
// comes whole as its first batch, an empty one as an empty first batch.
// stop is asked every kStopCheckRows rows: true ends the read there.
struct PatientListStream {
  qsizetype firstRows = 1;
  qsizetype batchRows = 1;
  std::function<void(QList<PatientListRow> rows, bool first)> onRows;
  std::function<bool()> stop;
};
inline constexpr int kStopCheckRows = 256;

// The patient list read through `select` under the caller name: every row
// into *rows, or, with a stream, handed over as the stream says (*rows is
// then left alone and may be null). False when the select failed: *rows is
// then empty, and rows a stream was handed count for nothing. *stopped
// (when given) tells whether the stream's stop ended the read.
bool QueryPatientListWith(const SelectEachFunction &select, const PatientListFilter &filter,
                          QList<PatientListRow> *rows, const QString &callerName = QStringLiteral("BuildPatientDBList"),
                          const PatientListStream *stream = nullptr, bool *stopped = nullptr);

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

// The statement of the outlook's days from start on (each taken at
// 12:00:00), with its two day bounds: from the first day's text to the text
// of the day after the last.
QString OutlookStatement(const QelDate &start, int days, QVariantList *params);
// The statement of one outlook day.
inline QString OutlookDayStatement(const QelDate &day, QVariantList *params) {
  return OutlookStatement(day, 1, params);
}
// Every course of every stored plan that starts on one of the outlook's
// days, read through `select` under the caller name "UpdateWeekLists" with
// one statement for all the days: per day, per plan in course order,
// "name" or "name title". Returns the number of days read into lists: all
// of them, or none when the query failed or `stop` (asked every
// kStopCheckRows rows) ended it.
int QueryOutlookWith(const SelectEachFunction &select, const QelDate &start, int days,
                     QList<QList<OutlookEntry>> *lists, const std::function<bool()> &stop = {});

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
