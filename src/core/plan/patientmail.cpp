/*
 * Builds the HTML and plain-text e-mails about patients' treatment schedules and hands them to the
 * SMTP client. A body is BodyHead, a heading row and patient rows from DrawHTMLRow, then BodyTail;
 * BaseMessage fills in what list, schedule and cc mails share. PatientScheduleMailsFor looks up a
 * row's doctor, resident and planner in the global staff lists and returns the mails without
 * sending them. QueueMail sends one message, with the server read from the global preferences at
 * that moment. One MailBodyContext is passed through all the drawing, so mails made with it name
 * the same time and clinic.
 */
#include "plan/patientmail.h"

#include "platform/credentials.h"
#include "platform/textparse.h"
#include "platform/uiseam.h"
#include "state/globals.h"
#include "state/persons.h"
#include "state/prefsfile.h"

#include <QLocale>
#include <QTime>

namespace {

const QChar kCR(u'\r');

// Turns the characters that HTML treats as markup into entities, so a name such as "A<B" shows as
// typed. Only inserted text goes through here; the fixed tags must not.
QString Escaped(const QString &text) { return text.toHtmlEscaped(); }

QString LongDate(const QelDate &when) { return QLocale::system().toString(when.ToQDate(), QLocale::LongFormat); }

QString LongTime(const QelDate &when) {
  return QLocale::system().toString(QTime(when.Hour(), when.Minute(), when.Second()), QLocale::LongFormat);
}

// Lines 1 to 10 of both bodies.
QString BodyHead(const QString &name, const MailBodyContext &context) {
  // The list ends with the table still open: the rows follow, and BodyTail closes it.
  const QStringList lines{
      QStringLiteral("<HTML>"),
      QStringLiteral("<HEAD>"),
      QStringLiteral("<TITLE>Qel Update</TITLE>"),
      QStringLiteral("</HEAD>"),
      QStringLiteral("<BODY TEXT=#000000>"),
      QStringLiteral("<FONT COLOR=#000000 FACE=Verdana, Arial, Helvetica, sans-serif SIZE=3>"),
      QStringLiteral("This email was generated automatically on ") + Escaped(LongDate(context.now)) +
          QStringLiteral(" at ") + Escaped(LongTime(context.now)) + QStringLiteral(" for ") + Escaped(name) +
          QStringLiteral(" by the ") + Escaped(context.clinicName) +
          QStringLiteral(" Qel patient tracking system.<BR>No reply to this message is required or expected.<BR>"),
      QStringLiteral("</FONT>"),
      QStringLiteral("<BR>"),
      QStringLiteral("<TABLE WIDTH=1400 BORDER=1 CELLPADDING=0 CELLSPACING=0>"),
  };
  // join puts a separator only between lines, so one more is added to start the first table row on
  // a line of its own.
  return lines.join(kCR) + kCR;
}

QString BodyTail() { return QStringLiteral("</TABLE>\r</BODY>\r</HTML>"); }

// Sender and subject are read from the preferences at each call; the caller still has to fill in
// the body.
MailMessage BaseMessage(const QString &address) {
  MailMessage m;
  m.from = gPrefs.emailFromAddress;
  m.subject = gPrefs.emailSubject;
  m.to = address;
  m.headers.append({QLatin1String(kMailerHeader), QLatin1String(kMailerName)});
  return m;
}

} // namespace

MailBodyContext CurrentMailContext() {
  MailBodyContext context;
  // The clock is read once here, so the date, the time and the day colours of a body cannot
  // disagree around midnight.
  context.now = QelDate::Now();
  context.clinicName = gPrefs.clinicName;
  return context;
}

QString ColorToHTML(const QColor &colour) {
  // Each channel must give exactly two digits: 10 becomes "A" and is padded to "0A", so
  // QColor(240, 10, 0) gives "#F00A00".
  const auto hex = [](int v) { return QString::number(v & 255, 16).toUpper().rightJustified(2, QLatin1Char('0')); };
  return QLatin1Char('#') + hex(colour.red()) + hex(colour.green()) + hex(colour.blue());
}

QString DrawHTMLRow(const QList<PatientListRow> &rows, int row, const MailBodyContext &context) {
  const QStringList headings = PatientListHeadings();
  const QelDate today = context.now.AtNoon();
  // Null both for the heading row and for an index past the end; the latter still draws a full
  // row, with empty texts.
  const PatientListRow *r = row >= 0 && row < rows.size() ? &rows.at(row) : nullptr;
  QString out = QStringLiteral("<TR>") + kCR;
  // The last two columns are dropped by stopping at kPatientListColumns - 3. The same c indexes
  // headings, widths and cells, so leaving out a column elsewhere than at the end would need more
  // than a new bound.
  for (int c = 0; c <= kPatientListColumns - 3; ++c) {
    // A column without an entry in columnWidths gets width 0 rather than an index out of range.
    const QString width = QString::number(c < context.columnWidths.size() ? context.columnWidths.at(c) : 0);
    const QColor background = row < 0 ? QColor(240, 240, 240) : PatientListCellColor(r, row, c, today);
    // A negative tag turns the text of a course cell dark green; headings and the columns before
    // the courses stay black.
    const bool done = r != nullptr && c >= kFirstCourseColumn && PatientListCellTag(*r, c) < 0;
    const QString text = row < 0 ? headings.at(c) : r ? PatientListCellText(*r, c) : QString();
    out += QStringLiteral("<TD BGCOLOR=") + ColorToHTML(background) + QStringLiteral(" WIDTH=") + width +
           QStringLiteral(" VALIGN=top>") + kCR;
    out += QStringLiteral("<FONT COLOR=") + ColorToHTML(done ? gDarkGreenC : gBlackC) +
           QStringLiteral(" FACE=Verdana, Arial, Helvetica, sans-serif SIZE=2>") + kCR;
    out += Escaped(text) + QStringLiteral("<BR>") + kCR;
    out += QStringLiteral("</FONT>") + kCR;
    out += QStringLiteral("</TD>") + kCR;
  }
  return out + QStringLiteral("</TR>") + kCR;
}

QString DrawHTML(const QList<PatientListRow> &rows, const QString &name, const MailBodyContext &context) {
  QString out = BodyHead(name, context) + DrawHTMLRow(rows, -1, context);
  // r stays the index in the full list, not a count of the rows drawn: if only rows 0 and 2 pass,
  // the second is still coloured as row 2, as in the list. With no row passing, the table holds
  // just the headings.
  for (int r = 0; r < rows.size(); ++r)
    if (rows.at(r).emailOK)
      out += DrawHTMLRow(rows, r, context);
  return out + BodyTail();
}

QString DrawPatientHTML(const QList<PatientListRow> &rows, int row, const QString &name,
                        const MailBodyContext &context) {
  return BodyHead(name, context) + DrawHTMLRow(rows, -1, context) + DrawHTMLRow(rows, row, context) + BodyTail();
}

MailMessage ListMail(const QList<PatientListRow> &rows, const QString &name, const QString &address,
                     const MailBodyContext &context) {
  MailMessage m = BaseMessage(address);
  // The plain body is a fixed line for readers that show no HTML; the schedule itself is in
  // htmlBody alone.
  m.plainBody = QLatin1String(kHtmlPlainText);
  m.htmlBody = DrawHTML(rows, name, context);
  return m;
}

MailMessage PatientMail(const QList<PatientListRow> &rows, int row, const QString &name, const QString &address,
                        const MailBodyContext &context) {
  MailMessage m = BaseMessage(address);
  m.plainBody = QLatin1String(kHtmlPlainText);
  m.htmlBody = DrawPatientHTML(rows, row, name, context);
  return m;
}

// No htmlBody is set, so the notice texts are inserted without HTML escaping.
MailMessage CCMail(const QString &address, const QString &ccList, const QString &notice) {
  MailMessage m = BaseMessage(address);
  m.plainBody = notice;
  m.cc = SplitAddressList(ccList);
  return m;
}

QString ScheduledCCNoticeText(const QString &doctor, const QString &doctorAddress, const QString &patient,
                              const QelDate &runTime, const QString &clinicName) {
  return QStringLiteral("An email was generated and sent to Doctor ") + doctor + QStringLiteral(" on ") +
         LongDate(runTime) + QStringLiteral(" at ") + LongTime(runTime) +
         QStringLiteral(" regarding a scheduled treatment change for patient ") + patient + QStringLiteral(" by the ") +
         clinicName + QStringLiteral(" Qel automated patient tracking system. ") +
         QStringLiteral("You are receiving this message because your address is in the email cc list for this "
                        "patient. ") +
         QStringLiteral("Please contact Doctor ") + doctor + QStringLiteral(" (") + doctorAddress +
         QStringLiteral(") for further information.");
}

QString PatientCCNoticeText(const QString &patient, const QString &doctor, const QString &doctorAddress,
                            const QelDate &now, const QString &clinicName) {
  return QStringLiteral("This email was generated on ") + LongDate(now) + QStringLiteral(" at ") + LongTime(now) +
         QStringLiteral(" regarding the treatment schedule of patient ") + patient + QStringLiteral(" by the ") +
         clinicName + QStringLiteral(" Qel patient tracking system. ") +
         QStringLiteral("You are receiving this message because your address is in the email cc list for the "
                        "patient. ") +
         QStringLiteral("Please contact Doctor ") + doctor + QStringLiteral(" (") + doctorAddress +
         QStringLiteral(") for further information.");
}

bool WantsEmail(const PersonsListClass &list, const QString &allText, const QString &name, QString *address) {
  // Cleared before any return, so a caller's earlier address cannot survive a failed lookup. The
  // pointer must not be null.
  address->clear();
  // Tested before the entries, so a person stored under the "all" text is never looked at.
  if (name.compare(allText, Qt::CaseInsensitive) == 0)
    return true;
  for (const auto &p : list.persons) {
    if (p && p->name.compare(name, Qt::CaseInsensitive) == 0) {
      *address = p->address;
      // Returns at the first match even when that person takes no mail; a later entry with the
      // same name is not tried.
      return p->email;
    }
  }
  return false;
}

bool DoctorWantsEmail(const QString &name, QString *address) {
  return WantsEmail(gDoctors, QStringLiteral("All Doctors"), name, address);
}
bool ResidentWantsEmail(const QString &name, QString *address) {
  return WantsEmail(gResidents, QStringLiteral("All Residents"), name, address);
}
bool PlannerWantsEmail(const QString &name, QString *address) {
  return WantsEmail(gPlanners, QStringLiteral("All Planners"), name, address);
}

PatientScheduleMails PatientScheduleMailsFor(const QList<PatientListRow> &rows, int row,
                                             const MailBodyContext &context) {
  PatientScheduleMails out;
  if (row < 0 || row >= rows.size())
    return out;
  const PatientListRow &r = rows.at(row);
  QString doctorAddress, residentAddress, plannerAddress;
  const bool doctor = DoctorWantsEmail(r.doctor, &doctorAddress);
  const bool resident = ResidentWantsEmail(r.resident, &residentAddress);
  const bool planner = PlannerWantsEmail(r.planner, &plannerAddress);
  // Joins the parts with " and " from the second on, giving "D at x and P at y" when the doctor
  // and the planner take mail but the resident does not.
  const auto add = [&out](const QString &words) {
    if (!out.recipients.isEmpty())
      out.recipients += QStringLiteral(" and ");
    out.recipients += words;
  };
  if (doctor)
    add(r.doctor + QStringLiteral(" at ") + doctorAddress);
  if (resident)
    add(r.resident + QStringLiteral(" at ") + residentAddress);
  if (planner)
    add(r.planner + QStringLiteral(" at ") + plannerAddress);
  // The messages are appended in the same order as the words above, so the question and the
  // sending match.
  if (doctor)
    out.messages.append(PatientMail(rows, row, r.doctor, doctorAddress, context));
  if (resident)
    out.messages.append(PatientMail(rows, row, r.resident, residentAddress, context));
  if (planner)
    out.messages.append(PatientMail(rows, row, r.planner, plannerAddress, context));
  // The notice names the doctor as the one to ask, so it goes out only
  // with a doctor who takes mail and can be written to.
  if (!r.emailCC.trimmed().isEmpty() && doctor && !doctorAddress.isEmpty()) {
    // The question shows the cc text as entered; CCMail splits it into single addresses.
    add(QStringLiteral("cc ") + r.emailCC);
    out.messages.append(CCMail(doctorAddress, r.emailCC,
                               PatientCCNoticeText(r.name, r.doctor, doctorAddress, context.now, context.clinicName)));
  }
  return out;
}

SmtpServer MailServerFromPrefs() {
  SmtpServer server;
  server.host = gPrefs.smtpServer.trimmed();
  server.port = PrefixInt(gPrefs.smtpPort.trimmed());
  // Without a login, user name and password keep the defaults of SmtpServer and the credential
  // store is not asked.
  if (gPrefs.smtpAuthenticate) {
    server.userName = gPrefs.smtpUsername;
    // The session's password is the store's; a store that did not answer
    // leaves the one the preferences hold for this session.
    QString password = gPrefs.smtpPassword;
    Secrets::ReadPassword(QLatin1String(kSmtpPasswordKey), &password);
    server.password = password;
  }
  return server;
}

bool QueueMail(SmtpClient &client, const MailMessage &message) {
  // An empty string from Send means the message was accepted; other text is the reason, shown to
  // the user below. A caller that gets false need not report it again.
  const QString problem = client.Send(MailServerFromPrefs(), message);
  if (problem.isEmpty())
    return true;
  MsgBox(QStringLiteral("The e-mail to ") + ShowableText(message.to) + QStringLiteral(" was not sent: ") + problem);
  return false;
}
