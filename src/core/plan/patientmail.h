#pragma once

#include "plan/patientlists.h"
#include "platform/qeldate.h"
#include "platform/smtpclient.h"

#include <QColor>
#include <QList>
#include <QString>

class PersonsListClass;

// The e-mail of the patient database: the HTML bodies drawn from the rows of
// the patient list, the messages that carry them, the notices to a patient's
// cc addresses, and the mail server as the preferences name it. Every text
// taken from a patient or a staff member is escaped in HTML.

// What a body is drawn with besides the rows.
struct MailBodyContext {
  QelDate now; // the moment the body names; its day decides the day colours
  QString clinicName;
  QList<int> columnWidths = PatientListColumnWidths(); // the list's, in pixels
};
// The context of a mail drawn now, with the preferences' clinic name.
MailBodyContext CurrentMailContext();

// "#RRGGBB".
QString ColorToHTML(const QColor &colour);
// One table row: the headings for row -1, else the cells of rows[row] with
// the list's backgrounds (its stripe counts the row's place in rows). The
// Email and cc columns are left out.
QString DrawHTMLRow(const QList<PatientListRow> &rows, int row, const MailBodyContext &context);
// The body of a list mail to name: every row whose Email cell reads "yes".
// Lines are separated by a carriage return; the last, "</HTML>", has none.
QString DrawHTML(const QList<PatientListRow> &rows, const QString &name, const MailBodyContext &context);
// The body of one patient's schedule, rows[row], to name, whatever its Email
// cell says.
QString DrawPatientHTML(const QList<PatientListRow> &rows, int row, const QString &name,
                        const MailBodyContext &context);

inline constexpr const char *kMailerHeader = "X-Mailer";
inline constexpr const char *kMailerName = "Qel SMTP";
inline constexpr const char *kHtmlPlainText = "This is an HTML email";

// The list mail of SendEmailTo: the preferences' sender and subject.
MailMessage ListMail(const QList<PatientListRow> &rows, const QString &name, const QString &address,
                     const MailBodyContext &context);
// The schedule mail of SendPatientEmailTo.
MailMessage PatientMail(const QList<PatientListRow> &rows, int row, const QString &name, const QString &address,
                        const MailBodyContext &context);
// The plain-text notice of SendCCMessageTo, To address with every address of
// the cc text (SplitAddressList) as a copy.
MailMessage CCMail(const QString &address, const QString &ccList, const QString &notice);

// The notice that follows a doctor's scheduled list, for one patient.
QString ScheduledCCNoticeText(const QString &doctor, const QString &doctorAddress, const QString &patient,
                              const QelDate &runTime, const QString &clinicName);
// The notice that follows one patient's schedule sent by hand.
QString PatientCCNoticeText(const QString &patient, const QString &doctor, const QString &doctorAddress,
                            const QelDate &now, const QString &clinicName);

// Whether the person called name receives e-mail, and the address: true
// with an empty address for the list's "all" text; the first entry of that
// name decides (its address given also when it does not receive mail); no
// entry: false, empty.
bool WantsEmail(const PersonsListClass &list, const QString &allText, const QString &name, QString *address);
bool DoctorWantsEmail(const QString &name, QString *address);
bool ResidentWantsEmail(const QString &name, QString *address);
bool PlannerWantsEmail(const QString &name, QString *address);

// What sending one patient's schedule takes: the words naming the
// recipients for the question asked first, and the messages in the order
// they go (doctor, resident, planner, then the cc notice). The notice goes to
// the doctor's address only when the doctor receives e-mail and has an
// address.
struct PatientScheduleMails {
  QString recipients;
  QList<MailMessage> messages;
};
PatientScheduleMails PatientScheduleMailsFor(const QList<PatientListRow> &rows, int row,
                                             const MailBodyContext &context);

// The mail server as the preferences name it, with the password from the
// credential store when a login is asked for.
SmtpServer MailServerFromPrefs();
// Hands the message to the client for the preferences' server. A message the
// client refuses (an address that is not plain, a line break in a header) is
// reported in a message box naming it, and false.
bool QueueMail(SmtpClient &client, const MailMessage &message);
