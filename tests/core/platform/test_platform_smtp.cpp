// The SMTP client against the test command's servers on 127.0.0.1: what
// arrives, STARTTLS whenever it is offered, a login only over TLS, refused
// addresses and header values, and the failures it reports.

#include "refusingport.h"
#include "testmail.h"
#include "testsupport.h"

#include "platform/smtpclient.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

MailMessage Message(const QString &to, const QString &subject = u"Upcoming Patients"_s) {
  MailMessage m;
  m.from = u"qel@clinic.example"_s;
  m.to = to;
  m.subject = subject;
  m.plainBody = u"This is an HTML email"_s;
  m.htmlBody = u"<HTML>\r<BODY>Ann &amp; B\u00e9a</BODY>\r</HTML>"_s;
  m.headers.append({u"X-Mailer"_s, u"Qel SMTP"_s});
  return m;
}

SmtpServer Server(const QString &host) {
  SmtpServer s;
  s.host = host;
  s.port = 25;
  return s;
}

} // namespace

class TestPlatformSmtp : public QObject {
  Q_OBJECT
  std::optional<TestMailServers> servers = TestMailServersFromEnvironment();

private slots:
  void init() {
    if (QByteArray(QTest::currentTestFunction()).startsWith("refuses") ||
        QByteArray(QTest::currentTestFunction()).startsWith("addressList"))
      return;
    QEL_REQUIRE_MAIL_SERVERS(servers);
    ClearSpool(*servers);
  }

  // A plain server: the message goes as multipart/alternative, with its
  // recipients, subject, header and both bodies as they were handed over.
  void sendsMultipartAlternative() {
    SmtpClient client;
    ClientRecorder rec(client);
    MailMessage m = Message(u"doc@clinic.example"_s, u"Upcoming Patients \u2013 Gr\u00fc\u00dfe"_s);
    m.cc = {u"a@clinic.example"_s, u"b@clinic.example"_s};
    QCOMPARE(client.Send(servers->Plain(), m), QString());
    QVERIFY(rec.WaitFinished());
    const QList<ReceivedMail> mails = ReceivedMails(*servers);
    QCOMPARE(mails.size(), 1);
    const ReceivedMail &r = mails.at(0);
    QCOMPARE(r.server, u"plain"_s);
    QVERIFY(!r.tls);
    QCOMPARE(r.mailFrom, u"qel@clinic.example"_s);
    QCOMPARE(r.recipients, (QStringList{u"doc@clinic.example"_s, u"a@clinic.example"_s, u"b@clinic.example"_s}));
    QCOMPARE(r.Header(u"subject"_s), u"Upcoming Patients \u2013 Gr\u00fc\u00dfe"_s);
    QCOMPARE(r.Header(u"x-mailer"_s), u"Qel SMTP"_s);
    QCOMPARE(r.Header(u"to"_s), u"doc@clinic.example"_s);
    QCOMPARE(r.Header(u"cc"_s), u"a@clinic.example, b@clinic.example"_s);
    QVERIFY2(r.raw.contains(u"multipart/alternative"_s), qPrintable(r.raw));
    QCOMPARE(r.plain, u"This is an HTML email"_s);
    QCOMPARE(r.html, m.htmlBody);
    QCOMPARE(rec.report.Matching(u"messageSent"_s), QStringList{u"messageSent: doc@clinic.example"_s});
    QVERIFY(rec.report.events.first() == u"started"_s);
    QVERIFY(rec.report.Matching(u"connectionEstablished: 220"_s).size() == 1);
    QCOMPARE(rec.report.events.mid(rec.report.events.size() - 2), (QStringList{u"mailSent"_s, u"finished"_s}));
    QVERIFY(!client.Busy());
  }

  // A message without an HTML body is plain text; several messages go out
  // in the order handed over.
  void queueInOrderPlainText() {
    SmtpClient client;
    ClientRecorder rec(client);
    for (int i = 1; i <= 3; ++i) {
      MailMessage m = Message(QStringLiteral("n%1@clinic.example").arg(i));
      m.htmlBody.clear();
      m.plainBody = QStringLiteral("notice %1").arg(i);
      QCOMPARE(client.Send(servers->Plain(), m), QString());
    }
    QVERIFY(rec.WaitFinished());
    const QList<ReceivedMail> mails = ReceivedMails(*servers);
    QCOMPARE(mails.size(), 3);
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(mails.at(i).recipients, QStringList{QStringLiteral("n%1@clinic.example").arg(i + 1)});
      QCOMPARE(mails.at(i).contentType, u"multipart/mixed"_s);
      QCOMPARE(mails.at(i).plain.trimmed(), QStringLiteral("notice %1").arg(i + 1));
      QVERIFY(mails.at(i).html.isEmpty());
    }
    QCOMPARE(rec.report.Matching(u"messageSent"_s).size(), 3);
  }

  // Offered STARTTLS is taken without being asked; with it a login goes
  // through, over TLS.
  void startTlsAndLogin() {
    SmtpClient client;
    ClientRecorder rec(client);
    QCOMPARE(client.Send(servers->StartTls(), Message(u"one@clinic.example"_s)), QString());
    SmtpServer login = servers->StartTls();
    login.userName = servers->user;
    login.password = servers->password;
    QCOMPARE(client.Send(login, Message(u"two@clinic.example"_s)), QString());
    QVERIFY(rec.WaitFinished());
    const QList<ReceivedMail> mails = ReceivedMails(*servers);
    QCOMPARE(mails.size(), 2);
    QVERIFY(mails.at(0).tls);
    QVERIFY(mails.at(0).authUser.isEmpty());
    QVERIFY(mails.at(1).tls);
    QCOMPARE(mails.at(1).authUser, servers->user);
    QCOMPARE(LoginAttempts(*servers), QStringList{u"starttls qel-mail ok tls=True"_s});
  }

  // A server without TLS that would take the password in the clear never
  // sees it: the client gives up before logging in, and says why; the rest
  // of the queue for that server is given up with it.
  void noLoginWithoutTls() {
    SmtpClient client;
    ClientRecorder rec(client);
    SmtpServer login = servers->Plain();
    login.userName = servers->user;
    login.password = servers->password;
    QCOMPARE(client.Send(login, Message(u"one@clinic.example"_s)), QString());
    QCOMPARE(client.Send(login, Message(u"two@clinic.example"_s)), QString());
    QVERIFY(rec.WaitFinished());
    QVERIFY(ReceivedMails(*servers).isEmpty());
    QVERIFY(LoginAttempts(*servers).isEmpty());
    const QStringList errors = rec.report.Matching(u"error: "_s);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.at(0).contains(u"TLS"_s) && errors.at(0).contains(u"(2 messages not sent)"_s),
             qPrintable(errors.at(0)));
    QVERIFY(!errors.at(0).contains(servers->password));
    QVERIFY(rec.report.Matching(u"messageSent"_s).isEmpty());
    QVERIFY(rec.report.Matching(u"mailSent"_s).isEmpty());
    QCOMPARE(rec.report.events.last(), u"finished"_s);
  }

  // A wrong password: the login is refused, reported with the server's
  // words, and the password is in no report.
  void wrongPasswordReported() {
    SmtpClient client;
    ClientRecorder rec(client);
    SmtpServer login = servers->StartTls();
    login.userName = servers->user;
    login.password = u"not-the-password"_s;
    QCOMPARE(client.Send(login, Message(u"one@clinic.example"_s)), QString());
    QVERIFY(rec.WaitFinished());
    QVERIFY(ReceivedMails(*servers).isEmpty());
    const QStringList errors = rec.report.Matching(u"error: "_s);
    QCOMPARE(errors.size(), 1);
    QVERIFY(!rec.report.events.join(QLatin1Char('\n')).contains(u"not-the-password"_s));
    QVERIFY(rec.report.Matching(u"messageSent"_s).isEmpty());
  }

  // A server's refusal of one message is that message's serverError; the
  // others still go, and the queue ends as sent.
  void serverRefusalReported() {
    SmtpClient client;
    ClientRecorder rec(client);
    QCOMPARE(client.Send(servers->Plain(), Message(u"nobody@refused.invalid"_s)), QString());
    QCOMPARE(client.Send(servers->Plain(), Message(u"ok@clinic.example"_s)), QString());
    QVERIFY(rec.WaitFinished());
    QCOMPARE(ReceivedMails(*servers).size(), 1);
    const QStringList refused = rec.report.Matching(u"serverError: "_s);
    QCOMPARE(refused.size(), 1);
    QVERIFY2(refused.at(0).startsWith(u"serverError: 550 "_s) && refused.at(0).contains(u"No such mailbox"_s) &&
                 refused.at(0).endsWith(u" to nobody@refused.invalid"_s),
             qPrintable(refused.at(0)));
    QCOMPARE(rec.report.Matching(u"messageSent"_s), QStringList{u"messageSent: ok@clinic.example"_s});
    QCOMPARE(rec.report.Matching(u"mailSent"_s).size(), 1);
  }

  // Nobody listening: an error with the reason, never a message sent.
  void connectionFailureReported() {
    SmtpClient client;
    ClientRecorder rec(client);
    SmtpServer dead = servers->Plain();
    const RefusingPort down;
    QVERIFY(down.IsBound());
    dead.port = down.Port();
    QCOMPARE(client.Send(dead, Message(u"one@clinic.example"_s)), QString());
    QVERIFY(rec.WaitFinished());
    const QStringList errors = rec.report.Matching(u"error: "_s);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.at(0).contains(u"1 message not sent"_s), qPrintable(errors.at(0)));
    QVERIFY(rec.report.Matching(u"messageSent"_s).isEmpty());
  }

  // A server that greets and then answers only its first few commands: the
  // send gives up within the time-out setting (and a second for looking),
  // not after libcurl's own minutes nor after waiting as long again for the
  // reply to its goodbye, and says so; nothing counts as sent.
  void silentServerTimesOut_data() {
    QTest::addColumn<int>("answered");
    QTest::newRow("silent after the greeting") << 0;
    QTest::newRow("silent after EHLO") << 1;
    QTest::newRow("silent after MAIL FROM") << 2;
    QTest::newRow("silent after DATA") << 4;
  }
  void silentServerTimesOut() {
    QFETCH(int, answered);
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket *> held;
    connect(&silent, &QTcpServer::newConnection, this, [&] {
      while (QTcpSocket *socket = silent.nextPendingConnection()) {
        socket->write("220 silent.example ESMTP\r\n");
        held.append(socket); // never closed
        auto commands = std::make_shared<int>(0);
        auto inData = std::make_shared<bool>(false);
        connect(socket, &QTcpSocket::readyRead, this, [socket, commands, inData, answered] {
          while (socket->canReadLine()) {
            const QByteArray line = socket->readLine();
            if (*inData && line != ".\r\n")
              continue;
            const bool answer = (*commands)++ < answered;
            if (*inData) {
              *inData = false;
              if (answer)
                socket->write("250 queued\r\n");
            } else if (answer && line.toUpper().startsWith("DATA")) {
              *inData = true;
              socket->write("354 go ahead\r\n");
            } else if (answer) {
              socket->write("250 ok\r\n");
            } else if (line.toUpper().startsWith("DATA")) {
              *inData = true; // the message still comes; its end is not answered either
            }
          }
        });
      }
    });
    SmtpClient client;
    ClientRecorder rec(client);
    SmtpServer server = servers->Plain();
    server.port = silent.serverPort();
    server.timeOut = std::chrono::seconds(2);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(client.Send(server, Message(u"one@clinic.example"_s)), QString());
    QVERIFY(rec.WaitFinished(20000));
    QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(rec.report.Matching(u"connectionEstablished: 220 silent.example"_s).size(), 1);
    const QStringList errors = rec.report.Matching(u"error: "_s);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.at(0).contains(u"did not answer within 2 seconds"_s), qPrintable(errors.at(0)));
    QVERIFY2(errors.at(0).contains(u"1 message not sent"_s), qPrintable(errors.at(0)));
    QVERIFY(rec.report.Matching(u"messageSent"_s).isEmpty());
  }

  // A line break in a header value, or anything but a plain address, is
  // refused before anything is queued, with the field and the value named.
  void refusesUnsafeMessages_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("named");
    QTest::newRow("subject with CR LF") << "subject"
                                        << "Hi\r\nBcc: x@evil.example"
                                        << "Hi\\r\\nBcc";
    QTest::newRow("subject with LF") << "subject"
                                     << "Hi\nBcc: x@evil.example"
                                     << "Hi\\nBcc";
    QTest::newRow("to with a second address") << "to"
                                              << "a@b.example>\r\nRCPT TO:<x@evil.example"
                                              << "a@b.example>";
    QTest::newRow("to with angle brackets") << "to"
                                            << "Doc <doc@clinic.example>"
                                            << "Doc <doc@clinic.example>";
    QTest::newRow("to with a comma") << "to"
                                     << "a@b.example,x@evil.example"
                                     << "a@b.example,x@evil.example";
    QTest::newRow("to empty") << "to"
                              << ""
                              << "recipient address is empty";
    QTest::newRow("cc with a tab") << "cc"
                                   << "a@b\t.example"
                                   << "a@b\\x09.example";
    QTest::newRow("cc without a domain") << "cc"
                                         << "someone"
                                         << "\"someone\"";
    QTest::newRow("from with a space") << "from"
                                       << "q el@clinic.example"
                                       << "q el@clinic.example";
    QTest::newRow("header value with CR") << "header"
                                          << "Qel\rBcc: x@evil.example"
                                          << "Qel\\rBcc";
    QTest::newRow("non-ASCII address") << "to"
                                       << "d\u00f6c@clinic.example"
                                       << "d\u00f6c@clinic.example";
  }

  void refusesUnsafeMessages() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, named);
    MailMessage m = Message(u"doc@clinic.example"_s);
    if (field == u"subject"_s)
      m.subject = value;
    else if (field == u"to"_s)
      m.to = value;
    else if (field == u"cc"_s)
      m.cc = {u"ok@clinic.example"_s, value};
    else if (field == u"from"_s)
      m.from = value;
    else
      m.headers = {{u"X-Mailer"_s, value}};
    QVERIFY(!MailMessageProblem(m).isEmpty());
    SmtpClient client;
    const QString problem = client.Send(Server(u"127.0.0.1"_s), m);
    QVERIFY2(problem.contains(named), qPrintable(problem));
    QVERIFY(!problem.contains(QLatin1Char('\r')) && !problem.contains(QLatin1Char('\n')));
    QCOMPARE(client.Pending(), 0);
    // A server name that would carry a path or a user is no host either.
    QVERIFY(!client.Send(Server(u"mail.example/x"_s), Message(u"doc@clinic.example"_s)).isEmpty());
    QVERIFY(!client.Send(Server(u"u@mail.example"_s), Message(u"doc@clinic.example"_s)).isEmpty());
  }

  void addressList_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("addresses");
    QTest::newRow("commas, semicolons, line ends")
        << "a@x.example, b@x.example;c@x.example\r\nd@x.example\re@x.example\nf@x.example"
        << QStringList{u"a@x.example"_s, u"b@x.example"_s, u"c@x.example"_s,
                       u"d@x.example"_s, u"e@x.example"_s, u"f@x.example"_s};
    QTest::newRow("empty fields dropped") << " , a@x.example,,;\r\n ;" << QStringList{u"a@x.example"_s};
    QTest::newRow("nothing") << "" << QStringList();
  }

  void addressList() {
    QFETCH(QString, text);
    QFETCH(QStringList, addresses);
    QCOMPARE(SplitAddressList(text), addresses);
  }
};

QTEST_GUILESS_MAIN(TestPlatformSmtp)
#include "test_platform_smtp.moc"
