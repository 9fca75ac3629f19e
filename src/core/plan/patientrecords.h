#pragma once

#include "plan/patientlists.h"
#include "platform/qeldate.h"

#include <QString>
#include <QVariantList>

// Whole stored plans, one row of the table Patients each: fetching the plan
// of a listed row to open it, deleting a row, and deleting the plans whose
// courses all lie before a cut-off day.

// The key a listed row is stored under: its name, ID, site and revision as
// the row writer joins them.
QString PatientRowKey(const PatientListRow &row);

// Writes the stored plan of the row into the patients folder and gives the
// file name written there, for the planning window to open. Empty, after the
// message "Could not get <key> from database", when nothing was written (the
// select failed, no row has that key, or there is no patients folder).
QString FetchStoredPlan(const PatientListRow &row);

// Deletes the row stored under key in a transaction of its own. True when the
// delete and its commit succeeded, also when no row had that key any more.
// A failed delete or commit is rolled back by the database layer, which has
// shown the database's message; without a database it is false, silently.
bool DeletePatientRecord(const QString &key);

// The condition (with its values) of the plans whose eight course dates all
// lie before the day `cutOff`: a date on that day itself is not before it.
QString AutoDeleteCondition(const QelDate &cutOff, QVariantList *params);
// The cut-off day of the automatic deletion: today less autoDeleteDays
// days. An autoDeleteDays below 1 is made 30 in the preferences first.
QelDate AutoDeleteCutOff(const QelDate &today);
// With gPrefs.autoDelete set, deletes every plan older than the cut-off day
// in one transaction; nothing is shown of its own, and a failure leaves the
// table as it was. The number of plans deleted, or -1 when it did not run
// or failed.
int AutoDeletePatients(const QelDate &today = QelDate::Today());
