#pragma once

#include "plan/patientlists.h"
#include "platform/qeldate.h"
#include "state/persons.h"

#include <QList>
#include <QString>

// The patient database's lists as its worker reads them (PatientQueries),
// waited for here: what the window shows, without a window.

// The patient list for the filter, every batch in the order it came; false,
// with the error text (unless error is null), when the read failed or no
// answer came within 30 s. *rows is then empty.
bool ListPatientsNow(const PatientListFilter &filter, QList<PatientListRow> *rows, QString *error = nullptr);

// The outlook's days from start on; the number of days read (all of them, or
// none when the read failed, with its error text).
int ReadOutlookNow(const QelDate &start, int days, QList<QList<OutlookEntry>> *lists, QString *error = nullptr);

// Once the worker has made the indexes a database lacked (and done every
// request made before): false when that took longer than 60 s.
bool PrepareDatabaseNow();

// Connects as start-up (startUp) or the preferences' Connect does, on the
// worker, and waits for the answer: an AppDatabase::Reconnected, or -1 when
// none came within 30 s.
int ConnectNow(bool startUp = false);

// The rows of a staff table as the worker reads them; false, with the error
// text, when the read failed.
bool ReadStaffListNow(const QString &table, QList<PersonClass> *persons, QString *error = nullptr);
