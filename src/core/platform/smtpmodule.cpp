// The run-time loaded module behind SmtpClient: the only code of the program
// that links libcurl.

#include "platform/smtpmodule.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QUuid>
#include <algorithm>
#include <curl/curl.h>
#include <mutex>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// How many of the server's waits a whole message may take: connecting,
// TLS, the login, the envelope and the data each wait on the server once.
constexpr long kWholeMessageWaits = 4;
// How often the transfer looks at its waits: a reply overdue is noticed
// within this, not within libcurl's own second.
constexpr int kPollMs = 50;

bool IsAsciiText(const QString &text) {
  for (QChar c : text)
    if (c.unicode() > 0x7f)
      return false;
  return true;
}

// A header's value as it goes on the wire: text beyond ASCII as encoded
// words, in pieces that never split a character.
QByteArray EncodedHeaderValue(const QString &value) {
  if (IsAsciiText(value))
    return value.toLatin1();
  QByteArray out;
  QByteArray piece;
  const auto flush = [&] {
    if (piece.isEmpty())
      return;
    if (!out.isEmpty())
      out += ' ';
    out += "=?UTF-8?B?" + piece.toBase64() + "?=";
    piece.clear();
  };
  for (qsizetype i = 0; i < value.size(); ++i) {
    const qsizetype n = value.at(i).isHighSurrogate() && i + 1 < value.size() ? 2 : 1;
    const QByteArray bytes = value.mid(i, n).toUtf8();
    if (piece.size() + bytes.size() > 45)
      flush();
    piece += bytes;
    i += n - 1;
  }
  flush();
  return out;
}

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

// libcurl's SMTP with MIME built by curl_mime: STARTTLS whenever the server
// offers it, a login only over TLS.
class CurlTransport final : public SmtpTransport {
public:
  CurlTransport() { GlobalInit(); }
  ~CurlTransport() override { Disconnect(); }
  SmtpOutcome Send(const SmtpServer &server, const MailMessage &message, SmtpTransferEvents &events) override;
  void Disconnect() override {
    // The connections live in the multi handle's cache: closing it says
    // goodbye to a server that still answers.
    if (mMulti && mCurl)
      curl_multi_remove_handle(mMulti, mCurl);
    if (mMulti) {
      curl_multi_cleanup(mMulti);
      mMulti = nullptr;
    }
    if (mCurl) {
      curl_easy_cleanup(mCurl);
      mCurl = nullptr;
    }
  }

private:
  CURL *mCurl = nullptr;
  CURLM *mMulti = nullptr;
  SmtpTransferEvents *mEvents = nullptr;
  // Per transfer: what the server said, read from its replies only (what
  // this side sends, the login above all, is never looked at).
  bool mSentAnything = false;
  QByteArray mPartial;
  QString mLastReply; // the last error reply's text
  qint64 mLastProgress = -1;
  // The wait for the server's reply to what this side said last: running
  // from the command (or the end of the message) until a reply line comes.
  QElapsedTimer mAwaitingReply;
  qint64 mReplyWaitMs = 30000;
  bool mHungUp = false;
  // The connection's socket while it is open (libcurl tells of its opening
  // and closing): the one cut by HangUp.
  curl_socket_t mSocket = CURL_SOCKET_BAD;

  CURLcode Perform();
  bool ReplyOverdue() const { return mAwaitingReply.isValid() && mAwaitingReply.elapsed() >= mReplyWaitMs; }
  // A server that let its reply go overdue is not waited on again for the
  // reply to the goodbye (libcurl would wait the whole time-out a second
  // time): the connection is cut, and the goodbye fails at once.
  void HangUp();

  static int OnDebug(CURL *, curl_infotype type, char *data, size_t size, void *user);
  static int OnSocketOpened(void *user, curl_socket_t socket, curlsocktype) {
    static_cast<CurlTransport *>(user)->mSocket = socket;
    return CURL_SOCKOPT_OK;
  }
  static int OnSocketClose(void *user, curl_socket_t socket) {
    auto *self = static_cast<CurlTransport *>(user);
    if (self->mSocket == socket)
      self->mSocket = CURL_SOCKET_BAD;
    return ::close(socket);
  }
  static int OnProgress(void *user, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow);
};

void CurlTransport::HangUp() {
  mHungUp = true;
  if (mSocket != CURL_SOCKET_BAD)
    ::shutdown(mSocket, SHUT_RDWR);
}

CURLcode CurlTransport::Perform() {
  if (!mMulti)
    mMulti = curl_multi_init();
  if (!mMulti)
    return CURLE_OUT_OF_MEMORY;
  if (curl_multi_add_handle(mMulti, mCurl) != CURLM_OK)
    return CURLE_FAILED_INIT;
  CURLcode rc = CURLE_OK;
  int running = 1;
  while (running > 0) {
    if (curl_multi_perform(mMulti, &running) != CURLM_OK) {
      rc = CURLE_FAILED_INIT;
      break;
    }
    if (running > 0 && curl_multi_poll(mMulti, nullptr, 0, kPollMs, nullptr) != CURLM_OK) {
      rc = CURLE_FAILED_INIT;
      break;
    }
  }
  int left = 0;
  while (CURLMsg *msg = curl_multi_info_read(mMulti, &left))
    if (msg->msg == CURLMSG_DONE && msg->easy_handle == mCurl)
      rc = msg->data.result;
  // A connection left open after an overdue reply would have its goodbye
  // waited on when it is closed.
  if (rc == CURLE_OPERATION_TIMEDOUT || (rc != CURLE_OK && ReplyOverdue()))
    HangUp();
  curl_multi_remove_handle(mMulti, mCurl);
  return rc;
}

int CurlTransport::OnDebug(CURL *, curl_infotype type, char *data, size_t size, void *user) {
  auto *self = static_cast<CurlTransport *>(user);
  if (type == CURLINFO_HEADER_OUT) {
    // libcurl sends no command before the reply to the last one (it does
    // not pipeline): one that goes out while a reply is awaited is the
    // goodbye after a reply that never came, which is not waited on.
    if (self->mAwaitingReply.isValid() || self->mHungUp) {
      self->HangUp();
      return 0;
    }
    self->mSentAnything = true;
    self->mAwaitingReply.start();
    return 0;
  }
  if (type == CURLINFO_DATA_OUT) {
    // The message's end awaits the server's acceptance.
    self->mAwaitingReply.start();
    return 0;
  }
  if (type != CURLINFO_HEADER_IN)
    return 0;
  self->mAwaitingReply.invalidate();
  self->mPartial.append(data, qsizetype(size));
  qsizetype end;
  while ((end = self->mPartial.indexOf('\n')) >= 0) {
    const QString line = QString::fromUtf8(self->mPartial.left(end)).trimmed();
    self->mPartial.remove(0, end + 1);
    if (line.isEmpty())
      continue;
    // The greeting is the first thing a new connection hears, before this
    // side has said anything; a connection taken up again has none.
    if (!self->mSentAnything && line.startsWith(QLatin1String("220")))
      self->mEvents->Greeting(line);
    // The text of the last refusal: the goodbye that follows one says
    // nothing of why.
    if (line.startsWith(QLatin1Char('4')) || line.startsWith(QLatin1Char('5')))
      self->mLastReply = line.size() > 4 ? line.mid(4) : line;
  }
  return 0;
}

int CurlTransport::OnProgress(void *user, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow) {
  auto *self = static_cast<CurlTransport *>(user);
  if (self->mEvents->Aborted())
    return 1;
  if (self->ReplyOverdue()) {
    self->HangUp();
    return 1;
  }
  if (ulnow > 0 && ulnow != self->mLastProgress) {
    self->mLastProgress = ulnow;
    self->mEvents->Progress(qint64(ulnow), qint64(ultotal > ulnow ? ultotal - ulnow : 0));
  }
  return 0;
}

SmtpOutcome CurlTransport::Send(const SmtpServer &server, const MailMessage &m, SmtpTransferEvents &events) {
  SmtpOutcome out;
  mEvents = &events;
  if (!mCurl)
    mCurl = curl_easy_init();
  else
    curl_easy_reset(mCurl); // keeps the open connection for the next message
  if (!mCurl) {
    out.failure = QStringLiteral("The mail library could not be started.");
    return out;
  }
  CURL *c = mCurl;
  mSentAnything = false;
  mPartial.clear();
  mLastReply.clear();
  mLastProgress = -1;
  mAwaitingReply.invalidate();
  mHungUp = false;

  char errorText[CURL_ERROR_SIZE] = {};
  const QString host =
      server.host.contains(QLatin1Char(':')) ? QLatin1Char('[') + server.host + QLatin1Char(']') : server.host;
  const QByteArray url =
      (QStringLiteral("smtp://") + host + QLatin1Char(':') + QString::number(server.port > 0 ? server.port : 25))
          .toUtf8();
  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  // One setting bounds every wait: connecting, each answer of the server
  // (a server that greets and then says nothing would otherwise hold the
  // send for libcurl's own two minutes), a stalled upload, and the whole
  // message, which may take a few of those waits in a row.
  const long waitSeconds = std::max<long>(1, long(server.timeOut.count()));
  mReplyWaitMs = waitSeconds * 1000;
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, waitSeconds);
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, waitSeconds);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, waitSeconds);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, kWholeMessageWaits * waitSeconds);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  const QByteArray caFile = server.caFile.toLocal8Bit();
  if (!caFile.isEmpty())
    curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
  const QByteArray user = server.userName.toUtf8();
  const QByteArray password = server.password.toUtf8();
  if (server.userName.isEmpty()) {
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
  } else {
    // No TLS, no login: the password never crosses a plain connection.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
  }
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &CurlTransport::OnDebug);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, this);
  curl_easy_setopt(c, CURLOPT_SOCKOPTFUNCTION, &CurlTransport::OnSocketOpened);
  curl_easy_setopt(c, CURLOPT_SOCKOPTDATA, this);
  curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, &CurlTransport::OnSocketClose);
  curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, this);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &CurlTransport::OnProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);

  const auto angled = [](const QString &address) -> QByteArray { return "<" + address.toLatin1() + ">"; };
  const QByteArray from = angled(m.from);
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
  curl_slist *recipients = curl_slist_append(nullptr, angled(m.to).constData());
  for (const QString &cc : m.cc)
    recipients = curl_slist_append(recipients, angled(cc).constData());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients);

  QList<QByteArray> headerLines{
      "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1(),
      "From: " + m.from.toLatin1(),
      "To: " + m.to.toLatin1(),
  };
  if (!m.cc.isEmpty())
    headerLines.append("Cc: " + m.cc.join(QStringLiteral(", ")).toLatin1());
  headerLines.append("Subject: " + EncodedHeaderValue(m.subject));
  headerLines.append("Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@qel.invalid>");
  for (const auto &[name, value] : m.headers)
    headerLines.append(name.toLatin1() + ": " + EncodedHeaderValue(value));
  curl_slist *headers = nullptr;
  for (const QByteArray &line : headerLines)
    headers = curl_slist_append(headers, line.constData());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);

  const QByteArray plain = m.plainBody.toUtf8();
  const QByteArray html = m.htmlBody.toUtf8();
  curl_mime *mime = curl_mime_init(c);
  curl_slist *partHeaders = nullptr;
  const auto textPart = [](curl_mime *in, const QByteArray &text, const char *type) {
    curl_mimepart *part = curl_mime_addpart(in);
    curl_mime_data(part, text.constData(), size_t(text.size()));
    curl_mime_type(part, type);
    curl_mime_encoder(part, "quoted-printable");
  };
  if (html.isEmpty()) {
    textPart(mime, plain, "text/plain; charset=utf-8");
  } else {
    curl_mime *alternative = curl_mime_init(c);
    textPart(alternative, plain, "text/plain; charset=utf-8");
    textPart(alternative, html, "text/html; charset=utf-8");
    curl_mimepart *part = curl_mime_addpart(mime);
    curl_mime_subparts(part, alternative);
    curl_mime_type(part, "multipart/alternative");
    partHeaders = curl_slist_append(nullptr, "Content-Disposition: inline");
    curl_mime_headers(part, partHeaders, 1);
  }
  curl_easy_setopt(c, CURLOPT_MIMEPOST, mime);

  const CURLcode rc = Perform();
  long code = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
  curl_mime_free(mime);
  curl_slist_free_all(headers);
  curl_slist_free_all(recipients);
  // Options that point at this function's buffers go before they do.
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(c, CURLOPT_MIMEPOST, nullptr);

  if (rc == CURLE_OK) {
    out.kind = SmtpOutcome::Kind::Sent;
    return out;
  }
  QString why = QString::fromUtf8(errorText).trimmed();
  if (why.isEmpty())
    why = QString::fromUtf8(curl_easy_strerror(rc));
  if (mHungUp && !mEvents->Aborted())
    why = QStringLiteral("The mail server did not answer within %1 seconds.").arg(waitSeconds);
  // A login refused counts as a failed connection: every message after it
  // would be refused the same way.
  if (code >= 400 && rc != CURLE_LOGIN_DENIED) {
    out.kind = SmtpOutcome::Kind::Refused;
    out.code = int(code);
    out.failure = mLastReply.isEmpty() ? why : mLastReply;
    return out;
  }
  if (rc == CURLE_LOGIN_DENIED && !mLastReply.isEmpty())
    why += QStringLiteral(": ") + mLastReply;
  if (rc == CURLE_USE_SSL_FAILED)
    why = QStringLiteral("The server offers no TLS (STARTTLS), which a login requires: ") + why;
  // The password is never part of what is reported.
  if (!server.password.isEmpty())
    why.replace(server.password, QStringLiteral("***"));
  out.failure = why;
  return out;
}

SmtpTransport *QelSmtpTransportV1() { return new CurlTransport; }
