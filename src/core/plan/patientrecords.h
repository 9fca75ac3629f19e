#pragma once

#include "plan/patientlists.h"
#include "platform/qeldate.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QelDatabase;

// Whole stored plans, one row of the table Patients each: fetching the plan
// of a listed row to open it, deleting a row, and deleting the plans whose
// courses all lie before a cut-off day. Each operation runs on the
// connection it is handed (the patient database's worker's) and gives its
// error text, empty when it went through; a failed statement's transaction
// is rolled back.

// The key a listed row is stored under: its name, ID, site and revision as
// the row writer joins them.
QString PatientRowKey(const PatientListRow &row);

// The plan image stored under key, exactly that key (the last of several
// rows, as the plan writer would leave it); *found false when no row has it.
QString ReadPlanImage(QelDatabase &db, const QString &key, QByteArray *image, bool *found);

// Deletes the row stored under key in a transaction of its own; also done
// when no row had that key any more.
QString DeletePatientRow(QelDatabase &db, const QString &key);

// The condition (with its values) of the plans whose eight course dates all
// lie before the day `cutOff`: a date on that day itself is not before it.
QString AutoDeleteCondition(const QelDate &cutOff, QVariantList *params);
// The cut-off day of the automatic deletion: today less autoDeleteDays
// days. An autoDeleteDays below 1 is made 30 in the preferences first.
QelDate AutoDeleteCutOff(const QelDate &today);
// The keys of the plans older than the cut-off day, read at once.
QString ReadAutoDeleteKeys(QelDatabase &db, const QelDate &cutOff, QStringList *keys);
// Deletes the plans of those keys, the condition asked again for each, so
// that a plan saved anew since it was read stays; in one transaction.
QString DeleteAutoDeleteRows(QelDatabase &db, const QStringList &keys, const QelDate &cutOff);
