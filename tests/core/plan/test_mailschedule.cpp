// The patient database's e-mail: HTML bodies drawn from list rows, the
// schedule's decisions, and the scheduled run against a real SQLite file and
// the test command's SMTP server: who gets what, in which order, once a day
// and not again after a restart.

#include "refusingport.h"
#include "testdatabase.h"
#include "testmail.h"
#include "testsupport.h"

#include "plan/mailschedule.h"
#include "plan/patientmail.h"
#include "plan/patientqueries.h"
#include "state/appdb.h"
#include "state/globals.h"
#include "state/prefs.h"

#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QelDate D(int month, int day, int hour = 12, int minute = 0) {
  return QelDate::FromYMD(2026, month, day, hour, minute);
}

PatientListRow Row(const QString &name, const QString &doctor, bool emailOK, const QString &cc,
                   QList<PatientListCourse> courses) {
  PatientListRow r;
  r.name = name;
  r.id = u"7"_s;
  r.site = u"Lung"_s;
  r.doctor = doctor;
  r.resident = u"Dr. Res"_s;
  r.planner = u"Pat"_s;
  r.emailOK = emailOK;
  r.emailCC = cc;
  r.courses = std::move(courses);
  return r;
}

bool StoreRow(const PatientListRow &r) {
  QList<StoredCourse> courses;
  for (const PatientListCourse &c : r.courses)
    courses.append({c.name, c.start, c.planComplete});
  StoredPlan p(r.name, r.doctor, courses, D(1, 1));
  p.id = r.id;
  p.site = r.site;
  p.planner = r.planner;
  p.emailOK = r.emailOK;
  p.cc = r.emailCC;
  p.image = QByteArrayLiteral("x");
  return StorePlans({p});
}

} // namespace

class TestMailSchedule : public QObject {
  Q_OBJECT
  std::optional<TestMailServers> servers = TestMailServersFromEnvironment();
  std::optional<TestEnv> env;

private slots:
  void init() {
    env.emplace();
    ResetProgramState();
    gPrefs = PrefsClass();
    gPrefsLoaded = true;
    gMailSent = false;
  }

  void cleanup() {
    PatientQueries::Get().Release();
    CloseStoreDb();
    AppDB().Init();
    gLocalDBConnected = false;
    env.reset();
  }

  // Every text of a patient or staff member is escaped; the stripes count
  // the rows' places in the list, the day colours the days from today, and
  // a finished course is dark green on its stripe.
  void listBody() {
    MailBodyContext context;
    context.now = D(3, 7, 4, 5);
    context.clinicName = u"St. <Mary's> & Co"_s;
    const QList<PatientListRow> rows{
        Row(u"<b>Ann</b>"_s, u"Dr. A"_s, true, QString(), {{D(3, 7), u"Main"_s, false}, {D(3, 13), u"Boost"_s, true}}),
        Row(u"Left out"_s, u"Dr. A"_s, false, QString(), {{D(3, 8), u"X"_s, false}}),
        Row(u"Cy & Co"_s, u"Dr. A"_s, true, QString(), {{D(3, 14), u"<script>"_s, false}}),
    };
    const QString html = DrawHTML(rows, u"Dr. \"A\" <a@b>"_s, context);
    QVERIFY(html.startsWith(u"<HTML>\r<HEAD>\r<TITLE>Qel Update</TITLE>\r</HEAD>\r"_s));
    QVERIFY(html.endsWith(u"</TABLE>\r</BODY>\r</HTML>"_s));
    QVERIFY(!html.contains(QLatin1Char('\n')));
    QVERIFY(html.contains(u" for Dr. &quot;A&quot; &lt;a@b&gt; by the St. &lt;Mary's&gt; &amp; Co Qel patient"_s));
    QVERIFY(html.contains(u"&lt;b&gt;Ann&lt;/b&gt;<BR>"_s));
    QVERIFY(html.contains(u"Cy &amp; Co<BR>"_s));
    QVERIFY(html.contains(u" &lt;script&gt;<BR>"_s));
    QVERIFY(!html.contains(u"<b>"_s) && !html.contains(u"<script>"_s));
    QVERIFY(!html.contains(u"Left out"_s));
    // Headings row, then rows 0 and 2 of the list.
    QCOMPARE(html.count(u"<TR>"_s), 3);
    QCOMPARE(html.count(u"<TD "_s), 3 * 15);
    QVERIFY(!html.contains(u">Email<BR>"_s) && !html.contains(u">cc<BR>"_s));
    // Rows 0 and 2 of the list, both even, share their stripe: the row left
    // out between them still counts.
    QCOMPARE(html.count(u"<TD BGCOLOR=#F0F0F0 WIDTH=100 VALIGN=top>"_s), 1); // the headings
    QCOMPARE(html.count(u"<TD BGCOLOR=#FFFFFF WIDTH=100 VALIGN=top>"_s), 2);
    QVERIFY(html.contains(u"<TD BGCOLOR=#FF8080 WIDTH=140 VALIGN=top>"_s)); // today
    QVERIFY(html.contains(u"<FONT COLOR=#008000 FACE=Verdana"_s));          // the finished course
    // Six days on is tan; seven days on keeps its stripe.
    QCOMPARE(PatientListCellColor(&rows.at(0), 0, 8, D(3, 7)), QColor(255, 255, 255)); // finished, 6 days on
    QCOMPARE(PatientListCellColor(&rows.at(2), 2, 7, D(3, 8)), QColor(229, 191, 146)); // 6 days on
    QCOMPARE(PatientListCellColor(&rows.at(2), 1, 7, D(3, 7)), QColor(240, 240, 240)); // 7 days on, odd row
    QCOMPARE(PatientListCellColor(&rows.at(0), 0, 7, D(3, 8)), QColor(255, 255, 255)); // yesterday
    QCOMPARE(PatientListCellColor(nullptr, 3, 7, D(3, 7)), QColor(240, 240, 240));
    QCOMPARE(ColorToHTML(QColor(0, 8, 255)), u"#0008FF"_s);

    // One patient's schedule: that row, whatever its Email cell says.
    const QString one = DrawPatientHTML(rows, 1, u"Dr. A"_s, context);
    QVERIFY(one.contains(u"Left out<BR>"_s));
    QCOMPARE(one.count(u"<TR>"_s), 2);
    // No row marked for mail: the headings alone.
    QCOMPARE(DrawHTML({rows.at(1)}, u"Dr. A"_s, context).count(u"<TR>"_s), 1);
  }

  // The schedule looked at: e-mail off keeps the flag; another hour clears
  // it; in the hour the job runs once, by the flag or by the day's record.
  void decisions_data() {
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QelDate>("now");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<QelDate>("lastRun");
    QTest::addColumn<bool>("runs");
    QTest::addColumn<bool>("flagAfter");
    const QelDate never;
    QTest::newRow("off, in the hour") << false << D(3, 9, 4) << false << never << false << false;
    QTest::newRow("off keeps the flag") << false << D(3, 9, 9) << true << never << false << true;
    QTest::newRow("before the hour") << true << D(3, 9, 3, 59) << true << never << false << false;
    QTest::newRow("first look in the hour") << true << D(3, 9, 4, 0) << false << never << true << true;
    QTest::newRow("late in the hour") << true << D(3, 9, 4, 59) << false << D(3, 8, 4, 1) << true << true;
    QTest::newRow("again in the hour") << true << D(3, 9, 4, 5) << true << D(3, 9, 4, 0) << false << true;
    QTest::newRow("restart in the hour") << true << D(3, 9, 4, 30) << false << D(3, 9, 4, 0) << false << true;
    QTest::newRow("after the hour") << true << D(3, 9, 5, 0) << true << D(3, 9, 4, 0) << false << false;
    QTest::newRow("next day") << true << D(3, 10, 4, 2) << false << D(3, 9, 4, 0) << true << true;
  }

  void decisions() {
    QFETCH(bool, enabled);
    QFETCH(QelDate, now);
    QFETCH(bool, flag);
    QFETCH(QelDate, lastRun);
    QFETCH(bool, runs);
    QFETCH(bool, flagAfter);
    PrefsClass prefs;
    prefs.emailEnable = enabled;
    prefs.emailTime = 4;
    const MailTick tick = DecideMailTick(prefs, now, flag, lastRun);
    QCOMPARE(tick.runJob, runs);
    QCOMPARE(tick.mailSent, flagAfter);
  }

  void mailDays() {
    QVERIFY(MailDue(u"23456"_s, 2));
    QVERIFY(!MailDue(u"23456"_s, 1));
    QVERIFY(!MailDue(u"23456"_s, 7));
    QVERIFY(!MailDue(QString(), 3));
  }

  // One patient's schedule: the notice follows only a doctor who takes
  // mail and has an address.
  void patientScheduleNotice() {
    gDoctors.persons = {MakePerson(u"Dr. A"_s, true, u"23456"_s, u"a@clinic.example"_s),
                        MakePerson(u"Dr. N"_s, false, u"23456"_s, u"n@clinic.example"_s),
                        MakePerson(u"Dr. E"_s, true, u"23456"_s, QString())};
    gPlanners.persons = {MakePerson(u"Pat"_s, true, u"23456"_s, u"pat@clinic.example"_s)};
    MailBodyContext context;
    context.now = D(3, 9, 10);
    for (const auto &[doctor, messages, notice] :
         {std::tuple{u"Dr. A"_s, 3, true}, std::tuple{u"Dr. N"_s, 1, false}, std::tuple{u"Dr. E"_s, 2, false}}) {
      const QList<PatientListRow> rows{Row(u"Ann"_s, doctor, true, u"x@y.example; z@y.example"_s, {})};
      const PatientScheduleMails mails = PatientScheduleMailsFor(rows, 0, context);
      QCOMPARE(mails.messages.size(), messages);
      QCOMPARE(mails.messages.last().cc.size(), notice ? 2 : 0);
      QCOMPARE(mails.recipients.contains(u"cc "_s), notice);
    }
  }

  // The scheduled run against the SMTP server: each due person's list once,
  // doctors (each followed by the notices) before residents before
  // planners; nothing more in the same hour, nor after a restart.
  void scheduledRunOnceInOrder() {
    QEL_REQUIRE_MAIL_SERVERS(servers);
    ClearSpool(*servers);
    gPrefs.databaseLocation = 0;
    QVERIFY(ConnectStore(u"sqlite"_s, std::nullopt));
    // Monday 9 March 2026, the day after the clocks went on.
    const QelDate today = D(3, 9);
    QVERIFY(StoreRow(Row(u"Ann <1>"_s, u"Dr. A"_s, true, u"cc1@clinic.example, ,cc2@clinic.example"_s,
                         {{today, u"Main"_s, false}})));
    QVERIFY(StoreRow(Row(u"Bob"_s, u"Dr. A"_s, false, u"nobody@clinic.example"_s, {{D(3, 16), u"Main"_s, false}})));
    QVERIFY(StoreRow(Row(u"Cid"_s, u"Dr. B"_s, true, QString(), {{D(3, 10), u"Main"_s, true}})));
    QVERIFY(StoreRow(Row(u"Old"_s, u"Dr. C"_s, true, u"o@clinic.example"_s, {{D(2, 1), u"Main"_s, false}})));
    gPrefs.emailEnable = true;
    gPrefs.emailTime = 4;
    gPrefs.numDays = 7;
    gPrefs.smtpServer = servers->host;
    gPrefs.smtpPort = QString::number(servers->plainPort);
    gPrefs.emailFromAddress = u"qel@clinic.example"_s;
    gPrefs.emailSubject = u"Upcoming Patients"_s;
    gPrefs.clinicName = u"North"_s;
    gDoctors.persons = {MakePerson(u"Dr. A"_s, true, u"23456"_s, u"a@clinic.example"_s),
                        MakePerson(u"Dr. B"_s, true, u"17"_s, u"b@clinic.example"_s),
                        MakePerson(u"Dr. C"_s, true, u"23456"_s, u"c@clinic.example"_s)};
    gResidents.persons = {MakePerson(u"Dr. Res"_s, true, u"2"_s, u"res@clinic.example"_s)};
    gPlanners.persons = {MakePerson(u"Pat"_s, true, u"23456"_s, u"pat@clinic.example"_s),
                         MakePerson(u"Quiet"_s, false, u"23456"_s, u"q@clinic.example"_s)};

    SmtpClient client;
    ClientRecorder rec(client);
    ScheduledMailFile record;
    QelDate now = D(3, 9, 3, 58);
    {
      MailScheduler scheduler(&client, &record);
      scheduler.clock = [&now] { return now; };
      QSignalSpy runs(&scheduler, &MailScheduler::scheduledRun);
      scheduler.Check(); // before the hour
      QCOMPARE(runs.size(), 0);
      now = D(3, 9, 4, 3);
      scheduler.Check();
      QTRY_COMPARE(runs.size(), 1);
      QCOMPARE(runs.at(0).at(0).toInt(), 3); // Dr. A, Dr. Res, Pat
      QCOMPARE(runs.at(0).at(1).toInt(), 1); // Ann's notice
      QVERIFY(gMailSent);
      QCOMPARE(gDoctors.persons.at(0)->mailSent, now.TotalSeconds());
      QCOMPARE(gDoctors.persons.at(1)->mailSent, 0.0); // not due on Monday
      QCOMPARE(gDoctors.persons.at(2)->mailSent, 0.0); // no patient this week
      now = D(3, 9, 4, 8);
      scheduler.Check();
      QCOMPARE(runs.size(), 1);
      QVERIFY(rec.WaitFinished());
      QVERIFY(record.LastRunFinished());
      QCOMPARE(scheduler.InterruptedRun(), QelDate());
    }
    // A restart within the hour: a new scheduler over the same record.
    gMailSent = false;
    {
      now = D(3, 9, 4, 40);
      MailScheduler scheduler(&client, &record);
      scheduler.clock = [&now] { return now; };
      QSignalSpy runs(&scheduler, &MailScheduler::scheduledRun);
      scheduler.Check();
      QCOMPARE(runs.size(), 0);
      QVERIFY(gMailSent);
    }
    QTest::qWait(200);
    const QList<ReceivedMail> mails = ReceivedMails(*servers);
    QStringList order;
    for (const ReceivedMail &m : mails)
      order << m.recipients.join(QLatin1Char('+'));
    QCOMPARE(order, (QStringList{u"a@clinic.example"_s, u"a@clinic.example+cc1@clinic.example+cc2@clinic.example"_s,
                                 u"res@clinic.example"_s, u"pat@clinic.example"_s}));
    for (const ReceivedMail &m : mails) {
      QCOMPARE(m.Header(u"subject"_s), u"Upcoming Patients"_s);
      QCOMPARE(m.Header(u"x-mailer"_s), u"Qel SMTP"_s);
      QCOMPARE(m.mailFrom, u"qel@clinic.example"_s);
    }
    // Dr. A's list: Ann (escaped), not Bob, who allows no mail.
    QVERIFY(mails.at(0).html.contains(u"Ann &lt;1&gt;<BR>"_s));
    QVERIFY(!mails.at(0).html.contains(u"Bob"_s));
    QVERIFY(mails.at(0).html.contains(u" for Dr. A by the North Qel patient tracking system."_s));
    QCOMPARE(mails.at(0).plain, u"This is an HTML email"_s);
    QVERIFY(mails.at(1).html.isEmpty());
    QVERIFY2(mails.at(1).plain.startsWith(u"An email was generated and sent to Doctor Dr. A on "_s) &&
                 mails.at(1).plain.contains(u" regarding a scheduled treatment change for patient Ann <1> by the North "
                                            u"Qel automated patient tracking system. "_s) &&
                 mails.at(1).plain.trimmed().endsWith(u"Please contact Doctor Dr. A (a@clinic.example) for further "
                                                      u"information."_s),
             qPrintable(mails.at(1).plain));
    // The resident's list holds every patient of the week who allows mail.
    QVERIFY(mails.at(2).html.contains(u"Cid<BR>"_s));
    QVERIFY(mails.at(2).html.contains(u"<FONT COLOR=#008000"_s));
    QCOMPARE(rec.report.Matching(u"messageSent"_s).size(), 4);
    QVERIFY(env->ui.messages.isEmpty());
  }

  // The program ends while the day's run is going out (the scheduler gone
  // before the client's queue ran out): the next start finds the run begun
  // and unfinished, sends nothing of its own accord within the hour, and
  // "send now" sends it, after which the run counts as finished.
  void interruptedRunFoundAtTheNextStart() {
    QEL_REQUIRE_MAIL_SERVERS(servers);
    ClearSpool(*servers);
    gPrefs.databaseLocation = 0;
    QVERIFY(ConnectStore(u"sqlite"_s, std::nullopt));
    QVERIFY(StoreRow(Row(u"Ann"_s, u"Dr. A"_s, true, QString(), {{D(3, 10), u"Main"_s, false}})));
    gPrefs.emailEnable = true;
    gPrefs.emailTime = 4;
    gPrefs.smtpServer = servers->host;
    gPrefs.smtpPort = QString::number(servers->plainPort);
    gPrefs.emailFromAddress = u"qel@clinic.example"_s;
    gDoctors.persons = {MakePerson(u"Dr. A"_s, true, u"2"_s, u"a@clinic.example"_s)};
    SmtpClient client;
    ClientRecorder rec(client);
    ScheduledMailFile record;
    QelDate now = D(3, 9, 4, 3);
    {
      MailScheduler scheduler(&client, &record);
      scheduler.clock = [&now] { return now; };
      scheduler.Check();
      QCOMPARE(record.LastRun(), now);
      QVERIFY(!record.LastRunFinished());              // its mail still on the way
      QCOMPARE(scheduler.InterruptedRun(), QelDate()); // under way, not interrupted
      // Its lists are read off this thread; then the mail is handed over.
      // Each turn is looked at as soon as it ends: a wait that went on
      // processing events could see the mail through before the program
      // "ends" below.
      QDeadlineTimer listsRead(10000);
      while (scheduler.Running() && !listsRead.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (scheduler.Running())
          QThread::msleep(1);
      }
      QVERIFY(!scheduler.Running());
      QVERIFY(!record.LastRunFinished());
      QCOMPARE(scheduler.InterruptedRun(), QelDate());
    }
    QVERIFY(rec.WaitFinished());
    QVERIFY(!record.LastRunFinished());

    gMailSent = false;
    now = D(3, 9, 4, 30);
    MailScheduler scheduler(&client, &record);
    scheduler.clock = [&now] { return now; };
    QCOMPARE(scheduler.InterruptedRun(), D(3, 9, 4, 3));
    QVERIFY(scheduler.InterruptedRunText().contains(u"was interrupted"_s));
    QSignalSpy sent(&scheduler, &MailScheduler::interruptedRunSent);
    QSignalSpy runs(&scheduler, &MailScheduler::scheduledRun);
    scheduler.Check();
    QCOMPARE(runs.size(), 0);
    QCOMPARE(ReceivedMails(*servers).size(), 1);

    QSignalSpy sentNow(&scheduler, &MailScheduler::sentNow);
    scheduler.SendNow();
    QTRY_COMPARE(sentNow.size(), 1);
    QCOMPARE(sentNow.at(0).at(0).toInt(), 1);
    QVERIFY(rec.WaitFinished());
    QTRY_COMPARE(sent.size(), 1);
    QVERIFY(record.LastRunFinished());
    QCOMPARE(scheduler.InterruptedRun(), QelDate());
    QCOMPARE(scheduler.InterruptedRunText(), QString());
    QCOMPARE(ReceivedMails(*servers).size(), 2);
  }

  // The interrupted run sent again while the mail server is still down: none
  // of it went out, so the run stays unfinished and its notice stands, at
  // once and at the next start; once the server is back, "send now" sends it
  // and the notice goes.
  void failedResendKeepsTheNotice() {
    QEL_REQUIRE_MAIL_SERVERS(servers);
    ClearSpool(*servers);
    gPrefs.databaseLocation = 0;
    QVERIFY(ConnectStore(u"sqlite"_s, std::nullopt));
    QVERIFY(StoreRow(Row(u"Ann"_s, u"Dr. A"_s, true, u"cc1@clinic.example"_s, {{D(3, 10), u"Main"_s, false}})));
    gPrefs.emailTime = 4;
    gPrefs.emailFromAddress = u"qel@clinic.example"_s;
    gDoctors.persons = {MakePerson(u"Dr. A"_s, true, u"2"_s, u"a@clinic.example"_s)};
    // A port nobody listens on: the server is down.
    const RefusingPort down;
    QVERIFY(down.IsBound());
    gPrefs.smtpServer = servers->host;
    gPrefs.smtpPort = QString::number(down.Port());
    ScheduledMailFile record;
    QVERIFY(record.SetLastRun(D(3, 9, 4, 3))); // begun, never finished
    SmtpClient client;
    ClientRecorder rec(client);
    QelDate now = D(3, 9, 9, 0);
    {
      MailScheduler scheduler(&client, &record);
      scheduler.clock = [&now] { return now; };
      QCOMPARE(scheduler.InterruptedRun(), D(3, 9, 4, 3));
      QSignalSpy finished(&scheduler, &MailScheduler::interruptedRunSent);
      QSignalSpy sentNow(&scheduler, &MailScheduler::sentNow);
      scheduler.SendNow();
      QTRY_COMPARE(sentNow.size(), 1);
      QCOMPARE(sentNow.at(0).at(0).toInt(), 1); // the list and the cc notice were handed over
      QCOMPARE(sentNow.at(0).at(1).toInt(), 1);
      // Both messages are told as not sent, once each: in one error when the
      // notice was queued before the list's send failed, in two otherwise.
      QVERIFY2(rec.WaitNotSent(2), qPrintable(rec.report.events.join(u" | "_s)));
      QVERIFY2(rec.NotSent() == 2, qPrintable(rec.report.Matching(u"error: "_s).join(u" | "_s)));
      QCoreApplication::processEvents();
      QCOMPARE(finished.size(), 0);
      QVERIFY(!record.LastRunFinished());
      QCOMPARE(scheduler.InterruptedRun(), D(3, 9, 4, 3));
      QVERIFY(scheduler.InterruptedRunText().contains(u"was interrupted"_s));
    }
    QVERIFY(ReceivedMails(*servers).isEmpty());

    // The next start still tells of it; with the server back it is sent.
    gPrefs.smtpPort = QString::number(servers->plainPort);
    MailScheduler scheduler(&client, &record);
    scheduler.clock = [&now] { return now; };
    QCOMPARE(scheduler.InterruptedRun(), D(3, 9, 4, 3));
    QSignalSpy finished(&scheduler, &MailScheduler::interruptedRunSent);
    scheduler.SendNow();
    QVERIFY(rec.WaitFinished());
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(record.LastRunFinished());
    QCOMPARE(scheduler.InterruptedRunText(), QString());
    QCOMPARE(ReceivedMails(*servers).size(), 2);
  }

  // The menu's "send now" runs whatever the hour and the record, and changes
  // neither; a person without an address gets no mail, reported by name.
  void sendNow() {
    QEL_REQUIRE_MAIL_SERVERS(servers);
    ClearSpool(*servers);
    gPrefs.databaseLocation = 0;
    QVERIFY(ConnectStore(u"sqlite"_s, std::nullopt));
    QVERIFY(StoreRow(Row(u"Ann"_s, u"Dr. A"_s, true, u"cc1@clinic.example"_s, {{D(3, 9), u"Main"_s, false}})));
    gPrefs.emailEnable = false;
    gPrefs.smtpServer = servers->host;
    gPrefs.smtpPort = QString::number(servers->plainPort);
    gPrefs.emailFromAddress = u"qel@clinic.example"_s;
    gDoctors.persons = {MakePerson(u"Dr. A"_s, true, u"2"_s, QString())};
    gPlanners.persons = {MakePerson(u"Pat"_s, true, u"2"_s, u"pat@clinic.example"_s)};
    SmtpClient client;
    ClientRecorder rec(client);
    ScheduledMailFile record;
    MailScheduler scheduler(&client, &record);
    scheduler.clock = [] { return D(3, 9, 15); };
    QSignalSpy sentNow(&scheduler, &MailScheduler::sentNow);
    scheduler.SendNow();
    QTRY_COMPARE(sentNow.size(), 1);
    QCOMPARE(sentNow.at(0).at(0).toInt(), 1); // lists
    QCOMPARE(sentNow.at(0).at(1).toInt(), 0); // notices
    QCOMPARE(env->ui.messages.size(), 1);
    QVERIFY2(env->ui.messages.at(0).contains(u"recipient address is empty"_s), qPrintable(env->ui.messages.at(0)));
    QCOMPARE(gDoctors.persons.at(0)->mailSent, 0.0);
    QVERIFY(!gMailSent);
    QCOMPARE(record.LastRun(), QelDate());
    QVERIFY(rec.WaitFinished());
    const QList<ReceivedMail> mails = ReceivedMails(*servers);
    QCOMPARE(mails.size(), 1);
    QCOMPARE(mails.at(0).recipients, QStringList{u"pat@clinic.example"_s});
  }
};

QTEST_GUILESS_MAIN(TestMailSchedule)
#include "test_mailschedule.moc"
