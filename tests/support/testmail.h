#pragma once

#include "testsupport.h"

#include "platform/smtpclient.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The SMTP servers that the test command starts on loopback
// (tests/services/smtp.start): one plain, one offering STARTTLS with a
// certificate of its own, both recording every message in a spool folder.
struct TestMailServers {
  QString host;
  int plainPort = 0;
  int tlsPort = 0;
  QString user, password;
  QString caFile; // the STARTTLS server's certificate, to trust
  QString spool;

  // A server setting for either of them, without a login.
  SmtpServer Plain() const;
  SmtpServer StartTls() const;
};

// The servers of the test command; nothing when it did not start them.
std::optional<TestMailServers> TestMailServersFromEnvironment();

// Fails the running test when the test command started the servers but
// these are missing, and skips it when the test runs outside that command.
#define QEL_REQUIRE_MAIL_SERVERS(servers) \
  do { \
    if (!(servers)) { \
      if (ServersExpected()) \
        QFAIL("QEL_TEST_SERVERS is set but the QEL_TEST_SMTP_* variables are missing"); \
      QSKIP("no SMTP test server (run through tests/run-tests.sh)"); \
    } \
  } while (0)

// One message as the server received it.
struct ReceivedMail {
  QString server; // "plain" or "starttls"
  bool tls = false;
  QString authUser; // empty: no login
  QString mailFrom;
  QStringList recipients; // the envelope's
  QString contentType;
  QJsonObject headers; // lower-case name -> list of values
  QString Header(const QString &name) const;
  QString plain; // the text/plain part, decoded
  QString html;  // the text/html part, decoded
  QString raw;
};

// Empties the spool folder (messages and the login log).
void ClearSpool(const TestMailServers &servers);
// The messages in the spool, in the order received.
QList<ReceivedMail> ReceivedMails(const TestMailServers &servers);
// The lines of the login log.
QStringList LoginAttempts(const TestMailServers &servers);

// What a client reported, in order, as "signal: arguments" lines, until its
// queue ran out (finished) or timeoutMs passed.
struct ClientReport {
  QStringList events;
  bool finished = false;
  QStringList Matching(const QString &prefix) const;
};
class ClientRecorder {
public:
  explicit ClientRecorder(SmtpClient &client);
  // Waits for the next finished(); false on time-out.
  bool WaitFinished(int timeoutMs = 30000);
  // The messages the errors so far tell as not sent: a failed run gives up
  // what is queued for its server, and a message queued after that failure
  // fails in a run of its own.
  int NotSent() const;
  // Waits until `messages` are told as not sent and the run that told the
  // last of them has finished; false on time-out.
  bool WaitNotSent(int messages, int timeoutMs = 30000);
  ClientReport report;

private:
  int mFinishedSeen = 0;
  int mFinishedWaited = 0;
};
