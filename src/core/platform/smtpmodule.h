#pragma once

#include "platform/smtpclient.h"

// The SMTP transfer lives in a module of its own, loaded by the mail
// client's thread when the first message goes out, so that the program does
// not load libcurl (and the TLS and other libraries it brings) on every
// start. SmtpClient keeps the queue, the checks of every header value and
// the signals; the module only talks to the server. Its one entry point's
// name carries the interface's version: a module of a build whose classes
// below differ exports another name and is not used.
#define QEL_SMTP_MODULE_ENTRY "QelSmtpTransportV1"

// What a transfer hears while it runs, told on the thread that sends.
class SmtpTransferEvents {
public:
  // The server's greeting line, once per new connection.
  virtual void Greeting(const QString &line) = 0;
  // Bytes of the message sent and still to send.
  virtual void Progress(qint64 sent, qint64 left) = 0;
  // True once the transfer is to stop as soon as it can.
  virtual bool Aborted() const = 0;

protected:
  ~SmtpTransferEvents() = default;
};

struct SmtpOutcome {
  enum class Kind { Sent, Refused, Failed };
  Kind kind = Kind::Failed;
  int code = 0;    // the server's last reply code, for a refusal
  QString failure; // why, when not sent; never holds the password
};

// One connection's worth of sending: consecutive messages to the same server
// reuse the open connection. Used by one thread at a time.
class SmtpTransport {
public:
  virtual ~SmtpTransport() = default;
  // The message and server have passed SmtpClient's checks.
  virtual SmtpOutcome Send(const SmtpServer &server, const MailMessage &message, SmtpTransferEvents &events) = 0;
  // Closes the connection; the next Send opens a new one.
  virtual void Disconnect() = 0;
};

extern "C" {
using QelSmtpTransportEntry = SmtpTransport *(*)();
// A new transport, owned by the caller.
Q_DECL_EXPORT SmtpTransport *QelSmtpTransportV1();
}
