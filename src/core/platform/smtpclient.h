#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>
#include <chrono>
#include <deque>
#include <utility>

// Where and how to deliver, handed over by the caller with every message:
// the client reads no settings of its own.
struct SmtpServer {
  QString host;
  int port = 0; // 0: the standard port 25
  // Empty: no login. A login is only ever sent over TLS: with a user name the
  // connection must turn to TLS (STARTTLS) or the message is not sent.
  QString userName;
  QString password;
  // A file of certificates to trust instead of the system's (a site's own
  // authority); empty: the system's. The server's certificate is always
  // checked.
  QString caFile;
  // Connecting, any answer of the server's and any stall of the upload
  // longer than this fails, and so does a message that takes four times
  // this in all.
  std::chrono::seconds timeOut{30};

  friend bool operator==(const SmtpServer &, const SmtpServer &) = default;
};

// One e-mail. With an HTML body it goes out as multipart/alternative with the
// plain text beside it; without one, as plain text. Addresses are bare
// ("name@example.org"), without display names or angle brackets.
struct MailMessage {
  QString from;
  QString to;
  QStringList cc;
  QString subject;
  QString plainBody;
  QString htmlBody;
  QList<std::pair<QString, QString>> headers; // added as they are, after the standard ones
};

// True for a bare address of ASCII letters, digits and the usual signs, one
// "@", a dotted domain: nothing that could carry a second address, a display
// name, a comment or a line break.
bool IsPlainMailAddress(const QString &address);
// The address text of a list split at commas, semicolons and line breaks,
// each trimmed, empty fields dropped.
QStringList SplitAddressList(const QString &text);
// Why the message cannot be sent as it is (a line break or other control
// character in a header value, an address that is not plain, a malformed
// header name), naming the field and the value; empty when it can.
QString MailMessageProblem(const MailMessage &message);
// A value as a message may show it: control characters written as \r, \n or
// \xNN, so that a refused value never breaks the line it is shown in.
QString ShowableText(const QString &value);

class SmtpWorker;

// Sends e-mail through libcurl's SMTP, in a module loaded when the first
// message goes out (smtpmodule.h), on a thread of its own. Messages wait
// in one queue in the order they were handed over; the thread delivers them
// one after the other and reports each outcome as a signal, queued to the
// thread the client lives on. STARTTLS is used whenever the server offers it.
class SmtpClient : public QObject {
  Q_OBJECT
public:
  explicit SmtpClient(QObject *parent = nullptr);
  ~SmtpClient() override;

  // Appends the message to the queue and starts delivering, returning at
  // once. A message that cannot be sent as it is (MailMessageProblem) is
  // refused: nothing is queued and the reason is returned; otherwise empty.
  QString Send(const SmtpServer &server, const MailMessage &message);
  // Messages handed over and not yet delivered or given up.
  int Pending() const;
  // True from started() to finished().
  bool Busy() const { return mBusy; }

signals:
  // The queue began to go out; finished() follows when it is empty.
  void started();
  // The server's greeting line, as received, once per connection.
  void connectionEstablished(const QString &greeting);
  // Progress of the message being sent, in bytes.
  void sendProgress(qint64 bytesSent, qint64 bytesLeft);
  // The server took the message to the address.
  void messageSent(const QString &toAddress);
  // The queue went out without a failure of the connection (a message that
  // the server refused has had its serverError).
  void mailSent();
  // The server refused the message (an error reply after the login):
  // its code and text, and the message's To address.
  void serverError(int code, const QString &text, const QString &toAddress);
  // The connection failed (unreachable, no TLS where a login needs it,
  // login refused, time-out): why, and how many queued messages were
  // therefore not sent. Takes the place of mailSent().
  void error(const QString &text);
  // The queue is empty again; always the last signal of a run.
  void finished();

private:
  friend class SmtpWorker;
  struct Job {
    SmtpServer server;
    MailMessage message;
  };
  // The worker's side: the next job, if any.
  bool TakeJob(Job *job);
  // Drops the queued jobs for the server; how many.
  int DropJobsFor(const SmtpServer &server);

  mutable QMutex mMutex;
  std::deque<Job> mQueue;
  bool mRunning = false; // the worker is working the queue (under mMutex)
  bool mBusy = false;    // between started() and finished(), on the client's thread
  QThread mThread;
  SmtpWorker *mWorker = nullptr;
};
